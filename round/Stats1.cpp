/*
 * Runs the results scene after a round: it sends the player's answers, lays out three challenge
 * rows and reveals them one after another. `build` fixes the order: the round is copied into the
 * shared state, the sending starts, then content and header are made and `present` starts the
 * timed reveal. A failed sending can be known before the content exists, so it is kept in
 * `notSent_` and applied when the bottom group is built. The shared state outlives the scene; its
 * `detailsEnabled` keeps the panes shut until `showAll`. Opening a pane moves the parts below the
 * list through `toggleBottomG`.
 */
#include "round/Stats1.h"

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "round/GameScene.h"
#include "round/ResultsKit.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/Sounds.h"

using namespace platform;

namespace gameround {

namespace {

constexpr double stripLeft = 21, stripWidth = 278, rowHeight = 65;
constexpr double listTop = 55, listHeight = 250, listBGTop = 64, listBGWidth = 278;

// Extra vertical room used on the taller screen alone; on others the layout closes up by the same
// amount.
double tall(double by) {
    return G().isIphone5 ? by : 0;
}

// Records the resting position that `toggleBottomG` measures from. It must be called after the
// object has its final y, since `orgY` otherwise gives back an old place, or the current y when
// nothing was stored.
void setOrgY(const ObjPtr& o) {
    if (o) o->data["orgY"] = o->y;
}

double orgY(const ObjPtr& o) {
    auto it = o->data.find("orgY");
    if (it == o->data.end()) return o->y;
    return std::any_cast<double>(it->second);
}

}  // namespace

Stats1State& stats1State() {
    static Stats1State s;
    return s;
}

std::shared_ptr<Stats1Scene> currentStats1() {
    return SceneBase::shown<Stats1Scene>(scenes::Stats1);
}

// Gives the text of the correct choice. Choice 4 has no text of its own: it reads "None" when
// `AllORNone` is 2 and "All" for other values or none. An absent or unknown number gives an empty
// string.
std::string rightCaption(const service::Question& q) {
    switch (q.Correct().value_or(0)) {
        case 1:
            return q.Answer1().value_or("");
        case 2:
            return q.Answer2().value_or("");
        case 3:
            return q.Answer3().value_or("");
        case 4:
            return q.AllORNone() == 2 ? "None" : "All";
        default:
            return "";
    }
}

void installStats1() {
    rt().scenes().registerScene(scenes::Stats1, [] { return std::make_shared<Stats1Scene>(); });
}

void Stats1Scene::build() {
    GlobalState& g = G();
    auto bg = newRect(view.get(), g.LeftCut, g.topCut, 360, 570);
    bg->setFillColor(255);
    bg->name = "stats1BG";

    Stats1State& st = stats1State();
    st.round = curGame().GameData();
    // Without a count the title would have nothing to print; 0 makes it "You revealed 0
    // challenges:".
    if (!st.round.CorrectCount()) st.round.setCorrectCount(0);
    // May report failure at once, when the sent-to line does not exist yet; `notSent_` carries
    // that over to `buildBottom`.
    sendAnswers();

    // Content goes in before the header, so the header's bands come later in the view and lie over
    // the scroll area.
    buildContent();
    buildHeader();
    present();
}

void Stats1Scene::sendAnswers() {
    notSent_ = false;
    Owner owner(visit);
    // The alert has no owner: it shows whatever the screen by then.
    auto notSaved = [this, owner] {
        native().showAlert(saveFailedTitle, saveFailedText, {"OK"}, [](int) {});
        // The reply can arrive after the scene is left, so `this` is used through `whileShown`,
        // bound to this visit.
        whileShown(owner, [this] { answersNotSent(); })();
    };
    // A successful reply needs no action, as the sent-to line is shown unless a failure hides it.
    bool sent = results::sendPlayersAnswers(
        stats1State().round, [](service::Value) {},
        [notSaved](const service::ServiceError*) { notSaved(); });
    if (!sent) {
        Utils::Print("Stats1: a round without an id, nothing to send");
        notSaved();
    }
}

// Hides through `isVisible` and not `alpha`, because `showAll` later fades these same objects to
// alpha 1 and would bring them back. The null checks let it run before `buildBottom` has made
// them.
void Stats1Scene::answersNotSent() {
    notSent_ = true;
    for (const ObjPtr& o : {ObjPtr(sentT), ObjPtr(friendPic)})
        if (o) o->isVisible = false;
}

void Stats1Scene::buildHeader() {
    results::ResultsHeader h = results::newResultsHeader(view.get(), 360);
    h.group->name = "stats1Header";
    // The bands take the input that falls on them, so it does not reach the content scrolled
    // beneath.
    h.black->blocksInput = true;
    h.grey->blocksInput = true;
    // Transparent, and so not touchable, until the presentation ends.
    backB = h.backB;
    backB->name = "backB";
    backBRect = h.backHit;
    backBRect->name = "backBRect";
    logoRect = h.logoHit;

    balanceGroup = UIUtils::getMyBalanceGroup();
    if (balanceGroup) view->insert(balanceGroup);
}

void Stats1Scene::buildContent() {
    GlobalState& g = G();
    const double W = rt().contentWidth();
    widget::ScrollViewOptions so;
    so.left = g.LeftCut, so.top = g.topCut + 50;
    so.width = W, so.height = 470;
    so.hideBackground = true;
    // Scrolling stays off while the panes are closed; `toggleBottomG` turns the vertical one on
    // for an open pane.
    so.horizontalScrollDisabled = so.verticalScrollDisabled = true;
    scrollArea = widget::newScrollView(view.get(), so);
    scrollArea->name = "stats1Scroll";
    Group* content = scrollArea.get();

    GameData rd = stats1State().round;
    Game game = rd.Game();
    if (auto cat = rec::asInt(game.field("CategoryId"))) {
        auto title = ImageView::newWithPath(
            service::staticURL("/cats/stat1/" + std::to_string(*cat) + ".png"),
            ImageView::Type::Dynamic, std::nullopt, std::nullopt, true);
        scrollArea->insert(title->view);
        title->view->name = "titlePic";
        title->view->x = 8, title->view->y = 2;
        title->view->xScale = title->view->yScale = 0.5;
        title->ShowImg();
    }
    int64_t correct = rd.CorrectCount().value_or(0);
    titleT = newText(
        content,
        "You revealed " + std::to_string(correct) + " challenge" + (correct == 1 ? "" : "s") + ":",
        62, 18, TextFontBold, 18);
    titleT->name = "stats1Title";
    titleT->setTextColor(0, 0, 0);
    // Beside the picture at 18 a long count runs past the screen's edge: then it is smaller.
    for (double size = 17; titleT->x + titleT->width() > W - 4 && size >= 12; --size)
        titleT->setFont(TextFontBold, size);

    // The taller screen's 60 extra units match the two `tall(30)` shifts that move the bottom
    // group down.
    const double bgH = g.isIphone5 ? 287 : 227;
    const double bgX = (W - listBGWidth) / 2;
    dropDownlistBG = newImageRect(content, "Images/Stats1/listBG.png", listBGWidth, bgH);
    dropDownlistBG->name = "dropDownlistBG";
    dropDownlistBG->x = bgX, dropDownlistBG->y = listBGTop;
    // This copy stays in place when `toggleBottomG` slides the other one down, so the list keeps
    // its background at the top while the pair together covers the greater height.
    auto fixedBG = newImageRect(content, "Images/Stats1/listBG.png", listBGWidth, bgH);
    fixedBG->x = bgX, fixedBG->y = listBGTop;
    sumBG = newImageRect(content, "Images/Stats1/LSum.png", 51, 20);
    sumBG->name = "sumBG";
    sumBG->x = bgX, sumBG->y = listBGTop + bgH - 25 - 10;

    PlayerSide side(game);
    rows.clear();
    int64_t sum = 0;
    Json items = Json::array();
    // The rows have to be complete before the list is made, since `buildRow` reads them by
    // position. An absent cell count adds 0, so 4, none and 6 make a sum of 10.
    for (int n = 1; n <= 3; ++n) {
        ResultRow r;
        r.Q = rd.question(n);
        r.A = side.answer(n);
        r.Acoins = side.cells(n).value_or(0);
        sum += r.Acoins;
        rows.push_back(r);
        items.push_back({{"rowHeight", r.rowHeight}});
    }
    // The offsets are half of the 51 by 20 plate, which puts the anchored text at its centre.
    sumT = newText(content, std::to_string(sum), sumBG->x + 25.5, sumBG->y + 10, TextFontBold, 14);
    sumT->name = "sumT";
    sumT->anchorX = sumT->anchorY = 0.5;
    sumT->setTextColor(0, 0, 0);
    sumT->isVisible = false;

    panes.clear();
    list = results::newResultsList(
        scrollArea.get(), std::move(items), "challengesList",
        [this](int position, const Utils::UserListRowPtr& row, const Utils::UserListPtr& made) {
            // `buildRow` hands `list` to the details host, and rows may be built before
            // `newResultsList` has returned, so the member is set from the argument first.
            list = made;
            buildRow(position, row);
        });
    list->x = 0, list->y = listTop + tall(30);

    // Below the list's 250 units.
    buildBottom(listTop + tall(30) + listHeight + tall(30));
    setOrgY(bottomG);
    setOrgY(dropDownlistBG);
    setOrgY(sumBG);
    setOrgY(sumT);
}

// Positions start at 1 while `rows` starts at 0. The row is built hidden, and `present` shows it
// when its turn comes.
void Stats1Scene::buildRow(int position, const Utils::UserListRowPtr& row) {
    const ResultRow& r = rows[size_t(position - 1)];
    service::Question q = r.Q.Q();
    row->isVisible = false;
    row->name = "resultRow" + std::to_string(position);

    auto strip = newRect(row.get(), stripLeft, 0, stripWidth, rowHeight);
    strip->setFillColor(0);
    strip->name = "strip";

    // Both the player's answer and the correct one must be present; an unanswered question counts
    // as wrong.
    bool right = r.A && q.Correct() && *r.A == *q.Correct();
    results::addMark(row.get(), stripLeft + 4, right, r.Acoins, "mark");
    const results::ChallengeCell cell = results::addChallengeCell(row.get(), q, stripLeft);

    results::addRowSeparator(row, position, rows.size(), 59);

    DetailsHost host;
    // Read at the tap rather than copied now, so panes built during the reveal start to open as
    // soon as `showAll` sets the flag.
    host.detailsEnabled = [] { return stats1State().detailsEnabled; };
    host.list = list;
    host.scrollArea = scrollArea;
    host.toggleBottomG = [this](double h) { toggleBottomG(h); };
    host.stripLeft = stripLeft;
    host.width = stripWidth;
    // Keeps the pane alive for the scene, as the touch handlers refer to it weakly.
    panes.push_back(results::addDetails(host, r.Q, position, cell, strip));
}

void Stats1Scene::buildBottom(double top) {
    const double W = rt().contentWidth();
    Opponent with = curGame().With();
    bottomG = newGroup(scrollArea.get());
    bottomG->name = "bottomG";
    bottomG->x = W / 2, bottomG->y = top;

    sentT = newText(
        bottomG.get(),
        "Challenges sent to " + Utils::GetShortName(with.Name().FName(), with.Name().LName()) + "!",
        0, 10, TextFont, 16);
    sentT->name = "sentTo";
    sentT->setTextColor(0, 0, 0);
    sentT->alpha = 0;
    // Picture, gap of 8 and text are centred as one block around the group's x. With a picture of
    // 30 and a text of 162 the total is 200: the picture starts at -100 and the text at -62.
    double total = ImageView::ListImgSize + 8 + sentT->contentWidth();
    if (auto uid = with.uid()) {
        auto v = ImageView::newWithId(*uid, ImageView::Type::List);
        v->strokeWidth = 1;
        v->strokeColor = 0;
        bottomG->insert(v->view);
        v->view->x = -total / 2, v->view->y = 0;
        v->view->alpha = 0;
        v->view->name = "friendPic";
        friendPic = v->view;
        v->ShowImg();
    }
    sentT->x = -total / 2 + ImageView::ListImgSize + 8;
    if (notSent_) answersNotSent();

    widget::ButtonOptions o;
    o.id = "goToPlayboard";
    o.defaultFile = o.overFile = "Images/Stats1/GoToPlayboard.png";
    o.width = 249, o.height = 52;
    o.left = -249.0 / 2, o.top = ImageView::ListImgSize + 10;
    o.onRelease = [](const TouchEvent&) {
        Sounds::onClick();
        scenes::goTo(scenes::PlayBoard);
    };
    goToPlayboard = widget::newButton(bottomG.get(), o);
    goToPlayboard->name = "goToPlayboard";
    // Hidden until `showAll`, so the player cannot leave through it during the reveal.
    goToPlayboard->isVisible = false;
}

// The timer fires three times, so the rows appear at 700, 1400 and 2100 ms and `showAll` follows
// at 2800. A row takes 1200 ms to settle, so neighbouring animations overlap. Timers and
// transitions belong to the visit and end with it.
void Stats1Scene::present() {
    Owner owner(visit);
    timer::performWithDelay(
        700,
        [this, owner](TimerEvent& e) {
            Sounds::onClick();
            if (e.count >= 1 && e.count <= 3 && list)
                if (auto row = list->row(e.count)) {
                    list->rowsAnim.push_back(row);
                    row->isVisible = true;
                    row->alpha = 0;
                    row->xScale = row->yScale = 1.3;
                    TransitionParams p;
                    p.time = 1200;
                    p.transition = Easing::OutExpo;
                    p.alpha = 1;
                    p.xScale = p.yScale = 1;
                    transition::to(row, p, owner);
                }
            if (e.count == 3)
                timer::performWithDelay(
                    700, [this] { showAll(); }, 1, owner);
        },
        3, owner);
}

void Stats1Scene::showAll() {
    Owner owner(visit);
    sumT->isVisible = true;
    // Visible but at alpha 0 first, so that the fade below starts from nothing.
    goToPlayboard->isVisible = true;
    goToPlayboard->alpha = 0;
    backB->alpha = 1;
    for (const ObjPtr& o : {ObjPtr(goToPlayboard), ObjPtr(sentT), ObjPtr(friendPic)}) {
        // `friendPic` is null when the opponent has no uid.
        if (!o) continue;
        TransitionParams p;
        p.time = 600;
        p.transition = Easing::OutExpo;
        p.alpha = 1;
        transition::to(o, p, owner);
    }
    stats1State().detailsEnabled = true;
}

// `h` is the extra height of the open pane, or 0 when it closes. Targets are counted from the
// recorded resting places, not from the current y, so repeated calls do not add up: 305 with h 120
// goes to 425, and h 0 returns it to 305.
void Stats1Scene::toggleBottomG(double h) {
    Owner owner(visit);
    std::weak_ptr<widget::ScrollView> area = scrollArea;
    for (const ObjPtr& o : {ObjPtr(bottomG), dropDownlistBG, sumBG, ObjPtr(sumT)}) {
        TransitionParams p;
        p.time = 300;
        p.transition = Easing::OutQuad;
        p.y = orgY(o) + h;
        // All four objects move for the same 300 ms; attaching the completion to one of them
        // changes the scrolling once.
        if (o == bottomG)
            p.onComplete = [area, h](const ObjPtr&) {
                auto s = area.lock();
                if (!s) return;
                if (h > 0) {
                    // Scrolling must be on and the range measured again after the move, before
                    // jumping to the end; the huge negative offset stands for "as far down as the
                    // content goes".
                    s->setVerticalScrollDisabled(false);
                    s->updateScrollRange();
                    s->scrollToPosition(-1e9, 300);
                } else {
                    // Returns to the top before scrolling is locked, as the player could not bring
                    // a shifted content back afterwards.
                    s->scrollToTop(300);
                    s->setVerticalScrollDisabled(true);
                }
            };
        transition::to(o, p, owner);
    }
}

void Stats1Scene::entered() {
    rt().scenes().removeAll();
    G().accelerometerOn = true;
    G().backCB = [] { scenes::goTo(scenes::PlayBoard); };
    // The state survives from the previous visit, where `showAll` left this true; without the
    // reset, panes could open during the reveal.
    stats1State().detailsEnabled = false;
}

}  // namespace gameround
