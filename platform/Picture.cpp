// Placeholder decoding until the picture loader lands.
#include "platform/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Paths.h"

namespace platform {

// The picture owns its surface; a placeholder has none to free.
Picture::~Picture() {
    if (surface) SDL_FreeSurface(surface);
}

// A resource that cannot be loaded still gives a picture: no surface, `placeholder` set, and the
// asked size or 16 for a missing side. In other folders the same failure gives null.
PicturePtr loadPicture(const std::string& file, Folder folder, double w, double h) {
    auto path = pathFor(file, folder);
    SDL_Surface* s = path ? IMG_Load(path->c_str()) : nullptr;
    auto pic = std::make_shared<Picture>();
    if (!s) {
        if (folder != Folder::Resource) return nullptr;
        pic->width = w > 0 ? int(w) : 16;
        pic->height = h > 0 ? int(h) : 16;
        pic->placeholder = true;
        return pic;
    }
    pic->surface = s;
    pic->width = s->w;
    pic->height = s->h;
    return pic;
}

void forgetPicture(const std::string&, Folder) {}

}  // namespace platform
