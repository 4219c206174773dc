// Decoded pictures shared by images, and the picture files the game saves.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Display.h"

struct SDL_Surface;

namespace platform {

struct Picture {
    ~Picture();
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;  // RGBA32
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

}  // namespace platform
