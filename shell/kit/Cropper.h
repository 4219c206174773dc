// Cuts a picture to the outline of a mask picture drawn on the screen over it.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Paths.h"

struct CutOut {
    // "image": the outline is the light part of a mask picture.
    std::string shape = "image";
    std::string image;
    // The resource folder when absent.
    std::optional<platform::Folder> directory;
    // Where, on the content area, the mask picture's top-left corner stands, and its size there.
    double left = 0, top = 0, width = 0, height = 0;
};

// The mask file covers the whole content area, laid centre on centre: the cut lines up with a
// picture whose centre is the content area's. Each cut writes "mask" + n + ".png" (n from 1 in
// each run) into the temporary folder and leaves it there, because the mask is read from it
// whenever the picture is drawn.
void Cropper(const platform::ObjPtr& picture, const CutOut& params);
