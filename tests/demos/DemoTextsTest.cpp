// Every screen of the demo registry as a player sees it: each text shown whole, on the stage,
// inside its clips, not covered in part by what is drawn over it, and readable on what lies under
// it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/Demos.h"
#include "tests/support/SeenTexts.h"
#include "tests/support/TestRuntime.h"

using testing_support::TestRuntime;
using testing_support::TextFault;

namespace {

// Texts that break the rule on purpose, by demo and words, with the reason.
struct Allowed {
    // An entry is matched by demo and words alone; the reason is for readers and takes no part in
    // any check.
    const char* demo;
    const char* words;
    const char* reason;
};
constexpr const char* kHint =
    "a box's hint or counter, in the grey 150 given to the white forms so that it reads fainter "
    "than what is typed";
constexpr const char* kBar =
    "the small progress bar's fill (231, 140, 3) and the white of its figures are both given";
constexpr const char* kTabs =
    "a tab that is not the current one is drawn shrunk with its face faded, to show it is not";
const std::vector<Allowed> kAllowed = {
    {"basescreen", "5/10", kBar},
    {"basescreen", "6/10", kBar},
    {"basescreen", "7/10", kBar},
    {"basescreen", "8/10", kBar},
    {"kit", "Row 5",
     "the kit's clipping container shows how it cuts the row that crosses its edge"},
    {"loginform", "Email address", kHint},
    {"loginform", "Password", kHint},
    {"recoverypane", "Email address", kHint},
    {"recoverypane", "Password", kHint},
    {"signup", "First Name", kHint},
    {"signup", "Last Name", kHint},
    {"signup", "Email Address", kHint},
    {"signup", "Password", kHint},
    {"signup", "Location", kHint},
    {"textboxes", "Email Address", kHint},
    {"textboxes", "(13)", kHint},
    {"picker", "First Name", kHint},
    {"picker", "Last Name", kHint},
    {"picker", "Email Address", kHint},
    {"picker", "Password", kHint},
    {"picker", "Location", kHint},
    {"picker", "Portugal",
     "a picker wheel's rows turn through its window, and the row at its lower edge is cut as it "
     "passes"},
    {"slides", "Categories", kTabs},
    {"slides", "My Photos", kTabs},
    {"slides", "Likes", kTabs},
};

// Both strings must match exactly, so "Password" excused in loginform still fails in a demo that
// has no such entry. The kind of fault is not compared: an entry excuses whatever is found wrong
// with that text in that demo.
bool allowed(const std::string& demo, const TextFault& f) {
    for (const auto& a : kAllowed)
        if (demo == a.demo && f.words == a.words) return true;
    return false;
}

// The demos settle within this much time (the slowest, the log-in splash, in 2.6 s).
constexpr double kSettle = 3000;

class DemoTexts : public ::testing::TestWithParam<std::string> {};

// Runs once for each registered demo, in a runtime of its own, so nothing drawn by one screen can
// cover or fade the texts of another. The faults are gathered only after the settling time, since
// a text still moving or fading in would be reported as cut or faint.
TEST_P(DemoTexts, EveryTextIsWholeUncoveredAndReadable) {
    TestRuntime runtime;
    const demos::Build* build = demos::find(GetParam());
    ASSERT_TRUE(build);
    (*build)(runtime.rt());
    runtime.advance(kSettle);
    // ADD_FAILURE does not end the test, so a single run lists every unexcused fault of the
    // screen.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        if (!allowed(GetParam(), f))
            ADD_FAILURE() << GetParam() << ": " << ::testing::PrintToString(f);
}

std::vector<std::string> demoNames() {
    std::vector<std::string> names;
    for (const auto& [name, build] : demos::all()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Registry, DemoTexts, ::testing::ValuesIn(demoNames()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so any
                             // other character becomes an underscore: "log-in" would turn into
                             // "log_in". Two demos whose names differ only in such characters
                             // would end up with the same test name, which the test library
                             // refuses.
                             std::string n = info.param;
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Keeps the list from going stale: an entry whose text no longer has a fault fails here, as does
// one whose demo has left the registry. Each entry builds its demo afresh, even when several
// entries share one.
TEST(DemoTextsAllowed, EachAllowedTextIsStillMetInItsDemo) {
    for (const auto& a : kAllowed) {
        SCOPED_TRACE(a.demo);
        TestRuntime runtime;
        const demos::Build* build = demos::find(a.demo);
        ASSERT_TRUE(build);
        (*build)(runtime.rt());
        runtime.advance(kSettle);
        bool met = false;
        // The |= keeps an earlier match when later faults have other words.
        for (const auto& f : testing_support::textFaults(runtime.rt())) met |= f.words == a.words;
        EXPECT_TRUE(met) << "\"" << a.words << "\" passes now: take it off the list";
    }
}

}  // namespace
