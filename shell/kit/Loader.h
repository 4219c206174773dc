// The single loading overlay: a touch blocker with three dots lit in turn, on top of everything.
// One shows at a time; a newer start replaces it, and stopping any holder's overlay stops the
// current one. Left showing for LoaderTimeout, it asks whether the service host can be reached.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Display.h"

namespace Loader {

class Overlay : public platform::Group {
  public:
    bool IsStop = false;
    // Stops the current overlay, whichever it is.
    std::function<void()> stop;
    const std::vector<std::shared_ptr<platform::ImageObject>>& dots() const { return dots_; }

  private:
    friend std::shared_ptr<Overlay> startLoader(double y);
    std::vector<std::shared_ptr<platform::ImageObject>> dots_;
};
using OverlayPtr = std::shared_ptr<Overlay>;

// Stops the current overlay, shows a new one with its dots' tops 16.25 under y, and arms the
// time-out once.
OverlayPtr startLoader(double y);
// Marks the current overlay stopped, cancels its time-out and removes it; nothing without one.
void stopLoader();
OverlayPtr current();

// The watch of the service host that a time-out started, ended by its first report.
void stopWatching();

}  // namespace Loader

namespace Utils {

// Further arguments (flags, a colour, a priority, a caption) are ignored: the overlay always
// looks the same.
template <class... Ignored>
Loader::OverlayPtr StartLoader(double y, const Ignored&...) {
    return Loader::startLoader(y);
}

// Logs "Stopping loader" and stops the current overlay, or logs "Loader is nil. Not stopped."
// when given none. Gives null, so callers clear what held it: `loader = stopLoader(loader);`.
void stopLoaderImpl(const platform::ObjPtr& overlay);
template <class T>
std::shared_ptr<T> stopLoader(const std::shared_ptr<T>& overlay) {
    stopLoaderImpl(overlay);
    return nullptr;
}
inline std::nullptr_t stopLoader(std::nullptr_t) {
    stopLoaderImpl(nullptr);
    return nullptr;
}

}  // namespace Utils
