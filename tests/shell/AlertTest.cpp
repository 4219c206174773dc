// The alert box: its lines, its layout, and how it closes.
#include "platform/core/Input.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/KitFixture.h"

using namespace platform;
using testing_support::leftovers;

namespace {

class AlertTest : public KitTest {};

// Texts of the box below the title, each with its top.
std::vector<std::pair<std::string, double>> linesOf(const Utils::AlertGroup& a) {
    // textsOf gives the title first, so the walk starts at 1. A box with only a title gives an
    // empty list.
    std::vector<std::pair<std::string, double>> out;
    auto texts = textsOf(*a.box());
    for (size_t i = 1; i < texts.size(); ++i) out.push_back({texts[i]->text(), texts[i]->y});
    return out;
}

}  // namespace

TEST_F(AlertTest, TextLinesStandTwentyApartUnderTheTitle) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // The pair @@ parts two lines. Two pairs in a row leave an empty line that keeps its place,
    // while a leading pair adds none and an empty text gives no line at all.
    const Case cases[] = {
        {"a@@b", {"a", "b"}},
        {"a@@@@b", {"a", "", "b"}},
        {"@@a", {"a"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto alert = Utils::Alert({.title = "Title", .text = c.text, .stayOpen = true});
        auto title = textsOf(*alert->box()).front();
        EXPECT_EQ(title->text(), "Title");
        auto lines = linesOf(*alert);
        // A wrong count has to end the test here, because the loop below indexes c.lines by the
        // position in lines.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].first, c.lines[i]);
            // In a@@@@b the last line has i = 2, so it stands 10 + 40 = 50 below the title's foot:
            // the empty line takes its full 20.
            EXPECT_DOUBLE_EQ(lines[i].second, title->y + title->height() + 10 + 20.0 * i);
        }
        // With stayOpen no timer ends the alert, so each case closes its own before the next one
        // opens.
        alert->close();
    }
}

TEST_F(AlertTest, TheBuilderGetsTheBoxTheYUnderTheLinesAndTheCentre) {
    // Alert runs the builder before it returns, so what the lambda captured can be checked
    // straight away, with no frame in between.
    double gotY = 0, gotCx = 0;
    Utils::AlertBoxPtr gotBox;
    auto alert = Utils::Alert({.title = "T",
                               .text = "one@@two",
                               .builder =
                                   [&](const Utils::AlertBoxPtr& box, double y, double cx) {
                                       gotBox = box, gotY = y, gotCx = cx;
                                       // The rectangle's height of 40 counts as content: the
                                       // body's foot is expected at y + 40 + 5 + 15, which is 60
                                       // below the y handed in.
                                       newRect(box.get(), 0, y, 10, 40);
                                   },
                               .stayOpen = true,
                               .sizeExtra = {20, 15}});
    EXPECT_EQ(gotBox, alert->box());
    EXPECT_EQ(gotBox->bg, alert->veil());
    auto title = textsOf(*alert->box()).front();
    // The 10 is the gap under the title and the 40 is two lines of 20.
    EXPECT_DOUBLE_EQ(gotY, title->y + title->height() + 10 + 40);
    EXPECT_DOUBLE_EQ(gotCx, 265.0 / 2);
    // Header, body (second), corner, title, two lines, the builder's rectangle.
    const auto& parts = alert->box()->children();
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[6]->kind(), Kind::Rect);
    auto header = std::dynamic_pointer_cast<ImageObject>(parts[0]);
    // The body is second among the children although its height depends on the builder's
    // rectangle, which comes last.
    auto body = std::dynamic_pointer_cast<ImageObject>(parts[1]);
    ASSERT_TRUE(header && body);
    EXPECT_DOUBLE_EQ(header->width(), 265);
    EXPECT_DOUBLE_EQ(header->height(), 26);
    EXPECT_EQ(header->fill, Color::rgba(255, 0, 0));
    EXPECT_DOUBLE_EQ(body->y, 26);
    EXPECT_DOUBLE_EQ(body->width(), 265);
    // The body reaches 5 + the extra height below the lowest content.
    EXPECT_DOUBLE_EQ(body->y + body->height(), gotY + 40 + 5 + 15);
    // The box's centre stands 80 above the content's.
    Rect2 b = alert->box()->contentBounds();
    // contentBounds gives the place on the screen, so the check holds wherever the box has its own
    // origin.
    EXPECT_NEAR(b.x + b.w / 2, 160, 1e-9);
    EXPECT_NEAR(b.y + b.h / 2, runtime.rt().contentHeight() / 2 - 80, 1e-9);
    alert->close();
}

TEST_F(AlertTest, CentredFramelessAndColoured) {
    // Both colour and titleColour are given, and the title is expected to take titleColour.
    // Without a frame the header, body and corner are absent, which leaves two children.
    auto alert = Utils::Alert({.title = "T",
                               .colour = Color::rgba(0, 0, 0),
                               .builder = [](const Utils::AlertBoxPtr& box, double y,
                                             double) { newRect(box.get(), 0, y, 100, 50); },
                               .stayOpen = true,
                               .titleColour = Color::rgba(1, 2, 3),
                               .veilColour = Color::rgba(10, 20, 30),
                               .centred = true,
                               .frame = false});
    // The veil colour is passed without an alpha and comes back with 150.
    EXPECT_EQ(alert->veil()->fill, Color::rgba(10, 20, 30, 150));
    EXPECT_DOUBLE_EQ(alert->veil()->width(), 360);
    EXPECT_DOUBLE_EQ(alert->veil()->height(), 570);
    const auto& parts = alert->box()->children();
    ASSERT_EQ(parts.size(), 2u);  // the title and the builder's rectangle
    EXPECT_EQ(std::dynamic_pointer_cast<TextObject>(parts[0])->fill, Color::rgba(1, 2, 3));
    // With centred set, the 80 by which the box otherwise stands higher falls away.
    Rect2 b = alert->box()->contentBounds();
    EXPECT_NEAR(b.y + b.h / 2, runtime.rt().contentHeight() / 2, 1e-9);
    alert->close();
}

TEST_F(AlertTest, TheVeilSwallowsEveryTouchAndTap) {
    int touches = 0, taps = 0;
    // The rectangle is made before the alert, so it lies beneath the veil. Its handlers count and
    // return true, so a touch that got through would show in the counters.
    auto under = newRect(nullptr, 0, 0, 320, 568);
    under->touch = [&](TouchEvent&) { return ++touches, true; };
    under->tap = [&](TapEvent&) { return ++taps, true; };
    auto alert = Utils::Alert({.title = "T", .stayOpen = true});
    runtime.tapAt(10, 10);
    runtime.tapAt(160, 300);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(taps, 0);
    alert->close();
    // The same point reaches the rectangle once the alert is closed, which proves that the zeros
    // above came from the veil and not from a rectangle that could not be hit.
    runtime.tapAt(10, 10);
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertTest, ATouchBegunBeforeTheVeilCameUpEndsInNoTapBeneath) {
    int taps = 0;
    auto under = newRect(nullptr, 0, 0, 320, 568);
    under->tap = [&](TapEvent&) { return ++taps, true; };
    // The order matters: the press lands on the rectangle, the alert opens, and the release comes
    // with the veil on top. A press and release split in this way must not count as a tap.
    runtime.touchDown(160, 300);
    auto alert = Utils::Alert({.title = "T", .stayOpen = true});
    runtime.touchUp(160, 300);
    EXPECT_EQ(taps, 0);
    alert->close();
}

TEST_F(AlertTest, ItClosesAfter5000msThenOnCloseRuns) {
    auto before = leftovers();
    G().IsAlertShowing = true;
    int closed = 0;
    // A weak pointer keeps the test from owning the alert, so the check at 4990 ms shows that it
    // lives on without its caller.
    std::weak_ptr<Utils::AlertGroup> alert =
        Utils::Alert({.title = "T", .onClose = [&] { ++closed; }});
    runtime.advance(4990);
    EXPECT_FALSE(alert.expired());
    EXPECT_EQ(closed, 0);
    // 4990 + 20 = 5010, so the two checks stand on either side of the 5000 ms limit.
    runtime.advance(20);
    EXPECT_EQ(closed, 1);
    auto a = alert.lock();
    // The group may be destroyed by now or only removed from the display; either counts as closed.
    EXPECT_TRUE(!a || a->isRemoved());
    // Closing by time leaves this flag as the test set it.
    EXPECT_TRUE(G().IsAlertShowing);
    EXPECT_EQ(leftovers(), before);
}

TEST_F(AlertTest, OnCloseRunsAlsoWhenTheAlertWasRemovedBefore) {
    struct Way {
        const char* name;
        std::function<void(const Utils::AlertGroupPtr&)> remove;
    };
    // The last way starts from the box, which is all a builder is handed, and removes its parent,
    // the alert itself.
    const Way ways[] = {
        {"removeObject", [](const Utils::AlertGroupPtr& a) { Utils::removeObject(a); }},
        {"a plain removal", [](const Utils::AlertGroupPtr& a) { a->removeSelf(); }},
        {"a builder's close",
         [](const Utils::AlertGroupPtr& a) { Utils::removeObject(a->box()->parentPtr()); }}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        int closed = 0;
        auto alert = Utils::Alert({.title = "T", .onClose = [&] { ++closed; }});
        runtime.advance(1000);
        way.remove(alert);
        EXPECT_TRUE(alert->isRemoved());
        // 1000 + 4100 = 5100 passes the limit. The count is read only here, so the test asks for
        // exactly one call and not for the moment it came.
        runtime.advance(4100);
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(AlertTest, StayingOpenItNeverClosesByItself) {
    int closed = 0;
    auto alert = Utils::Alert({.title = "T", .onClose = [&] { ++closed; }, .stayOpen = true});
    // Twelve times the usual 5000 ms.
    runtime.advance(60000);
    EXPECT_FALSE(alert->isRemoved());
    EXPECT_EQ(closed, 0);
    alert->close();
}

TEST_F(AlertTest, TwoAlertsLiveAndCloseApart) {
    std::vector<int> closed;
    auto first = Utils::Alert({.title = "first", .onClose = [&] { closed.push_back(1); }});
    runtime.advance(2000);
    auto second = Utils::Alert({.title = "second", .onClose = [&] { closed.push_back(2); }});
    auto& top = runtime.rt().topLevel();
    // Alerts stand directly in the top level, and the later one has the higher index.
    EXPECT_GT(top.indexOf(second.get()), top.indexOf(first.get()));
    // The first alert is now 5100 ms old and the second 3100, so only the first has run out. The
    // next 2000 ms bring the second to 5100.
    runtime.advance(3100);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_FALSE(second->isRemoved());
    EXPECT_EQ(closed, std::vector<int>{1});
    runtime.advance(2000);
    EXPECT_TRUE(second->isRemoved());
    EXPECT_EQ(closed, (std::vector<int>{1, 2}));
}
