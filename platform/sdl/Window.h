// The desktop window: shows the stage stretched to its size and turns mouse, keys and window
// events into touches, hardware keys, shakes, suspend and resume.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Runtime;
class Renderer;

struct WindowOptions {
    int width = 0, height = 0;  // 0: half the device's pixels
    std::string title = "Pictowits";
};

class Window {
  public:
    enum class Failure { None, NoDisplay, Other };

    // Opens the window and attaches its renderer to the runtime. Null on failure, with the
    // reason in `failure` and a message in `error`.
    static std::unique_ptr<Window> open(Runtime& rt, const WindowOptions& options, Failure& failure,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Delivers pending window events; false once the window was closed.
    bool pumpEvents();
    // Shows the frame just drawn.
    void present();
    Renderer& renderer();

    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> impl_;
};

// The message shown when SDL has no real display to open a window on.
inline const char* const kNoDisplayMessage =
    "no display: run under xvfb-run, or use the screenshot tool";

}  // namespace platform
