/*
 * Builds the pieces that results screens share and sends the player's answers to the service. A
 * scene makes its header and its list here; the list calls the scene's row builder, which fills a
 * row with a mark, a challenge cell and a separator and ties the cell to a details pane. What is
 * built goes back to the caller as handles, and no scene state is kept here. The global record
 * supplies the screen offsets and, at the moment of a tap, the back action.
 */
#include "round/ResultsKit.h"

#include "round/Stats1.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround::results {

namespace {

const Color gold = Color::rgba(254, 205, 16, 255);

using Utils::hitArea;

}  // namespace

// The text stands above the 46-wide mark and is centred on it: x + 23 is half the width, so a mark
// at 25 has its text centred on 48. A wrong answer shows "0" whatever `cells` holds.
void addMark(Group* row, double x, bool right, int64_t cells, const std::string& name) {
    auto mark = newImageRect(row, "Images/Stats1/V.png", 46, 22);
    mark->name = name;
    mark->x = x, mark->y = 34;
    auto t = newText(row, right ? "+" + std::to_string(cells) : "0", x + 23, 10, TextFontBold, 15);
    t->name = name + "Cells";
    t->anchorX = 0.5;
    if (right) {
        t->fill = gold;
    } else {
        mark->setFillColor(255, 0, 0);
        t->setTextColor(255, 0, 0);
    }
}

ChallengeCell addChallengeCell(Group* row, const service::Question& q, double left,
                               const std::string& pictureName) {
    ChallengeCell cell;
    const double picX = left + 58, picY = 9;
    // Without a file name or a cached image, `cell.picture` stays null while the frame, arrow and
    // caption are still laid out, so users of the cell must check it.
    if (auto file = q.Image().Image1())
        if (auto img = Utils::newCachedImage(*file, 52, 47)) {
            row->insert(img);
            img->x = picX, img->y = picY;
            if (!pictureName.empty()) img->name = pictureName;
            cell.picture = img;
        }
    auto frame = newRect(row, picX, picY, 52, 47);
    frame->setNoFill();
    frame->setStrokeWidth(1);
    frame->setStrokeColor(255, 255, 255);
    auto arrow = newImageRect(row, "Images/DetailsArrow.png", 14, 7);
    arrow->name = "detailsArrow";
    // With left 21 the picture starts at 79, so the arrow spans 117 to 131, flush with the frame's
    // right edge, and the caption starts at 143.
    arrow->x = picX + 52 - 14, arrow->y = picY + 47 + 2;
    cell.arrow = arrow;

    auto caption = newText(row, rightCaption(q), picX + 52 + 12, 12, TextFont, 13, 105);
    caption->name = "rightCaption";
    caption->setTextColor(255, 255, 255);
    return cell;
}

ChallengeDetailsPtr addDetails(const DetailsHost& host, const service::QuestionEntry& q,
                               int position, const ChallengeCell& cell, const ObjPtr& strip) {
    auto details = ChallengeDetails::New(host, q, position, cell.arrow);
    // The tap handler holds the pane weakly, so the display objects do not keep it alive. The
    // caller must store the returned pointer, or taps find nothing to open.
    std::weak_ptr<ChallengeDetails> weak = details;
    auto onTap = Utils::CheckClick(host.scrollArea.lock(), [weak] {
        if (auto d = weak.lock()) d->onRowTap();
    });
    for (const ObjPtr& o : {strip, cell.picture, ObjPtr(cell.arrow)})
        if (o) o->touch = onTap;
    return details;
}

ResultsHeader newResultsHeader(Group* parent, double width) {
    GlobalState& g = G();
    ResultsHeader h;
    h.group = newGroup(parent);
    h.group->x = g.LeftCut, h.group->y = g.topCut;
    h.black = newRect(h.group.get(), 0, 0, width, navigationBarHeight / 2);
    h.black->setFillColor(0);
    h.grey = newRect(h.group.get(), 0, navigationBarHeight / 2, width, navigationBarHeight / 2);
    h.grey->setFillColor(67, 67, 67);

    h.backB = newGroup(h.group.get());
    h.backB->y = 3;
    h.backB->alpha = 0;
    auto arrow = newImageRect(h.backB.get(), "Images/BackB.png", 33, 23);
    arrow->x = 5, arrow->y = 5;
    h.backHit = hitArea(h.backB.get(), 0, 0, 43, 33);

    auto logo = newImageRect(h.group.get(), "Images/Logo.png", 118, 24);
    logo->x = 48, logo->y = 8;
    h.logoHit = hitArea(h.group.get(), 43, 3, 128, 34);
    h.logoHit->name = "logoRect";
    for (const ObjPtr& o : {ObjPtr(h.backB), h.logoHit})
        o->tap = [](TapEvent&) {
            Sounds::onClick();
            // The action is read at the tap, so a scene may set `backCB` after building its
            // header. The local copy keeps the function alive even if the action replaces `backCB`
            // while it runs.
            if (auto cb = G().backCB) cb();
            return true;
        };
    return h;
}

// True means the call was made, not that the answers were saved; that is reported through `ok` or
// `err`. When it returns false neither of them is called, so the caller has to handle that case
// itself.
bool sendPlayersAnswers(const GameData& round, service::Ok ok, service::Err err) {
    Game game = round.Game();
    auto id = game.Id();
    if (!id) return false;
    PlayerSide side(game);
    // `PlayerSide` turns the common name into the field of the player's own side. A field the
    // record lacks goes out as nullopt, not as zero.
    auto mine = [&](const std::string& rest) -> std::optional<Json> {
        const Json* v = game.field(side.field(rest));
        return v ? std::optional<Json>(*v) : std::nullopt;
    };
    UserGame match = round.UserGame();
    ServerCalls_v2::UpdateActiveGame(
        *id, match.UserIds().value_or(""), match.UserId2s().value_or(""), mine("Answer1"),
        mine("Answer2"), mine("Answer3"), mine("TotalCoins"), mine("Answer1Coins"),
        mine("Answer2Coins"), mine("Answer3Coins"), std::move(ok), std::move(err));
    return true;
}

Utils::UserListPtr newResultsList(Group* area, rec::Json items, const std::string& name,
                                  ResultRowBuilder buildRow, std::optional<bool> topStyle) {
    Utils::UserListOptions lo;
    lo.items = rec::Record(std::move(items));
    lo.height = 0;
    lo.bgType = UserListBGType::None;
    lo.topStyle = topStyle;
    lo.allAtOnce = true;
    lo.rowBuilder = [buildRow = std::move(buildRow)](
                        int position, const Utils::UserListRowPtr& row, const rec::Record&, double,
                        int, const Utils::UserListPtr& l) { buildRow(position, row, l); };
    auto l = Utils::CreateUserList(std::move(lo));
    l->name = name;
    l->setVerticalScrollDisabled(true);
    area->insert(l);
    return l;
}

void addRowSeparator(const Utils::UserListRowPtr& row, int position, size_t rowCount, double y,
                     const std::string& name) {
    // Positions count from 1: of 3 rows, 1 and 2 get a line and 3 returns here with `row->sep`
    // untouched.
    if (position >= static_cast<int>(rowCount)) return;
    auto sep = newImageRect(row.get(), "Images/RowSep.png", 180, 1);
    if (!name.empty()) sep->name = name;
    sep->x = 60, sep->y = y;
    row->sep = sep;
}

}  // namespace gameround::results
