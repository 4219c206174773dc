// Draws the display tree with SDL2's renderer: headless on a surface, or into the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Display.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

class Runtime;

class Renderer {
  public:
    // Headless: a software renderer on a surface of the device's pixel size.
    static std::unique_ptr<Renderer> headless(int pixelWidth, int pixelHeight);
    // Window: draws through the given SDL renderer (the window's software renderer).
    static std::unique_ptr<Renderer> forWindow(SDL_Renderer* renderer, int pixelWidth,
                                               int pixelHeight);
    virtual ~Renderer() = default;
    // Off, every picture and shape is drawn through SDL's own blending, without the shortcuts
    // that give the same pixels faster: for tests that prove they are the same. On at start.
    static void setShortcuts(bool on);

    // Clears and draws the stage of the runtime at its pixel scale.
    virtual void draw(Runtime& rt) = 0;
    virtual SDL_Renderer* sdl() = 0;
    // The surface of a headless renderer (null in a window).
    virtual SDL_Surface* surface() = 0;
    // Writes what was last drawn; PNG or JPEG by the extension.
    virtual bool saveFrame(const std::string& path) = 0;

    struct Stats {
        // Pixels of every texture held (pictures, stretched copies, texts, masked layers).
        size_t textureBytes = 0;
        // Text pictures drawn since the renderer was made.
        uint64_t textsDrawn = 0;
    };
    virtual Stats stats() const = 0;
};

// Draws one object (and its children) alone onto a transparent picture at screen pixel density
// and saves it; PNG or JPEG by the extension. False on failure.
bool saveObject(const ObjPtr& obj, const std::string& file, Folder folder);
// Draws the stage and saves the content rectangle.
bool captureBounds(const Rect2& contentRect, const std::string& file, Folder folder);

}  // namespace platform
