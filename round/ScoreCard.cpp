/*
 * Shows two player cards that slide in from opposite sides, meet around a "VS", settle the round's
 * brain cells and then answer taps. `GetScreen` builds everything out of sight and starts a chain
 * of steps: `slideIn`, `arrived`, `count`, and finally `armTap`, which makes the cards flip. The
 * steps pass along a `Pair` of weak references, so a pending step does not keep a removed screen
 * alive and has to check that its parent is still there. The two transition flags are shared by
 * successive pairs, and the build counter tells an old pair's flip from a new one's.
 */
#include "round/ScoreCard.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround::ScoreView {

// Tap handlers keep plain pointers to these two flags, so they must outlive every card; namespace
// scope ensures that.
bool meInTransition = false;
bool friendInTransition = false;

namespace {

Pair& pair() {
    static Pair p;
    return p;
}

// Counts the pairs built: a flip clears its flag only while no newer pair has cleared it, so an
// old flip ending cannot free a card of the new pair in the middle of its own flip.
unsigned& pairsBuilt() {
    static unsigned n = 0;
    return n;
}

// The origin of a card is its centre, 68.5 from the sides and 38 from top and bottom, so `place`
// and the text helpers subtract these from corner-based positions.
constexpr double halfW = cardWidth / 2, halfH = cardHeight / 2;
constexpr double boxW = 130, boxH = 70;
const Color gold = Color::rgba(250, 200, 20, 255);
const std::string flipSound = "new/Enter4.mp3";

std::string whole(double v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

// Card-local coordinates (top-left corner of the card) on the card's centred origin.
template <class T>
std::shared_ptr<T> place(std::shared_ptr<T> o, double left, double top) {
    // A null object passes through untouched. Left 0 becomes -68.5 and top 17 becomes -21.
    if (o) o->x = left - halfW, o->y = top - halfH;
    return o;
}

std::shared_ptr<TextObject> centredText(Group* g, const std::string& s, double centreX, double top,
                                        const std::string& font, double size) {
    auto t = newText(g, s, 0, 0, font, size);
    // With the anchor in the middle, `centreX` stays the text's centre however long the string is;
    // 95 becomes 26.5 in the card's own coordinates.
    t->anchorX = 0.5;
    t->x = centreX - halfW, t->y = top - halfH;
    t->setTextColor(0, 0, 0);
    return t;
}

void addPicture(Card& card, double squareLeft, const std::shared_ptr<ImageView>& v) {
    auto square = place(newRect(&card, 0, 0, 40, 40), squareLeft, 17);
    square->setFillColor(0, 0, 0);
    // Leaves an equal black border around the picture: half of what the list size leaves of the
    // 40-unit square.
    double inset = (40 - ImageView::ListImgSize) / 2;
    card.insert(v->view);
    place(v->view, squareLeft + inset, 17 + inset);
    v->ShowImg();
}

// The coin with its right edge at `edge`, and the brain cells 3 right of it.
void addCoins(Card& card, double edge, double amount, bool tinted) {
    // For edge 95 the coin covers 70 to 95 and the number starts at 98.
    card.coins = place(newImageRect(&card, "Images/Stats1/Coins.png", 25, 16), edge - 25, 48);
    if (tinted) card.coins->fill = gold;
    card.coinsT = newText(&card, whole(amount), 0, 0, TextFont, 18);
    place(card.coinsT, edge + 3, 45);
    card.coinsT->setTextColor(0, 0, 0);
}

// A win turns the card's background gold and puts a crown on it. A loss tints the coin instead, so
// gold background and gold coin do not meet on one card; a draw or an absent result gives neither.
CardPtr buildMine(const Options& o, bool win, bool lose) {
    auto card = std::make_shared<Card>();
    card->name = "myCard";
    if (win) {
        card->crown =
            place(newImageRect(card.get(), "Images/Stats1/crown.png", 161, 106), -15, -15);
        card->crown->name = "crown";
    }
    card->cardPic =
        place(newImageRect(card.get(), "Images/Stats1/userBGnew.png", cardWidth, cardHeight), 0, 0);
    if (win) card->cardPic->fill = gold;
    addPicture(*card, 12, ImageView::newWithId(o.myId, ImageView::Type::List));
    double down = o.showCoins ? 0 : 10;
    card->nameT = centredText(card.get(), "Me", 95, 8 + down, TextFont, 13);
    card->score = centredText(card.get(), whole(o.myScore), 95, 24 + down, TextFont, 20);
    if (o.showCoins) addCoins(*card, 95, o.myCoins, lose);
    return card;
}

// The mirror image of `buildMine`, with the conditions swapped: the friend's card gets the crown
// and gold background when the player loses, and the gold coin when the player wins.
CardPtr buildFriend(const Options& o, bool win, bool lose) {
    auto card = std::make_shared<Card>();
    card->name = "friendCard";
    if (lose) {
        // Mirrored: its left edge 10 beyond the card's.
        card->crown = newImageRect(card.get(), "Images/Stats1/crown.png", 161, 106);
        card->crown->xScale = -1;
        // A negative scale draws the image leftwards from its position, so x must be the right
        // edge: from 151 the 161-wide crown reaches back to -10.
        place(card->crown, -10 + 161, -15);
        card->crown->name = "crown";
    }
    card->cardPic = newImageRect(card.get(), "Images/Stats1/userBGnew.png", cardWidth, cardHeight);
    card->cardPic->xScale = -1;
    // For the same reason the background is placed at the card's full width and covers 137 back to
    // 0.
    place(card->cardPic, cardWidth, 0);
    if (lose) card->cardPic->fill = gold;
    auto pic = o.friendPicPath ? ImageView::newWithPath(o.friendPicPath, ImageView::Type::List)
                               : ImageView::newWithId(o.friendId, ImageView::Type::List);
    // Gives 85, which leaves the same 12 units at the right that the player's picture has at the
    // left.
    addPicture(*card, cardWidth - 12 - 40, pic);
    double down = o.showCoins ? 0 : 10;
    // Limited to 74 units and centred on 42, the name covers at most 5 to 79 and stays clear of
    // the picture square at 85.
    card->nameT = Utils::getOneLineTextControl(o.friendName, 74, TextFont, 13);
    card->insert(card->nameT);
    card->nameT->anchorX = 0.5;
    card->nameT->x = 42 - halfW, card->nameT->y = 8 + down - halfH;
    card->nameT->setTextColor(0, 0, 0);
    card->score = centredText(card.get(), whole(o.friendScore), 42, 24 + down, TextFont, 20);
    if (o.showCoins) addCoins(*card, 42, o.friendCoins, win);
    return card;
}

BalanceBoxPtr buildBox(Group& parent, double centreX, double balance, const std::string& name) {
    auto box = std::make_shared<BalanceBox>();
    box->name = name;
    parent.insert(box);
    // The centre is 120 + 3 + 35 = 158, the same height as the card's centre (120 + 38), so the
    // flip turns in place.
    box->x = centreX, box->y = cardsTop + 3 + boxH / 2;
    auto pic = newImageRect(box.get(), "Images/Stats1/box_yellow.png", boxW, boxH);
    pic->x = -boxW / 2, pic->y = -boxH / 2;
    box->text = newText(box.get(), whole(balance), 25, 0, TextFont, 18);
    box->text->anchorX = box->text->anchorY = 0.5;
    box->text->setTextColor(255, 255, 255);
    // Must be stored as a double, because `ShowTotalCoins` reads it back with that exact type and
    // takes 0 otherwise.
    box->text->data["number"] = balance;
    box->isVisible = false;
    return box;
}

double contentWidth() {
    return Runtime::exists() ? rt().contentWidth() : 320;
}
// With no cut, inset 0 and width 320 the card centres rest at 73.5 and 246.5. The cards then end
// at 142 and begin at 178, which leaves 36 units for "VS" at 160.
double myRestX(double inset) {
    return G().LeftCut + 5 + inset + halfW;
}
double friendRestX(double inset) {
    return G().LeftCut + contentWidth() - 5 - inset - halfW;
}

bool gone(const std::weak_ptr<Group>& parent) {
    auto p = parent.lock();
    return !p || p->isRemoved();
}

// The amounts a tap adds to each balance.
std::pair<double, double> tapAmounts(const Pair& p) {
    // With 30 and 20 cells a win gives {50, 0}, a loss {0, 50}, and a draw or no result {30, 20}.
    double pot = p.myCoins + p.friendCoins;
    if (p.result == GameResult::Win) return {pot, 0};
    if (p.result == GameResult::Lose) return {0, pot};
    return {p.myCoins, p.friendCoins};
}

void armTap(const CardPtr& card, const BalanceBoxPtr& box, double amount, bool* flag) {
    // The handler is stored on the card itself, so a strong reference to the card here would form
    // a cycle and keep it from being freed.
    std::weak_ptr<Card> weakCard = card;
    std::weak_ptr<BalanceBox> weakBox = box;
    card->tap = [weakCard, weakBox, amount, flag](TapEvent&) {
        auto c = weakCard.lock();
        auto b = weakBox.lock();
        // A tap during a flip is taken but starts nothing, as a second flip would run its
        // transitions against the first.
        if (*flag || !c || !b) return true;
        *flag = true;
        // The build count is taken at the tap. If it was 4 and a new pair has made it 5 by the end
        // of the flip, the flag now belongs to the new pair and is left alone.
        ShowTotalCoins(c, b, b->text, amount, [flag, built = pairsBuilt()] {
            if (built == pairsBuilt()) *flag = false;
        });
        return true;
    };
}

// Settles the round on the cards: the winner's cells run up to the pot, the loser's down to 0, and
// the winner's score goes up by one from the number shown. In a draw the numbers stay, but both
// cards still become tappable. Cards built without coins have no `coinsT`, which `raise` skips.
void count(const Pair& p) {
    auto me = p.me.lock();
    auto other = p.friendCard.lock();
    if (!me || !other) return;
    double pot = p.myCoins + p.friendCoins;
    auto raise = [](const std::shared_ptr<TextObject>& t, double to) {
        if (t) Utils::raiseNumberAnim(t, to, 100, {}, false);
    };
    auto bump = [](const std::shared_ptr<TextObject>& t) {
        if (!t) return;
        double n = std::strtod(t->text().c_str(), nullptr);
        t->setText(whole(n + 1));
    };
    if (p.result == GameResult::Win) {
        raise(me->coinsT, pot);
        raise(other->coinsT, 0);
        bump(me->score);
    } else if (p.result == GameResult::Lose) {
        raise(me->coinsT, 0);
        raise(other->coinsT, pot);
        bump(other->score);
    }
    auto [mine, theirs] = tapAmounts(p);
    armTap(me, p.myBox.lock(), mine, &meInTransition);
    armTap(other, p.friendBox.lock(), theirs, &friendInTransition);
}

void arrived(const Pair& p) {
    auto parent = p.parent.lock();
    if (gone(p.parent)) return;
    Sounds::play(flipSound);
    auto vs = newText(parent.get(), "VS", G().LeftCut + contentWidth() / 2, cardsTop + halfH,
                      TextFontBold, 16);
    vs->name = "VS";
    vs->anchorX = vs->anchorY = 0.5;
    vs->setTextColor(0, 0, 0);
    vs->alpha = 0;
    pair().vs = vs;
    TransitionParams in;
    in.time = 300;
    in.alpha = 1;
    transition::to(vs, in, parent);
    // Starts together with the 300 ms fade, so the numbers begin to move before "VS" is fully
    // visible. The parent is checked again because it may have gone during the wait.
    timer::performWithDelay(
        200,
        [p] {
            if (!gone(p.parent)) count(p);
        },
        1, parent);
}

void slideIn(const Pair& p) {
    auto parent = p.parent.lock();
    auto me = p.me.lock();
    auto other = p.friendCard.lock();
    if (gone(p.parent) || !other || other->isRemoved() || !me) return;
    TransitionParams mine;
    mine.time = 300;
    mine.x = myRestX(p.inset);
    // Both slides take 300 ms, and just this one has a completion handler, so `arrived` runs once
    // per pair.
    mine.onComplete = [p](const ObjPtr&) { arrived(p); };
    transition::to(me, mine, parent);
    TransitionParams theirs;
    theirs.time = 300;
    theirs.x = friendRestX(p.inset);
    transition::to(other, theirs, parent);
}

// Narrows `from` to a tenth over 100 ms and hides it; then shows `to` at a tenth and widens it.
// Unowned, so that the chain reaches its end whatever happens to the pair.
void turn(const ObjPtr& from, const ObjPtr& to, std::function<void()> then) {
    TransitionParams narrow;
    narrow.time = 100;
    narrow.xScale = 0.1;
    narrow.onComplete = [to, then](const ObjPtr& o) {
        o->isVisible = false;
        to->isVisible = true;
        to->xScale = 0.1;
        TransitionParams widen;
        widen.time = 100;
        widen.xScale = 1;
        widen.onComplete = [then](const ObjPtr&) {
            if (then) then();
        };
        transition::to(to, widen);
    };
    transition::to(from, narrow);
}

}  // namespace

const Pair& held() {
    return pair();
}

void ShowTotalCoins(const CardPtr& card, const BalanceBoxPtr& box,
                    const std::shared_ptr<TextObject>& text, double amount,
                    std::function<void()> onDone) {
    // `onDone` is called here too, otherwise a caller waiting on it, such as the flag in `armTap`,
    // would stay blocked.
    if (!card || !box) {
        if (onDone) onDone();
        return;
    }
    if (text) {
        double number = 0;
        if (auto it = text->data.find("number"); it != text->data.end())
            if (auto* n = std::any_cast<double>(&it->second)) number = *n;
        // The stored `number` is not changed, so repeated taps show the same total: 200 with
        // amount 50 reads 250 each time.
        text->setText(whole(number + amount));
    }
    Sounds::play(flipSound);
    // A whole flip lasts about 1400 ms: 200 to turn, 1000 of showing the box and 200 to turn back.
    // The callbacks hold card and box strongly so that `onDone` is reached.
    turn(card, box, [card, box, onDone] {
        timer::performWithDelay(1000, [card, box, onDone] {
            Sounds::play(flipSound);
            turn(box, card, onDone);
        });
    });
}

void GetScreen(const Options& o) {
    // Comes before the parent check, so even a call that builds nothing clears the flags and
    // detaches flips still running from an earlier pair.
    ++pairsBuilt();
    meInTransition = false;
    friendInTransition = false;
    if (!o.parent) {
        Utils::Print("ScoreView: no parent group");
        return;
    }
    bool win = o.result == GameResult::Win;
    bool lose = o.result == GameResult::Lose;
    Group& parent = *o.parent;

    auto me = buildMine(o, win, lose);
    parent.insert(me);
    // Both cards start outside the screen: this one far to the left, the friend's with its left
    // edge 10 beyond the right side.
    me->x = G().LeftCut - 400;
    me->y = cardsTop + halfH;
    auto other = buildFriend(o, win, lose);
    parent.insert(other);
    other->x = G().LeftCut + contentWidth() + 10 + halfW;
    other->y = cardsTop + halfH;

    Pair p;
    p.me = me;
    p.friendCard = other;
    p.myBox = buildBox(parent, myRestX(o.inset), o.myBalance, "myBalanceBox");
    p.friendBox = buildBox(parent, friendRestX(o.inset), o.friendBalance, "friendBalanceBox");
    p.parent = o.parent;
    p.myCoins = o.myCoins;
    p.friendCoins = o.friendCoins;
    p.result = o.result;
    p.inset = o.inset;
    pair() = p;

    // Passes a copy of the pair, so a later `GetScreen` that replaces the held one does not
    // redirect this chain to other cards.
    timer::performWithDelay(
        400, [p] { slideIn(p); }, 1, o.parent);
}

}  // namespace gameround::ScoreView
