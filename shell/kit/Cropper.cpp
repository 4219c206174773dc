#include "shell/kit/Cropper.h"

#include "platform/core/Runtime.h"
#include "platform/device/DeviceInfo.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"

using namespace platform;

namespace {

// Mask files made in this run of the runtime; a new runtime starts again at 1.
int nextMaskNumber() {
    static uint64_t runtimeSerial = 0;
    static int counter = 1;
    if (rt().serial() != runtimeSerial) {
        runtimeSerial = rt().serial();
        counter = 1;
    }
    return counter++;
}

}  // namespace

void Cropper(const ObjPtr& picture, const CutOut& params) {
    if (!picture || params.shape != "image" || !Runtime::exists()) return;
    auto& run = rt();
    auto field = newGroup(&run.topLevel());
    auto black = newRect(field.get(), 0, 0, run.contentWidth(), run.contentHeight());
    black->setFillColor(0, 0, 0);
    auto outline = newImageRect(field.get(), params.image, params.width, params.height,
                                params.directory.value_or(Folder::Resource));
    if (outline) {
        outline->x = params.left;
        outline->y = params.top;
    }
    std::string file = "mask" + std::to_string(nextMaskNumber()) + ".png";
    saveObject(field, file, Folder::Temporary);
    forgetPicture(file, Folder::Temporary);
    field->removeSelf();
    picture->setMask(file, Folder::Temporary);
    // The file holds screen pixels, in the simulator too: scaled back to content units.
    DeviceInfo info = deviceInfo();
    picture->maskScaleX = info.contentScaleX;
    picture->maskScaleY = info.contentScaleY;
}
