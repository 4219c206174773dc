/*
 * Shows the strip that tells the player the brain level is locked, and plays the lock animation
 * that ends in the mission pop-up. The strip belongs to the board, while `lockStripGroup` in the
 * globals is a weak handle through which it is found, hidden, shown again and removed.
 * showLockAnimation chains its transitions by completion callbacks, all tied to the host group,
 * and finishes in openLockPopUp, which passes `onDone` on. The walk of events and the progression
 * functions are reached through hooks that may be empty.
 */
#include "playboard/LockStrip.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/Runtime.h"
#include "playboard/BoardState.h"
#include "playboard/EventHandler.h"
#include "playboard/Layout.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace playboard {

namespace {

constexpr double StripW = 318, StripH = 47;
constexpr int FrameCount = static_cast<int>(std::size(LockStripFrames));

using Utils::swallow;

void nextFrame(LockStripGroup& strip) {
    if (strip.frame) strip.frame->removeSelf();
    strip.frame = nullptr;
    // A frame number of 0 or less leaves the strip without a frame for one step, which is why
    // `frame` is cleared first.
    int value = LockStripFrames[strip.step];
    if (value > 0) {
        strip.frame = newImageRect(
            nullptr, "Images/newAnimations/lockStrip/" + std::to_string(value) + ".png", StripW,
            StripH);
        // Above the strip's touch area, under its picture and text.
        strip.insert(2, strip.frame);
        strip.frame->name = "lockFrame" + std::to_string(value);
    }
    // Wraps to 0 after the last entry, so the table plays in a loop, 100 ms a step.
    strip.step = (strip.step + 1) % FrameCount;
}

void showHeaderTips() {
    auto& walk = G().handleEvents;
    if (!walk) return slots::logMissing("lockStrip", "handleEvents");
    walk(EventPlaceType::OnHeaderTip, 1, board(), [] {});
}

void openLockPopUp(const UserEvent& event, std::function<void()> onDone) {
    if (auto strip = G().lockStripGroup.lock()) strip->isVisible = true;
    auto& open = slots::progression().MissionLockPUP;
    if (!open) {
        slots::logMissing("showLockAnimation", "MissionLockPUP");
        // Without a pop-up the caller must still be told to go on, or whatever waits on `onDone`
        // would stop here.
        if (onDone) onDone();
        return;
    }
    open(event, std::move(onDone));
}

}  // namespace

void createLockStrip() {
    // A strip from an earlier call goes first, with its timer, so two never run at once.
    removeLockStrip();
    auto b = board();
    if (!b) return;
    auto strip = std::make_shared<LockStripGroup>();
    strip->name = "lockStripGroup";
    auto area = Utils::hitArea(strip.get(), 0, 0, StripW, StripH);
    auto pic = newImageRect(strip.get(), "Images/strip-locked.png", 295, 36);
    // Picture and text share the middle line StripH / 2 + 6 = 29.5, so the 36 high picture starts
    // at 11.5.
    pic->x = (StripW - 295) / 2, pic->y = StripH / 2 + 6 - 36.0 / 2;
    // A raw pointer, since a shared one in the strip's own timer could keep the strip alive.
    // removeLockStrip cancels the timer before it lets the strip go.
    LockStripGroup* raw = strip.get();
    strip->locAnimTimer = timer::performWithDelay(
        100, [raw] { nextFrame(*raw); }, 0, strip);

    auto level = G().CurUser.User().TotalLevel();
    auto text =
        newText(strip.get(), "Brain level " + (level ? std::to_string(*level) : "") + " is locked",
                0, 0, GameFont, 20);
    text->setTextColor(0, 0, 0);
    text->x = (StripW - text->width()) / 2;
    text->y = StripH / 2 + 6 - text->height() / 2;

    double barTop = G().tabBarY;
    // The live bar's position wins over the stored one. With the bar at 430 the strip starts at
    // 388 and its lowest 5 units reach over the bar.
    if (auto bar = state().tabBarGroup.lock()) barTop = bar->y;
    strip->x = G().LeftCut + (rt().contentWidth() - StripW) / 2;
    strip->y = barTop - StripH + 5;
    b->insert(strip);
    swallow(*strip);
    strip->tap = [](TapEvent&) {
        showHeaderTips();
        return true;
    };
    G().lockStripGroup = strip;
}

void removeLockStrip() {
    Utils::Print("removeLockStrip");
    auto strip = std::dynamic_pointer_cast<LockStripGroup>(G().lockStripGroup.lock());
    G().lockStripGroup.reset();
    if (!strip) return;
    timer::cancel(strip->locAnimTimer);
    if (strip->frame) strip->frame->removeSelf();
    strip->frame = nullptr;
    strip->removeSelf();
}

// A live balance header takes over the hiding, and the strip is touched here only when there is
// none. It is hidden, not removed, so openLockPopUp can show it again.
void hideLock() {
    auto b = board();
    if (b && b->myBalanceGroup && !b->myBalanceGroup->isRemoved())
        return b->myBalanceGroup->hideLock();
    if (auto strip = G().lockStripGroup.lock()) strip->isVisible = false;
}

void showLockAnimation(const UserEvent& event, const GroupPtr& parent,
                       std::function<void()> onDone) {
    GroupPtr host = parent ? parent : board();
    if (!host) {
        Utils::Print("showLockAnimation: no board to play over");
        return openLockPopUp(event, std::move(onDone));
    }
    const double W = rt().contentWidth(), H = rt().contentHeight();
    Owner owner(host);

    ObjPtr blur;
    if (auto& makeBlur = slots::progression().GetBlurScreen) blur = makeBlur(host);
    if (!blur) {
        // Without a picture the veil still keeps the board from being touched.
        blur = newRect(host.get(), 0, 0, W, H);
        blur->setFillColor(0, 0, 0, 0);
    }
    // Clear at its start and for the last 50 ms, and still nothing may reach the board.
    blur->isHitTestable = true;
    blur->name = "lockBlur";
    blur->anchorX = blur->anchorY = 0.5;
    blur->x = W / 2, blur->y = H / 2;
    blur->setSize(W, H);
    blur->alpha = 0;
    blur->blocksInput = true;
    swallow(*blur);
    tran::to(blur, {.time = 500, .alpha = 1}, owner);

    Sounds::play("new/Open_Locker.mp3");
    // The new header is inserted after the veil and so lies above it; its own lock stays clear
    // until the flying lock arrives.
    auto header = getBalanceGroup();
    host->insert(header);
    if (header->lockImg) header->lockImg->alpha = 0;

    auto lock = newImageRect(host.get(), "Images/Dashboard/Animations/Lock.png", 68, 93);
    lock->name = "lockAnim";
    lock->anchorX = lock->anchorY = 0.5;
    lock->x = W / 2, lock->y = H / 2;
    lock->xScale = lock->yScale = 0;

    std::weak_ptr<DisplayObject> weakBlur = blur, weakLock = lock;
    std::weak_ptr<UIUtils::BalanceGroup> weakHeader = header;
    // The steps are written from last to first, as each captures the next. Growing for 500 ms, two
    // rocks of 300 and a flight of 500 bring the lock to the header after 1600 ms; fading the veil
    // for 300 and a wait of 50 open the pop-up at about 1950.
    auto end = [event, onDone, weakBlur, owner]() mutable {
        auto b = weakBlur.lock();
        if (!b) return;
        tran::to(b,
                 {.time = 300,
                  .onComplete =
                      [event, onDone, weakBlur, owner](const ObjPtr&) mutable {
                          timer::performWithDelay(
                              50,
                              [event, onDone, weakBlur]() mutable {
                                  // The veil blocks input, so it has to go before the pop-up
                                  // opens.
                                  if (auto v = weakBlur.lock()) v->removeSelf();
                                  openLockPopUp(event, std::move(onDone));
                              },
                              1, owner);
                      },
                  .alpha = 0},
                 owner);
    };
    auto fly = [=](const ObjPtr& l) {
        tran::to(l,
                 {.time = 500,
                  .onComplete =
                      [=](const ObjPtr&) {
                          // The flying lock stays 50 ms longer while the header shows its own, so
                          // there is no moment without a lock.
                          timer::performWithDelay(
                              50,
                              [weakLock] {
                                  if (auto v = weakLock.lock()) v->removeSelf();
                              },
                              1, owner);
                          if (auto h = weakHeader.lock()) h->showLock();
                          // `end` is mutable because it moves `onDone` along, while the captured
                          // one is const here, so a copy is run.
                          auto run = end;
                          run();
                      },
                  .x = W - 30,
                  .y = navigationBarHeight,
                  .alpha = 0.2,
                  .xScale = 0.2,
                  .yScale = 0.2},
                 owner);
    };
    auto rockBack = [=](const ObjPtr& l) {
        tran::to(l, {.time = 300, .onComplete = fly, .rotation = 30}, owner);
    };
    auto rock = [=](const ObjPtr& l) {
        tran::to(l, {.time = 300, .onComplete = rockBack, .rotation = -30}, owner);
    };
    tran::to(lock, {.time = 500, .onComplete = rock, .xScale = 1, .yScale = 1}, owner);
}

void ShowSeeYourMissionAnim(std::function<void()> done) {
    GlobalState& g = G();
    if (g.splashScreen) {
        g.SeeYourMissionAnimDelayed = true;
        return;
    }
    auto& play = slots::progression().showSeeYourMissionAnim;
    if (!play) {
        slots::logMissing("ShowSeeYourMissionAnim", "showSeeYourMissionAnim");
        if (done) done();
        return;
    }
    auto root = std::static_pointer_cast<Group>(rt().topLevel().shared_from_this());
    auto b = board();
    // An exception from the animation is logged and not passed on to the caller.
    try {
        play(b, root, std::move(done));
    } catch (const std::exception& e) {
        Utils::Print("ShowSeeYourMissionAnim:", e.what());
    }
}

}  // namespace playboard
