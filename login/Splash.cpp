/*
 * Builds the splash, plays its opening animation and shows the start buttons, the tip and the
 * loading bar. showSplash replaces the splash held in the globals, and the other functions find it
 * there through currentSplash, doing without it when it is gone. The end of the animation and the
 * taps are passed on to the log-in scene. Loading steps are counted apart from the display, so
 * those that finish before a bar exists show up at its next move.
 */
#include "login/Splash.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "login/LoginScene.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

namespace login {

namespace {

using platform::Easing;
using platform::Group;
using platform::ObjPtr;

constexpr double kButtonsWidth = 291;
constexpr double kRowTextSize = 17;

double contentWidth() {
    return platform::rt().contentWidth();
}
double contentHeight() {
    return platform::rt().contentHeight();
}

using Utils::swallow;

using Utils::hitArea;

// A rounded green square, growing about its centre.
ObjPtr square(Group* parent, const char* name, double left, double top, double size) {
    // Placed by its centre, so the given corner is shifted by half the size: left 45 and size 122
    // give x = 106. It starts at scale 0 and stays invisible until animateCube enlarges it.
    auto s = platform::newRoundedRect(parent, 0, 0, size, size, 8);
    s->setFillColor(67, 173, 72);
    s->anchorX = s->anchorY = 0.5;
    s->x = left + size / 2, s->y = top + size / 2;
    s->xScale = s->yScale = 0;
    s->name = name;
    return s;
}

// A link text with its tap area reaching 10 beyond it on either side, 15 above, 25 below.
std::shared_ptr<platform::TextObject> link(Group* row, const std::string& text, double x,
                                           const char* name, std::function<void()> onTap) {
    auto t = platform::newText(row, text, x, 0, TextFont, kRowTextSize);
    t->setTextColor(255, 255, 255);
    auto area = hitArea(row, x - 10, -15, t->width() + 20, t->height() + 40);
    area->name = name;
    area->tap = [onTap = std::move(onTap)](platform::TapEvent&) {
        onTap();
        return true;
    };
    // Touches are reported as handled, just as taps are.
    area->touch = [](platform::TouchEvent&) { return true; };
    return t;
}

// Lays out logo, social button and links from the top down at y = 0, 54 and 139, then places the
// whole group by its measured bottom edge.
platform::GroupPtr buildStartButtons(SplashGroup& splash) {
    auto buttons = platform::newGroup(&splash);
    buttons->name = "startButtons";
    auto logo = platform::newImageRect(buttons.get(), "Images/Logo.png", 165, 34);
    logo->x = (kButtonsWidth - 165) / 2, logo->y = 0;

    auto social =
        platform::newImageRect(buttons.get(), "Images/Login/start_fb-btn.png", kButtonsWidth, 75);
    social->name = "startSocialButton";
    social->x = 0, social->y = logo->y + 34 + 20;
    // Disarmed for 2000 ms after a tap; the re-arm belongs to the splash.
    auto armed = std::make_shared<bool>(true);
    // The flag is shared because the tap handler and the later timer must see the same value. A
    // tap while disarmed is still reported as handled but does nothing.
    social->tap = [armed, owner = platform::Owner(&splash)](platform::TapEvent&) {
        if (!*armed) return true;
        *armed = false;
        // The flag is already cleared here and the re-arm scheduled before the log-in is called,
        // so a second tap within the 2000 ms cannot start it again.
        platform::timer::performWithDelay(
            2000, [armed] { *armed = true; }, 1, owner);
        socialButtonTapped();
        return true;
    };

    auto row = platform::newGroup(buttons.get());
    row->name = "startLinks";
    // Under the links: takes the row's other touches and taps.
    auto catcher = hitArea(row.get(), 0, 0, 1, 1);
    swallow(*catcher);
    // The links start at x = 0 in the row. With a sign-up text 140 wide, the separator stands at
    // 150 and the "Login" text at 161, which leaves 10 on either side of the line.
    auto signUp = link(row.get(), "Sign up with email", 0, "startSignUp", openSignUpForm);
    auto separator = platform::newImageRect(row.get(), "Images/Login/start_seperator.png", 1, 23);
    separator->x = signUp->width() + 10;
    separator->y = (signUp->height() - 23) / 2;
    link(row.get(), "Login", separator->x + 1 + 10, "startLoginLink", openLoginForm);
    // Measured only once both links are in place, since their widths depend on the text. The
    // catcher's 1 by 1 placeholder lies inside the first link's tap area and so does not stretch
    // the bounds.
    const auto bounds = row->localBounds();
    catcher->x = bounds.x, catcher->y = bounds.y;
    catcher->setSize(bounds.w, bounds.h);
    // The outer tap areas add 10 at each end. A row 240 wide holds 220 of links, so x becomes (291
    // - 220) / 2 = 35.5 and the texts, not the areas, are centred.
    const double linksWidth = row->width() - 20;  // the texts, without their tap areas
    row->x = (kButtonsWidth - linksWidth) / 2;
    row->y = social->y + 75 + 10;

    // Its bottom, the tap areas included, 10 above the bottom of the content area.
    const auto all = buttons->localBounds();
    buttons->x = (contentWidth() - kButtonsWidth) / 2;
    buttons->y = contentHeight() - 10 - (all.y + all.h);
    return buttons;
}

// Chains the opening by timers: the squares start at 0, 150, 300 and 450 ms, the letter at 600 and
// the corner at 1300. The corner takes two moves of 500 ms, so splashAnimationDone is called after
// about 2300 ms. The lambdas copy the object pointers, so the reference parameters need not
// outlive this call, and each timer and transition is given the splash as its owner.
void startAnimation(SplashGroup& splash, const ObjPtr& a, const ObjPtr& b, const ObjPtr& c,
                    const ObjPtr& d, const ObjPtr& letter, const ObjPtr& corner) {
    const platform::Owner owner(&splash);
    using platform::timer::performWithDelay;
    animateCube(a, owner);
    performWithDelay(
        150,
        [=] {
            animateCube(b, owner);
            Sounds::play("new/opening_1300ms.mp3");
            performWithDelay(
                150,
                [=] {
                    animateCube(c, owner);
                    performWithDelay(
                        150,
                        [=] {
                            animateCube(d, owner);
                            performWithDelay(
                                150,
                                [=] {
                                    animateCube(letter, owner);
                                    // The letter needs 500 + 200 ms in animateCube, so the corner
                                    // sets off just as the letter settles.
                                    performWithDelay(
                                        700,
                                        [=] {
                                            platform::transition::to(
                                                corner,
                                                {.time = 500,
                                                 .transition = Easing::OutQuad,
                                                 .onComplete =
                                                     [owner](const ObjPtr& o) {
                                                         platform::transition::to(
                                                             o,
                                                             {.time = 500,
                                                              .transition = Easing::OutQuad,
                                                              .onComplete =
                                                                  [](const ObjPtr&) {
                                                                      // The only place in this chain that reports the end;
                                                                      // if an earlier step does not complete, the log-in
                                                                      // scene is not told.
                                                                      splashAnimationDone();
                                                                  },
                                                              .x = 21,
                                                              .y = -10,
                                                              .xScale = 0.9,
                                                              .yScale = 0.9},
                                                             owner);
                                                     },
                                                 .x = 20,
                                                 .y = -10,
                                                 .xScale = 1,
                                                 .yScale = 1},
                                                owner);
                                        },
                                        1, owner);
                                },
                                1, owner);
                        },
                        1, owner);
                },
                1, owner);
        },
        1, owner);
}

}  // namespace

// One set of counts for the whole run, independent of any splash. The reference lets callers
// change them.
SplashCounts& splashCounts() {
    static SplashCounts counts;
    return counts;
}

// Gives null when no splash is stored, when the stored object is of another type, or when it has
// been removed from the display.
std::shared_ptr<SplashGroup> currentSplash() {
    auto splash = std::dynamic_pointer_cast<SplashGroup>(G().splashScreen);
    if (!splash || splash->isRemoved()) return nullptr;
    return splash;
}

// Reads the splash straight from the globals without asking whether it was removed, so the two
// fields are updated even then.
void removeTipAndBar() {
    auto splash = std::dynamic_pointer_cast<SplashGroup>(G().splashScreen);
    if (!splash) return;
    splash->dashboardLoaderAnim = Utils::removeObject(splash->dashboardLoaderAnim);
    splash->tip = Utils::removeObject(splash->tip);
}

namespace {
// What the log-in asked of the start buttons before the splash stood: a reply may come in
// before the splash is built, and the buttons must not stay hidden after a failure.
std::optional<double>& wantedButtonsAlpha() {
    static std::optional<double> alpha;
    return alpha;
}
}  // namespace

// Acts at once if the buttons exist; otherwise the value waits for the next showSplash, and a
// later call replaces an earlier one.
void setStartButtonsAlpha(double alpha) {
    auto splash = currentSplash();
    if (splash && splash->startButtons)
        splash->startButtons->alpha = alpha;
    else
        wantedButtonsAlpha() = alpha;
}

// Drops a waiting value, so the next splash goes by the log-in flag again.
void forgetStartButtonsAlpha() {
    wantedButtonsAlpha().reset();
}

void showSplash() {
    // Must come before the old splash is replaced, because the tip and the bar are reached through
    // it.
    removeTipAndBar();
    G().splashScreen = Utils::removeObject(G().splashScreen);

    auto splash = std::make_shared<SplashGroup>();
    splash->name = "splash";
    platform::rt().topLevel().insert(splash);
    G().splashScreen = splash;

    auto black = platform::newRect(splash.get(), -G().LeftCut, -G().topCut, 360, 570);
    black->setFillColor(0, 0, 0);
    // The four squares form a grid with gaps of 10: A ends at x = 45 + 122 = 167 and B begins at
    // 177, while the upper row ends at y = 132 and the lower begins at 142.
    auto a = square(splash.get(), "splashSquareA", 45, 10, 122);
    auto b = square(splash.get(), "splashSquareB", 177, 32, 100);
    auto c = square(splash.get(), "splashSquareC", 45, 142, 122);
    auto d = square(splash.get(), "splashSquareD", 177, 142, 100);

    auto corner = platform::newImageRect(splash.get(), "Images/Splash/LogoCorner.png", 100, 75);
    corner->name = "splashLogoCorner";
    // Begins at the top left corner of square A; the animation moves it out to (20, -10) while it
    // grows, then on to its resting place.
    corner->x = 45, corner->y = 10;
    corner->xScale = corner->yScale = 0;

    auto letter = platform::newImageRect(splash.get(), "Images/Splash/letter.png", 211, 182);
    letter->name = "splashLetter";
    letter->anchorX = letter->anchorY = 0.5;
    letter->x = 167, letter->y = 137;
    letter->xScale = letter->yScale = 0;

    splash->startButtons = buildStartButtons(*splash);
    // A value asked for before the splash stood wins. Without one, the buttons are hidden when
    // IsLogin is 1 and shown otherwise. The reset below makes the waiting value count for this
    // splash only.
    splash->startButtons->alpha = wantedButtonsAlpha().value_or(G().IsLogin == 1 ? 0 : 1);
    wantedButtonsAlpha().reset();

    startAnimation(*splash, a, b, c, d, letter, corner);
}

void showTip() {
    auto splash = currentSplash();
    // The old tip goes first, so repeated calls do not stack texts.
    if (splash) splash->tip = Utils::removeObject(splash->tip);
    if (!splash) return;

    // Without settings there is no last tip to avoid and the new number is not stored.
    auto& settings = G().settings;
    auto stored = settings ? settings->get(SettingKeys::LastTip) : std::nullopt;
    std::optional<int64_t> last = stored ? rec::asInt(&*stored) : std::nullopt;
    // Numbers run from 1, so tip 5 is loginTips[4]. If the last one was 3, drawing repeats until
    // another number comes up; this needs at least two tips, or the loop would not end.
    std::uniform_int_distribution<int> pick(1, static_cast<int>(loginTips.size()));
    int n = pick(platform::rt().random());
    while (last && n == *last) n = pick(platform::rt().random());
    if (settings) settings->set(SettingKeys::LastTip, platform::BoxValue(n));

    const double width = contentWidth() - 46;
    auto tip =
        Utils::autoWrappedText(loginTips[static_cast<size_t>(n - 1)], {.font = GameFont,
                                                                       .size = 24,
                                                                       .color = {255, 255, 255},
                                                                       .width = width,
                                                                       .centered = true,
                                                                       .lineSpacing = 1.4});
    splash->insert(tip);
    tip->name = "tip";
    tip->x = (contentWidth() - width) / 2;
    const auto b = tip->localBounds();
    // Puts the bottom of the text 54 above the bottom edge, whatever its line count. The bar below
    // takes 5 + 22 + 7 plus its label's height, so a label up to 20 high fits under the tip.
    tip->y = contentHeight() - 54 - (b.y + b.h);
    splash->tip = tip;

    createLoaderBar();
}

void createLoaderBar() {
    auto splash = currentSplash();
    if (!splash) return;
    splash->dashboardLoaderAnim = Utils::removeObject(splash->dashboardLoaderAnim);

    auto bar = std::make_shared<LoaderBar>();
    bar->name = "loaderBar";
    splash->insert(bar);
    // The single space gives the label a height before there is a percentage, and the outline is
    // placed 7 below it.
    bar->percentLabel = platform::newText(bar.get(), " ", 0, 0, TextFont, 15);
    bar->percentLabel->setTextColor(255, 255, 255);
    bar->percentLabel->name = "percentLabel";
    const double top = bar->percentLabel->height() + 7;
    auto outline = platform::newRoundedRect(bar.get(), 0, top, contentWidth() - 70, 22, 3);
    outline->setNoFill();
    outline->setStrokeColor(255, 255, 255);
    outline->setStrokeWidth(1);
    // Lies 1 inside the outline on each side and is not filled itself; moveLoaderAnim takes its
    // position and height for the green fill.
    auto inner = platform::newRect(bar.get(), 1, top + 1, contentWidth() - 72, 20);
    inner->setNoFill();
    inner->name = "loaderRect";
    bar->loaderRect = inner;
    const auto counts = splashCounts();
    // The step width is fixed here, so the expected count has to be set before the bar is built.
    // At a content width of 320 the inner width is 248, and 8 expected steps give 31 each. A count
    // of 0 gives width 0 instead of a division by zero.
    bar->stepWidth = counts.expectedAnimMoves > 0 ? inner->width() / counts.expectedAnimMoves : 0;

    bar->x = (contentWidth() - (contentWidth() - 70)) / 2;
    bar->y = contentHeight() - 5 - (top + 22);
    splash->dashboardLoaderAnim = bar;
}

void moveLoaderAnim() {
    auto& c = splashCounts();
    // Counted before the display is looked at, so a step is not lost when there is no splash or
    // bar.
    ++c.totalAnimMoves;
    auto splash = currentSplash();
    if (!splash) return;
    auto bar = splash->dashboardLoaderAnim;
    if (!bar || bar->isRemoved() || !bar->loaderRect || bar->loaderRect->isRemoved()) return;
    // More steps than a path expected would draw past the outline: the drawing stops at full.
    int drawn = c.expectedAnimMoves > 0 ? std::min(c.totalAnimMoves, c.expectedAnimMoves)
                                        : c.totalAnimMoves;
    const auto& inner = *bar->loaderRect;
    // The fill is made anew at its full width for each step, so the previous one has to go first.
    if (bar->progressRect) bar->progressRect->removeSelf();
    auto fill = platform::newRoundedRect(bar.get(), inner.x, inner.y, bar->stepWidth * drawn,
                                         inner.height(), 3);
    fill->setFillColor(63, 169, 71);
    fill->name = "progressRect";
    bar->progressRect = fill;
    // Rounded to the nearest whole number: 3 of 8 steps give floor(37.5 + 0.5) = 38. With 9 steps
    // counted and 8 expected, drawn stays at 8 and the label reads 100%. With nothing expected it
    // stays at 0%.
    int percent = c.expectedAnimMoves > 0
                      ? static_cast<int>(std::floor(100.0 * drawn / c.expectedAnimMoves + 0.5))
                      : 0;
    if (bar->percentLabel) bar->percentLabel->removeSelf();
    auto label = platform::newText(bar.get(), std::to_string(percent) + "%", 0, 0, TextFont, 15);
    label->name = "percentLabel";
    label->setTextColor(255, 255, 255);
    // Centred over the outline, which is contentWidth() - 70 wide and starts at the bar's x = 0.
    // This is repeated for each new label, since "5%" and "100%" differ in width.
    label->x = (contentWidth() - 70 - label->width()) / 2;
    bar->percentLabel = label;
}

// Overshoots to 1.1 in 500 ms, then settles at 1 in another 200. Only the scale changes, so the
// object grows about its own anchor. startAnimation's 700 ms wait relies on this total; change
// them together.
void animateCube(const platform::ObjPtr& obj, platform::Owner owner) {
    platform::transition::to(obj,
                             {.time = 500,
                              .transition = platform::Easing::OutQuad,
                              .onComplete =
                                  [owner](const platform::ObjPtr& o) {
                                      platform::transition::to(
                                          o,
                                          {.time = 200,
                                           .transition = platform::Easing::OutQuad,
                                           .xScale = 1,
                                           .yScale = 1},
                                          owner);
                                  },
                              .xScale = 1.1,
                              .yScale = 1.1},
                             owner);
}

}  // namespace login
