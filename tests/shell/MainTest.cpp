/*
 * Launches the shell on a test runtime and checks what the launch leaves in the settings, the
 * globals, the device services and the service addresses. StartTest builds a runtime with begin
 * and takes it down with end; relaunch starts again on the same runtime, so stored data survives
 * while the globals do not. Tests of a later launch therefore write settings or tables first and
 * start afterwards. Console lines are collected through a sink that the fixture installs, which is
 * how the tests tell whether logging was on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/NativeUI.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/widget/Widget.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/start/Main.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/SeenTexts.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

namespace {

using platform::BoxValue;
using testing_support::testServices;

// Keeps the order in which keys were stored.
class OrderBox : public MemoryBox {
  public:
    // Records the key even when the value is empty, so a default that stores nothing still shows
    // in the order, and then passes the call on so that reads work as usual.
    void set(const std::string& key, const std::optional<BoxValue>& v) override {
        order.push_back(key);
        MemoryBox::set(key, v);
    }
    std::vector<std::string> order;
};

// Owns one runtime per test. Tests that need other device options or several clean launches call
// end and begin themselves between rounds.
class StartTest : public ::testing::Test {
  protected:
    void SetUp() override { begin(); }
    void TearDown() override { end(); }
    // The globals are cleared before the new runtime exists, so nothing from an earlier round is
    // carried into it.
    void begin(testing_support::TestRuntimeOptions opts = {}) {
        resetGlobals();
        console.clear();
        runtime = std::make_unique<testing_support::TestRuntime>(opts);
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    }
    void end() {
        // The sink captures this, so it has to go before the fixture does. The theme and the
        // launch hosts are set outside the runtime and would otherwise carry over into the next
        // test.
        Utils::setConsoleSink(nullptr);
        platform::widget::setTheme(platform::widget::Look::Plain);
        service::setLaunchHosts({});
        // The globals hold display objects and boxes, so they are released while the runtime they
        // belong to still stands.
        resetGlobals();
        runtime.reset();
    }
    // A further launch on the same data root.
    void relaunch(const service::LaunchHosts& hosts = {}) {
        // With the boxes closed and the globals reset, the next start has to open its stores
        // again, so values it finds come from what was stored. Clearing the console leaves only
        // the lines of the new launch.
        platform::closeAllBoxes();
        resetGlobals();
        console.clear();
        shell::start(hosts);
    }
    // Empty when the key holds no value, which differs from a stored false or 0.
    std::optional<BoxValue> setting(const std::string& key) { return G().settings->get(key); }

    std::unique_ptr<testing_support::TestRuntime> runtime;
    std::vector<std::string> console;
};

// The first launch stores debug mode 1 but does not apply it: G().DEBUG_MODE stays unset until a
// later launch reads the setting.
TEST_F(StartTest, FirstRunStoresTheDefaultsAndRunsWithoutAMode) {
    shell::start();
    runtime->frame();
    EXPECT_FALSE(G().DEBUG_MODE.has_value());
    EXPECT_TRUE(console.empty()) << console.front();
    EXPECT_EQ(G().debugModeLabel, nullptr);
    EXPECT_EQ(setting(SettingKeys::FirstTimeRun), BoxValue(1));
    EXPECT_EQ(setting(SettingKeys::DebugMode), BoxValue(1));
    EXPECT_EQ(setting(SettingKeys::Volume), BoxValue(true));
    // The lists are stored as empty arrays rather than left absent, so a reader gets a list from
    // the very first launch.
    EXPECT_EQ(G().FriendsPlaying->get(BoxKeys::Users), BoxValue::array());
    EXPECT_EQ(G().NewFriendsPlaying->get(BoxKeys::Users), BoxValue::array());
    EXPECT_EQ(G().invites->get(BoxKeys::Ids), BoxValue::array());
    EXPECT_FALSE(G().catMeowMissionActive);
    // With no stored cache times the globals fall back to these two texts; the second-run test
    // shows stored ones taking their place.
    EXPECT_EQ(G().prevCachePicTime, "0");
    EXPECT_EQ(G().lastCachePicTime, "1");
    // A table with no saved file stays absent, while LatestContributions is present and empty, so
    // its node can be read without a check.
    EXPECT_FALSE(G().Countries.present());
    EXPECT_FALSE(G().LevelTable.present());
    EXPECT_FALSE(G().CategoryRanks.present());
    ASSERT_TRUE(G().LatestContributions.present());
    EXPECT_TRUE(G().LatestContributions.node()->empty());

    EXPECT_EQ(platform::widget::theme().look, platform::widget::Look::IOS);
    EXPECT_FALSE(runtime->nativeUI().statusBarVisible());
    EXPECT_FALSE(runtime->rt().input().multitouch());
    EXPECT_EQ(runtime->rt().accelerometerRate(), 25);
    EXPECT_EQ(runtime->nativeUI().badge(), 0);
    EXPECT_EQ(testServices().push->cancels, 1);
    // Checked fatally because the next line indexes the first registration.
    ASSERT_EQ(testServices().push->registrations.size(), 1u);
    EXPECT_EQ(testServices().push->registrations[0],
              (std::vector<platform::PushKind>{platform::PushKind::Badge, platform::PushKind::Sound,
                                               platform::PushKind::Alert}));
    EXPECT_EQ(testServices().analytics->events, std::vector<std::string>{"analytics test"});
    EXPECT_EQ(G().DebugModeCode, PICTOWITS_DEBUG_MODE_CODE);
    EXPECT_EQ(runtime->rt().scenes().currentName(), scenes::Login);
    for (int i = 0; i < 4; ++i) runtime->shake();  // the shake listener is in
    EXPECT_NE(runtime->findByName("shakeSocks"), nullptr);
}

TEST_F(StartTest, DefaultsAreStoredInOrderWithTheFirstRunMarkLast) {
    auto s = std::make_shared<OrderBox>();
    // The defaults are written through the boxes in G(), so placing them there by hand lets the
    // function run without a launch. All four are needed because the first-run lists go to the
    // other three.
    G().settings = s;
    G().FriendsPlaying = std::make_shared<MemoryBox>();
    G().NewFriendsPlaying = std::make_shared<MemoryBox>();
    G().invites = std::make_shared<MemoryBox>();
    shell::storeFirstRunDefaults();
    // The first-run mark comes last so that a launch cut short midway leaves it unset, and the
    // next one stores the defaults again.
    const std::vector<std::string> expected = {"DebugMode",
                                               "volume",
                                               "lang",
                                               "IsLogin2",
                                               "leveledUp",
                                               "level1Post",
                                               "level5Post",
                                               "level10Post",
                                               "level25Post",
                                               "level50Post",
                                               "level100Post",
                                               "ratedUs",
                                               "ratedUsWins",
                                               "ratedUsTime",
                                               "likedUs",
                                               "likedUsTime",
                                               "HOFPost",
                                               "newVersionTime",
                                               "InviteTime",
                                               "autopostAlert",
                                               "FBautoposts",
                                               "ChatWithStrangers",
                                               "HaveNewFriendsPlaying",
                                               "ShowNewLevelsAlert",
                                               "catMeowMissionActive",
                                               "isFirstTimeRun2"};
    EXPECT_EQ(s->order, expected);
    // The key appears in the order above, yet reading it gives nothing: it is set with an empty
    // value.
    EXPECT_FALSE(s->get("IsLogin2").has_value());
}

TEST_F(StartTest, ASecondRunStoresNothingAndReadsModeNone) {
    shell::start();
    // The opposite of the default, true, so storing the defaults a second time would show up as a
    // changed value.
    G().settings->set(SettingKeys::Volume, false);
    G().settings->set(Utils::prevCachePicTime, "6");
    G().settings->set(Utils::lastCachePicTime, "7");
    G().settings->set(SettingKeys::CatMeowMissionActive, true);
    G().settings->set(Utils::mailConfirmationSent, true);
    relaunch();
    // The mode 1 stored by the first launch is read by this one and becomes None, which is
    // different from the unset mode of a first run.
    EXPECT_EQ(G().DEBUG_MODE, DebugMode::None);
    EXPECT_EQ(setting(SettingKeys::Volume), BoxValue(false));
    EXPECT_TRUE(console.empty());
    EXPECT_EQ(G().prevCachePicTime, "6");
    EXPECT_EQ(G().lastCachePicTime, "7");
    EXPECT_TRUE(G().catMeowMissionActive);
    EXPECT_TRUE(G().mailConfirmationSent);
}

TEST_F(StartTest, StoredModeByDeviceAndSimulator) {
    struct Case {
        bool simulator;
        int stored;
        std::optional<DebugMode> mode;
        const char* label;  // null: none
        bool logs;
        const char* token;
    };
    // On a device the stored number selects the mode, and label and logging vary independently: 3
    // shows a label without logging, 6 logs without a label. In the simulator the stored number is
    // ignored, since 1 and 4 both give PreProdLog, and a fixed device token is filled in.
    const Case cases[] = {
        {false, 1, DebugMode::None, nullptr, false, ""},
        {false, 2, DebugMode::Log, "DEBUG MODE", true, ""},
        {false, 3, DebugMode::NoLog99, "DEBUG MODE 99", false, ""},
        {false, 4, DebugMode::Full, "DEBUG MODE 99", true, ""},
        {false, 5, DebugMode::PreProd, nullptr, false, ""},
        {false, 6, DebugMode::PreProdLog, nullptr, true, ""},
        {true, 1, DebugMode::PreProdLog, nullptr, true, "000000000000"},
        {true, 4, DebugMode::PreProdLog, nullptr, true, "000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.simulator ? " simulator" : " device"));
        // SetUp has already made a runtime, and the environment can only be chosen when one is
        // created, so each round replaces it.
        end();
        testing_support::TestRuntimeOptions opts;
        if (c.simulator) opts.device.environment = "simulator";
        begin(opts);
        // Settings are written before the launch. The first-run mark must be among them, or start
        // would treat this as a first run and leave the mode unset.
        auto box = platform::Box::open("settings");
        box->set(SettingKeys::FirstTimeRun, 1);
        box->set(SettingKeys::DebugMode, c.stored);
        // Lets go of the test's own handle before start opens the same box.
        box.reset();
        shell::start();
        EXPECT_EQ(G().DEBUG_MODE, c.mode);
        EXPECT_EQ(G().DeviceToken, c.token);
        EXPECT_EQ(Utils::loggingOn(), c.logs);
        EXPECT_EQ(!console.empty(), c.logs) << (console.empty() ? "" : console.front());
        if (c.logs) {
            EXPECT_EQ(console.front(), "Pictowits Main");
        }
        auto label = std::dynamic_pointer_cast<platform::TextObject>(G().debugModeLabel);
        // The global itself is compared, not the cast pointer, because the cast also gives null
        // for an object that is not a text.
        if (!c.label) {
            EXPECT_EQ(G().debugModeLabel, nullptr);
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.label);
            EXPECT_EQ(label->font(), GameFont);
            EXPECT_EQ(label->fontSize(), 18);
            EXPECT_EQ(label->parent(), &runtime->rt().topLevel());
            // The label is centred across the content area and its top edge touches the top, each
            // within half a unit.
            auto b = label->contentBounds();
            EXPECT_NEAR(b.x + b.w / 2, runtime->rt().contentWidth() / 2, 0.5);
            EXPECT_NEAR(b.y, 0, 0.5);
            // Readable on the black bar the stage shows at the top, and on a light screen.
            for (const auto& f : testing_support::textFaults(runtime->rt()))
                EXPECT_NE(f.words, c.label) << ::testing::PrintToString(f);
            EXPECT_GE(testing_support::contrastRatio(label->fill, platform::Color::grey(255)), 3);
        }
    }
}

TEST(DeviceFlags, EachIsASubstringOfTheArchitecture) {
    struct Case {
        const char* arch;
        bool ipad, iphone5, iphone4, iphone3;
    };
    // One flag at most is raised per row. "iPhone6,1" raises the same flag as "iPhone5,2", while
    // the iPod and the bare "armv7" raise none.
    const Case cases[] = {
        {"iPad2,1", true, false, false, false},   {"iPhone5,2", false, true, false, false},
        {"iPhone6,1", false, true, false, false}, {"iPhone4,1", false, false, true, false},
        {"iPhone3,1", false, false, false, true}, {"armv7", false, false, false, false},
        {"iPod5,1", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arch);
        // Clears the flags of the previous row, which would otherwise be able to hide a flag that
        // is wrongly left alone.
        resetGlobals();
        shell::setDeviceFlags(c.arch);
        EXPECT_EQ(G().isIpad, c.ipad);
        EXPECT_EQ(G().isIphone5, c.iphone5);
        EXPECT_EQ(G().isIphone4, c.iphone4);
        EXPECT_EQ(G().isIphone3, c.iphone3);
    }
    // There is no fixture here to restore the globals for the tests that follow.
    resetGlobals();
}

TEST_F(StartTest, TablesLoadUnprefixedAfterTheUserNameIsRemoved) {
    shell::start();
    G().settings->set(Utils::UserName, "a@b.c");
    // Saved while a user name is set, so this goes to that user's own table. The nested braces
    // build an array holding one object, [{"Id":1}].
    Utils::saveTable(rec::Json::array({{{"Id", 1}}}), "Countries.db");
    G().settings->set(Utils::UserName, std::nullopt);
    // Saved after the name is removed, so it goes to the unprefixed table. The relaunch has no
    // user name either and must find Id 2, not the Id 1 saved above.
    Utils::saveTable(rec::Json::array({{{"Id", 2}}}), "Countries.db");
    Utils::saveTable(rec::Json::array({{{"Level", 1}}}), "LevelTable.db");
    Utils::saveTable(rec::Json::array({{{"Id", 5}}}), Utils::contributionsFile);
    relaunch();
    ASSERT_TRUE(G().Countries.present());
    EXPECT_EQ((*G().Countries.node())[0]["Id"], 2);
    EXPECT_TRUE(G().LevelTable.present());
    EXPECT_FALSE(G().CategoryRanks.present());
    EXPECT_EQ(G().LatestContributions.node()->size(), 1u);
}

TEST_F(StartTest, ALaunchNotificationOnlySetsTheFlagAndTheBadge) {
    platform::PushEvent e;
    e.type = platform::PushEvent::Type::Remote;
    e.alert = "Your move";
    e.badge = 3;
    // Has to be in place before start, which looks for a launch notification while it runs. The
    // badge is set to 3 so that the later 0 proves a reset.
    platform::push().setLaunchNotification(e);
    runtime->nativeUI().setBadge(3);
    bool told = false;
    auto listener = std::make_shared<ChatNotifyListener>();
    listener->cbFunc = [&](const std::any&) { told = true; };
    // Registered before the launch so that a notification passed on to chat listeners would be
    // noticed; told must stay false.
    insertContainerToChatNotifyListeners(listener);
    shell::start();
    EXPECT_TRUE(G().gotRemoteNotification);
    EXPECT_EQ(runtime->nativeUI().badge(), 0);
    EXPECT_FALSE(told);
    EXPECT_TRUE(G().DeviceToken.empty());
}

TEST_F(StartTest, CommandLineSchemeAndHostsBuildEveryURL) {
    service::LaunchHosts hosts;
    hosts.scheme = "http://";
    hosts.routingHost = "127.0.0.1:8123";
    hosts.serviceHost = "127.0.0.1:8124";
    hosts.uploadHost = "127.0.0.1:8125";
    hosts.staticHost = "127.0.0.1:8126";
    shell::start(hosts);
    EXPECT_EQ(service::routingURL(), "http://127.0.0.1:8123/AppPictowService.svc/GetRouting");
    EXPECT_EQ(ServerCalls::ServiceURL, "http://127.0.0.1:8124/AppService.svc");
    // A search limited to position 0 makes this a test of the beginning only; the path after the
    // host is left open.
    EXPECT_EQ(service::uploadURL().rfind("http://127.0.0.1:8125/", 0), 0u);
    EXPECT_EQ(service::staticURL("/a.png"), "http://127.0.0.1:8126/a.png");
    EXPECT_EQ(G().defaultStatic, "127.0.0.1:8126");
    // Hosts given for one launch must not be stored, or later launches without them would keep
    // using them.
    for (const char* key :
         {service::SchemeSetting, service::ServiceHostSetting, service::UploadHostSetting,
          service::StaticHostSetting, service::RoutingHostSetting})
        EXPECT_FALSE(setting(key).has_value()) << key;
}

// Only the hosts a launch uses are looked up, when first used: a launch with every host on
// loopback reaches its routing host and looks up no other name, while one that names none
// reaches for the build's routing host and is refused the look-up at once, as tests are.
TEST_F(StartTest, LooksUpOnlyTheHostsItsLaunchUses) {
    const std::string refusal = "http: a name outside the machine is not looked up";
    const std::string routing = "/AppPictowService.svc/GetRouting";
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "every host on loopback" : "no host named");
        end();  // a fresh runtime: the log-in scene is made anew
        begin();
        testing_support::ServiceDouble svc;
        // The reply is encoded twice: Value is a text that itself holds JSON, here an empty
        // object, so the routing answer names no hosts.
        svc.on(routing,
               testing_support::Reply::json(platform::Json{
                   {"d", {{"IsSuccess", true}, {"Value", platform::Json::object().dump()}}}}));
        service::LaunchHosts hosts;
        if (named) {
            hosts.scheme = "http://";
            hosts.routingHost = hosts.serviceHost = hosts.uploadHost = hosts.staticHost =
                svc.hostPort();
        }
        std::vector<std::string> log;
        // The sink writes to a vector that lives for one round, so it is removed below before that
        // vector goes.
        platform::setLogSink([&](const std::string& line) { log.push_back(line); });
        shell::start(hosts);
        // Waits for the expected request or refusal and then for all pending calls to end, so that
        // a surplus look-up or request is still counted by the checks below.
        EXPECT_TRUE(runtime->runUntil(
            [&] {
                bool asked = named ? svc.count(routing) > 0
                                   : std::count(log.begin(), log.end(), refusal) > 0;
                return asked && platform::http::pending() == 0;
            },
            30000));
        platform::setLogSink(nullptr);
        EXPECT_EQ(svc.count(routing), named ? 1u : 0u);
        EXPECT_EQ(std::count(log.begin(), log.end(), refusal), named ? 0 : 1);
    }
}

}  // namespace
