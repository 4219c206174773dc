// The help panel near the top of the screen over a pale veil: a pointer, a header strip with a
// title and a close picture, and a white box the caller fills.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "shell/kit/Screen.h"

namespace Utils {

// On the top level, over its veil `bgscreen`, a separate top-level layer that takes every touch
// and tap while it shows. Its owner keeps it to show it again; the veil goes when it goes.
class TopToolTip : public Screen {
  public:
    // Fades the veil out (600 ms, out-expo) and calls onHide at once; the tool tip's own group is
    // left to the caller.
    void hide();
    // Fades the veil in; the caller brings the tool tip's group in itself.
    void show();

    std::shared_ptr<platform::RectObject> bgscreen;
    // The anchor's parent and place when the tool tip was built.
    std::weak_ptr<platform::Group> tparent;
    double tx = 0, ty = 0;
    platform::GroupPtr content;

  protected:
    TopToolTip(const std::string& title, double top, double pointerX, double boxHeight,
               const platform::ObjPtr& anchor,
               const std::function<void(const platform::GroupPtr& content)>& builder,
               std::function<void()> onHide);

  private:
    // The close picture and closeCB: the tap sound, hide, and closeCB back as it was at build.
    void closeAction();
    std::function<void()> onHide_;
    std::function<void()> savedCloseCB_;
    bool closeCBPutBack_ = false;
    std::function<void()> closeCBAtClose_;
};

// Builds the veil and the tool tip, fills the content through builder and makes the tool tip's
// close action the current closeCB.
std::shared_ptr<TopToolTip> CreateTopToolTip(
    const std::string& title, double top, double pointerX, double boxHeight,
    const platform::ObjPtr& anchor,
    const std::function<void(const platform::GroupPtr& content)>& builder,
    std::function<void()> onHide);

}  // namespace Utils
