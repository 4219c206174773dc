// Placeholder until the renderer lands.
#include "platform/Renderer.h"

namespace platform {
// Gives null, so callers must test the result before they use it.
std::unique_ptr<Renderer> Renderer::headless(int, int) {
    return nullptr;
}
std::unique_ptr<Renderer> Renderer::forWindow(SDL_Renderer*, int, int) {
    return nullptr;
}
// False tells the caller that no file was written.
bool saveObject(const ObjPtr&, const std::string&, Folder) {
    return false;
}
bool captureBounds(const Rect2&, const std::string&, Folder) {
    return false;
}
}  // namespace platform
