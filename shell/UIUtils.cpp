/*
 * Builds a number bubble as one named group, picture first and text on top of it.
 */
#include "shell/UIUtils.h"

#include "shell/Globals.h"
#include "shell/Utils.h"

namespace UIUtils {

platform::GroupPtr getRectangleWithNumber(double count) {
    constexpr double w = 17, h = 16;
    auto group = platform::newGroup(nullptr);
    group->name = "numberBubble";
    auto bubble =
        platform::newImageRect(group.get(), "Images/Dashboard/notificationBubble.png", w, h);
    // Without the picture the text is still made.
    if (bubble) bubble->x = 0, bubble->y = 0;
    // The text font sits a unit high on the other platforms.
    double lower = Utils::IsAndroid() ? 0 : 1;
    // Off Android the text centre is (8.5, 9) in the 17 by 16 bubble, on Android (8.5, 8).
    auto text = platform::newText(group.get(), Utils::GetCoinsText(count), w / 2, h / 2 + lower,
                                  TextFont, 11);
    text->anchorX = text->anchorY = 0.5;
    text->setTextColor(255, 255, 255);
    return group;
}

}  // namespace UIUtils
