// Service hosts: which texts may become a host, the scheme, and a host change on the next call.
#include <gtest/gtest.h>

#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/Globals.h"
#include "tests/service/ServiceWire.h"

namespace servicetest {
namespace {

// isAcceptableHost is called by itself, with no Env or network. An accepted host is later put
// between a scheme and a fixed path, so a character that would end or split the host part of a URL
// (slash, question mark, hash, at sign, white space) must make it fail.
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
    for (const auto& row : table)
        EXPECT_EQ(service::isAcceptableHost(row.host), row.accepted) << row.host;
}

TEST(Hosts, AHostileHostIsRefusedAndTheCurrentOneStays) {
    Env env;
    // Taken by value: the two statics are compared after the refused call, and a reference would
    // follow a change and hide it.
    const std::string before = ServerCalls::ServiceURL;
    const std::string beforeV2 = ServerCalls_v2::NewServiceURL;
    const std::string handler = service::handlerURL("login");
    const std::string upload = service::uploadURL();
    // Each of the three hosts here is unacceptable, so the call returns false and leaves the two
    // stored URLs and the two returned by functions as they were.
    EXPECT_FALSE(service::setServiceHosts("evil.example/steal?", "user@evil.example", "a b"));
    EXPECT_EQ(ServerCalls::ServiceURL, before);
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, beforeV2);
    EXPECT_EQ(service::handlerURL("login"), handler);
    EXPECT_EQ(service::uploadURL(), upload);
    EXPECT_TRUE(env.consoleHas("Refused service host"));

    // The calls still go to the host that was there.
    env.service.on("/AppService.svc/GetFreshMeat", Reply::json({{"d", Json::array()}}));
    Callbacks cb;
    ServerCalls::GetFreshMeat(cb.ok(), cb.err());
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    EXPECT_EQ(cb.got->okCalls, 1);
}

TEST(Hosts, AHostAssignedPastTheCheckNeverReachesAURL) {
    Env env;
    // Writing to the globals goes past setServiceHosts, so handlerURL and uploadURL can keep these
    // texts out only by checking the host again when they build a URL.
    G().Domain = "evil.example/steal?";
    G().Domain1 = "user@evil.example";
    EXPECT_EQ(service::handlerURL("login").find("evil"), std::string::npos);
    EXPECT_EQ(service::uploadURL().find("evil"), std::string::npos);
    EXPECT_TRUE(env.consoleHas("Refused service host"));
}

TEST(Hosts, ANewHostTakesEffectOnTheNextCall) {
    Env env;
    testing_support::ServiceDouble other;
    const Json ok2{{"d", {{"IsSuccess", true}}}};
    struct Row {
        std::string path;
        std::function<void(service::Ok, service::Err)> call;
    };
    const std::vector<Row> table{
        {"/AppService.svc/GetFreshMeat",
         [](auto ok, auto err) { ServerCalls::GetFreshMeat(ok, err); }},
        {"/AppPictowService.svc/CatMeow",
         [](auto ok, auto err) { ServerCalls_v2::CatMeow(ok, err); }},
        {"/Handlers/login.ashx",
         [](auto ok, auto err) { ServerCalls_v2::Login(service::LoginParams{}, ok, err); }},
    };
    // Both doubles answer each path. A call that still went to the old host would then succeed
    // too, and the counts below, not a time-out, tell which double it reached.
    for (auto* d : {&env.service, &other})
        for (const auto& row : table) d->on(row.path, Reply::json(ok2));

    ASSERT_TRUE(service::setServiceHosts(other.hostPort()));
    EXPECT_EQ(ServerCalls::ServiceURL, "http://" + other.hostPort() + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL,
              "http://" + other.hostPort() + "/AppPictowService.svc");
    for (const auto& row : table) {
        SCOPED_TRACE(row.path);
        // A fresh one for each row: done() stays true once a callback has run, so a shared one
        // would end the second wait at once.
        Callbacks cb;
        row.call(cb.ok(), cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        EXPECT_EQ(cb.got->okCalls, 1);
        EXPECT_EQ(other.count(row.path), 1u);
        EXPECT_EQ(env.service.count(row.path), 0u);
    }
    // Env's destructor stops its own service and upload doubles; this one has to be stopped here.
    other.stop();
}

TEST(Hosts, WithoutASchemeSettingEveryURLIsHttps) {
    Env env({}, Transport::HttpsToHttp);
    const std::string host = env.service.hostPort();
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + host + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, "https://" + host + "/AppPictowService.svc");
    EXPECT_EQ(service::handlerURL("SignUp"), "https://" + host + "/Handlers/SignUp.ashx");
    EXPECT_EQ(service::uploadURL(), "https://" + env.upload.hostPort() + "/AddQuestion.ashx");

    // Anything but "http://" in the setting keeps https.
    G().settings->set(service::SchemeSetting, platform::BoxValue("ftp://"));
    ASSERT_TRUE(service::setServiceHosts());
    // rfind with start 0 can match at position 0 alone, so this is a starts-with test.
    EXPECT_EQ(ServerCalls::ServiceURL.rfind("https://", 0), 0u);

    // A plain-http double never hears a request meant for https.
    Callbacks cb;
    ServerCalls_v2::Login(service::LoginParams{}, cb.ok(), cb.err());
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    EXPECT_EQ(cb.got->errCalls, 1);
    EXPECT_EQ(env.service.count("/Handlers/login.ashx"), 0u);
}

// One reset for the client: the base URLs come from the hosts in force at once (no call needed
// to build them), and no resend count of an earlier call is left.
TEST(Hosts, InstallBuildsTheBaseURLsAndForgetsResendCounts) {
    const std::string events = "/AppPictowService.svc/GetUserEvents";
    Env env({}, Transport::Https);
    // A count of one stays behind: never sent once, then a status 500.
    env.service.breakHandshakes(1);
    env.service.queue(events, Reply::text("", 500));
    Callbacks first;
    ServerCalls_v2::GetUserEvents("1001", first.ok(), first.err());
    ASSERT_TRUE(env.pumpUntil([&] { return first.got->done(); }));
    ASSERT_TRUE(first.got->error);
    ASSERT_EQ(first.got->error->status, 500);

    // Values install() has to overwrite; if it left either URL to be built by a later call, the
    // checks right after it would see the stale one.
    ServerCalls::ServiceURL = "https://stale.invalid/AppService.svc";
    ServerCalls_v2::NewServiceURL = "https://stale.invalid/AppPictowService.svc";
    service::install();
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + env.service.hostPort() + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL,
              "https://" + env.service.hostPort() + "/AppPictowService.svc");

    env.service.clearRecords();
    // More broken handshakes than the client will try, so the call has to give up by itself. It
    // does so after four; a count left from the first call would make it stop sooner.
    env.service.breakHandshakes(100);
    Callbacks second;
    ServerCalls_v2::GetUserEvents("1001", second.ok(), second.err());
    ASSERT_TRUE(env.pumpUntil([&] { return second.got->done(); }));
    EXPECT_EQ(env.service.brokenHandshakes(), 4u);
    env.service.breakHandshakes(0);

    // After a reset of the globals the built-in host is back in both URLs.
    resetGlobals();
    service::install();
    // Read from a fresh GlobalState instead of written out here, so a changed default needs no
    // change in this test.
    const std::string builtIn = GlobalState{}.Domain;
    EXPECT_EQ(ServerCalls::ServiceURL, "https://" + builtIn + "/AppService.svc");
    EXPECT_EQ(ServerCalls_v2::NewServiceURL, "https://" + builtIn + "/AppPictowService.svc");
}

TEST(Hosts, OneSlashBetweenBaseAndPath) {
    struct Row {
        std::string base, path, url;
    };
    // The slash is on the path alone, on neither side, then on both; each row must come out with
    // exactly one.
    const std::vector<Row> table{
        {"http://h/AppService.svc", "/GetHOFFriends", "http://h/AppService.svc/GetHOFFriends"},
        {"http://h/AppPictowService.svc", "GetUser", "http://h/AppPictowService.svc/GetUser"},
        {"http://h/AppService.svc/", "/ClientLog", "http://h/AppService.svc/ClientLog"},
    };
    for (const auto& row : table) EXPECT_EQ(service::joinURL(row.base, row.path), row.url);
}

}  // namespace
}  // namespace servicetest
