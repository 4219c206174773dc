#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include "tests/net/net_fixture.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;

namespace {

class ReachabilityTest : public net_tests::NetTest {};

TEST_F(ReachabilityTest, FirstReportComesSoonForEachKindOfHost) {
    struct Case {
        std::string host;
        bool reachable;
    };
    std::vector<Case> cases = {
        {svc.hostPort(), true},
        {svc.base(), true},
        {"127.0.0.1:" + std::to_string(refusedPort()), false},
        {"bad host/../x:80", false},
        {"127.0.0.1:99999", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.host);
        Heard<ReachabilityEvent> h;
        int id = reachability::watch(c.host, h.callback());
        EXPECT_GT(id, 0);
        EXPECT_EQ(h.count(), 0u);
        ASSERT_TRUE(heard(h, 1, 2000));
        const auto& e = h.only();
        EXPECT_EQ(e.isReachable, c.reachable);
        EXPECT_EQ(e.isReachableViaWiFi, c.reachable);
        EXPECT_EQ(e.address, c.reachable ? "127.0.0.1" : "");
        EXPECT_FALSE(e.isReachableViaCellular);
        EXPECT_FALSE(e.isConnectionRequired);
        EXPECT_FALSE(e.isConnectionOnDemand);
        EXPECT_FALSE(e.isInteractionRequired);
        reachability::stop(id);
    }
    // A connect-only probe sends no request.
    EXPECT_TRUE(svc.requests().empty());
}

TEST_F(ReachabilityTest, ReportsAChangeAndNothingAfterStopping) {
    reachability::settings().recheckMs = 1000;
    Heard<ReachabilityEvent> h;
    int id = reachability::watch(svc.hostPort(), h.callback());
    ASSERT_TRUE(heard(h));
    EXPECT_TRUE(h.events->back().isReachable);
    t.advance(3000);  // rechecks that find the same answer stay quiet
    EXPECT_EQ(h.count(), 1u);
    svc.stop();
    ASSERT_TRUE(heard(h, 2, 5000));
    EXPECT_FALSE(h.events->back().isReachable);
    reachability::stop(id);
    t.advance(5000);
    EXPECT_EQ(h.count(), 2u);
}

TEST_F(ReachabilityTest, WatchingCanBeSwitchedOff) {
    reachability::settings().canWatch = false;
    EXPECT_FALSE(reachability::canWatch());
    Heard<ReachabilityEvent> h;
    EXPECT_EQ(reachability::watch(svc.hostPort(), h.callback()), 0);
    t.advance(2000);
    EXPECT_EQ(h.count(), 0u);
}

}  // namespace
