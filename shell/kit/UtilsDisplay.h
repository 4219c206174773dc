// The display half of the shared utility module: text widths and fitting, wrapped text, and
// the helpers that remove, shield and extend display objects. Same namespace as its foundation
// half, shell/base/Utils.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"

namespace Utils {

// ---- Measuring and fitting ----
double getWidthForText(const std::string& text, const std::string& font, double size);
std::shared_ptr<platform::TextObject> getOneLineTextControl(const std::string& text, double width,
                                                            const std::string& font, double size);
std::string getTextForWidth(const std::string& text, double width, const std::string& font,
                            double size);
std::string padLeftToMatchWidth(const std::string& text, const std::string& font, double size,
                                double width);
struct WrapOptions {
    std::optional<std::string> font;  // the system font when absent
    double size = 12;
    std::vector<int> color{255, 255, 255};
    std::optional<double> width;  // the stage width when absent
    bool centered = false;
    double lineSpacing = 1;
};
// Null for the empty text.
platform::GroupPtr autoWrappedText(const std::string& text, const WrapOptions& opts = {});

// ---- Display objects ----
// Calls the object's Close, then removes it; never lets a failure escape. Returns null, so
// callers clear what held the object: `obj = Utils::removeObject(obj);`.
platform::ObjPtr removeObjectImpl(const platform::ObjPtr& obj);
template <class T>
std::shared_ptr<T> removeObject(const std::shared_ptr<T>& obj) {
    removeObjectImpl(obj);
    return nullptr;
}
// Every touch and tap that reaches the object stops there, so nothing under it reacts.
void swallow(platform::DisplayObject& o);
// An invisible rectangle that still takes taps and touches.
std::shared_ptr<platform::RectObject> hitArea(platform::Group* parent, double x, double y, double w,
                                              double h);

}  // namespace Utils
