// The round scene's creation, entering and leaving, the cover, and getting the round.
#include "round/GameScene.h"

#include <algorithm>

#include "platform/core/Lifetime.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Picture.h"
#include "platform/net/Http.h"
#include "round/Categories.h"
#include "round/Stats1.h"
#include "round/Stats2.h"
#include "service/MATWrapper.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Enums.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

namespace {

const std::string kConnectionTitle = "Connection Problems";
const std::string kConnectionText =
    "Err....Your internet connection is too slow at the moment. Try playing again shortly!";

double tall() {
    return G().isIphone5 ? 20 : 0;
}

// A rectangle that takes every tap and touch that reaches it.
void swallow(DisplayObject& o) {
    o.isHitTestable = true;
    o.blocksInput = true;
    Utils::swallow(o);
}

// True when the old-version pop-up text stands in Message of d: a list whose first Text is it.
bool isOldVersionReply(const service::ServiceError* e) {
    if (!e || !e->body) return false;
    service::ServiceResponse r(e->body);
    auto msg = r.d().Message();
    if (!msg) return false;
    // Message is itself JSON text inside the reply, hence this second parse. [{"Text":"Old
    // Version"}] gives true; text that does not parse, an empty list or a first entry that is no
    // object gives false, and the caller then handles the error as a plain load failure.
    auto list = platform::parseJson(*msg);
    if (!list || !list->is_array() || list->empty() || !(*list)[0].is_object()) return false;
    const auto& first = (*list)[0];
    return first.contains("Text") && first["Text"] == "Old Version";
}

bool lastGameSeen() {
    // A last game without isSee counts as unseen, and so does having no last game at all, so
    // callers also check that there is one to show.
    return G().LastGame.present() && lastGame().isSee() == true;
}

}  // namespace

std::shared_ptr<GameScene> currentGameScene() {
    return SceneBase::shown<GameScene>(scenes::Game);
}

void goToSceneOrBoard(const std::string& name) {
    // When goTo reports failure the player lands on the playboard instead of staying in a finished
    // round.
    if (scenes::goTo(name)) return;
    Utils::Print("round: no scene " + name + " yet, going to the playboard");
    scenes::goTo(scenes::PlayBoard);
}

void install() {
    rt().scenes().registerScene(scenes::Game, [] { return std::make_shared<GameScene>(); });
    installStats1();
    installStats2();
    installCategories(slots::round().Categories);
}

// The round state lives outside the scene object and still holds the previous round's values, so
// it is reset before anything is built or requested.
void GameScene::build() {
    GlobalState& g = G();
    clearAllRefreshFlags();
    RoundState& st = state();
    st.roundData = GameData();
    st.isLoading = true;
    st.spentCoins = 0;
    st.cannonQty = 0;
    st.pictureReady = {};
    st.heldPicture = {};
    resetChallengeState();

    background = newRect(view.get(), g.LeftCut, g.topCut, 360, 570);
    background->setFillColor(255);
    background->name = "roundBG";

    Owner owner(visit);
    ServerCalls::GetUserTools(whileShown(owner, [](service::Value v) {
        // Starting from 0 means that a null reply, one that is no list, or one without this tool
        // leaves the player with no cannon. If several rows carry the name, the last one counts.
        int qty = 0;
        if (v && v->is_array())
            for (const auto& t : service::ListOf<service::UserTool>(v).rows())
                if (t.name() == "Cannon Booster") qty = static_cast<int>(t.Qty().value_or(0));
        state().cannonQty = qty;
    }));
    holdBoosterPictures();

    buildCover();
    // The header goes in after the cover and so lies above it. The cover's background swallows
    // touches, so a back arrow beneath it could not be tapped.
    buildHeader();
    balanceGroup = UIUtils::getMyBalanceGroup();
    if (balanceGroup) view->insert(balanceGroup);
    st.loader = Utils::StartLoader(rt().contentHeight() - 100);
}

void GameScene::buildCover() {
    GlobalState& g = G();
    CurGame cg = curGame();
    Category cat = cg.Cat();
    // With an unseen last game the cover names that game's category, since AfterLoad may show its
    // results before the new round. An absent State also passes the test against 1.
    if (cg.State() != 1 && cg.LastCat().present() && !lastGameSeen()) cat = cg.LastCat();

    TapToPlayG = newGroup(view.get());
    TapToPlayG->name = "TapToPlayG";
    TapToPlayG->x = g.LeftCut + rt().contentWidth() / 2;
    TapToPlayG->y = g.topCut + rt().contentHeight() / 2;
    Group* cover = TapToPlayG.get();
    // The group's origin is the middle of the content, so a rectangle of 360 by 570 starts at half
    // its size to the left and above: -180, -285.
    auto bg = newRect(cover, -180, -285, 360, 570);
    bg->setFillColor(255);
    // AfterLoad lays out the challenge while the cover still stands, so touches on the cover must
    // end here and not reach the buttons of the round.
    swallow(*bg);
    auto name = newText(cover, cat.Name().value_or(""), 0, -180, GameFont, 25);
    name->anchorX = name->anchorY = 0.5;
    name->setTextColor(0, 0, 0);
    name->name = "coverCatName";
    auto frame = newImageRect(cover, "Images/TapToPlayCatBG.png", 195, 165);
    frame->anchorX = frame->anchorY = 0.5;
    frame->y = -75;

    // A new game draws from tip pictures 1 to 3, any other from 1 and 2.
    int tips = cg.isNewGame() == true ? 3 : 2;
    int tip = static_cast<int>(Utils::getRand(1, tips)[0]);
    auto tipPic =
        newImageRect(cover, "Images/Dashboard/boost" + std::to_string(tip) + ".png", 256, 105);
    tipPic->anchorX = tipPic->anchorY = 0.5;
    tipPic->y = 80 + tall();
    tipPic->name = "tip" + std::to_string(tip);

    auto catId = cat.Id();
    if (catId) {
        Utils::GetRemoteCatSound(*catId, whileShown(Owner(visit), [](const Utils::CacheResult& r) {
            if (!r.isError) Sounds::playFromCache(r.fileName);
        }));
        bool nine = catId->text() == "9";
        std::weak_ptr<Group> coverWeak = TapToPlayG;
        // The picture belongs to the cover, while the sound above belongs to the whole visit: a
        // picture that arrives after the player has tapped to play is dropped, as there is no
        // cover left to put it on.
        Utils::GetRemoteCatPic(*catId, 168, 127,
                               whileShown(Owner(TapToPlayG),
                                          [this, coverWeak, nine](const Utils::CacheResult& r) {
                                              auto c = coverWeak.lock();
                                              if (!c || !r.target) return;
                                              r.target->anchorX = r.target->anchorY = 0.5;
                                              r.target->x = 0;
                                              r.target->y = nine ? -80 : -75;
                                              r.target->setFillColor(29, 141, 205);
                                              r.target->name = "coverCatPic";
                                              c->insert(r.target);
                                              coverCatPic = r.target;
                                          }),
                               CategoryImgType::Game);
        if (nine) {
            // Starting at -92 with a width of 184 centres the bar. It reaches from -24 to 17.25,
            // which takes in both lines of text, at -17 and -3.
            auto bar = newRect(cover, -92, -24, 184, 41.25);
            bar->setFillColor(0);
            bar->name = "cat9Bar";
            for (auto [line, top] :
                 {std::pair<const char*, double>{"All men are created equal.", -17},
                  {"Play to smash others' dark views!", -3}}) {
                auto t = newText(cover, line, 0, top, TextFontBold, 12);
                t->anchorX = 0.5;
                t->setTextColor(255, 255, 255);
            }
        }
    }

    AfterLoadG = newGroup(cover);
    AfterLoadG->name = "AfterLoadG";
    AfterLoadG->y = 110 + tall();
    // The play button stays hidden until the challenge is laid out; AfterLoad then reveals it
    // through AfterLoadGShow.
    AfterLoadG->isVisible = false;
    widget::ButtonOptions o;
    o.id = "playButton";
    o.defaultFile = o.overFile = "Images/TapToPlayB.png";
    o.width = 299, o.height = 63;
    o.left = -149.5, o.top = 50;
    o.onRelease = [this](const TouchEvent&) { onTapToPlay(); };
    auto play = widget::newButton(AfterLoadG.get(), o);
    play->name = "playButton";
    // A weak hold, so the stored function does not keep the group alive after the cover is
    // removed. If it runs then, it just stops the loader.
    std::weak_ptr<Group> shown = AfterLoadG;
    AfterLoadGShow = [shown] {
        state().loader = Utils::stopLoader(state().loader);
        if (auto s = shown.lock()) s->isVisible = true;
    };
}

void GameScene::buildHeader() {
    GlobalState& g = G();
    topHeaderG = newGroup(view.get());
    topHeaderG->name = "topHeaderG";
    topHeaderG->x = g.LeftCut, topHeaderG->y = g.topCut;
    auto black = newRect(topHeaderG.get(), 0, 0, 360, 22);
    black->setFillColor(0);
    swallow(*black);
    // The bars overlap by two units, black from 0 to 22 and grey from 20 to 42, so no gap shows
    // between them and the header is 42 high.
    auto grey = newRect(topHeaderG.get(), 0, 20, 360, 22);
    grey->setFillColor(67, 67, 67);
    swallow(*grey);
    auto backG = newGroup(topHeaderG.get());
    backG->y = 3;
    auto arrow = newImageRect(backG.get(), "Images/BackB.png", 33, 23);
    arrow->x = 5, arrow->y = 5;
    auto hit = Utils::hitArea(backG.get(), 0, 0, 43, 33);
    hit->name = "backBRect";
    backBRect = hit;
    auto logo = newImageRect(topHeaderG.get(), "Images/Logo.png", 118, 24);
    logo->x = 43, logo->y = 10;
    auto logoHit = Utils::hitArea(topHeaderG.get(), 38, 10, 128, 24);
    logoHit->name = "logoRect";
    // The arrow and the logo share one handler, so both leave the round in the same way.
    for (auto* o : {hit.get(), logoHit.get()})
        o->tap = [this](TapEvent&) {
            backAction();
            return true;
        };
}

void GameScene::entered() {
    rt().scenes().removeAll();
    // The screen stays awake while a round shows; shakes do not count.
    native().setIdleTimer(false);
    G().accelerometerOn = false;
    state().spentCoins = 0;
    // The reply leads to AfterLoad, which needs the cover and AfterLoadGShow, so the request
    // starts here and not before build() has made them.
    loadRound();
    G().backCB = nullptr;
    // Not at creation: the board's exit, which comes after it, runs the close action it finds.
    G().closeCB = whileShown(Owner(visit), [this] { backAction(); });
}

void GameScene::left() {
    native().setIdleTimer(true);
    boosterPictures.clear();
}

// Finds out whether a round with this opponent is already running and loads it, or else asks the
// service to create one. Both ways end in onRoundRecord; failures go to loadFailed, or to
// urgeUpdate when the reply to a creation calls for it. loadFailed may call this method again, so
// it works out the choice afresh each time.
void GameScene::loadRound() {
    CurGame cg = curGame();
    std::optional<rec::WireId> running;
    // What counts is that State is present, not its value, so a State of 0 searches as well.
    if (cg.State()) {
        auto with = cg.With().uid();
        for (const auto& m : G().CurUser.Games()) {
            // The opponent may stand on either side of the row, so both ids are compared. The
            // first match is taken, and without an opponent id nothing matches.
            if (with && (m.UserIds() == with || m.UserId2s() == with)) {
                running = m.CurrentGameId();
                break;
            }
        }
    }
    Owner owner(visit);
    // A missing id and an id of 0 both mean that there is no round to resume, and a new one is
    // created below.
    if (running && !isZeroId(running)) {
        ServerCalls::LoadGame(
            *running,
            whileShown(owner,
                       [this](service::Value d) {
                           // A success without a round record is a failure like any other.
                           if (!d || !d->is_object())
                               loadFailed();
                           else
                               onRoundRecord(*d);
                       }),
            whileShown(owner, [this](const service::ServiceError*) { loadFailed(); }));
        return;
    }
    auto catId = cg.Cat().Id().value_or(rec::WireId::ofNumber(0));
    // Neither callback is wrapped as a whole in whileShown, because urgeUpdate has to store its
    // record even when the player has left. The steps that touch the scene are wrapped one by one
    // inside.
    ServerCalls_v2::CreateUserGame(
        catId,
        [this, owner](service::Value reply) {
            auto value = service::valueOf(reply, "round: CreateUserGame");
            // A success reply that yields no value is answered like an old version, not retried
            // like a failed connection.
            if (!value) return urgeUpdate(owner);
            whileShown(owner, [this, value] { onRoundRecord(*value); })();
        },
        [this, owner](const service::ServiceError* e) {
            if (isOldVersionReply(e)) return urgeUpdate(owner);
            whileShown(owner, [this] {
                state().loader = Utils::stopLoader(state().loader);
                loadFailed();
            })();
        });
}

void GameScene::urgeUpdate(const Owner& owner) {
    // The board shows its urge-update screen for this opponent, whatever shows now. The reply
    // may come in after the scene has gone, so nothing of the scene object is read here.
    auto with = curGame().With();
    rec::Json urge = rec::Json::object();
    if (auto uid = with.uid()) urge["userId"] = *uid;
    if (with.Name().present()) urge["Name"] = with.Name().value();
    G().UrgeUpdateGame = rec::Record(std::move(urge));
    // The record is stored above in any case; the move to the board happens just while this visit
    // lasts, so a late reply does not pull the player out of another scene.
    whileShown(owner, [] {
        state().loader = Utils::stopLoader(state().loader);
        scenes::goTo(scenes::PlayBoard);
    })();
}

void GameScene::loadFailed() {
    RoundState& st = state();
    // While a retry is waiting or the alert is open, further failures are dropped, so they add no
    // second timer or alert.
    if (st.isHandlingLoadError) return;
    st.isHandlingLoadError = true;
    Owner owner(visit);
    // The first failure waits 1.5 seconds, sets loadRetries to 1 and loads again. If that load
    // fails too, the count is no longer 0 and the alert comes up.
    if (st.loadRetries == 0) {
        // Unowned, so that leaving during the wait still clears the flag for the next visit.
        timer::performWithDelay(1500, [this, owner] {
            state().loadRetries = 1;
            state().isHandlingLoadError = false;
            whileShown(owner, [this] { loadRound(); })();
        });
        return;
    }
    connectionAlert();
}

void GameScene::connectionAlert() {
    // Set here as well, because onRoundRecord comes straight to the alert without passing through
    // loadFailed.
    state().isHandlingLoadError = true;
    Owner owner(visit);
    native().showAlert(kConnectionTitle, kConnectionText, {"OK"}, [owner](int) {
        // Cleared outside whileShown, so that closing the alert after the scene has gone still
        // lets the next visit handle its own failures.
        state().isHandlingLoadError = false;
        whileShown(owner, [] {
            state().loader = Utils::stopLoader(state().loader);
            scenes::goTo(scenes::PlayBoard);
        })();
    });
}

void GameScene::onRoundRecord(const rec::Json& record) {
    // A round that cannot be played is not started: laid out, it would never end.
    std::string missing = missingForPlay(GameData(record));
    if (!missing.empty()) {
        Utils::Print("round: the round record lacks " + missing);
        state().loader = Utils::stopLoader(state().loader);
        return connectionAlert();
    }
    RoundState& st = state();
    st.roundData = GameData(record);
    // The round starts at the first challenge. LoadGameImgs waits for that picture before it calls
    // AfterLoad, so AfterLoad need not check it.
    st.roundData.setCurQ(1);
    LoadGameImgs(st.roundData, [this] { AfterLoad(false); });
}

// Gets picture 1 first, calls onFirstReady, then fetches 2 and 3 side by side while the player is
// busy with the first challenge. With forRound false, as for the last game, the pictures are
// prepared but the round's pictureReady and heldPicture stay untouched.
void GameScene::LoadGameImgs(GameData record, std::function<void()> onFirstReady, bool forRound) {
    Owner owner(visit);
    auto fetch = [this, record, forRound, owner](int n, std::function<void()> done) {
        QuestionEntry q = record.question(n);
        auto markReady = [n, forRound](platform::PicturePtr pic) {
            if (!forRound) return;
            state().pictureReady[n] = true;
            state().heldPicture[n] = std::move(pic);
        };
        auto img = q.Img();
        if (!img) {
            // A challenge without a picture is marked ready with none, or the wait for it in
            // AfterLoad would not end.
            markReady(nullptr);
            if (done) done();
            return;
        }
        auto v = ImageView::newWithPath(*img, ImageView::Type::Custom, 288, 242);
        // The view serves just to load the picture: it hangs hidden in the visit's group and is
        // removed once the picture is shown or given up.
        v->view->isVisible = false;
        visit->insert(v->view);
        auto show = [v, q, markReady, done](platform::PicturePtr decoded) mutable {
            // The view keeps what it runs when shown: a weak hold, or it never goes.
            std::weak_ptr<ImageView> weak = v;
            auto shown = [weak, q, markReady, done, decoded]() mutable {
                auto v = weak.lock();
                if (!v) return;
                q.Q().Image().setImage1(v->fileName);
                // Ready must be marked before done runs, since done may call waitingLayout_, which
                // looks at pictureReady and would go on waiting.
                markReady(v->img ? v->img->picture() : decoded);
                v->view->removeSelf();
                if (done) done();
            };
            // Offline, even the default picture may never come: the challenge then goes on
            // over the placeholder instead of waiting under the loader for ever.
            v->onGiveUp = shown;
            v->ShowImg(shown);
        };
        // The decode runs off the loop once the file is there; the view then shares it.
        auto decodeThenShow = [v, show, owner] {
            platform::decodePictureAsync(
                v->fileName, Folder::Caches,
                whileShown(owner, [show](platform::PicturePtr p) mutable { show(std::move(p)); }));
        };
        // A path that needs caching, or a file name that is not plain, skips the download and
        // decode here and is left to ShowImg.
        if (Utils::isPathNeedsCache(*img) || !platform::isPlainFileName(v->fileName))
            return show(nullptr);
        if (Utils::IsFileExistInCache(v->fileName)) return decodeThenShow();
        http::download(*v->imgPath, v->fileName, Folder::Caches,
                       whileShown(owner, [show, decodeThenShow](const DownloadEvent& e) mutable {
                           if (e.isError)
                               show(nullptr);
                           else
                               decodeThenShow();
                       }));
    };
    fetch(1, [this, fetch, onFirstReady, forRound] {
        if (onFirstReady) onFirstReady();
        auto later = [this, forRound] {
            // Runs for picture 2 and for picture 3, in whichever order they come; the waiting
            // function itself checks whether its own picture has arrived.
            if (forRound && waitingLayout_) waitingLayout_();
        };
        fetch(2, later);
        fetch(3, later);
    });
}

// Decides what follows once pictures are there: the results of an unseen last game, a wait for the
// current picture, or the challenge itself. For a last game it runs twice: with flag false it
// stores that game and loads its pictures, and their arrival calls it with true to open Stats2.
void GameScene::AfterLoad(bool flag) {
    RoundState& st = state();
    GameData rd = st.roundData;
    if (rd.UserGame().State() == 2 && rd.LastGame().present() && !lastGameSeen()) {
        if (!flag) {
            G().LastGame = rec::Record(rd.LastGame().value());
            GameData last = lastGame();
            // The last game's record is given the round's UserGame and FriendTotalCoins, because
            // Stats2 is opened on G().LastGame.
            last.set("UserGame", rd.UserGame().value());
            last.set("FriendTotalCoins", rd.FriendTotalCoins()
                                             ? std::optional<rec::Json>(*rd.FriendTotalCoins())
                                             : std::nullopt);
            // The final false keeps these pictures from being marked as the new round's, whose
            // challenges have the same numbers 1 to 3.
            LoadGameImgs(
                last, [this] { AfterLoad(true); }, false);
        } else {
            goToSceneOrBoard(scenes::Stats2);
        }
        return;
    }
    int n = static_cast<int>(rd.CurQ().value_or(1));
    // Pictures 2 and 3 are fetched in the background and may be late, whereas picture 1 has
    // already been waited for. The bounds also keep n within the numbers that are fetched.
    if (n >= 2 && n <= 3 && !st.pictureReady[n]) {
        // Its picture is still coming: wait under the loader.
        st.loader = Utils::StartLoader(rt().contentHeight() - 100);
        waitingLayout_ = [this, n] {
            // Picture 3 may come before picture 2: with n at 2, the call made for picture 3 ends
            // here and the wait goes on.
            if (!state().pictureReady[n]) return;
            waitingLayout_ = nullptr;
            state().loader = Utils::stopLoader(state().loader);
            AfterLoad(false);
        };
        return;
    }
    layoutChallenge();
    // Cleared after the layout, because onTapToPlay ignores taps while it is set and would
    // otherwise start the clock on an unfinished challenge.
    st.isLoading = false;
    // Under the cover the clock waits for the player's tap. Later challenges have no cover, so
    // their clock starts as soon as they are laid out.
    if (TapToPlayG && !TapToPlayG->isRemoved())
        AfterLoadGShow();
    else
        startClock();
}

void GameScene::onTapToPlay() {
    if (state().isLoading) return;
    balanceGroup = Utils::removeObject(balanceGroup);
    Sounds::onClick();
    TapToPlayG = Utils::removeObject(TapToPlayG);
    // The back arrow and logo go with the header, and closeCB is cleared next, so neither leads
    // out of the round once the clock runs.
    topHeaderG = Utils::removeObject(topHeaderG);
    G().closeCB = nullptr;
    startClock();
    reportGameStart();
}

void GameScene::backAction() {
    Sounds::onClick();
    view->isVisible = false;
    // Cleared before the scene changes, so that a close action during the change does not run this
    // a second time.
    G().closeCB = nullptr;
    scenes::goTo(scenes::PlayBoard);
}

}  // namespace gameround
