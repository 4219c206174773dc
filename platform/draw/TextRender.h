// Drawing laid-out texts into pictures; used by the renderer and the asset generator's labels.
#pragma once

#include <string>

#include "platform/core/Display.h"

struct SDL_Surface;

namespace platform {

// Pixels per content unit that texts are measured and drawn at: the device's density, so a
// text measures the same headless and in a window.
double textPixelScale();

// Draws the lines of a text object (visual order) in white on a transparent RGBA32 picture of
// the object's size at the given pixel scale, aligned as the object asks. The caller tints it
// with the text colour and frees it. Null for an empty text.
SDL_Surface* renderTextLines(const TextObject& text, double pixelScale);

// Draws one line (visual order) in white at a pixel size; the caller frees it. Null when empty.
SDL_Surface* renderTextLine(const std::string& visualLine, const std::string& font, int pixelSize);

// Closes every cached font (tests that count leaks, and the end of the program).
void closeFonts();

}  // namespace platform
