// The alert box, the loader and the list view, each over a plain screen.
#include <string>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UserList.h"

using namespace platform;

namespace demos {

namespace {

// A screen for the dialogs to stand over: a header bar and a few lines.
void backdrop(Runtime& rt) {
    Group& top = rt.topLevel();
    auto bg = newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(60, 70, 90);
    auto bar = newRect(&top, 0, 0, rt.contentWidth(), navigationBarHeight);
    bar->setFillColor(30, 30, 40);
    auto title = newText(&top, "Pictowits", 160, 10, GameFont, 20);
    title->anchorX = 0.5;
    title->setTextColor(255, 255, 255);
    // Lines stand 58 apart, from y = 70 for the first to 360 for the sixth.
    for (int i = 0; i < 6; ++i) {
        auto line = newText(&top, "Game " + std::to_string(i + 1) + " with a friend", 20,
                            70 + i * 58.0, TextFont, 16);
        line->setTextColor(230, 230, 230);
    }
}

}  // namespace

ScreenDemos alertScreens() {
    using enum Way;
    ScreenDemos d;
    // The backdrop is drawn by the first function and the alert opened by the second, so the alert
    // lands on top of it. The empty string stands where other demos name their close button.
    d["alert"] = {[](Runtime& rt) {
                      resetGlobals();
                      initLayoutGlobals();
                      backdrop(rt);
                  },
                  [](Runtime&) {
                      Utils::Alert({.title = "Eek! internet connection lost.",
                                    .text = "We recommend a walk in@@the park till it's back.",
                                    .sizeExtra = {70, 20}});
                  },
                  "",
                  {RemoveObject}};
    return d;
}

void buildLoader(Runtime& rt) {
    resetGlobals();
    initLayoutGlobals();
    // The runtime is captured by reference and its height is read only when the timer fires, so it
    // must outlive the timer.
    backdrop(rt);
    // Started once the screen under it stands, so that the picture catches two dots lit.
    timer::performWithDelay(400, [&rt] { Utils::StartLoader(rt.contentHeight() - 120); });
}

// Builds eight players, hands them to the list with a function that draws one row, then opens a
// hand-made details panel under a row. The list has to exist before the panel can be given to it.
void buildList(Runtime& rt) {
    resetGlobals();
    initLayoutGlobals();
    Group& top = rt.topLevel();
    auto bg = newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(235, 235, 235);
    auto bar = newRect(&top, 0, 0, rt.contentWidth(), navigationBarHeight);
    bar->setFillColor(30, 30, 40);
    auto title = newText(&top, "Friends", 160, 10, GameFont, 20);
    title->anchorX = 0.5;
    title->setTextColor(255, 255, 255);

    Json players = Json::array();
    const char* names[] = {"Dana L.", "Omer K.", "Noa B.", "Yael S.",
                           "Ido M.",  "Tal R.",  "Gil A.", "Maya D."};
    for (int i = 0; i < 8; ++i)
        players.push_back(
            {{"Id", i + 1}, {"name", names[i]}, {"rowHeight", 58}, {"canHide", true}});
    // The items are moved in, so players must not be used after this call. The height is the space
    // under the bar less 10; with the list starting 6 below the bar, it ends 4 above the screen's
    // lower edge.
    auto list = Utils::CreateUserList(
        {.items = rec::Record(std::move(players)),
         .height = rt.contentHeight() - navigationBarHeight - 10,
         .rowBuilder =
             [](int position, const Utils::UserListRowPtr& row, const rec::Record& item, double,
                int, const Utils::UserListPtr&) {
                 // What the builder draws is parented to the row, so its coordinates count from
                 // the row's corner and it moves with the row.
                 auto pic = newImageRect(row.get(), "Images/Test/icon.png", 38, 38);
                 pic->x = 10, pic->y = 10;
                 // A missing name gives an empty text instead of an unset value.
                 auto name = newText(row.get(), rec::asText(item.field("name")).value_or(""), 58,
                                     10, TextFontBold, 16);
                 name->setTextColor(255, 255, 255);
                 // The number is made up from the position, so it differs by row but is the same
                 // on every run: position 3 reads 111 brain cells.
                 auto detail =
                     newText(row.get(), std::to_string(position * 37 % 500) + " brain cells", 58,
                             32, TextFont, 12);
                 detail->setTextColor(190, 190, 190);
                 // The separator is also stored in the row's sep field, not just drawn. At y = 57
                 // it takes the last line of a row 58 high.
                 row->sep = newImageRect(row.get(), "Images/RowSep.png", 180, 1);
                 row->sep->x = 62, row->sep->y = 57;
             },
         .bgType = UserListBGType::TopAndBottom,
         .enableMore = true,
         .listMoreSize = 5,
         .allAtOnce = true});
    list->x = 8;
    list->y = navigationBarHeight + 6;

    // The second row's details, open.
    auto panel = newGroup(nullptr);
    // The panel is 16 narrower than the screen, which matches the list's x of 8 with the same
    // margin on the right.
    auto back = newRect(panel.get(), 0, 0, rt.contentWidth() - 16, 70);
    back->setFillColor(50, 60, 80);
    auto line = newText(panel.get(), "Games won together: 12", 58, 12, TextFont, 14);
    line->setTextColor(255, 255, 255);
    auto more = newText(panel.get(), "Last played: yesterday", 58, 38, TextFont, 12);
    more->setTextColor(200, 210, 230);
    // The panel is made without a parent and hidden, so it does not appear before ShowDetailsRow
    // takes it.
    panel->isVisible = false;
    list->ShowDetailsRow(2, panel);
}

}  // namespace demos
