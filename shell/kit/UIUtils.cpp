/*
 * Builds shared interface pieces whose places are worked out once, while they are built, from the
 * measured sizes of their parts; nothing here lays them out again. The order of insertion
 * therefore matters twice: later children draw over earlier ones, and a group has to hold its
 * content before it is measured. The two dialogs are Screens that swallow input and close
 * themselves before they run the caller's callback. The close and delete buttons are recorded in
 * their host's data table under a fixed key, and the two lookups at the end read them back by that
 * key and exact type.
 */
#include "shell/kit/UIUtils.h"

#include <any>
#include <string>
#include <utility>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace UIUtils {

namespace {

// Without a runtime the layout falls back to a stage of 320 by 568, so these pieces can be built
// before one exists.
double stageWidth() {
    return Runtime::exists() ? rt().contentWidth() : 320;
}
double stageHeight() {
    return Runtime::exists() ? rt().contentHeight() : 568;
}

// Layers that cover what is under them take every touch and tap, also the tap of a press that
// began before they came up.
void swallow(DisplayObject& o) {
    o.blocksInput = true;
    Utils::swallow(o);
}

std::shared_ptr<TextObject> whiteText(Group* parent, const std::string& text, double x, double y,
                                      const std::string& font, double size) {
    auto t = newText(parent, text, x, y, font, size);
    t->setTextColor(255, 255, 255);
    return t;
}

void fadeTo(const ObjPtr& obj, double alpha, double ms, Owner owner) {
    tran::Params p;
    p.time = ms;
    p.alpha = alpha;
    tran::to(obj, p, std::move(owner));
}

}  // namespace

// ---------------------------------------------------------------- the balance header

void BalanceGroup::showLock() {
    // The image fades for 200 ms while the strip switches at once. The strip is held weakly, so
    // with no board alive only the image changes.
    fadeTo(lockImg, 1, 200, this);
    if (auto strip = G().lockStripGroup.lock()) strip->isVisible = true;
}

void BalanceGroup::hideLock() {
    fadeTo(lockImg, 0, 200, this);
    if (auto strip = G().lockStripGroup.lock()) strip->isVisible = false;
}

// The label's width is read here once, so its text and font must be final before the call. In a
// parent 119 wide a label 89 wide gets x = 59.5 - 44.5 = 15. The group is not put into the parent;
// the caller inserts it.
GroupPtr getCentralizedLabelGroup(const ObjPtr& label, const DisplayObject& parent,
                                  std::optional<double> top) {
    auto group = std::make_shared<Group>();
    group->insert(label);
    group->x = parent.width() / 2 - group->width() / 2;
    group->y = top.value_or(0);
    return group;
}

BalanceGroupPtr getMyBalanceGroup() {
    auto header = std::make_shared<BalanceGroup>();
    header->name = "BalanceGroup";
    const double fontfixH = G().fontfixH;
    ::User user = G().CurUser.User();
    // An absent level or coin count is shown as 0.
    const int64_t level = user.TotalLevel().value_or(0);
    const int64_t coins = user.Coins().value_or(0);
    const bool locked = user.Status() == UserStatus::Locked;

    newImageRect(header.get(), "Images/Dashboard/header-patch.png", 119, 35);
    // On the group, so a tap anywhere on the header, the lock included, shows the tips.
    header->tap = [](TapEvent&) {
        Utils::Print("on BalanceGroup tap");
        // The hook may be empty, in which case the tap is still consumed but nothing is shown.
        if (auto& walk = G().handleEvents)
            walk(EventPlaceType::OnHeaderTip, 1, G().screenGroup.lock(),
                 [] { Utils::Print("on handleEvents CB"); });
        return true;
    };
    header->touch = [](TouchEvent&) { return true; };

    auto levelText =
        whiteText(nullptr, "Brain Level: " + std::to_string(level), 0, 0, TextFont, 16);
    levelText->name = "levelText";
    // Centred while the 119-wide patch is the header's only child; the coins and the lock come
    // later and have no part in this measure.
    auto levelGroup = getCentralizedLabelGroup(levelText, *header, 0);
    header->insert(levelGroup);

    auto count = std::to_string(coins);
    auto coinsText = whiteText(nullptr, count, 0, 0, TextFont, 14);
    coinsText->name = "coinsText";
    // Icon and count are centred as one strip, less 1; the gap of 4 between them is not counted.
    // For a count 21 wide: 59.5 - 19.5 - 1 = 39, and the text starts at 39 + 18 + 4 = 61.
    const double iconX = 119.0 / 2 - (18 + coinsText->width()) / 2 - 1;
    const double iconY = levelGroup->y + levelGroup->height() + fontfixH;
    auto icon = newImageRect(header.get(), "Images/UserDetailsCoinsIco.png", 18, 12);
    icon->x = iconX, icon->y = iconY;
    header->insert(coinsText);
    coinsText->x = iconX + 18 + 4;
    // Sets the text's middle 2 below the icon's middle. With iconY = 20 and a text 16 high: 20 + 6
    // + 2 - 8 = 20.
    coinsText->y = iconY + 12.0 / 2 + 2 - coinsText->height() / 2;

    // Leaves 2 units free at the right: on a stage 320 wide the header runs from 199 to 318.
    header->x = stageWidth() - 121;
    header->y = fontfixH;

    auto lock = newImageRect(header.get(), "Images/Dashboard/Animations/Lock.png", 24, 36);
    lock->name = "lockImg";
    // With the anchor in the middle, x and y name the lock's centre: x = 100 makes it span 88 to
    // 112 in the header.
    lock->anchorX = lock->anchorY = 0.5;
    lock->x = 119 - 24 + 5;
    lock->y = iconY + 22;
    // The lock is created for unlocked players too, at alpha 0, so that showLock has an image to
    // fade in later.
    lock->alpha = locked ? 1 : 0;
    header->lockImg = lock;
    return header;
}

// ---------------------------------------------------------------- the segmented control

SheetPtr getSegmentedControlSheet() {
    // The order of these rectangles is a contract: getSegmentedControl names the frames by their
    // place in this list, counted from 1.
    return newImageSheet("Images/inside-tabs-sheet.png", {{0, 0, 122, 32},
                                                          {0, 33, 1, 32},
                                                          {0, 64, 122, 32},
                                                          {123, 0, 122, 32},
                                                          {123, 33, 1, 32},
                                                          {123, 64, 122, 32},
                                                          {248, 0, 1, 32}});
}

// Must keep the same frame order as the standard sheet, because one set of frame numbers serves
// both.
SheetPtr getBigSegmentedControlSheet() {
    return newImageSheet("Images/inside-tabs-sheet_big.png", {{1, 0, 147, 38},
                                                              {0, 39, 1, 38},
                                                              {1, 76, 147, 38},
                                                              {148, 0, 147, 38},
                                                              {148, 38, 1, 38},
                                                              {148, 76, 147, 38},
                                                              {296, 0, 1, 38}});
}

widget::SegmentedControlPtr getSegmentedControl(
    double left, double top, double size, const std::vector<std::string>& labels, int selected,
    std::function<void(const std::string& label, int number)> onPress) {
    widget::SegmentedControlOptions o;
    o.left = left, o.top = top;
    o.segmentWidth = size;
    o.segments = labels;
    o.defaultSegment = selected;
    // An exact comparison, so pass the named constant: a width of 146 would get the standard
    // sheet, though its segments would still be 146 wide.
    o.sheet = size == SegmentedControlSize::Big ? getBigSegmentedControlSheet()
                                                : getSegmentedControlSheet();
    // Frames 1 to 3 are the selected left, middle and right pieces, 4 to 6 the same pieces
    // unselected, and 7 the divider.
    o.frames.left = 4, o.frames.leftSelected = 1;
    o.frames.right = 6, o.frames.rightSelected = 3;
    o.frames.middle = 5, o.frames.middleSelected = 2;
    o.frames.divider = 7;
    o.onPress = std::move(onPress);
    auto control = widget::newSegmentedControl(nullptr, std::move(o));
    for (auto& label : control->segmentLabels()) label->setTextColor(255, 255, 255, 255);
    return control;
}

// ---------------------------------------------------------------- message dialogs

namespace {
// The white veil under both dialogs.
void addVeil(Group* parent) {
    // Both dialogs add this first, so it lies under everything else they hold. An alpha of 214 out
    // of 255 lets about a sixth of the screen below show through.
    auto veil = newRect(parent, 0, 0, stageWidth(), stageHeight());
    veil->setFillColor(255, 255, 255, 214);
}
}  // namespace

GroupPtr getErrorRow(const std::string& message, double leftMargin, double top) {
    auto row = std::make_shared<Group>();
    row->name = "errorRow";
    if (auto cross = newImageRect(row.get(), "Images/Login/red_x.png", 14, 15))
        cross->x = 0, cross->y = 8;
    Utils::WrapOptions wrap;
    wrap.font = GameFont;
    wrap.size = 18;
    wrap.color = {255, 255, 255};
    // The 24 is the column of the cross, which the text skips. On a stage 320 wide the errors
    // dialog passes a margin of 41, giving 320 - 82 - 24 = 214; at 360 the margin is 61 and the
    // result is again 214.
    wrap.width = stageWidth() - 2 * leftMargin - 24;
    wrap.lineSpacing = 1.3;
    if (auto text = Utils::autoWrappedText(message, wrap)) {
        row->insert(text);
        text->x = 24, text->y = 0;
    }
    row->x = 0, row->y = top;
    return row;
}

ErrorsDialog::ErrorsDialog(const std::vector<std::string>& messages,
                           std::function<void()> onDismiss) {
    name = "errorsDialog";
    const double centre = stageWidth() / 2;
    addVeil(this);
    msgImg = newImageRect(this, "Images/Login/big-error-pop-up.png", 268, 56);

    // Rows wrap at 214 units whatever the content width.
    auto rows = std::make_shared<Group>();
    rows->name = "errorRows";
    double rowsHeight = 0;
    for (const auto& message : messages) {
        // The sum of the heights so far is the row's top, so a message that wraps to several lines
        // pushes the later ones down.
        auto row = getErrorRow(message, 15 + centre - 134, rowsHeight);
        rows->insert(row);
        rowsHeight += row->height();
    }

    // The body holds the rows, the button of 56 and 40 for the spaces around them; the total adds
    // the picture's 56. Rows 50 high give a body of 146 and a total of 202.
    const double body = rowsHeight + 56 + 40;
    const double total = body + 56;
    msgImg->x = centre - 134;
    // Centres the total height, then lifts it by the whole bar height. A stage of 568 with a total
    // of 202 gives 183 less navigationBarHeight.
    msgImg->y = stageHeight() / 2 - navigationBarHeight - total / 2;

    // Starts 46 down a picture 56 high, so it covers the picture's last 10 units. Its right edge
    // meets the picture's: 2 + 266 = 268.
    auto box = newRoundedRect(this, msgImg->x + 2, msgImg->y + 46, 266, body, 5);
    box->name = "errorBox";
    box->setFillColor(0, 0, 0);

    auto title = newText(this, "Error", centre, msgImg->y + 10, GameFont, 20);
    title->anchorX = 0.5;
    title->setTextColor(237, 0, 1);

    // Inserted only now so that the rows draw over the black box, whose height had to be known
    // from them first.
    insert(rows);
    rows->x = msgImg->x + 15;
    rows->y = title->y + title->height() + 10;

    widget::ButtonOptions b;
    b.id = "dismiss";
    b.defaultFile = b.overFile = "Images/Login/dissmis-btn.png";
    b.width = 235, b.height = 56;
    b.left = centre - 235.0 / 2;
    b.top = rows->y + rowsHeight + 10;
    b.label = "Dismiss";
    b.font = GameFont;
    b.fontSize = 17;
    b.labelColorDefault = b.labelColorOver = Color::rgba(255, 255, 255, 255);
    onDismiss_ = std::move(onDismiss);
    b.onRelease = [this](const TouchEvent& e) {
        // The release is the dialog's: its tap must not fall through to what it uncovers.
        rt().input().cancelTap(e.id);
        dismiss();
    };
    auto button = widget::newButton(this, std::move(b));
    button->name = "dismissButton";
    swallow(*this);
    // The back key, run only while the dialog shows, closes it before what lies beneath.
    onAndroidBack = [this] {
        dismiss();
        return true;
    };
}

// The callback is copied to a local before close(), so the call does not depend on the dialog's
// own member afterwards. Running it last lets it open another screen with this one already gone.
void ErrorsDialog::dismiss() {
    auto then = onDismiss_;
    close();
    if (then) then();
}

std::shared_ptr<ErrorsDialog> getErrorsDialog(const std::vector<std::string>& messages,
                                              std::function<void()> onDismiss) {
    // Checked before anything is built, so an empty list leaves no veil behind. Callers must
    // expect null.
    if (messages.empty()) return nullptr;
    auto dialog = Screen::make<ErrorsDialog>(nullptr, messages, std::move(onDismiss));
    addAndroidBackListener(dialog);
    return dialog;
}

WhiteBGMessageScreen::WhiteBGMessageScreen(const std::string& imagePath, bool withClose,
                                           std::optional<double> yOffset,
                                           std::function<void()> onClose) {
    name = "whiteBGMessageScreen";
    addVeil(this);
    msgImg = newImage(this, imagePath);
    if (msgImg) {
        // A picture of 600 by 400 is shown at 300 by 200, and on a stage 320 wide its x is 10. A
        // positive yOffset moves it down.
        const double w = msgImg->naturalWidth() / 2, h = msgImg->naturalHeight() / 2;
        msgImg->setSize(w, h);
        msgImg->x = stageWidth() / 2 - w / 2;
        msgImg->y = stageHeight() / 2 - h / 2 - navigationBarHeight + yOffset.value_or(0);
    }
    // The control takes its place from the picture, hence the test for both.
    if (withClose && msgImg) {
        auto control = newGroup(this);
        control->name = "closeControl";
        auto area = Utils::hitArea(control.get(), 0, 0, 30, 30);
        if (auto x = newImageRect(control.get(), "Images/PopUp/x.png", 22, 22))
            x->x = 26 - 22, x->y = 9.5;
        // Puts the control's right edge 10 inside the picture's: for a picture at 10 and 300 wide,
        // x = 10 + 300 - 10 - 30 = 270.
        control->x = msgImg->x + msgImg->contentWidth() - 10 - 30;
        control->y = msgImg->y + 10;
        area->tap = [this, onClose = std::move(onClose)](TapEvent&) {
            // Copied out of the listener before close(), as the listener belongs to a child of the
            // screen being closed.
            auto then = onClose;
            close();
            if (then) then();
            return true;
        };
    }
    swallow(*this);
}

std::shared_ptr<WhiteBGMessageScreen> getWhiteBGMessageScreen(const std::string& imagePath,
                                                              bool withClose,
                                                              std::optional<double> yOffset,
                                                              std::function<void()> onClose) {
    return Screen::make<WhiteBGMessageScreen>(nullptr, imagePath, withClose, yOffset,
                                              std::move(onClose));
}

// ---------------------------------------------------------------- buttons

void addCloseButton(Group& target, std::function<void()> onClose) {
    auto control = std::make_shared<Group>();
    control->name = "closeBtnGroup";
    auto area = newRect(control.get(), 0, 0, 30, 30);
    // Alpha 1 of 255 is all but invisible; the square gives the finger a larger target than the
    // cross of 22.
    area->setFillColor(0, 0, 0, 1);
    if (auto x = newImageRect(control.get(), "Images/PopUp/x.png", 22, 22))
        x->x = 26 - 22, x->y = 9.5;
    area->tap = [onClose = std::move(onClose)](TapEvent&) {
        if (onClose) onClose();
        return true;
    };
    area->touch = [](TouchEvent&) { return true; };
    // The target is measured before the control goes in, so it should already hold the content
    // that gives it its width.
    control->x = target.x + target.width() - 30;
    control->y = target.y;
    target.insert(control);
    // The stored type must be exactly GroupPtr, or closeBtnGroup finds nothing. The record also
    // shares ownership of the control, and a later call replaces it.
    target.data["closeBtnGroup"] = GroupPtr(control);
}

widget::ButtonPtr addDeleteButton(Group& row, std::function<void()> onTap) {
    widget::ButtonOptions b;
    b.id = "delB";
    b.defaultFile = b.overFile = "Images/DeleteB.png";
    b.width = 59, b.height = 52;
    // Read from the row's width at this moment, so fill the row first. A row 300 wide gives 236,
    // and the button ends at 295.
    b.left = row.width() - 59 - 5;
    b.top = 3;
    b.onRelease = [onTap = std::move(onTap)](const TouchEvent&) {
        if (onTap) onTap();
    };
    auto button = widget::newButton(&row, std::move(b));
    button->name = "delB";
    // Hidden in two ways: whoever shows the button must set isVisible as well as raise alpha.
    button->alpha = 0;
    button->isVisible = false;
    row.data["delB"] = button;
    return button;
}

GroupPtr closeBtnGroup(const DisplayObject& target) {
    auto it = target.data.find("closeBtnGroup");
    if (it == target.data.end()) return nullptr;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // a foreign entry under this key reads as no button.
    auto p = std::any_cast<GroupPtr>(&it->second);
    return p ? *p : nullptr;
}

widget::ButtonPtr delB(const DisplayObject& row) {
    auto it = row.data.find("delB");
    if (it == row.data.end()) return nullptr;
    auto p = std::any_cast<widget::ButtonPtr>(&it->second);
    return p ? *p : nullptr;
}

platform::GroupPtr getRectangleWithNumber(double count) {
    constexpr double w = 17, h = 16;
    auto group = platform::newGroup(nullptr);
    group->name = "numberBubble";
    auto bubble =
        platform::newImageRect(group.get(), "Images/Dashboard/notificationBubble.png", w, h);
    if (bubble) bubble->x = 0, bubble->y = 0;
    // The text font sits a unit high on the other platforms.
    double lower = Utils::IsAndroid() ? 0 : 1;
    // Anchored at its middle, so the count stays centred whatever its length: at (8.5, 8) on
    // Android and (8.5, 9) elsewhere.
    auto text = platform::newText(group.get(), Utils::GetCoinsText(count), w / 2, h / 2 + lower,
                                  TextFont, 11);
    text->anchorX = text->anchorY = 0.5;
    text->setTextColor(255, 255, 255);
    return group;
}

}  // namespace UIUtils
