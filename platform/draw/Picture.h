// Decoded pictures shared by images, and the picture files the game saves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Display.h"

struct SDL_Surface;

namespace platform {

struct Picture {
    ~Picture();
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;  // RGBA32, the file's own pixels
    // Where made ahead (a decode for the display): `surface` stretched to the display's pixels
    // exactly as the renderer stretches it to draw it at its own size; it draws from this only
    // then, and from `surface` for any other size or frame, so the pixels stay the same.
    SDL_Surface* display = nullptr;
    std::string path;
    bool placeholder = false;
    uint64_t id = 0;  // unique per decoded picture, for texture caches
};

// Decoded once per path and shared while in use. A missing resource picture gives a
// placeholder of the asked size with its file name (logged once); a missing or broken file of
// the other folders gives null (logged).
PicturePtr loadPicture(const std::string& file, Folder folder, double wantW = 0, double wantH = 0);
// Forgets the shared decode of a file that was written again or removed, so the next image of
// it decodes afresh; images made before keep the picture they have.
void forgetPicture(const std::string& file, Folder folder);
void forgetPictureFile(const std::string& path);

// Decodes a picture off the loop: SDL_image reads it on the runtime's worker thread, and onReady
// gets it on the loop, shared through the same decode cache as loadPicture (a picture decoded
// already is handed over without a new decode). Null when it cannot be read; a missing resource
// picture gives its placeholder. Without a worker (switched off, or no thread to be had) it
// decodes on the loop at the next frame. Nothing runs once the runtime is gone. `forDisplay`:
// the worker also makes its `display` copy, so that drawing it at its own size stretches
// nothing on the loop (a picture first shown in a busy frame).
void decodePictureAsync(const std::string& file, Folder folder,
                        std::function<void(PicturePtr)> onReady, bool forDisplay = false);
// Whether decodePictureAsync uses a worker thread; on at start.
void setPictureWorker(bool on);
// Decodes of a file made on the loop's thread since the start (shared pictures not counted).
uint64_t loopDecodeCount();

}  // namespace platform
