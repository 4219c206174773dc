// The help and information texts: documents of rows laid out as a stack of wrapped paragraphs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/ScrollView.h"

// One paragraph or gap.
struct TextRow {
    std::string txt{};  // may hold line feeds
    double size = 12;
    bool isSep = false;  // a gap of 15; nothing else of the row counts
    bool hasDot = false;
    bool hasPad = false;
    double x = 0;  // added to the indent
    bool isHeader = false;
    std::optional<std::string> url{};    // a tap on the text opens it
    std::optional<int> color{};          // FAQ only: a `Colors` value of the document
    std::shared_ptr<TextRow> subText{};  // FAQ only: the answer
};

struct TextDocument {
    std::string header{};             // the screen's title; the layout does not draw it
    std::optional<double> headerH{};  // 20 when absent
    std::vector<TextRow> rows{};
    std::map<std::string, int> Colors{};  // FAQ only: "Green" 1, "Blue" 2, "Red" 3, "Yellow" 4
};

namespace Utils {

inline const platform::Color TextHeaderColor = platform::Color::rgba(83, 144, 27, 255);
inline const platform::Color TextDotColor = platform::Color::rgba(28, 167, 18, 255);

// Lays one row into group with its top at y, wrapped within width from the group's left edge,
// and gives the y of the next row. onHeaderClick, when given, is a heading's touch listener.
double handleTextRow(const TextRow& row, platform::Group& group, double y, double width,
                     const platform::Color& color,
                     std::function<bool(platform::TouchEvent&)> onHeaderClick = {});

// A new group at (0, 0) holding the rows, the first at 10 + headerH.
platform::GroupPtr GetTextDisplayNoScroller(const TextDocument& document, double width,
                                            const platform::Color& color);

// The same inside a vertical scroll view masked by "Images/Settings/SettingTxtMask" + maskSuffix
// + ".png".
platform::widget::ScrollViewPtr GetTextDisplay(
    const TextDocument& document, double width, double height, const std::string& maskSuffix = "",
    const platform::Color& color = platform::Color::rgba(0, 0, 0, 255));

}  // namespace Utils
