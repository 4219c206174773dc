/*
 * Builds the scroll view a new player sees: the shares strip on top, then a headed list of
 * friends, stacked by a y that starts at the strip's height. GetStartPlaying turns each friend's
 * record into a list item, and the user list hands the items to buildFriendRow, which draws the
 * picture, name and button of one row. Without friends the view ends after the strip.
 */
#include "playboard/StartPlaying.h"

#include "platform/core/Runtime.h"
#include "playboard/PlayButton.h"
#include "playboard/SharesStrip.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Utils.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/UserList.h"

using namespace platform;

namespace playboard {

namespace {

constexpr double RowHeight = 58;

void buildFriendRow(int position, const Utils::UserListRowPtr& row, const rec::Record& item, double,
                    int, const Utils::UserListPtr& list) {
    Friend f(item.value());
    // A friend without a picture address is shown by the player's id.
    auto path = f.Picture() ? f.Picture() : f.pic_square();
    // With neither an address nor an id, pic stays null and the row goes without a picture; the
    // name keeps its place at x 70 either way.
    auto pic = path      ? ImageView::newWithPath(path, ImageView::Type::List)
               : f.Ids() ? ImageView::newWithId(f.Ids(), ImageView::Type::List)
                         : nullptr;
    if (pic) {
        pic->profileUserId = f.uid();
        pic->FirstName = f.first_name();
        pic->LastName = f.last_name();
        row->insert(pic->view);
        pic->view->x = 16, pic->view->y = (RowHeight - ImageView::ListImgSize) / 2;
        pic->ShowImg();
    }

    auto name =
        newText(row.get(), Utils::GetShortName(f.first_name(), f.last_name()), 70, 0, TextFont, 18);
    name->setTextColor(255, 255, 255);
    name->y = RowHeight / 2 - name->height() / 2;

    auto data = playButtonData(item);
    auto keyReq = f.Ids() ? Utils::getKeyReqNot(*f.Ids()) : std::nullopt;
    data->keyReqNot = keyReq;
    // A value from getKeyReqNot goes into the data and also decides the type: with one the button
    // is made without a type, otherwise as Play. A friend without Ids skips the lookup and so gets
    // Play.
    auto button = GetNewButton(keyReq ? std::nullopt : std::optional(PlayButtonType::Play), data);
    if (button) {
        row->insert(button);
        // The 16 is the margin of 8 on both sides of the list: at a content width of 320, a button
        // 60 wide lands at 239 and ends 5 short of 304.
        button->x = rt().contentWidth() - 16 - 5 - button->width();
        button->y = RowHeight / 2 - button->height() / 2;
    }

    // The last row gets no separator, as its position equals the item count.
    if (position < list->itemCount()) {
        auto sep = newImageRect(row.get(), "Images/RowSep.png", 180, 1);
        sep->x = (rt().contentWidth() - 16 - 180) / 2, sep->y = RowHeight - 1;
        row->sep = sep;
    }
    // Touches elsewhere on the row do nothing.
    row->touch = [](TouchEvent&) { return false; };
}

}  // namespace

widget::ScrollViewPtr GetStartPlaying() {
    const GlobalState& g = G();
    const double width = rt().contentWidth();
    widget::ScrollViewOptions o;
    o.width = width;
    o.height = 328 + g.topCut;
    o.hideBackground = true;
    o.horizontalScrollDisabled = true;
    auto view = widget::newScrollView(nullptr, o);
    view->name = "GetStartPlaying";

    double y = 0;
    // Without a strip y stays 0 and the header starts at the very top.
    if (auto strip = GetLatestSharesContainer()) {
        view->insert(strip);
        y = strip->height();
    }
    auto friends = g.CurUser.FriendsUsing();
    if (friends.empty()) return view;

    auto header = newImageRect(nullptr, "Images/TopPopUpHeaderBG.png", width - 16, 35);
    view->insert(header);
    header->x = 8, header->y = y;
    auto title = newText(nullptr, "Your friends are here to play!", 0, 0, TextFont, 18);
    view->insert(title);
    title->setTextColor(255, 255, 255);
    title->x = 8 + (width - 16) / 2 - title->width() / 2;
    title->y = y + 35.0 / 2 - title->height() / 2;
    auto sep = newImageRect(nullptr, "Images/RowSep.png", 180, 1);
    view->insert(sep);
    sep->x = 8 + (width - 16 - 180) / 2, sep->y = y + 35 - 1;

    rec::Record items(rec::Json::array());
    for (const Friend& f : friends) {
        rec::Json entry = f.value();
        // The two list fields are added to a copy of the friend's record.
        entry["rowHeight"] = RowHeight;
        entry["canHide"] = true;
        items.node()->push_back(std::move(entry));
    }
    Utils::UserListOptions lo;
    lo.items = items;
    lo.rowBuilder = buildFriendRow;
    lo.bgType = UserListBGType::TopAndBottom;
    lo.enableMore = true;
    lo.listMoreSize = 20;
    auto list = Utils::CreateUserList(lo);
    list->name = "friendsList";
    // The list lies inside the outer scroll view, which does the vertical scrolling for both.
    list->setVerticalScrollDisabled(true);
    view->insert(list);
    list->x = 8, list->y = y + 35;
    return view;
}

}  // namespace playboard
