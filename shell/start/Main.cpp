/*
 * Takes the app from launch to the log-in scene. start() runs the steps in sequence and leaves
 * what they find in the shared G() state, which the event handlers read later. Order matters: the
 * settings box is opened before the debug mode is chosen from it, the other three boxes before the
 * first-run defaults are written, and the scenes are registered before the first one is entered.
 */
#include "shell/start/Main.h"

#include <string>

#include "login/LoginScene.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/device/Analytics.h"
#include "platform/device/NativeUI.h"
#include "platform/device/Push.h"
#include "platform/store/Box.h"
#include "platform/widget/Widget.h"
#include "playboard/PlayBoardScene.h"
#include "round/GameScene.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "shell/start/SystemEvents.h"

namespace shell {

namespace {

// A black screen standing in for a scene whose subsystem has not registered it.
class StandInScene : public platform::Scene {
  public:
    // Covers the whole content area, so the screen is plain black whatever the content size is.
    void create() override {
        auto& rt = platform::rt();
        auto r = platform::newRect(view.get(), 0, 0, rt.contentWidth(), rt.contentHeight());
        r->setFillColor(0);
    }
};

// Writes unconditionally and replaces a value already stored under the key. The box is
// dereferenced without a test, so it must be open.
void setIf(const platform::BoxPtr& box, const std::string& key, platform::BoxValue v) {
    box->set(key, std::move(v));
}

// A table that does not load becomes a default-built Record, so the launch goes on without it.
rec::Record tableOrAbsent(const std::string& file) {
    auto t = Utils::loadTable(file);
    return t ? rec::Record(std::move(*t)) : rec::Record();
}

}  // namespace

void install() {
    auto& all = platform::rt().scenes();
    if (!all.isRegistered(scenes::Login))
        all.registerScene(scenes::Login, [] { return std::make_shared<StandInScene>(); });
}

void installSubsystems() {
    install();
    login::install();
    playboard::install();
    gameround::install();
}

// Each flag is assigned on every call, so nothing stays set from an earlier one. "iPhone6,1" sets
// only isIphone5, which covers both the iPhone5 and iPhone6 texts; "iPad4,1" sets only isIpad.
void setDeviceFlags(const std::string& arch) {
    auto has = [&](const char* s) { return arch.find(s) != std::string::npos; };
    GlobalState& g = G();
    g.isIpad = has("iPad");
    g.isIphone5 = has("iPhone5") || has("iPhone6");
    g.isIphone4 = has("iPhone4");
    g.isIphone3 = has("iPhone3");
}

void chooseDebugMode() {
    GlobalState& g = G();
    // Cleared first, because every path below that finds no usable value simply leaves the mode
    // absent.
    g.DEBUG_MODE.reset();
    g.DeviceToken = "";
    // The simulator returns before the settings are looked at, so a stored mode has no effect
    // there.
    if (platform::Runtime::exists() && platform::rt().device().isSimulator()) {
        g.DEBUG_MODE = DebugMode::PreProdLog;
        g.DeviceToken = "000000000000";
        return;
    }
    auto v = g.settings ? g.settings->get(SettingKeys::DebugMode) : std::nullopt;
    if (v && v->is_number_integer()) {
        int m = v->get<int>();
        // The range is checked before the cast, so a stored number outside None to PreProdLog
        // leaves the mode absent instead of producing a value that names no enumerator.
        if (m >= static_cast<int>(DebugMode::None) && m <= static_cast<int>(DebugMode::PreProdLog))
            g.DEBUG_MODE = static_cast<DebugMode>(m);
    }
}

// An absent mode equals none of the enumerators compared here, so it gives no label either.
std::optional<std::string> debugModeLabelText(std::optional<DebugMode> mode) {
    if (mode == DebugMode::Log) return "DEBUG MODE";
    if (mode == DebugMode::Full || mode == DebugMode::NoLog99) return "DEBUG MODE 99";
    return std::nullopt;
}

// Needs settings, FriendsPlaying, NewFriendsPlaying and invites open in G(), since it writes to
// all four.
void storeFirstRunDefaults() {
    GlobalState& g = G();
    Utils::Print("FirstTimeRun, storing defualts");
    const platform::BoxPtr& s = g.settings;
    using namespace SettingKeys;
    // chooseDebugMode() has already run when start() gets here, so on the first launch the mode
    // stays as chosen and this 1 is first read at the next launch.
    setIf(s, SettingKeys::DebugMode, 1);
    setIf(s, Volume, true);
    setIf(s, Lang, 1);
    s->set(Utils::isLoginPref, std::nullopt);
    setIf(s, LeveledUp, false);
    for (auto* k :
         {&Level1Post, &Level5Post, &Level10Post, &Level25Post, &Level50Post, &Level100Post})
        setIf(s, *k, false);
    setIf(s, RatedUs, false);
    setIf(s, RatedUsWins, 0);
    setIf(s, RatedUsTime, 0);
    setIf(s, LikedUs, false);
    setIf(s, LikedUsTime, 0);
    setIf(s, HOFPost, false);
    setIf(s, NewVersionTime, 0);
    setIf(s, InviteTime, 0);
    setIf(s, AutopostAlert, false);
    setIf(s, FBAutoPosts, true);
    setIf(s, ChatWithStrangers, true);
    setIf(s, HaveNewFriendsPlaying, false);
    setIf(s, ShowNewLevelsAlert, true);
    setIf(s, CatMeowMissionActive, false);
    g.FriendsPlaying->set(BoxKeys::Users, platform::BoxValue::array());
    g.NewFriendsPlaying->set(BoxKeys::Users, platform::BoxValue::array());
    g.invites->set(BoxKeys::Ids, platform::BoxValue::array());
    // This key is what start() tests to detect a first run. Writing it last means that a run cut
    // short before this point stores the defaults again at the next launch.
    setIf(s, FirstTimeRun, 1);
}

void start(const service::LaunchHosts& hosts) {
    GlobalState& g = G();
    auto& rt = platform::rt();
    g.measureNetwork = g.measureParsing = g.measureGlobalTimes = false;

    // Opened ahead of everything else because chooseDebugMode() reads the stored mode from it.
    g.settings = platform::Box::open("settings");
    chooseDebugMode();
    if (auto text = debugModeLabelText(g.DEBUG_MODE)) {
        auto label = platform::newText(nullptr, *text, rt.contentWidth() / 2, 0, GameFont, 18);
        // With this anchor x is the label's middle and y its top edge: on a content width of 320
        // it is centred on 160 and hangs from the top.
        label->anchorX = 0.5;
        label->anchorY = 0;
        // A bright red reads on the black bar at the top as on a light screen.
        label->setTextColor(255, 40, 40);
        label->x = rt.contentWidth() / 2;
        label->y = 0;
        g.debugModeLabel = label;
    }

    Utils::Print("Pictowits Main");
    // The runtime clock divided by 1000, so a reading of 2500 is kept as 2.5.
    g.globalLoadingMeasurer = rt.now() / 1000.0;
    Utils::printTimeStamp("Main: Application start");

    g.FriendsPlaying = platform::Box::open("FriendsPlaying");
    g.NewFriendsPlaying = platform::Box::open("NewFriendsPlaying");
    g.invites = platform::Box::open("invites");
    // Stays below the three opens above, since the defaults go into those boxes too.
    if (!g.settings->get(SettingKeys::FirstTimeRun)) storeFirstRunDefaults();

    g.DebugModeCode = PICTOWITS_DEBUG_MODE_CODE;

    // The service clients take this launch's hosts once the settings are open.
    service::setLaunchHosts(hosts);
    service::install();
    platform::widget::setTheme(platform::widget::Look::IOS);
    platform::native().setStatusBarVisible(false);

    const auto& dev = rt.device();
    Utils::Print("##############################################");
    Utils::Print(dev.architecture);
    Utils::Print(dev.platformName);
    Utils::Print(rt.contentWidth());
    Utils::Print(rt.contentHeight());
    Utils::Print(dev.pixelWidth);
    Utils::Print(dev.pixelHeight);

    setDeviceFlags(dev.architecture);
    initLayoutGlobals();
    auto conts = Utils::loadTable(Utils::contributionsFile);
    // Falls back to an empty array and not to an absent record, unlike the tables loaded further
    // down.
    g.LatestContributions = rec::Record(conts ? std::move(*conts) : Json::array());

    Utils::printTimeStamp("Main: before data load and parameters set");
    // A value of another type counts as missing and gives the fallback.
    auto text = [&](const std::string& key, const char* fallback) {
        auto v = g.settings->get(key);
        return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
    };
    // The two fallbacks differ, so with nothing stored the previous and the last time are unequal.
    g.prevCachePicTime = text(Utils::prevCachePicTime, "0");
    g.lastCachePicTime = text(Utils::lastCachePicTime, "1");
    auto flag = [&](const std::string& key, bool absent) {
        auto v = g.settings->get(key);
        return v && v->is_boolean() ? v->get<bool>() : absent;
    };
    // The fallback of true applies only when no boolean is stored. The first run stores false, so
    // after it the mission starts inactive until something stores true.
    g.catMeowMissionActive = flag(SettingKeys::CatMeowMissionActive, true);
    g.mailConfirmationSent = flag(Utils::mailConfirmationSent, false);

    g.Countries = tableOrAbsent("Countries.db");
    g.LevelTable = tableOrAbsent("LevelTable.db");
    g.CategoryRanks = tableOrAbsent("CategoryRanks.db");
    Utils::printTimeStamp("Main: data load done");

    Sounds::load();

    installKeyListener();
    rt.input().setMultitouch(false);
    rt.setAccelerometerRate(25);
    installShakeListener();
    installPushListener();
    installSystemListener();

    // A notification that launched the app goes through the same handler as later ones. The
    // sequence has entered no scene yet, so the playboard refresh does not apply and a remote one
    // just leaves gotRemoteNotification set.
    if (const auto& launch = platform::push().launchNotification()) handlePush(*launch);

    Utils::printTimeStamp("Main: final init");
    // Errors raised earlier in the sequence do not reach handleUnhandledError(); those from here
    // on do.
    installErrorHook();
    platform::native().setBadge(0);
    platform::push().cancelShownNotifications();
    platform::push().registerFor(
        {platform::PushKind::Badge, platform::PushKind::Sound, platform::PushKind::Alert});

    platform::analytics().init(PICTOWITS_ANALYTICS_KEY);
    platform::analytics().logEvent("analytics test");

    // Must come before goTo() below, which looks the log-in scene up by its registered name.
    installSubsystems();
    rt.scenes().setPurgeOnSceneChange(true);
    Utils::printTimeStamp("Main: done init. Going to Login");
    scenes::goTo(scenes::Login, {platform::SceneEffect::None, 0});

    // Held in a local because printTable() takes its address.
    auto metrics = Utils::getDeviceMetrics().toJson();
    Utils::printTable(&metrics);
}

}  // namespace shell
