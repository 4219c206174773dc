/*
 * Stacks a document's rows downward: each row is laid at a running y and hands back the y of the
 * next, so one pass builds the whole text. GetTextDisplay puts that same group into a masked
 * scroll view. Nothing keeps the document afterwards; a change to it needs a new group.
 */
#include "shell/kit/TextDocument.h"

#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"

using namespace platform;

namespace Utils {

double handleTextRow(const TextRow& row, Group& group, double y, double width, const Color& color,
                     std::function<bool(TouchEvent&)> onHeaderClick) {
    if (row.isSep) return y + 15;
    double indent = 0;
    if (row.hasDot) {
        auto dot = newRect(&group, 0, y + 4, 8, 8);
        dot->fill = TextDotColor;
        indent = 12;
    }
    // Set, not added: a row with both dot and pad is still indented by 12. With x = 5 the text
    // starts at 17 and wraps within width - 17.
    if (row.hasPad) indent = 12;
    indent += row.x;
    auto text = newText(&group, row.txt, indent, y, TextFont, row.size, width - indent);
    const Color& c = row.isHeader ? TextHeaderColor : color;
    text->setTextColor(c.r, c.g, c.b, c.a);
    if (row.isHeader && onHeaderClick) text->touch = std::move(onHeaderClick);
    if (row.url) {
        Print("Found URL: " + *row.url);
        // The URL is copied into the listener, since the row may be gone by the time of the tap.
        text->tap = [url = *row.url](TapEvent&) {
            OpenWebView(url);
            return true;
        };
    }
    return y + text->height() + 5;
}

GroupPtr GetTextDisplayNoScroller(const TextDocument& document, double width, const Color& color) {
    auto group = std::make_shared<Group>();
    double y = 10 + document.headerH.value_or(20);
    for (const auto& row : document.rows) y = handleTextRow(row, *group, y, width, color);
    return group;
}

widget::ScrollViewPtr GetTextDisplay(const TextDocument& document, double width, double height,
                                     const std::string& maskSuffix, const Color& color) {
    widget::ScrollViewOptions o;
    o.width = width;
    o.height = height;
    o.hideBackground = true;
    o.horizontalScrollDisabled = true;
    o.maskFile = "Images/Settings/SettingTxtMask" + maskSuffix + ".png";
    auto view = widget::newScrollView(nullptr, o);
    view->insert(GetTextDisplayNoScroller(document, width, color));
    return view;
}

}  // namespace Utils
