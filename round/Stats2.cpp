/*
 * Shows how a round against an opponent ended and leads on to the next one. Entering picks its
 * source: the round just played, whose answers are sent first and whose reply names the winner,
 * else the kept LastGame, else a round loaded from the service, which fills LastGame and enters
 * again. The first two sources meet in addScreenObjects, which decides the result, brings scores
 * and records up to date and lays out the card, the lower group and the way back. The reply to a
 * fetch of the player's summary then starts the fades of the next-round line and button, with the
 * event chain in between for a fresh round. Replies come late, so work on the scene goes through
 * whileShown with an Owner made from the visit, while flags needed beyond one callback sit in the
 * shared Stats2State.
 */
#include "round/Stats2.h"

#include <algorithm>

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "playboard/EventHandler.h"
#include "round/GameScene.h"
#include "round/ResultsKit.h"
#include "round/ScoreCard.h"
#include "round/Stats1.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

namespace {

// The service counted the win in the round's category with its reply; the player's record
// learns of it only at the board's next refresh, which the next category choice comes before.
void countWinInCategory(const Game& game) {
    auto category = rec::asInt(game.field("CategoryId"));
    Json* cats = G().CurUser.User().sub("Cats").node();
    // Without a category the function ends here, so an entry lacking an Id can't match by both
    // being unset.
    if (!category || !cats || !cats->is_array()) return;
    // The entries are changed in place through the node pointer. An entry without Wins counts from
    // 0, so its first win stores 1.
    for (Json& c : *cats)
        if (c.is_object() && rec::asInt(c.contains("Id") ? &c["Id"] : nullptr) == category)
            c["Wins"] = rec::asInt(c.contains("Wins") ? &c["Wins"] : nullptr).value_or(0) + 1;
}

using Utils::swallow;

std::string myId() {
    return G().CurUser.User().Ids().value_or("");
}

// The board leaves an empty record in LastGame; only a round counts as one to replay.
bool lastGameSet() {
    const Json* n = G().LastGame.node();
    return n && n->is_object() && !n->empty();
}

// Fades to full opacity over 600 ms. For a null or removed object nothing happens and onEnd isn't
// called, so a chain hanging on it ends there.
void fadeIn(const ObjPtr& o, const Owner& owner, std::function<void()> onEnd = {}) {
    if (!o || o->isRemoved()) return;
    TransitionParams p;
    p.time = 600;
    p.transition = Easing::OutExpo;
    p.alpha = 1;
    if (onEnd) p.onComplete = [onEnd](const ObjPtr&) { onEnd(); };
    transition::to(o, p, owner);
}

// The alert has no owner: it shows whatever the screen by then. Further failures while it shows
// show nothing.
void connectionAlert() {
    Stats2State& st = stats2State();
    if (st.connAlertShown) return;
    // Raised before the alert opens and dropped when it is answered. It sits in the shared state,
    // so a failure belonging to a later visit finds it too.
    st.connAlertShown = true;
    native().showAlert(connectionTitle, connectionText, {"OK"}, [](int) {
        stats2State().connAlertShown = false;
        scenes::goTo(scenes::PlayBoard);
    });
}

void notSavedAlert() {
    native().showAlert(saveFailedTitle, saveFailedText, {"OK"},
                       [](int) { scenes::goTo(scenes::PlayBoard); });
}

// A missing amount counts as 0, so a record without coins or scores can still be laid out.
double num(const std::optional<int64_t>& v) {
    return static_cast<double>(v.value_or(0));
}

}  // namespace

Stats2State& stats2State() {
    // Made at the first call and kept for the rest of the run, so alert callbacks can still use it
    // after the scene has gone.
    static Stats2State s;
    return s;
}

std::shared_ptr<Stats2Scene> currentStats2() {
    return SceneBase::shown<Stats2Scene>(scenes::Stats2);
}

// Compares ids as text. With me "7" and the players "7" and "9", winner "7" gives Win, "9" gives
// Lose, and "12", which belongs to neither side, gives Tie.
GameResult decideResult(const Game& game, const std::optional<std::string>& winnerId,
                        const std::string& me) {
    // Tested before the comparison with me: myId() returns an empty string when the player has no
    // id, and that must not match an empty winner.
    if (!winnerId || winnerId->empty()) return GameResult::Tie;
    if (*winnerId == me) return GameResult::Win;
    for (const auto& side : {game.UserIds(), game.UserId2s()})
        if (side && *side == *winnerId && *side != me) return GameResult::Lose;
    return GameResult::Tie;
}

void installStats2() {
    rt().scenes().registerScene(scenes::Stats2, [] { return std::make_shared<Stats2Scene>(); });
    // The chain finds the scene that shows by itself, so callers reaching it through the globals
    // need no scene at hand.
    G().updateStat2Evenets = updateStat2Evenets;
}

// ---- header and scrolling area ----

void Stats2Scene::build() {
    GlobalState& g = G();
    auto bg = newRect(view.get(), g.LeftCut, g.topCut, rt().contentWidth(), rt().contentHeight());
    bg->setFillColor(255);
    bg->name = "stats2BG";
    buildScrollArea();
    buildHeader();
    loaderShown_ = false;
}

void Stats2Scene::buildScrollArea() {
    GlobalState& g = G();
    widget::ScrollViewOptions so;
    so.left = g.LeftCut, so.top = g.topCut;
    so.width = rt().contentWidth(), so.height = 470;
    so.hideBackground = true;
    so.horizontalScrollDisabled = so.verticalScrollDisabled = true;
    scrollArea = widget::newScrollView(view.get(), so);
    scrollArea->name = "stats2Scroll";
    // The next-round group stands 84 above the screen's bottom, below 470 on a tall screen.
    scrollArea->clips = false;
    // Put in place by the layout.
    scrollArea->isVisible = false;
}

void Stats2Scene::buildHeader() {
    results::ResultsHeader h = results::newResultsHeader(view.get(), rt().contentWidth());
    header = h.group;
    header->name = "stats2Header";
    swallow(*h.black);
    swallow(*h.grey);
    // Transparent, and so not touchable, until the result is laid out.
    backB = h.backB;
    backB->name = "BackB";
    logoRect = h.logoHit;
    rebuildBalanceGroup();
}

void Stats2Scene::rebuildBalanceGroup() {
    // The old group goes before a new one is fetched, so two never stand on top of each other. Run
    // this again after the player's coins change, as addScreenObjects does after a win.
    balanceGroup = Utils::removeObject(balanceGroup);
    balanceGroup = UIUtils::getMyBalanceGroup();
    if (balanceGroup) view->insert(balanceGroup);
}

// ---- entering ----

void Stats2Scene::entered() {
    loaderShown_ = false;
    entering();
}

// Can run twice in one visit: from entered(), and again from AfterLoad once a previous round has
// been put into LastGame.
void Stats2Scene::entering() {
    GlobalState& g = G();
    Stats2State& st = stats2State();
    clearAllRefreshFlags();
    g.accelerometerOn = true;
    // On the second pass the loader is already running. Starting another would overwrite
    // newLoaderAnim, the handle addScreenObjects needs to stop the first.
    if (!loaderShown_) {
        st.newLoaderAnim = Utils::StartLoader(rt().contentHeight() - 100);
        loaderShown_ = true;
    }
    // Stays off until addScreenObjects has finished the layout; the answers list reads it through
    // its host.
    st.detailsEnabled = false;

    CurGame cg = curGame();
    // The round just played comes before LastGame, so a kept round can't hide fresh answers that
    // still have to be sent.
    if (cg.GameData().present()) {
        st.IsLastGame = false;
        shown = cg.GameData();
        makeAnswersList();
        st.showGameShareButton = answers->showResults();
    } else if (lastGameSet()) {
        GameData last = lastGame();
        last.setisSee(true);
        st.IsLastGame = true;
        shown = last;
    } else {
        // Nothing can be laid out yet. The reply comes back through AfterLoad, which either enters
        // again or moves on to the game scene.
        loadCurrentRound();
        return;
    }

    Game game = shown.Game();
    PlayerSide mine(game);
    const double myCoins = static_cast<double>(mine.total());
    // The opponent's coins are those of the other seat: when the player is first in the round,
    // they stand in User2TotalCoins.
    const double friendCoins =
        num(rec::asInt(game.field(mine.isFirstPlayer() ? "User2TotalCoins" : "UserTotalCoins")));
    const double myBalance = num(g.CurUser.User().Coins());
    const double friendBalance = num(shown.FriendTotalCoins());
    UserGame match = shown.UserGame();
    // The seat in the match is looked up apart from the seat in the round, so the two records may
    // list the players in a different order.
    const bool firstInMatch = match.UserIds() && *match.UserIds() == myId();
    const double myScore = num(firstInMatch ? match.Score() : match.Score2());
    const double friendScore = num(firstInMatch ? match.Score2() : match.Score());

    if (!st.IsLastGame) {
        // The layout has to wait here, since the winner of a fresh round comes with the reply. A
        // replay reads the winner from its own record and is laid out at once.
        sendAnswers(myScore, friendScore, myCoins, friendCoins, myBalance, friendBalance);
        return;
    }
    addScreenObjects(myScore, friendScore, myCoins, friendCoins, myBalance, friendBalance,
                     game.WinnerIds(), false);
    // The list comes once the three pictures are in the cache.
    makeAnswersList();
    Owner owner(visit);
    answers->fetchPictures(
        whileShown(owner, [this] { stats2State().showGameShareButton = answers->showResults(); }),
        connectionAlert);
}

void Stats2Scene::makeAnswersList() {
    results::Host host;
    host.scrollArea = scrollArea;
    host.owner = Owner(visit);
    host.detailsEnabled = [] { return stats2State().detailsEnabled; };
    // Looked up at each call, not copied: for a fresh round the list is made before buildBottom
    // creates the group, so a copy taken now would be null.
    host.bottomG = [this]() -> ObjPtr { return bottomG; };
    answers = std::make_shared<results::AnswersList>(std::move(host), shown);
}

void Stats2Scene::sendAnswers(double myScore, double friendScore, double myCoins,
                              double friendCoins, double myBalance, double friendBalance) {
    Owner owner(visit);
    // The figures are captured by value, because the reply arrives after this method has returned.
    bool sent = results::sendPlayersAnswers(
        shown,
        [=, this](service::Value v) {
            auto value = service::valueOf(v, "Stats2: UpdateActiveGame", service::Shape::Object);
            if (!value) return notSavedAlert();
            service::ActiveGameResult r(*value);
            // Stored outside the whileShown part and kept in the shared state, because leave()
            // needs it when the player taps the button, long after the reply has gone. An absent
            // flag counts as false.
            stats2State().isJustLocked = r.isJustLocked().value_or(false);
            auto winner = r.Ids();
            // whileShown gives back a wrapped function, and the closing parentheses call it right
            // away.
            whileShown(owner, [=, this] {
                addScreenObjects(myScore, friendScore, myCoins, friendCoins, myBalance,
                                 friendBalance, winner, true);
            })();
        },
        [](const service::ServiceError*) { notSavedAlert(); });
    // A false return means no request went out, so the alert is raised here and not left to the
    // callbacks.
    if (!sent) {
        Utils::Print("Stats2: a round without an id, nothing to send");
        notSavedAlert();
    }
}

// Finds the match with the present opponent, who may hold either seat, and loads its running
// round. If several matches fit, the last in the list is taken, as the loop doesn't stop at the
// first.
void Stats2Scene::loadCurrentRound() {
    auto uid = curGame().With().uid();
    std::optional<UserGame> match;
    if (uid)
        for (const UserGame& g : G().CurUser.Games())
            if (g.UserIds() == uid || g.UserId2s() == uid) match = g;
    auto roundId = match ? match->CurrentGameId() : std::nullopt;
    if (!roundId) {
        Utils::Print("Stats2: no running round with this opponent");
        connectionAlert();
        return;
    }
    Owner owner(visit);
    ServerCalls::LoadGame(
        *roundId,
        [this, owner](service::Value v) {
            if (!v || !v->is_object() || !v->contains("Game")) {
                Utils::Print("Stats2: the reply holds no round");
                connectionAlert();
                return;
            }
            Json current = *v;
            current["CurQ"] = 1;
            whileShown(owner, [this, current] { AfterLoad(false, current); })();
        },
        [](const service::ServiceError*) { connectionAlert(); });
}

// Works in two steps: with again false it turns the reply into LastGame and calls itself with
// true, which enters the scene anew.
void Stats2Scene::AfterLoad(bool again, const rec::Json& current) {
    if (again) {
        entering();
        return;
    }
    auto last = current.find("LastGame");
    if (last == current.end() || !last->is_object() || last->empty()) {
        // Nothing to replay: the round itself is next.
        Utils::Print("Stats2: the running round has no previous round");
        scenes::goTo(scenes::Game);
        return;
    }
    Json previous = *last;
    // The match and the opponent's balance stand beside LastGame in the reply, but entering()
    // reads them from the shown round itself, so they are copied in. A key the reply lacks leaves
    // the previous round's own value alone.
    if (current.contains("UserGame")) previous["UserGame"] = current["UserGame"];
    if (current.contains("FriendTotalCoins"))
        previous["FriendTotalCoins"] = current["FriendTotalCoins"];
    // The record is known not to be empty here, so the next pass finds lastGameSet() true and
    // takes the replay path instead of loading again.
    G().LastGame = rec::Record(std::move(previous));
    AfterLoad(true);
}

// ---- laying out the result ----

void addScreenObjects(double myScore, double friendScore, double myCoins, double friendCoins,
                      double myBalance, double friendBalance,
                      const std::optional<std::string>& winnerId, bool isNew) {
    // Does nothing when the scene doesn't show.
    if (auto s = currentStats2())
        s->addScreenObjects(myScore, friendScore, myCoins, friendCoins, myBalance, friendBalance,
                            winnerId, isNew);
}

void Stats2Scene::addScreenObjects(double myScore, double friendScore, double myCoins,
                                   double friendCoins, double myBalance, double friendBalance,
                                   const std::optional<std::string>& winnerId, bool isNew) {
    GlobalState& g = G();
    Stats2State& st = stats2State();
    const double W = rt().contentWidth();
    Owner owner(visit);
    // Kept, stopped: the loader of this visit.
    Utils::stopLoader(st.newLoaderAnim);

    // Deciding the result, then the scores and balances as the card should start from.
    result = decideResult(shown.Game(), winnerId, myId());
    // The coins won by both sides together, which is what the winner gets.
    const double pot = myCoins + friendCoins;
    CurGame cg = curGame();
    Opponent with = cg.With();
    // A replay starts from figures that already include the outcome, so it is taken back for the
    // card. A win with 30 and 20 coins has a pot of 50: score 4 becomes 3 and balance 500 becomes
    // 450. Scores stop at 0.
    if (!isNew) {
        if (result == GameResult::Win) {
            myScore = std::max(0.0, myScore - 1);
            myBalance -= pot;
        } else if (result == GameResult::Lose) {
            friendScore = std::max(0.0, friendScore - 1);
            friendBalance -= pot;
        }
    } else {
        // For a fresh round the card gets the figures as they came, from before the outcome. The
        // new standing goes into the records instead: a score of 3 is passed to the card as 3 and
        // stored as 4 after a win.
        with.setscoreMe(myScore);
        with.setscore(friendScore);
        if (result == GameResult::Win) {
            with.setscoreMe(myScore + 1);
            User me = g.CurUser.User();
            me.setCoins(me.Coins().value_or(0) + static_cast<int64_t>(pot));
            countWinInCategory(shown.Game());
            // Has to follow setCoins, so that the header is built from the new balance.
            rebuildBalanceGroup();
        } else if (result == GameResult::Lose) {
            with.setscore(friendScore + 1);
        }
    }
    // Stands outside the isNew branches, so a replayed win is counted as well. A missing or
    // non-numeric setting starts from 0.
    if (result == GameResult::Win && g.settings) {
        auto v = g.settings->get(SettingKeys::RatedUsWins);
        int64_t wins = v && v->is_number() ? v->get<int64_t>() : 0;
        g.settings->set(SettingKeys::RatedUsWins, BoxValue(wins + 1));
    }
    // The session must be an object before a field can be set in it; anything else is replaced by
    // an empty one, and gamesPlayed then starts at 1.
    if (!g.Session.node() || !g.Session.node()->is_object())
        g.Session = rec::Record(Json::object());
    g.Session.set("gamesPlayed", rec::asInt(g.Session.field("gamesPlayed")).value_or(0) + 1);

    Category cat = !isNew && cg.LastCat().present() ? cg.LastCat() : cg.Cat();
    lastRoundT = newText(scrollArea.get(), "Last round: " + cat.Name().value_or(""), W / 2, 45,
                         TextFont, 16);
    lastRoundT->name = "lastRound";
    lastRoundT->anchorX = 0.5;
    lastRoundT->setTextColor(0, 0, 0);

    const std::string fname = with.Name().FName().value_or("");
    std::string line = "Tie!";
    Color colour = Color::rgba(0, 0, 0, 255);
    std::string sound;
    if (result == GameResult::Win) {
        line = "You won & got " + std::to_string(static_cast<int64_t>(pot)) + " brain cells";
        colour = Color::rgba(87, 163, 17, 255);
        sound = "new/TaDa.mp3";
    } else if (result == GameResult::Lose) {
        line = fname + " won & got your brain cells";
        colour = Color::rgba(255, 0, 0, 255);
        sound = "new/Aww_Fx.mp3";
    }
    resultT = newText(scrollArea.get(), line, W / 2, 58, TextFontBold, 18);
    resultT->name = "resultLine";
    resultT->anchorX = 0.5;
    resultT->fill = colour;
    // The line stands inside the screen: smaller for a longer first name, down to 14, and past
    // that the name is cut.
    const double room = W - 16;
    // The text was made at 18, so this tries 17, 16, 15 and 14 and stops at the first size that
    // fits.
    for (double size = 17; resultT->width() > room && size >= 14; --size)
        resultT->setFont(TextFontBold, size);
    // The losing line is the one that holds a name, so it alone can be cut. With a room of 304 and
    // the rest 200 wide, the name gets 304 - 200 - 6 = 98.
    if (result == GameResult::Lose && resultT->width() > room) {
        const std::string rest = " won & got your brain cells";
        const double size = resultT->fontSize();
        resultT->setText(Utils::getTextForWidth(
                             fname, room - Utils::getWidthForText(rest, TextFontBold, size) - 6,
                             TextFontBold, size) +
                         rest);
    }
    if (!sound.empty())
        timer::performWithDelay(
            500, [sound] { Sounds::play(sound); }, 1, owner);

    // Replaces the value the answers list gave for a fresh round. A winning pot of 50 shows the
    // button, 49 does not.
    st.showGameShareButton = result == GameResult::Win && pot >= 50;
    if (st.showGameShareButton) buildShareButton(resultT->y + resultT->contentHeight() + 2);

    scoreGroup = newGroup(scrollArea.get());
    scoreGroup->name = "scoreGroup";
    // The button stands between the result line and the card, so the card sits 20 lower when it is
    // there.
    scoreGroup->y = st.showGameShareButton ? -10 : -30;
    ScoreView::Options o;
    o.myId = myId();
    o.friendId = with.uid();
    o.friendName = Utils::GetShortName(with.Name().FName(), with.Name().LName());
    o.parent = scoreGroup;
    o.myCoins = myCoins, o.friendCoins = friendCoins;
    o.myBalance = myBalance, o.friendBalance = friendBalance;
    o.myScore = myScore, o.friendScore = friendScore;
    o.showCoins = true;
    o.result = result;
    o.inset = 8;
    ScoreView::GetScreen(o);

    buildBottom(isNew);
    backB->alpha = 1;

    // The level is the player's whatever shows by then; the rest belongs to this visit.
    auto next = whileShown(owner, [this, isNew] { showNextRound(isNew); });
    ServerCalls_v2::GetUser(myId(), [next](service::Value v) mutable {
        // An empty reply leaves the level as it was but still calls next(), so the next-round line
        // doesn't depend on the level.
        if (v) {
            service::UserSummary u(v);
            if (auto level = u.TotalLevel())
                G().CurUser.User().setTotalLevel(static_cast<int64_t>(*level));
        }
        next();
    });

    if (shareB) fadeIn(shareB, owner);
    st.detailsEnabled = true;
    // backCB lives in the globals and can outlast the scene; a weak pointer keeps it from holding
    // the scroll view alive.
    std::weak_ptr<widget::ScrollView> area = scrollArea;
    g.backCB = [area] {
        if (auto a = area.lock()) a->removeSelf();
        scenes::goTo(scenes::PlayBoard);
    };
    rt().scenes().removeAll();
    scrollArea->isVisible = true;
}

void Stats2Scene::buildShareButton(double top) {
    const double W = rt().contentWidth();
    widget::ButtonOptions o;
    o.id = "shareGlory";
    o.defaultFile = o.overFile = "Images/Stats1/GameShare.png";
    o.width = 193, o.height = 35;
    o.left = (W - 193) / 2, o.top = top;
    o.label = "Share your glory";
    o.font = GameFont;
    o.fontSize = 15;
    o.labelColorDefault = o.labelColorOver = Color::rgba(255, 255, 255, 255);
    o.labelXOffset = 15;
    o.onRelease = [this](const TouchEvent&) {
        Sounds::onClick();
        Opponent with = curGame().With();
        // Kept in a member so that it outlives this handler while the sharing runs. Both callbacks
        // are empty: the scene doesn't react to the outcome.
        fb = FB::Create(FB::PermissionsTypes::Publish);
        fb->shareGameResult(
            result, with.Name().FName().value_or("") + " " + with.Name().LName().value_or(""),
            [](const Json&) {}, [](const FB::Failure&) {});
    };
    shareB = widget::newButton(scrollArea.get(), o);
    shareB->name = "shareGlory";
    // Invisible until the end of addScreenObjects, which fades it in.
    shareB->alpha = 0;
}

void Stats2Scene::buildBottom(bool isNew) {
    const double W = rt().contentWidth();
    Opponent with = curGame().With();
    bottomG = newGroup(scrollArea.get());
    bottomG->name = "bottomG";
    // Centred on the screen, so the children are placed around x 0: the button, 288 wide, starts
    // at -144.
    bottomG->x = W / 2;
    bottomG->y = rt().contentHeight() - 84;
    bottomG->data["orgY"] = bottomG->y;

    std::string line = isNew ? "It's your turn to start a round! Ready?"
                             : Utils::GetShortName(with.Name().FName(), with.Name().LName()) +
                                   " initiated a new round! Ready?";
    nextT = newText(bottomG.get(), line, 0, 0, TextFont, 15);
    nextT->name = "nextRoundLine";
    nextT->anchorX = 0.5;
    nextT->setTextColor(0, 0, 0);
    // This line and the button below start transparent; showNextRound brings them in one after the
    // other.
    nextT->alpha = 0;

    widget::ButtonOptions o;
    o.id = "letsPlayB";
    o.defaultFile = o.overFile = "Images/Stats1/newPlayB.png";
    o.width = 288, o.height = 56;
    o.left = -288.0 / 2, o.top = 20;
    o.onRelease = [this, isNew](const TouchEvent&) {
        Sounds::onClick();
        leave(isNew);
    };
    letsPlayB = widget::newButton(bottomG.get(), o);
    letsPlayB->name = "letsPlayB";
    letsPlayB->alpha = 0;
}

void Stats2Scene::showNextRound(bool isNew) {
    Owner owner(visit);
    try {
        rebuildBalanceGroup();
    } catch (const std::exception& e) {
        Utils::Print(std::string("Stats2: the header could not be rebuilt: ") + e.what());
        // Ends the method before the fades, so the line and the button stay transparent.
        return;
    }
    std::weak_ptr<widget::Button> button = letsPlayB;
    // The button follows the line. On a replay it begins to fade in as soon as the line's 600 ms
    // are over; for a fresh round there is a 500 ms pause, and its fade is then handed to the
    // event chain as onDone.
    fadeIn(nextT, owner, [isNew, button, owner] {
        auto fadeButton = [button, owner] { fadeIn(button.lock(), owner); };
        if (!isNew) return fadeButton();
        timer::performWithDelay(
            500, [fadeButton] { updateStat2Evenets(fadeButton); }, 1, owner);
    });
}

// On a replay the opponent has already started the next round, so the way leads into the game.
// After a fresh round it is the player's turn to start one, which happens from the board.
void Stats2Scene::leave(bool isNew) {
    GlobalState& g = G();
    if (!isNew) {
        scenes::goTo(scenes::Game);
    } else {
        // A match that was just locked gets no next category, so the opponent is not handed to the
        // board through AfterPlayShowCat.
        if (!stats2State().isJustLocked) {
            Opponent with = curGame().With();
            with.setcoins(curGame().GameData().FriendTotalCoins().value_or(0));
            g.AfterPlayShowCat = with;
        }
        scenes::goTo(scenes::PlayBoard);
    }
    // Takes the card, the lower group and the tapped button with it, as they are all children of
    // this area.
    scrollArea = Utils::removeObject(scrollArea);
}

// ---- the event chain ----

void updateStat2Evenets(std::function<void()> onDone) {
    auto s = currentStats2();
    if (!s) {
        Utils::Print("Stats2: no results scene shows, no events to walk");
        return;
    }
    Owner owner(s->visit);
    std::weak_ptr<Group> view = s->view;
    ServerCalls_v2::GetUserEvents(
        myId(),
        [owner, view, onDone](service::Value v) {
            auto events = service::valueOf(v, "Stats2: GetUserEvents");
            // Done before the check that the scene still shows, because the event list belongs to
            // the user and not to this visit. An unusable reply is passed on as null.
            EventHandler::UpdateUserEventList(events ? &*events : nullptr);
            whileShown(owner, [view, onDone] {
                using P = EventPlaceType;
                // Locked once and captured by the stages below, so the group stays alive for as
                // long as one of them is waiting to run.
                auto parent = view.lock();
                auto afterAll = [] {
                    GlobalState& g = G();
                    if (!g.AfterPlayShowShare && !g.AfterPlayShowHOF) return;
                    // Cleared before the board opens, so it doesn't find an opponent for the
                    // category choice next to the share or HOF flag.
                    g.AfterPlayShowCat = rec::Record();
                    scenes::goTo(scenes::PlayBoard);
                };
                auto mission = [parent, afterAll] {
                    EventHandler::handleEvents(P::Mission, 1, parent, afterAll);
                };
                auto endMission = [parent, mission] {
                    EventHandler::handleEvents(P::EndMission, 1, parent, mission);
                };
                auto animations = [parent, endMission] {
                    EventHandler::handleEvents(P::OnSuccessAnimations, 1, parent, endMission);
                };
                // The stages are written last to first, as each captures the one that follows.
                // They run as OnAutoPost, OnSuccessAnimations, EndMission, Mission and then
                // afterAll, each handed to handleEvents as the callback of the stage before.
                EventHandler::handleEvents(P::OnAutoPost, 1, parent, animations);
                // Called as soon as the first handleEvents returns; it isn't tied to the end of
                // the chain.
                if (onDone) onDone();
            })();
        },
        [](const service::ServiceError*) {
            Utils::Print("Stats2: the events could not be fetched");
        });
}

}  // namespace gameround
