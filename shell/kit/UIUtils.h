// The interface pieces many screens share: the balance header, the segmented control, the
// "Error" dialog, the white message screen, the close and delete buttons, the number bubble.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/widget/Button.h"
#include "platform/widget/SegmentedControl.h"
#include "shell/kit/Screen.h"

namespace UIUtils {

// ---- The balance header ----

// The player's brain level and brain cells, read once when it is built, and the lock while the
// player is locked. A refresh builds a new one.
class BalanceGroup : public platform::Group {
  public:
    std::shared_ptr<platform::ImageObject> lockImg;
    // Fade the lock in or out (200 ms) and show or hide the board's lock strip when it exists.
    void showLock();
    void hideLock();
};
using BalanceGroupPtr = std::shared_ptr<BalanceGroup>;

// Not inserted anywhere: the caller inserts it.
BalanceGroupPtr getMyBalanceGroup();
// Wraps the label in a new group centred on the parent's width, at top.
platform::GroupPtr getCentralizedLabelGroup(const platform::ObjPtr& label,
                                            const platform::DisplayObject& parent,
                                            std::optional<double> top = std::nullopt);

// ---- The segmented control ----

// Segment widths; each has its own picture sheet.
namespace SegmentedControlSize {
inline constexpr double Standard = 122;
inline constexpr double Big = 147;
}  // namespace SegmentedControlSize

platform::SheetPtr getSegmentedControlSheet();
platform::SheetPtr getBigSegmentedControlSheet();

// The game's look: the Big sheet for the Big size, the Standard one for any other; white labels.
// selected counts from 1; onPress gets the pressed segment's label and number.
platform::widget::SegmentedControlPtr getSegmentedControl(
    double left, double top, double size, const std::vector<std::string>& labels, int selected,
    std::function<void(const std::string& label, int number)> onPress);

// ---- Message dialogs ----

// The "Error" dialog over a white veil, on the top level; it takes every touch and tap.
class ErrorsDialog : public Screen {
  public:
    std::shared_ptr<platform::ImageObject> msgImg;

    // What "Dismiss" and the back key do: the dialog goes, then the callback runs.
    void dismiss();

  protected:
    ErrorsDialog(const std::vector<std::string>& messages, std::function<void()> onDismiss);

  private:
    std::function<void()> onDismiss_;
};

// Null, and nothing shown, for an empty list. "Dismiss" removes the dialog, then calls back.
std::shared_ptr<ErrorsDialog> getErrorsDialog(const std::vector<std::string>& messages,
                                              std::function<void()> onDismiss = {});
// A red cross and the message wrapped to the content width less twice the margin and 24.
platform::GroupPtr getErrorRow(const std::string& message, double leftMargin, double top);

// A white veil with a picture at half its natural size; callers add their own texts and buttons
// relative to msgImg. It takes every touch and tap.
class WhiteBGMessageScreen : public Screen {
  public:
    std::shared_ptr<platform::ImageObject> msgImg;

  protected:
    WhiteBGMessageScreen(const std::string& imagePath, bool withClose,
                         std::optional<double> yOffset, std::function<void()> onClose);
};

// With withClose, a close control removes the screen and then calls onClose.
std::shared_ptr<WhiteBGMessageScreen> getWhiteBGMessageScreen(
    const std::string& imagePath, bool withClose, std::optional<double> yOffset = std::nullopt,
    std::function<void()> onClose = {});

// ---- Buttons ----

// Adds a close control at the target's top-right corner (inside the target) and records it as
// the target's "closeBtnGroup"; a tap calls onClose.
void addCloseButton(platform::Group& target, std::function<void()> onClose);
// Adds a hidden delete button 5 in from the row's right edge, records it as the row's "delB"
// and returns it; the row's owner shows it.
platform::widget::ButtonPtr addDeleteButton(platform::Group& row, std::function<void()> onTap);

// What addCloseButton and addDeleteButton recorded on an object, or null.
platform::GroupPtr closeBtnGroup(const platform::DisplayObject& target);
platform::widget::ButtonPtr delB(const platform::DisplayObject& row);

// ---- Counts ----

// The red number bubble (17 by 16) with the short count text centred on it. Made on the top
// level; the caller inserts it where it belongs.
platform::GroupPtr getRectangleWithNumber(double count);

}  // namespace UIUtils
