#include "platform/sdl/Window.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Renderer.h"
#include "platform/widget/Widget.h"

namespace platform {

struct Window::Impl {
    Runtime* rt = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool mouseDown = false;

    ~Impl() {
        if (rt && rt->renderer() == renderer.get()) rt->setRenderer(nullptr);
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        // The video subsystem stays up: shutting it down unloads the X11 libraries, whose
        // never-freed connection data then shows as leaks of unknown modules.
    }

    Point toContent(int wx, int wy) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        return {wx * rt->contentWidth() / std::max(w, 1),
                wy * rt->contentHeight() / std::max(h, 1)};
    }

    // A touch in progress ends as cancelled, so nothing stays pressed for good.
    void dropTouch() {
        if (!mouseDown) return;
        mouseDown = false;
        rt->input().reset();
    }

    void key(const char* name, bool down) { rt->dispatchKey({name, down ? "down" : "up"}); }

    void handle(const SDL_Event& e) {
        // Text typed into a native field is the field's, not a hardware key.
        if (auto ui = std::dynamic_pointer_cast<WindowNativeUI>(nativePtr());
            ui && ui->onSdlEvent(e))
            return;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    Point p = toContent(e.button.x, e.button.y);
                    rt->input().touch(Phase::Began, p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) {
                    Point p = toContent(e.motion.x, e.motion.y);
                    rt->input().touch(Phase::Moved, p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    Point p = toContent(e.button.x, e.button.y);
                    rt->input().touch(Phase::Ended, p.x, p.y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                // While the button is down the drag scrolls; the wheel waits.
                if (mouseDown) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                Point p = toContent(mx, my);
                double notches = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                widget::scrollWheelAt(p.x, p.y, notches);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_BACKSPACE:
                    case SDLK_AC_BACK:
                        key("back", down);
                        break;
                    case SDLK_F10:
                    case SDLK_MENU:
                        key("menu", down);
                        break;
                    case SDLK_F5:
                        if (down && !e.key.repeat) rt->dispatchAccelerometer({true});
                        break;
                    default:
                        break;
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    dropTouch();
                    rt->suspend();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The button's release goes to another window: the touch ends here.
                    dropTouch();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    rt->resume();
                    rt->redrawNextFrame();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    rt->redrawNextFrame();
                }
                break;
            default:
                break;
        }
    }
};

std::unique_ptr<Window> Window::open(Runtime& rt, const WindowOptions& options, Failure& failure,
                                     std::string& error) {
    failure = Failure::None;
    // The same software rasteriser as the tests, so the window shows their pixels; and it
    // writes straight into the window's own surface, which SDL would otherwise back with a GL
    // texture, loading the whole GL stack for nothing.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = Failure::NoDisplay;
        error = std::string(kNoDisplayMessage) + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->rt = &rt;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        failure = Failure::NoDisplay;
        error = kNoDisplayMessage;
        return nullptr;
    }
    int pw = rt.device().pixelWidth, ph = rt.device().pixelHeight;
    int w = options.width > 0 ? options.width : std::max(1, pw / 2);
    int h = options.height > 0 ? options.height : std::max(1, ph / 2);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (impl->window) impl->sdl = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (impl->sdl) impl->renderer = Renderer::forWindow(impl->sdl, pw, ph);
    if (!impl->renderer) {
        failure = Failure::Other;
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    rt.setRenderer(impl->renderer.get());
    // An idle screen costs nothing: a frame that would draw the same picture is not drawn.
    rt.setSkipUnchangedFrames(true);
    return std::make_unique<Window>(std::move(impl));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

bool Window::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        impl_->handle(e);
    }
    return true;
}

void Window::present() {
    if (!impl_->rt->suspended() && impl_->rt->lastFrameDrawn()) SDL_RenderPresent(impl_->sdl);
}

Renderer& Window::renderer() {
    return *impl_->renderer;
}

}  // namespace platform
