#include <gtest/gtest.h>

#include <set>

#include "tests/net/net_fixture.h"
#include "tests/support/ServiceDouble.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;

namespace {

class ServiceDoubleTest : public net_tests::NetTest {};

TEST_F(ServiceDoubleTest, QueuedRepliesComeFirstThenTheScriptedOne) {
    svc.queue("/p", Reply::text("first", 500));
    svc.queue("/p", Reply::text("second", 503));
    svc.on("/p", Reply::text("steady"));
    std::vector<std::pair<int, std::string>> got;
    for (int i = 0; i < 4; ++i) {
        Heard<HttpEvent> h;
        http::request(svc.base() + "/p", "POST", {}, "{}", h.callback());
        ASSERT_TRUE(heard(h));
        got.emplace_back(h.only().status, h.only().response);
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {500, "first"}, {503, "second"}, {200, "steady"}, {200, "steady"}}));
}

TEST_F(ServiceDoubleTest, ADelayedReplyIsRecordedAtOnceAndAnsweredLater) {
    Reply slow = Reply::text("late");
    slow.delayMs = 400;
    svc.on("/slow", slow);
    Heard<HttpEvent> h;
    http::request(svc.base() + "/slow", "GET", {}, "", h.callback());
    ASSERT_TRUE(runUntil([&] { return svc.count("/slow") == 1; }));
    EXPECT_EQ(h.count(), 0u);
    ASSERT_TRUE(heard(h));
    EXPECT_EQ(h.only().response, "late");
}

TEST_F(ServiceDoubleTest, ReleaseAnswersOnlyThePathReleased) {
    Reply held = Reply::text("done");
    held.hold = true;
    svc.on("/a", held);
    svc.on("/b", held);
    Heard<HttpEvent> a, b;
    http::request(svc.base() + "/a", "GET", {}, "", a.callback());
    http::request(svc.base() + "/b", "GET", {}, "", b.callback());
    ASSERT_TRUE(runUntil([&] { return svc.waitForHeld(2, 0); }));
    svc.release("/a");
    ASSERT_TRUE(heard(a));
    EXPECT_EQ(a.only().response, "done");
    EXPECT_EQ(b.count(), 0u);
    svc.releaseAll();
    ASSERT_TRUE(heard(b));
    EXPECT_EQ(b.only().response, "done");
}

TEST_F(ServiceDoubleTest, StoppingWakesHeldAndDelayedHandlers) {
    Reply held;
    held.hold = true;
    Reply slow;
    slow.delayMs = 600000;
    svc.on("/held", held);
    svc.on("/slow", slow);
    Heard<HttpEvent> h1, h2;
    http::request(svc.base() + "/held", "GET", {}, "", h1.callback());
    http::request(svc.base() + "/slow", "GET", {}, "", h2.callback());
    ASSERT_TRUE(runUntil([&] { return svc.waitForHeld(1, 0) && svc.count("/slow") == 1; }));
    svc.stop();  // would wait ten minutes for the delayed handler if it slept on
    EXPECT_FALSE(svc.running());
    ASSERT_TRUE(heard(h1));
    ASSERT_TRUE(heard(h2));
    for (auto* h : {&h1, &h2}) EXPECT_NE(h->only().status, 200);
}

TEST(ServiceHosts, FourRolesOnFourPorts) {
    ServiceHosts hosts;
    std::set<int> ports;
    for (auto* d : {&hosts.service, &hosts.upload, &hosts.statics, &hosts.social}) {
        EXPECT_TRUE(d->running());
        ports.insert(d->port());
        EXPECT_EQ(d->base(), "http://127.0.0.1:" + std::to_string(d->port()));
    }
    EXPECT_EQ(ports.size(), 4u);
    EXPECT_EQ(hosts.upload.role(), Role::Upload);
    EXPECT_EQ(hosts.social.role(), Role::SocialApi);
}

}  // namespace
