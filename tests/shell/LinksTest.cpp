// The ways out of the app, and the network-error hook that shows nothing.
#include <gtest/gtest.h>

#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "tests/support/TestRuntime.h"

using testing_support::TestRuntime;

// A platform name given in the device options decides which store address redirectToStore opens.
// Both Apple names, iOS and Mac OS X, lead to the same App Store address.
TEST(LinksTest, TheStorePageFollowsThePlatform) {
    const std::pair<const char*, std::string> cases[] = {{"Android", Utils::PlaystoreURL},
                                                         {"iOS", Utils::AppstoreURL},
                                                         {"Mac OS X", Utils::AppstoreURL}};
    for (const auto& [platformName, url] : cases) {
        SCOPED_TRACE(platformName);
        testing_support::TestRuntimeOptions o;
        o.device.platformName = platformName;
        // A fresh runtime for each case keeps openedURLs down to that case's own link. The whole
        // list is compared, so a second open would fail too.
        TestRuntime t(o);
        Utils::redirectToStore();
        EXPECT_EQ(t.nativeUI().openedURLs(), std::vector<std::string>{url});
    }
}

TEST(LinksTest, AWebViewOpensInTheSystemBrowser) {
    TestRuntime t;
    Utils::OpenWebView("https://www.example.org/profile?id=5");
    EXPECT_EQ(t.nativeUI().openedURLs(),
              std::vector<std::string>{"https://www.example.org/profile?id=5"});
    EXPECT_TRUE(t.nativeUI().webViews().empty());
}

TEST(LinksTest, TheReachabilityHookShowsAndCallsNothing) {
    TestRuntime t;
    resetGlobals();
    int called = 0;
    Utils::ShowGenericReachabilityError();
    Utils::ShowGenericReachabilityError("GetUser");
    Utils::ShowGenericReachabilityError([&called] { ++called; });
    // One simulated second lets a callback or alert that was merely postponed come out before the
    // checks. The three calls above cover the forms without argument, with a string and with a
    // callback.
    t.advance(1000);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(t.nativeUI().alerts().empty());
    EXPECT_EQ(t.rt().topLevel().numChildren(), 0);
}
