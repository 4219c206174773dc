// The element pop-up: its layout, its grids and pictures, its buttons and its close.
#include <algorithm>

#include "platform/core/Input.h"
#include "platform/draw/Picture.h"
#include "playboard/PopUp.h"
#include "shell/base/Slots.h"
#include "shell/kit/NavigationView.h"
#include "tests/playboard/EventsFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using rec::Json;
using E = EventType;

namespace {

// Builds pop-ups from element lists and reads their geometry back from the stage. Lookups by name
// search the whole runtime rather than one pop-up, so a test that opens several closes the last
// before the next; otherwise it would find leftovers of the earlier one.
class EventsPopUpTest : public EventsTest {
  protected:
    // Wraps the list in an event record for the Mission place with id 1 and opens the pop-up on
    // it. The defaults give a plain new mission with a close button, no continuation and no custom
    // picture. The caller keeps the returned pointer to check removal after a close.
    std::shared_ptr<PopUP> show(const Json& list, const std::string& code = "A",
                                E action = E::NewMission, Json data = Json(),
                                bool closeButton = true, std::function<void()> cb = {},
                                std::optional<std::string> custom = std::nullopt) {
        Json e = event(1, EventPlaceType::Mission, action, code, list);
        // A null data means the caller has none, so the record stays as event() made it instead of
        // carrying an explicit null.
        if (!data.is_null()) e["Data"] = data;
        return PopUP::New(UserEvent(e), closeButton, std::move(cb), std::move(custom));
    }
    // An element record with one font and colour. The tests below use type 1 for a title, 2 for a
    // text, 3 for a button, 4 for a picture or grid, 5 for a progress bar and 9 for the share
    // button. The text must be a string here; a case that needs a number overwrites "Text"
    // afterwards.
    static Json el(int type, const std::string& text = "some words", double size = 16) {
        return {{"Type", type},
                {"Text", text},
                {"FontType", "1"},
                {"FontSize", size},
                {"RgbColor", {{"R", 253}, {"G", 173}, {"B", 26}}}};
    }
    // Tops and bottoms of the laid-out elements, in drawing order.
    struct Placed {
        std::string name;
        double top, bottom;
    };
    // Turns a child's own box into the pop-up's coordinates, taking in its vertical scale. A child
    // at y 20, scaled 0.5, with a local box from -10 to 10, gets top 20 - 5 = 15 and bottom 20 + 5
    // = 25. The backdrop and the close button are left out because they take no place in the
    // stack.
    std::vector<Placed> placed(const PopUP& p) {
        std::vector<Placed> out;
        for (auto& c : const_cast<PopUP&>(p).children()) {
            if (c->name == "popUpBackdrop" || c->name == "popUpClose") continue;
            Rect2 b = c->localBounds();
            out.push_back({c->name, c->y + b.y * c->yScale, c->y + (b.y + b.h) * c->yScale});
        }
        return out;
    }
    // A cell counts when its grandparent is this pop-up: the cell sits in a grid group, and the
    // group in the pop-up. The parent is checked before its own parent is read. Callers index the
    // result row by row, so they depend on the search returning cells in that order.
    std::vector<ObjPtr> cells(const PopUP& p) {
        std::vector<ObjPtr> out;
        for (auto& c : runtime.findAllByName("gridCell"))
            if (c->isOnStage() && c->parent() && c->parent()->parent() == &p) out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(EventsPopUpTest, TheLayoutStacksTheElementsWithTheirGaps) {
    struct Case {
        const char* name;
        Json list;
        std::vector<std::pair<const char*, double>>
            gaps;  // each element's top less the bottom above
        // Where the first element starts: 50 when the list holds a share button, even listed last,
        // and 0 otherwise. The first element is compared with this value, so the number in the
        // first gap pair is not read.
        double firstTop;
    };
    // Types 6, 7 and 8, the unknown type 42 and the bare number 3 must leave neither an element
    // nor a gap: the texts around them touch. An empty title vanishes with its gap too, so the
    // text after it starts at 0 and not 15 lower.
    const Case cases[] = {
        {"title then text", Json::array({el(1), el(2)}), {{"popUpTitle", 0}, {"popUpText", 15}}, 0},
        {"text then button",
         Json::array({el(2), el(3, "Go")}),
         {{"popUpText", 0}, {"popUpButton", 15}},
         0},
        {"text then text", Json::array({el(2), el(2)}), {{"popUpText", 0}, {"popUpText", 0}}, 0},
        {"skipped kinds",
         Json::array({el(2), el(6), el(7), el(8), el(2)}),
         {{"popUpText", 0}, {"popUpText", 0}},
         0},
        {"empty title", Json::array({el(1, ""), el(2)}), {{"popUpText", 0}}, 0},
        {"text then progress",
         Json::array({el(2), {{"Type", 5}, {"Progress", {{"Total", 5}, {"Current", 2}}}}}),
         {{"popUpText", 0}, {"popUpProgress", 0}},
         0},
        {"share button anywhere",
         Json::array({el(1), el(2), {{"Type", 9}}}),
         {{"popUpTitle", 0}, {"popUpText", 15}, {"shareButton", 0}},
         50},
        {"no records and unknown kinds",
         Json::array({el(2), Json(3), el(42), el(2)}),
         {{"popUpText", 0}, {"popUpText", 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = show(c.list);
        auto got = placed(*p);
        // Must stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(got.size(), c.gaps.size());
        double bottom = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.gaps[i].first);
            // The share button is pinned to the corner at 10, 10 and is no part of the stack.
            // Skipping the rest of the loop keeps its bottom edge from becoming the reference for
            // an element after it.
            if (got[i].name == "shareButton") {
                auto share = runtime.findByName("shareButton");
                EXPECT_DOUBLE_EQ(share->x, 10);
                EXPECT_DOUBLE_EQ(share->y, 10);
                continue;
            }
            // The first top is an exact start value. Later gaps are differences of scaled sums, so
            // they get a small tolerance for rounding.
            if (i == 0)
                EXPECT_DOUBLE_EQ(got[i].top, c.firstTop);
            else
                EXPECT_NEAR(got[i].top - bottom, c.gaps[i].second, 1e-9);
            bottom = got[i].bottom;
        }
        p->close();
    }
}

TEST_F(EventsPopUpTest, ANullProgressIsAnEmptyBarLabelledZero) {
    auto p = show(Json::array({{{"Type", 5}, {"Progress", nullptr}}}));
    auto bar = runtime.findByName("popUpProgress");
    ASSERT_NE(bar, nullptr);
    bool zero = false;
    // The label must be exactly "0", not a fraction such as "0/0". The search covers the texts of
    // the whole stage.
    for (auto& t : runtime.allTexts()) zero |= t->text() == "0";
    EXPECT_TRUE(zero);
    p->close();
}

// The total sets how many cells there are and the entry list how many of them are filled, from the
// first on. The two are varied apart, so a layout that counted entries instead of the total would
// fail, as with total 7 and 3 entries.
TEST_F(EventsPopUpTest, GridsBreakTheirRowsAndCentreTheLast) {
    struct Case {
        const char* code;
        int total;
        int entries;
        std::vector<std::vector<double>> rowsX;  // cell lefts, row by row
    };
    // Rows are centred around a lone cell at 130. Categories stand 70 apart, so a row of n starts
    // at 130 - 35(n - 1): 25 for four, 60 for three, 95 for two. Player cells stand 82 apart,
    // giving 48 for three and 89 for two. With 4 of 5 filled, the third cell ends its row with a
    // badge and the last row starts at 89 - 10.5 = 78.5; with 2 filled that third cell is empty
    // and the row stays at 89.
    const Case cases[] = {
        {"DIFF_CATS", 0, 0, {}},
        {"DIFF_CATS", 4, 2, {{25, 95, 165, 235}}},
        {"DIFF_CATS", 5, 0, {{60, 130, 200}, {95, 165}}},
        {"DIFF_CATS", 6, 6, {{60, 130, 200}, {60, 130, 200}}},
        {"DIFF_CATS", 7, 3, {{25, 95, 165, 235}, {60, 130, 200}}},
        {"DIFF_CATS", 9, 9, {{25, 95, 165, 235}, {25, 95, 165, 235}, {130}}},
        // A badge of a filled cell ending a row sticks out: the last row moves 10.5 left.
        {"WHOF", 5, 4, {{48, 130, 212}, {78.5, 160.5}}},
        {"DIFF_USERS", 5, 2, {{48, 130, 212}, {89, 171}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.total));
        // The codes here other than DIFF_CATS show players: their entries carry a picture address
        // instead of a category id, their rows are further apart and their filled cells wear a
        // badge.
        const bool players = std::string(c.code) != "DIFF_CATS";
        Json list = Json::array();
        for (int i = 0; i < c.entries; ++i)
            list.push_back(
                players ? Json{{"Picture", statics.base() + "/p" + std::to_string(i) + ".png"}}
                        : Json{{"CategoryId", i + 1}});
        auto p = show(Json::array({el(1, "Mission"), el(4, "")}), c.code, E::NewProgressMission,
                      {{"Total", c.total}, {"MissionDataList", list}});
        auto got = cells(*p);
        size_t n = 0;
        for (auto& row : c.rowsX) n += row.size();
        // A total of 0 gives no rows, so n is 0 and no cell may exist. The assertion also guards
        // the indexing below.
        ASSERT_EQ(got.size(), n);
        size_t i = 0;
        double stepY = players ? 85 : 70;
        for (size_t r = 0; r < c.rowsX.size(); ++r)
            for (double x : c.rowsX[r]) {
                EXPECT_DOUBLE_EQ(got[i]->x, x) << "cell " << i + 1;
                EXPECT_DOUBLE_EQ(got[i]->y, r * stepY) << "cell " << i + 1;
                // The cast throws if a cell carries no bool under "filled", so a missing mark
                // fails the test as well as a wrong one.
                EXPECT_EQ(std::any_cast<bool>(got[i]->data["filled"]), int(i) < c.entries);
                ++i;
            }
        auto badges = runtime.findAllByName("gridBadge");
        // One badge for each filled player cell, none on empty cells and none on categories.
        EXPECT_EQ(badges.size(), players ? size_t(c.entries) : 0u);
        p->close();
    }
}

// Goes from the custom picture through a category and a player's picture to the picture named
// after the code. Each step closes its pop-up, so the lookup by name in the next step finds the
// new picture.
TEST_F(EventsPopUpTest, PictureRulesInOrder) {
    // Gives an empty string when there is no such object, when it is a group rather than an image,
    // or when its picture is not set, so a failed match prints plainly instead of crashing.
    auto picturePath = [&]() -> std::string {
        auto img = std::dynamic_pointer_cast<ImageObject>(runtime.findByName("popUpPicture"));
        return img && img->picture() ? img->picture()->path : "";
    };
    // Compares the tail alone, as the path may have a folder in front. The size check comes first
    // because the subtraction would wrap around for a string shorter than the ending.
    auto endsWith = [](const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    const std::string playerPic = statics.base() + "/players/3.png";

    // The custom picture wins over everything, also over a grid code.
    statics.on("/awards/8.png", testing_support::Reply::text(std::string(300, 'x')));
    auto p = show(Json::array({el(4, "5"), el(4, playerPic)}), "DIFF_CATS", E::NewProgressMission,
                  {{"Total", 4}}, false, {}, statics.base() + "/awards/8.png");
    // Both type 4 elements take the custom picture, though one has a number and the other a
    // player's address as its text, and no grid cell appears despite the code and total.
    EXPECT_EQ(runtime.findAllByName("popUpPicture").size(), 2u);
    EXPECT_TRUE(cells(*p).empty());
    EXPECT_DOUBLE_EQ(runtime.findByName("popUpPicture")->width(), 170);
    settle();
    EXPECT_GE(statics.count("/awards/8.png"), 1u);
    p->close();

    // A category of "WIN_GAMES_CAT": chosen first next time, its blue picture 170 x 130.
    p = show(Json::array({el(4, "23")}), "WIN_GAMES_CAT");
    // The text "23" is read as a category id, and the choice is stored while the pop-up is being
    // built, before any picture has arrived.
    EXPECT_EQ(G().catIdToShowFirst, 23);
    auto box = runtime.findByName("popUpPicture");
    EXPECT_DOUBLE_EQ(box->width(), 170);
    EXPECT_DOUBLE_EQ(box->height(), 130);
    settle();
    EXPECT_GE(statics.count("/cats/gameBlue/23_blue.png"), 1u);
    p->close();

    // A player's picture: a trail of four, or one for "WIN_OPPONENT".
    p = show(Json::array({el(4, playerPic)}), "WIN_FRIENDS");
    auto copies = runtime.findAllByName("trailCopy");
    // The copies come smallest and leftmost first, with the last at 110. The steps to the left
    // shrink: 24, then 18, then 12, which add up to the offsets 24, 42 and 54.
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_DOUBLE_EQ(copies[3]->x, 110);
    EXPECT_DOUBLE_EQ(copies[2]->x, 110 - 24);
    EXPECT_DOUBLE_EQ(copies[1]->x, 110 - 42);
    EXPECT_DOUBLE_EQ(copies[0]->x, 110 - 54);
    EXPECT_DOUBLE_EQ(copies[0]->xScale, 0.4);
    EXPECT_DOUBLE_EQ(copies[0]->y, 15 + 30);
    p->close();
    p = show(Json::array({el(4, playerPic)}), "WIN_OPPONENT");
    EXPECT_TRUE(runtime.findAllByName("trailCopy").empty());
    p->close();

    // The code's own picture, numbered above 1, never from a code that is no plain name.
    struct Suffix {
        // Held as Json because the number may arrive as a string or as a number; the cases try
        // both.
        Json text;
        const char* code;
        const char* file;
    };
    // The number goes into the file name from 2 on: 2 gives "_2" and "3" gives "_3", while "1" and
    // a text that is no number give the bare name. A code with path parts gives no picture at all,
    // so it cannot lead out of the picture folder.
    const Suffix suffixes[] = {
        {"1", "WIN_GAMES", "Images/PopUp/event-code-WIN_GAMES.png"},
        {2, "WIN_GAMES", "Images/PopUp/event-code-WIN_GAMES_2.png"},
        {"3", "WIN_GAMES", "Images/PopUp/event-code-WIN_GAMES_3.png"},
        {"many", "WIN_GAMES", "Images/PopUp/event-code-WIN_GAMES.png"},
        {"1", "../../etc", ""},
    };
    for (const Suffix& s : suffixes) {
        SCOPED_TRACE(s.file);
        Json e = el(4);
        e["Text"] = s.text;
        p = show(Json::array({e}), s.code);
        if (*s.file) {
            EXPECT_TRUE(endsWith(picturePath(), s.file)) << picturePath();
        } else {
            EXPECT_EQ(runtime.findByName("popUpPicture"), nullptr);
        }
        p->close();
    }
}

TEST_F(EventsPopUpTest, ButtonsCloseThenActThenContinue) {
    struct Case {
        const char* scene;
        const char* code;
        int hof, addQ;
        bool afterHOF, afterShare;
    };
    // On the play board the button opens the hall of fame or the add-question screen at once. From
    // the statistics scene it opens neither and sets a flag instead. An unknown code does neither
    // but still closes and continues.
    const Case cases[] = {
        {"StoryBoard.Stats2", "CHOF", 0, 0, true, false},
        {"StoryBoard.PlayBoard", "CHOF", 1, 0, false, false},
        {"StoryBoard.Stats2", "SHARE", 0, 0, false, true},
        {"StoryBoard.PlayBoard", "SHARE", 0, 1, false, false},
        {"StoryBoard.PlayBoard", "OTHER", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.code);
        runtime.rt().scenes().gotoScene(c.scene);
        runtime.frame();
        // Each case's tap stands where the last one's closed pop-up had its button.
        runtime.advance(platform::input::kAfterGoneMs);
        // Cleared for each case, or the flag set by the first would still be up when the second
        // expects it down.
        G().AfterPlayShowHOF = G().AfterPlayShowShare = false;
        int hof = 0, addQ = 0, continued = 0;
        // Starts as true so that the false expected below can come from nowhere but the
        // continuation.
        bool flagAtContinuation = true;
        slots::board().ShowHOF = [&] { ++hof; };
        slots::board().ShowAddQ = [&] { ++addQ; };
        auto p = show(Json::array({el(1), el(3, "Go")}), c.code, E::NewMission, Json(), true, [&] {
            ++continued;
            flagAtContinuation = G().doNotRefreshMission;
        });
        EXPECT_TRUE(G().doNotRefreshMission);
        ASSERT_TRUE(runtime.tapName("popUpButton"));
        EXPECT_TRUE(p->isRemoved());
        EXPECT_FALSE(G().doNotRefreshMission);
        // The pop-up lets go of the refresh hold before it calls the continuation, so code run
        // from there already sees the board free to refresh.
        EXPECT_FALSE(flagAtContinuation);
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(hof, c.hof);
        EXPECT_EQ(addQ, c.addQ);
        EXPECT_EQ(G().AfterPlayShowHOF, c.afterHOF);
        EXPECT_EQ(G().AfterPlayShowShare, c.afterShare);
    }
}

TEST_F(EventsPopUpTest, TheCloseAndTheBackKeyRunNoContinuation) {
    int continued = 0;
    std::vector<ObjPtr> registered;
    // Stands in for the board's list of open screens; the pop-up must enter itself there exactly
    // once.
    G().insertScreenToCntainersArr = [&](const ObjPtr& s) { registered.push_back(s); };
    auto p = show(Json::array({el(1), el(3, "Go")}), "A", E::NewMission, Json(), true,
                  [&] { ++continued; });
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0], p);
    EXPECT_EQ(playsOf("new/Slide_out.mp3"), 1u);
    ASSERT_TRUE(runtime.tapName("popUpClose"));
    EXPECT_TRUE(p->isRemoved());
    EXPECT_FALSE(G().doNotRefreshMission);

    p = show(Json::array({el(1)}), "A", E::NewMission, Json(), true, [&] { ++continued; });
    // True means the key press was used up by the pop-up, which closes on it.
    EXPECT_TRUE(runAndroidBack());
    EXPECT_TRUE(p->isRemoved());
    EXPECT_EQ(continued, 0);

    // Without the close button the back key leaves it up, and stops at it press after press
    // rather than closing what lies beneath.
    int belowClosed = 0;
    // Registered before the pop-up, so the pop-up's newer listener is asked first. The count tells
    // whether a press got through to this one.
    auto below = newGroup(&runtime.rt().topLevel());
    below->onAndroidBack = [&] { return ++belowClosed, true; };
    addAndroidBackListener(below);
    p = show(Json::array({el(1)}), "A", E::NewMission, Json(), false, [&] { ++continued; });
    EXPECT_EQ(runtime.findByName("popUpClose"), nullptr);
    EXPECT_TRUE(runAndroidBack());
    EXPECT_TRUE(runAndroidBack());
    EXPECT_FALSE(p->isRemoved());
    EXPECT_EQ(belowClosed, 0);
    // A sweep's plain removal leaves the flag for the board's own reset.
    p->removeSelf();
    EXPECT_TRUE(G().doNotRefreshMission);
    // Once the pop-up is removed its listener no longer stops the key, and the press reaches the
    // group below.
    EXPECT_TRUE(runAndroidBack());
    EXPECT_EQ(belowClosed, 1);
    EXPECT_EQ(continued, 0);
}

TEST_F(EventsPopUpTest, APictureArrivingAfterTheCloseIsNotPlaced) {
    // The reply is held back by the server until releaseAll, which lets the test close the pop-up
    // while the picture is still under way.
    statics.on("/awards/9.png", [] {
        auto r = testing_support::Reply::text(std::string(300, 'x'));
        r.hold = true;
        return r;
    }());
    auto p = show(Json::array({el(4)}), "BADGE", E::BrainLevelUp, Json(), false, {},
                  statics.base() + "/awards/9.png");
    // The shared pointer keeps the box alive after the close, so its children can still be
    // counted.
    auto box = std::dynamic_pointer_cast<Group>(runtime.findByName("popUpPicture"));
    ASSERT_NE(box, nullptr);
    int before = box->numChildren();
    // Waits until the request has reached the server. Closing earlier could mean that nothing was
    // ever under way and the late arrival went untested.
    ASSERT_TRUE(runtime.runUntil([&] { return statics.waitForHeld(1, 5); }, 5000));
    p->close();
    statics.releaseAll();
    settle();
    EXPECT_EQ(box->numChildren(), before);
}

TEST_F(EventsPopUpTest, AMissionPopUpReadsWhole) {
    // One of each main kind, with the share button listed first and the picture number given as a
    // number.
    const Json list = Json::array({{{"Type", 9}},
                                   {{"Type", 1},
                                    {"Text", "Mission accomplished!"},
                                    {"FontType", "2"},
                                    {"FontSize", 24},
                                    {"RgbColor", {{"R", 253}, {"G", 173}, {"B", 26}}}},
                                   {{"Type", 2},
                                    {"Text", "Win 2 games in a row\nto unlock the next level"},
                                    {"FontType", "1"},
                                    {"FontSize", 16},
                                    {"RgbColor", {{"R", 255}, {"G", 255}, {"B", 255}}}},
                                   {{"Type", 4}, {"Text", 2}},
                                   {{"Type", 5}, {"Progress", {{"Total", 5}, {"Current", 2}}}},
                                   {{"Type", 3},
                                    {"Text", "Next mission"},
                                    {"FontType", "2"},
                                    {"FontSize", 18},
                                    {"ActionType", 1}}});
    auto p = show(list, "WIN_GAMES");
    settle();
    for (const char* words : {"Mission accomplished!", "Next mission"})
        EXPECT_TRUE(runtime.findText(words)) << words;
    // Each fault is added as its own failure without stopping, so one run lists them all and still
    // saves the screenshot.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        ADD_FAILURE() << ::testing::PrintToString(f);
    EXPECT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/events-popup.png"));
    p->close();
}

TEST_F(EventsPopUpTest, TheShareButtonPostsTheBrainLevelAndMarksItselfOnSuccess) {
    auto& sdk = *testing_support::testServices().social;
    G().loginType = Account::Facebook;
    for (bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds);
        sdk.requests.clear();
        // With no answer prepared for "me/feed" the post fails; the second round prepares one with
        // an id and succeeds.
        sdk.requestAnswers.clear();
        if (succeeds) sdk.requestAnswers["me/feed"] = {"request", "", "", R"({"id":"7"})", false};
        auto p = show(Json::array({el(1), el(9)}));
        ASSERT_TRUE(runtime.tapName("fShare"));
        settle(300);
        ASSERT_EQ(sdk.requests.size(), 1u);
        EXPECT_EQ(sdk.requests[0].path, "me/feed");
        EXPECT_EQ(G().closeCB, nullptr) << "posted without the wrapper's confirmation";
        // Sharing is no way of closing: the pop-up stays up whether the post succeeds or fails.
        EXPECT_FALSE(p->isRemoved());
        auto holder = runtime.findByName("shareButton");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->x, 10);
        EXPECT_EQ(holder->y, 10);
        auto mark = runtime.findByName("sharedMark");
        EXPECT_EQ(mark != nullptr, succeeds);
        // On success the mark takes the button's place; after a failure the button is still there
        // to be tapped again. The holder stays at its corner in both cases.
        EXPECT_EQ(runtime.findByName("fShare") != nullptr, !succeeds);
        p->close();
    }
}
