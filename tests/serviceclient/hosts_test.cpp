// Service hosts: which texts may become a host, where a launch takes its hosts from, the scheme,
// and a host change on the next call.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/serviceclient/ServiceWire.h"

namespace servicetest {
namespace {

// A name, an IPv4 address or a bracketed IPv6 address passes, each with or without a port. Each
// refused row breaks that form in its own way, through a scheme, a path, a query, user info, white
// space, a bad port or an unclosed bracket.
TEST(Hosts, OnlyAHostOrAnAddressWithAnOptionalPort) {
    struct Row {
        std::string host;
        bool accepted;
    };
    const std::vector<Row> table{
        {"service.example.com", true},
        {"localhost", true},
        {"api-2.example.co.il", true},
        {"127.0.0.1", true},
        {"127.0.0.1:8080", true},
        {"[::1]", true},
        {"[2001:db8::7]:443", true},
        {"", false},
        {"http://evil.example", false},
        {"evil.example/AppService.svc", false},
        {"evil.example?x=1", false},
        {"user@evil.example", false},
        {"evil .example", false},
        {"evil.example#x", false},
        {"evil.example\n", false},
        {"evil.example:", false},
        {"evil.example:99999", false},
        {"evil.example:0", false},
        {"evil.example:80:81", false},
        {"[::1", false},
        {"[evil]", false},
        {"1.2.3.999", false},
        {"-evil.example", false},
        {"evil..example", false},
        {"../etc", false},
    };
    // EXPECT keeps the loop going after a failed row, and the streamed host tells which row it
    // was.
    for (const auto& row : table)
        EXPECT_EQ(service::isAcceptableHost(row.host), row.accepted) << row.host;
}

TEST(Hosts, AHostileHostIsRefusedAndTheCurrentOneStays) {
    Env env;
    // The expected texts are taken from the running state and not written out, because the
    // doubles' host and port are known only once Env is up.
    const std::string before = ServerCalls::ServiceURL;
    const std::string beforeV2 = ServerCalls_v2::NewServiceURL;
    const std::string handler = service::handlerURL("login");
    const std::string upload = service::uploadURL();
    // All three hosts are bad at once, so no accepted one can hide a change made by another. A
    // refusal has to show in three ways: the false result, the unchanged URLs and a line on the
    // console.
    EXPECT_FALSE(service::setServiceHosts("evil.example/steal?", "user@evil.example", "a b"));
    EXPECT_EQ(ServerCalls::ServiceURL, before);
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, beforeV2);
    EXPECT_EQ(service::handlerURL("login"), handler);
    EXPECT_EQ(service::uploadURL(), upload);
    EXPECT_TRUE(env.consoleHas("Refused service host"));

    // The calls still go to the host that was there.
    env.service.on("/AppService.svc/GetFreshMeat", Reply::json({{"d", Json::array()}}));
    // Holds the result of the call in cb.got, which the handlers from ok() and err() fill while
    // the loop is pumped.
    Callbacks cb;
    ServerCalls::GetFreshMeat(cb.ok(), cb.err());
    // ASSERT ends the test when the call does not finish in time; the count below would otherwise
    // be read before there is an answer.
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    EXPECT_EQ(cb.got->okCalls, 1);
}

TEST(Hosts, AHostAssignedPastTheCheckNeverReachesAURL) {
    Env env;
    // These writes go straight into the globals and bypass setServiceHosts, so the functions that
    // build the URLs have to check the host again when they are called.
    G().Domain = "evil.example/steal?";
    G().Domain1 = "user@evil.example";
    // Only the absence of the bad host is asked for; which host stands in its place is left open
    // here.
    EXPECT_EQ(service::handlerURL("login").find("evil"), std::string::npos);
    EXPECT_EQ(service::uploadURL().find("evil"), std::string::npos);
    EXPECT_TRUE(env.consoleHas("Refused service host"));
}

TEST(Hosts, ANewHostTakesEffectOnTheNextCall) {
    Env env;
    testing_support::ServiceDouble other;
    // One reply serves all three calls, since this test asks where a request went and not what
    // came back.
    const Json ok2{{"d", {{"IsSuccess", true}}}};
    struct Row {
        std::string path;
        std::function<void(service::Ok, service::Err)> call;
    };
    // One call for each kind of address: the two stored base URLs and a handler URL. A host change
    // that missed one of them would show in its row.
    const std::vector<Row> table{
        {"/AppService.svc/GetFreshMeat",
         [](auto ok, auto err) { ServerCalls::GetFreshMeat(ok, err); }},
        {"/AppPictowService.svc/CatMeow",
         [](auto ok, auto err) { ServerCalls_v2::CatMeow(ok, err); }},
        {"/Handlers/login.ashx",
         [](auto ok, auto err) { ServerCalls_v2::Login(service::LoginParams{}, ok, err); }},
    };
    // Both doubles answer every path alike. A call that still went to the old host would therefore
    // succeed too, and the counts below would give it away.
    for (auto* d : {&env.service, &other})
        for (const auto& row : table) d->on(row.path, Reply::json(ok2));

    // Only the service host is passed; the other parameters have defaults.
    ASSERT_TRUE(service::setServiceHosts(other.hostPort()));
    EXPECT_EQ(ServerCalls::ServiceURL, "http://" + other.hostPort() + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL,
              "http://" + other.hostPort() + "/AppPictowService.svc");
    for (const auto& row : table) {
        SCOPED_TRACE(row.path);
        Callbacks cb;
        row.call(cb.ok(), cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        EXPECT_EQ(cb.got->okCalls, 1);
        EXPECT_EQ(other.count(row.path), 1u);
        // The old double must have heard nothing, which rules out a request sent to both hosts.
        EXPECT_EQ(env.service.count(row.path), 0u);
    }
    other.stop();
}

TEST(Hosts, WithoutASchemeSettingEveryURLIsHttps) {
    // The URLs say https while the double behind them speaks plain http, so the texts can be
    // checked here and a real call has to fail.
    Env env({}, Transport::HttpsToHttp);
    const std::string host = env.service.hostPort();
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + host + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, "https://" + host + "/AppPictowService.svc");
    EXPECT_EQ(service::handlerURL("SignUp"), "https://" + host + "/Handlers/SignUp.ashx");
    EXPECT_EQ(service::uploadURL(), "https://" + env.upload.hostPort() + "/AddQuestion.ashx");

    // Anything but "http://" in the setting keeps https.
    G().settings->set(service::SchemeSetting, platform::BoxValue("ftp://"));
    // The base URLs are stored strings, so the changed setting shows in them only after the hosts
    // are set again. No host is named, as only the scheme is to change.
    ASSERT_TRUE(service::setServiceHosts());
    EXPECT_EQ(ServerCalls::ServiceURL.rfind("https://", 0), 0u);

    // A plain-http double never hears a request meant for https.
    Callbacks cb;
    ServerCalls_v2::Login(service::LoginParams{}, cb.ok(), cb.err());
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    // The failure reaches the caller exactly once, through the error handler.
    EXPECT_EQ(cb.got->errCalls, 1);
    EXPECT_EQ(env.service.count("/Handlers/login.ashx"), 0u);
}

// One reset for the client: the base URLs come from the hosts in force at once (no call needed
// to build them), and no resend count of an earlier call is left.
TEST(Hosts, InstallBuildsTheBaseURLsAndForgetsResendCounts) {
    const std::string events = "/AppPictowService.svc/GetUserEvents";
    // This double speaks https itself, so handshakes can be broken and a resent request can still
    // arrive.
    Env env({}, Transport::Https);
    // A count of one stays behind: never sent once, then a status 500.
    env.service.breakHandshakes(1);
    // The broken handshake uses up the first attempt; the resend gets through and takes this
    // queued 500, which ends the call with an error.
    env.service.queue(events, Reply::text("", 500));
    Callbacks first;
    ServerCalls_v2::GetUserEvents("1001", first.ok(), first.err());
    ASSERT_TRUE(env.pumpUntil([&] { return first.got->done(); }));
    ASSERT_TRUE(first.got->error);
    ASSERT_EQ(first.got->error->status, 500);

    // Both URLs are spoiled by hand while the hosts in the globals stay right, so only a rebuild
    // inside install can put them in order.
    ServerCalls::ServiceURL = "https://stale.invalid/AppService.svc";
    ServerCalls_v2::NewServiceURL = "https://stale.invalid/AppPictowService.svc";
    service::install();
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + env.service.hostPort() + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL,
              "https://" + env.service.hostPort() + "/AppPictowService.svc");

    env.service.clearRecords();
    // Far more broken handshakes than one call can use, so every attempt fails and the number of
    // attempts shows the resend limit.
    env.service.breakHandshakes(100);
    Callbacks second;
    ServerCalls_v2::GetUserEvents("1001", second.ok(), second.err());
    ASSERT_TRUE(env.pumpUntil([&] { return second.got->done(); }));
    // Four handshakes are the first attempt and three resends. Had the count of one from the first
    // call survived for this method, the call would have given up earlier with fewer.
    EXPECT_EQ(env.service.brokenHandshakes(), 4u);
    env.service.breakHandshakes(0);

    // After a reset of the globals the built-in host is back in both URLs.
    resetGlobals();
    // The base URLs are rebuilt here; resetting the globals alone gives the hosts, not the strings
    // made from them.
    service::install();
    // A freshly made GlobalState carries the built-in host, so the test need not repeat its text.
    const std::string builtIn = GlobalState{}.Domain;
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + builtIn + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, "https://" + builtIn + "/AppPictowService.svc");
}

// The options of a launch as the programs parse them.
CommonOptions parseLaunch(std::vector<std::string> args, bool* refused = nullptr) {
    // Stands for the program name, which the loop skips by starting at 1. The other pointers lead
    // into args, a copy owned by this function, and stay valid until it returns.
    std::vector<char*> argv{const_cast<char*>("pictowits")};
    for (auto& a : args) argv.push_back(a.data());
    const int argc = static_cast<int>(argv.size());
    CommonOptions o;
    bool bad = false;
    for (int i = 1; i < argc; ++i) EXPECT_TRUE(parseCommonOption(argc, argv.data(), i, o, bad));
    // A caller that passes no pointer expects a good command line, so a refusal fails its test at
    // once.
    if (refused)
        *refused = bad;
    else
        EXPECT_FALSE(bad);
    return o;
}

// A launch's command line holds until the next launch; this one ends with the test.
struct EndOfLaunch {
    // Being a destructor, this also runs when an ASSERT leaves the test early, so the hosts do not
    // leak into the next test.
    ~EndOfLaunch() { service::setLaunchHosts({}); }
};

// The hosts of one launch over a settings box in memory; afterwards the settings and the build
// are in force again, as for a launch with nothing on its command line.
class LaunchHosts : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        // Each test starts with an empty settings box, so a stored host is there only if the test
        // put it there.
        G().settings = std::make_shared<MemoryBox>();
        G().DEBUG_MODE = DebugMode::Full;
        // The sink captures this fixture, so it has to be taken away again before the fixture is
        // destroyed.
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    }
    void TearDown() override {
        Utils::setConsoleSink(nullptr);
        G().settings = nullptr;
        // The launch hosts are emptied apart from the globals because they hold until the next
        // launch. The install at the end then rebuilds the base URLs from the reset hosts.
        service::setLaunchHosts({});
        resetGlobals();
        service::install();
    }
    void store(const std::string& key, const std::string& value) {
        G().settings->set(key, platform::BoxValue(value));
    }
    // Counts lines that contain the text, not occurrences, so each refusal counts once if it is
    // logged on a line of its own.
    size_t consoleCount(const std::string& text) const {
        return std::count_if(console.begin(), console.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    }
    std::vector<std::string> console;
};

TEST_F(LaunchHosts, EachHostComesFromTheCommandLineElseItsSettingElseTheBuild) {
    const GlobalState built;
    struct Host {
        std::string option, setting, builtIn;
        // A function and not a value, since the host is read anew after each launch. The routing
        // host comes from a service function, the other three from the globals.
        std::function<std::string()> inForce;
    };
    const std::vector<Host> hosts{
        {"--service-host", service::ServiceHostSetting, built.Domain, [] { return G().Domain; }},
        {"--upload-host", service::UploadHostSetting, built.Domain1, [] { return G().Domain1; }},
        {"--static-host", service::StaticHostSetting, built.Static, [] { return G().Static; }},
        {"--routing-host", service::RoutingHostSetting, PICTOWITS_ROUTING_HOST,
         [] { return service::routingHost(); }},
    };
    struct Row {
        std::optional<std::string> commandLine, setting;
        std::string expected;  // "build": the build's host
        size_t refusals;
    };
    const std::vector<Row> rows{
        {"cmd.example:8080", "set.example", "cmd.example:8080", 0},
        {std::nullopt, "set.example", "set.example", 0},
        {std::nullopt, std::nullopt, "build", 0},
        {"evil.example/x?", "set.example", "set.example", 1},
        {"user@evil.example", "a b", "build", 2},
        {"[::1]:9000", "a b", "[::1]:9000", 0},
    };
    for (const auto& host : hosts) {
        for (const auto& row : rows) {
            SCOPED_TRACE(host.option + " " + row.commandLine.value_or("-") + " / " +
                         row.setting.value_or("-"));
            // A fresh box for each row, or a setting stored by an earlier row would still be found
            // by a row that has none.
            G().settings = std::make_shared<MemoryBox>();
            if (row.setting) store(host.setting, *row.setting);
            std::vector<std::string> args;
            if (row.commandLine) args = {host.option, *row.commandLine};
            // Refusals are counted per launch, so the lines of the row before have to go.
            console.clear();
            // The parser takes a bad host text without refusing it; the check comes when the hosts
            // are set, where the setting or the build can step in.
            service::setLaunchHosts(parseLaunch(args).hosts);
            const std::string expected = row.expected == "build" ? host.builtIn : row.expected;
            EXPECT_EQ(host.inForce(), expected);
            EXPECT_EQ(consoleCount("Refused"), row.refusals);
            // The two base URLs depend on the service host alone; for the other options it is the
            // build's host that stays in them.
            if (host.option == "--service-host") {
                EXPECT_EQ(ServerCalls::ServiceURL, "https://" + expected + "/AppService.svc");
                EXPECT_EQ(ServerCalls_v2::NewServiceURL,
                          "https://" + expected + "/AppPictowService.svc");
            }
            // Players without a picture get the default one from the static host of the launch.
            EXPECT_EQ(G().defaultStatic, G().Static);
        }
    }
}

TEST_F(LaunchHosts, NothingOfTheCommandLineIsStoredAndTheNextLaunchIsBackToTheSettings) {
    store(service::ServiceHostSetting, "set.example");
    store(service::SchemeSetting, "https://");
    // The keys show that nothing was added, and the values compared further down show that nothing
    // stored was overwritten.
    const auto before = G().settings->keys();
    service::setLaunchHosts(
        parseLaunch({"--service-host", "cmd.example", "--upload-host", "up.example",
                     "--static-host", "static.example", "--routing-host", "route.example",
                     "--service-scheme", "http://"})
            .hosts);
    // The command line wins over both stored values, the host and the scheme, while the settings
    // stay as they were.
    EXPECT_EQ(G().Domain, "cmd.example");
    EXPECT_EQ(service::serviceScheme(), "http://");
    EXPECT_EQ(G().settings->keys(), before);
    EXPECT_EQ(G().settings->get(service::ServiceHostSetting), platform::BoxValue("set.example"));
    EXPECT_EQ(G().settings->get(service::SchemeSetting), platform::BoxValue("https://"));

    // An empty command line is a launch of its own: it drops everything the last one gave. Hosts
    // with a setting return to it, the others to the build.
    service::setLaunchHosts(parseLaunch({}).hosts);
    EXPECT_EQ(G().Domain, "set.example");
    EXPECT_EQ(G().Domain1, GlobalState{}.Domain1);
    EXPECT_EQ(G().defaultStatic, GlobalState{}.Static);
    EXPECT_EQ(service::serviceScheme(), "https://");
    // The routing host is a string literal from the build, joined to its neighbours at compile
    // time.
    EXPECT_EQ(service::routingURL(),
              "https://" PICTOWITS_ROUTING_HOST "/AppPictowService.svc/GetRouting");
}

TEST_F(LaunchHosts, TheRoutingURLTakesTheSchemeOfTheCommandLineElseOfTheSetting) {
    struct Row {
        std::optional<std::string> setting, commandLine;
        std::string scheme;
    };
    const std::vector<Row> rows{
        {std::nullopt, std::nullopt, "https://"}, {"http://", std::nullopt, "http://"},
        {"https://", std::nullopt, "https://"},   {"ftp://", std::nullopt, "https://"},
        {std::nullopt, "http://", "http://"},     {"http://", "https://", "https://"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting.value_or("-") + " / " + row.commandLine.value_or("-"));
        G().settings = std::make_shared<MemoryBox>();
        if (row.setting) store(service::SchemeSetting, *row.setting);
        std::vector<std::string> args{"--routing-host", "route.example:81"};
        if (row.commandLine) args.insert(args.end(), {"--service-scheme", *row.commandLine});
        service::setLaunchHosts(parseLaunch(args).hosts);
        EXPECT_EQ(service::routingURL(),
                  row.scheme + "route.example:81/AppPictowService.svc/GetRouting");
        // No static host is given, so the built-in one stays, but it takes the launch's scheme
        // like the other URLs.
        EXPECT_EQ(service::staticURL("/profile/default_male.png"),
                  row.scheme + GlobalState{}.Static + "/profile/default_male.png");
        EXPECT_EQ(ServerCalls::ServiceURL.rfind(row.scheme, 0), 0u);
    }
}

TEST_F(LaunchHosts, ARoutingReplyReplacesOnlyTheHostsTheCommandLineLeftOpen) {
    // A stored host does not hold against routing: "up-set.example" gives way to
    // "routed-up.example" below, while the host from the command line stays.
    store(service::UploadHostSetting, "up-set.example");
    service::setLaunchHosts(parseLaunch({"--service-host", "cmd.example"}).hosts);
    // The result is true although the service host was passed over; keeping the command line's
    // host is not a refusal.
    EXPECT_TRUE(
        service::setRoutedHosts("routed.example", "routed-up.example", "routed-static.example"));
    EXPECT_EQ(G().Domain, "cmd.example");
    EXPECT_EQ(ServerCalls::ServiceURL, "https://cmd.example/AppService.svc");
    EXPECT_EQ(G().Domain1, "routed-up.example");
    EXPECT_EQ(G().Static, "routed-static.example");
    // Routing never chooses the default pictures' host.
    EXPECT_EQ(G().defaultStatic, GlobalState{}.Static);

    // A second launch with the choice turned round: now the service host is open to routing, and
    // the upload and static hosts are fixed.
    service::setLaunchHosts(
        parseLaunch({"--upload-host", "up.example", "--static-host", "static.example"}).hosts);
    // Unlike a routing reply, a static host on the command line also becomes the host of the
    // default pictures.
    EXPECT_EQ(G().defaultStatic, "static.example");
    EXPECT_TRUE(
        service::setRoutedHosts("routed.example", "routed-up.example", "routed-static.example"));
    EXPECT_EQ(G().Domain, "routed.example");
    EXPECT_EQ(ServerCalls::ServiceURL, "https://routed.example/AppService.svc");
    EXPECT_EQ(G().Domain1, "up.example");
    EXPECT_EQ(G().Static, "static.example");
    EXPECT_EQ(G().defaultStatic, "static.example");
}

TEST_F(LaunchHosts, OnlyTheTwoSchemesAndOptionsWithTheirValuesAreTaken) {
    struct Row {
        std::vector<std::string> args;
        bool refused;
    };
    // A scheme has to be written in full, so "http" without "://" is refused. An option that ends
    // the command line without its value is refused as well.
    const std::vector<Row> rows{
        {{"--service-scheme", "http://"}, false},
        {{"--service-scheme", "https://"}, false},
        {{"--service-scheme", "ftp://"}, true},
        {{"--service-scheme", "http"}, true},
        {{"--service-host"}, true},
        {{"--routing-host"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front() + (row.args.size() > 1 ? " " + row.args[1] : ""));
        bool refused = false;
        // Passing the pointer turns a refusal into a result to compare; the parsed options
        // themselves are not needed.
        parseLaunch(row.args, &refused);
        EXPECT_EQ(refused, row.refused);
    }
}

// The launch that scripts/play makes against the stand-in: plain http on one loopback address,
// with no scheme setting stored.
TEST(Hosts, ALaunchOnLoopbackOverHttpBuildsEveryURLThere) {
    Env env({}, Transport::HttpsToHttp);
    // Declared after env and so destroyed before it: the launch hosts are dropped while the
    // doubles they point to still exist.
    EndOfLaunch endOfLaunch;
    const std::string at = env.service.hostPort();
    // The upload host is a double of its own with its own port; the other three options share one
    // address.
    service::setLaunchHosts(
        parseLaunch({"--service-scheme", "http://", "--routing-host", at, "--service-host", at,
                     "--upload-host", env.upload.hostPort(), "--static-host", at})
            .hosts);
    // Install resets the client but must keep the command line's hosts and scheme, which the URLs
    // below prove.
    service::install();
    const std::string base = "http://" + at;
    EXPECT_EQ(service::routingURL(), base + "/AppPictowService.svc/GetRouting");
    EXPECT_EQ(ServerCalls::ServiceURL, base + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, base + "/AppPictowService.svc");
    EXPECT_EQ(service::handlerURL("login"), base + "/Handlers/login.ashx");
    EXPECT_EQ(service::uploadURL(), "http://" + env.upload.hostPort() + "/AddQuestion.ashx");
    EXPECT_EQ(service::staticURL("/cats/game1.png"), base + "/cats/game1.png");
    EXPECT_EQ(G().defaultStatic, at);

    // And the requests get there.
    env.service.on("/AppPictowService.svc/GetRouting",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", "{}"}}}}));
    env.service.on("/AppService.svc/GetFreshMeat", Reply::json({{"d", Json::array()}}));
    // Set from the request's event handler, which holds it by reference; the wait below keeps it
    // in scope until the answer is in.
    bool routed = false;
    // Sent straight through the platform's HTTP layer, so it is the text of the routing URL itself
    // that is tried out.
    platform::http::request(service::routingURL(), "POST", {{"Content-Type", "application/json"}},
                            R"({"version":8,"param":"Prod"})",
                            [&](const platform::HttpEvent& e) { routed = e.status == 200; });
    Callbacks cb;
    ServerCalls::GetFreshMeat(cb.ok(), cb.err());
    // One wait covers both requests, whichever of them is answered first.
    ASSERT_TRUE(env.pumpUntil([&] { return routed && cb.got->done(); }));
    EXPECT_EQ(cb.got->okCalls, 1);
    EXPECT_EQ(env.service.count("/AppPictowService.svc/GetRouting"), 1u);
}

TEST(Hosts, OneSlashBetweenBaseAndPath) {
    struct Row {
        std::string base, path, url;
    };
    // The slash may come from the path alone, from neither side or from both. In the last row two
    // slashes meet and one is dropped: "svc/" and "/ClientLog" give "svc/ClientLog".
    const std::vector<Row> table{
        {"http://h/AppService.svc", "/GetHOFFriends", "http://h/AppService.svc/GetHOFFriends"},
        {"http://h/AppPictowService.svc", "GetUser", "http://h/AppPictowService.svc/GetUser"},
        {"http://h/AppService.svc/", "/ClientLog", "http://h/AppService.svc/ClientLog"},
    };
    for (const auto& row : table) EXPECT_EQ(service::joinURL(row.base, row.path), row.url);
}

}  // namespace
}  // namespace servicetest
