/*
 * Checks the details panes that open under the rows of the results scene. The first tests call
 * detailsLayout() and originLink() directly, on entries built from JSON. The others enter the
 * scene with a played round, wait until its presentation has ended, open a pane through onRowTap()
 * and let animations and requests settle before they read texts, positions and the requests sent.
 * Only one pane is open at a time, and the rows and the lower part of the scene move with it, so
 * opening, closing and switching are checked together.
 */
#include "platform/device/NativeUI.h"
#include "tests/round/Stats1Fixture.h"

using namespace gameround;
using roundtest::First;
using roundtest::Second;

namespace {

// Without lite the UserLite key is left out altogether, which is the case of a round that came
// without the contributor's names.
service::QuestionEntry entry(const rec::Json& q, const rec::Json& lite = nullptr) {
    rec::Json e = {{"Q", q}};
    if (!lite.is_null()) e["UserLite"] = lite;
    return service::QuestionEntry(e);
}

}  // namespace

TEST(DetailsLayoutTest, HeightsOriginAndByName) {
    const rec::Json named = {{"Name", "Noa"}, {"LastName", "Ben"}};
    struct Case {
        rec::Json q;
        rec::Json lite;
        double height;
        std::optional<std::string> byName;
    };
    // The heights add up: 45 for a plain pane, 20 for the origin line and 45 for a social
    // contributor. So an origin alone gives 65, a contributor alone 90 and both 45 + 45 + 20 =
    // 110.
    const Case cases[] = {
        {{{"Image", {{"IsShowContribute", false}}}}, nullptr, 45, std::nullopt},
        {{{"Image", {{"IsShowContribute", true}, {"ContributeName", "Archive"}}}},
         nullptr,
         65,
         std::nullopt},
        // A social contributor whose name is the origin's: no origin line, 90.
        {{{"IsShowContribute", true},
          {"IsFromFBUser", true},
          {"Image", {{"IsShowContribute", true}, {"ContributeName", "Noa Ben"}}}},
         named,
         90,
         "Noa Ben"},
        {{{"IsShowContribute", true},
          {"IsFromFBUser", true},
          {"Image", {{"IsShowContribute", true}, {"ContributeName", "Archive"}}}},
         named,
         110,
         "Noa Ben"},
        // Without the names in the round: none, and no 20 more.
        {{{"IsShowContribute", true}, {"IsFromFBUser", true}}, nullptr, 90, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        DetailsLayout l = detailsLayout(entry(c.q, c.lite));
        EXPECT_DOUBLE_EQ(l.height, c.height);
        EXPECT_EQ(l.byName, c.byName);
    }
    // An origin given as an empty text stays an empty text.
    EXPECT_EQ(detailsLayout(entry({{"Image", {{"ContributeName", ""}}}})).origin, "");
}

TEST(DetailsLayoutTest, OnlyWebAddressesBecomeLinks) {
    struct Case {
        const char* given;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"www.x.org", "http://www.x.org"},
        {"https://x.org", "https://x.org"},
        {"http://x.org/a?b=1", "http://x.org/a?b=1"},
        {"HTTPS://X.ORG/p?u=http://x.org", "HTTPS://X.ORG/p?u=http://x.org"},
        // A scheme in capitals is a scheme: no second one in front.
        {"HTTPS://X.ORG", "HTTPS://X.ORG"},
        {"Http://x.org", "Http://x.org"},
        {"mailto:me@x.org?body=http://x.org", std::nullopt},
        {"javascript:alert(1)//https://x.org", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(originLink(c.given), c.opened);
    }
}

class Stats1PaneTest : public Stats1Test {
  protected:
    // Challenge 1 with a social contributor and an origin link.
    rec::Json contributed(bool withNames = true) {
        // Builds on the played round, so rows and answers stay as in the other tests and only
        // challenge 1 gets a taller pane. The 1000 likes sit on the border where the count changes
        // from "1K" to "999".
        rec::Json r = played();
        auto& q = r["Q1"]["Q"];
        q["IsShowContribute"] = true;
        q["IsFromFBUser"] = true;
        q["CreatedByFBUsers"] = "3003";
        q["TotalLikes"] = 1000;
        q["Image"]["IsShowContribute"] = true;
        q["Image"]["ContributeName"] = "The municipal photo archive";
        q["Image"]["ContributeURL"] = "www.archive.org/p";
        // Left out, the pane has a contributor's id but no name, and must ask the service for it.
        if (withNames) r["Q1"]["UserLite"] = {{"Name", "Noa"}, {"LastName", "Ben"}};
        return r;
    }
    void presentedWith(const rec::Json& r) {
        enterWith(r);
        // Panes don't open before the presentation is over; the assertion stops a test here rather
        // than at a pane that never came.
        at(2900);
        ASSERT_TRUE(stats1State().detailsEnabled);
    }
    // Searches the pane depth first and gives the first object of that name, a group before its
    // children. A pane not built yet gives null, like a name that isn't found, so a caller that
    // reads through the result needs an open pane.
    std::shared_ptr<platform::DisplayObject> inPane(int n, const std::string& name) {
        std::function<platform::ObjPtr(const platform::ObjPtr&)> find =
            [&](const platform::ObjPtr& o) -> platform::ObjPtr {
            if (!o) return nullptr;
            if (o->name == name) return o;
            if (auto g = std::dynamic_pointer_cast<platform::Group>(o))
                for (const auto& c : g->children())
                    if (auto f = find(c)) return f;
            return nullptr;
        };
        return find(pane(n)->pane);
    }
};

TEST_F(Stats1PaneTest, ThePaneOfAContributedChallenge) {
    presentedWith(contributed());
    // Goes straight to the row's handler, so these tests don't depend on where the row lies on the
    // screen.
    pane(1)->onRowTap();
    settle(900);
    auto p = pane(1);
    ASSERT_TRUE(p->pane && p->pane->isVisible);
    // 45 + 45 for the contributor + 20 for the origin line, which differs from the name.
    EXPECT_DOUBLE_EQ(inPane(1, "detailsBG")->height(), 110);
    EXPECT_DOUBLE_EQ(inPane(1, "detailsBG")->width(), 278);
    // The origin cut to 22 and then to one line of the pane, as the next line stands 20 lower.
    EXPECT_TRUE(p->originText->text().starts_with("Photo Origin: The municipal "));
    EXPECT_TRUE(p->originText->text().ends_with("..."));
    EXPECT_EQ(p->originText->lines().size(), 1u);
    const platform::Rect2 line = p->originText->contentBounds();
    const platform::Rect2 bg = inPane(1, "detailsBG")->contentBounds();
    // Being one line isn't enough: the text must also end within the background, dots included.
    EXPECT_LE(line.x + line.w, bg.x + bg.w);
    EXPECT_EQ(p->byText->text(), "By: Noa Ben");
    EXPECT_EQ(p->likeCount->text(), "1K");
    EXPECT_EQ(p->likeLabel->text(), "Like");
    EXPECT_TRUE(inPane(1, "contributorPic"));
    ASSERT_EQ(service.count(First + "GetFBUserQuestionLike"), 1u);
    auto ask = service.requestsTo(First + "GetFBUserQuestionLike")[0];
    // The id that the round gives challenge 1; the like is asked for by challenge and player.
    EXPECT_EQ((*ask.json)["QId"], 11);
    EXPECT_EQ((*ask.json)["FBUserId"], "1001");

    // The origin line opens its address, with the scheme put in front.
    ASSERT_TRUE(runtime.tap(p->originText));
    ASSERT_EQ(runtime.nativeUI().openedURLs().size(), 1u);
    EXPECT_EQ(runtime.nativeUI().openedURLs()[0], "http://www.archive.org/p");
}

TEST_F(Stats1PaneTest, AnOriginThatIsNoWebAddressStaysText) {
    rec::Json r = contributed();
    r["Q1"]["Q"]["Image"]["ContributeURL"] = "mailto:x@y.org?body=http://x.org";
    presentedWith(r);
    pane(1)->onRowTap();
    settle(900);
    // Whether the text takes the touch doesn't matter and isn't asserted; what counts is that
    // nothing was opened or launched.
    runtime.tap(pane(1)->originText);
    EXPECT_TRUE(runtime.nativeUI().openedURLs().empty());
    EXPECT_TRUE(runtime.nativeUI().launches().empty());
}

TEST_F(Stats1PaneTest, ALikedChallengeAndTheLikeAnimation) {
    // Replaces the fixture's answer of 0, so the pane opens as already liked. It must be set
    // before the row is tapped, as opening sends the question.
    service.on(First + "GetFBUserQuestionLike", Reply::json({{"d", 1}}));
    presentedWith(contributed());
    pane(1)->onRowTap();
    settle(900);
    auto p = pane(1);
    EXPECT_TRUE(p->liked);
    EXPECT_EQ(p->likeLabel->text(), "Unlike");
    EXPECT_EQ(p->likeIcon->fill, platform::Color::rgba(151, 61, 184, 255));

    ASSERT_TRUE(runtime.tap(p->likeG));
    EXPECT_TRUE(p->busy);
    // A touch inside the 900 ms is ignored.
    runtime.advance(300);
    ASSERT_TRUE(runtime.tap(p->likeG));
    // 300 + 800 = 1100 ms after the first touch, past the 900. Had the second touch counted, the
    // label would be back at "Unlike".
    settle(800);
    EXPECT_FALSE(p->busy);
    EXPECT_FALSE(p->liked);
    EXPECT_EQ(p->likeLabel->text(), "Like");
    // Taking the like back lowers 1000 to 999, which is shown in full; liking again brings back
    // "1K".
    EXPECT_EQ(p->likeCount->text(), "999");
    EXPECT_EQ(p->likeIcon->fill, platform::Color::rgba(255, 255, 255, 255));
    ASSERT_TRUE(runtime.tap(p->likeG));
    settle(1000);
    EXPECT_EQ(p->likeLabel->text(), "Unlike");
    EXPECT_EQ(p->likeCount->text(), "1K");
    auto sets = service.requestsTo(First + "SetQuestionLike");
    // Three touches but two requests, as the ignored one sends nothing. The status is -1 for
    // taking back and 1 for liking.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ((*sets[0].json)["status"], -1);
    EXPECT_EQ((*sets[1].json)["status"], 1);
    EXPECT_EQ((*sets[1].json)["QId"], 11);
}

TEST_F(Stats1PaneTest, OpeningAnotherRowClosesTheFirst) {
    presentedWith(played());
    auto arrow1 = pane(1)->arrow;
    double rest = arrow1->y;
    pane(1)->onRowTap();
    settle(900);
    EXPECT_DOUBLE_EQ(arrow1->yScale, -1);
    EXPECT_DOUBLE_EQ(arrow1->y, rest + 7);
    EXPECT_EQ(s1()->list->DetailsRow->pos, 1);
    // Read while pane 1 is open, so it holds row 2 pushed down by 45. Once pane 2 has replaced it,
    // nothing is open above row 2 and it stands 45 higher.
    double row2 = s1()->list->row(2)->y;
    pane(2)->onRowTap();
    // Longer than for a single pane, as the first has to close before the second opens.
    settle(1200);
    EXPECT_DOUBLE_EQ(arrow1->yScale, 1);
    EXPECT_DOUBLE_EQ(arrow1->y, rest);
    EXPECT_DOUBLE_EQ(pane(2)->arrow->yScale, -1);
    ASSERT_TRUE(s1()->list->DetailsRow);
    EXPECT_EQ(s1()->list->DetailsRow->pos, 2);
    // The closed pane is hidden, not dropped, so its pointer is still good here.
    EXPECT_FALSE(pane(1)->pane->isVisible);
    EXPECT_DOUBLE_EQ(s1()->list->row(2)->y, row2 - 45);
    // The last row sits under the open pane, not cut off.
    auto last = s1()->list->row(3);
    EXPECT_TRUE(last->isOnStage());
    EXPECT_GT(last->contentBounds().y, pane(2)->pane->contentBounds().y);
    EXPECT_TRUE(runtime.saveScreenshot(runtime.outputDir() + "/stats1-pane-open.png"));
}

TEST_F(Stats1PaneTest, WithoutTheNamesThePaneAsksForThem) {
    service.on(Second + "GetUser",
               Reply::json({{"d",
                             {{"IsSuccess", true},
                              {"Value", {{"FirstName", "Noa"}, {"LastName", "Ben"}}}}}}));
    presentedWith(contributed(false));
    pane(1)->onRowTap();
    // The pane stands at once and doesn't wait for the answer; the line with the name is added
    // when it comes.
    EXPECT_TRUE(pane(1)->pane);
    settle(900);
    // Other requests for a user may have gone out earlier, so the last one is looked at and the
    // counts are compared, not fixed.
    auto asked = service.requestsTo(Second + "GetUser");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ((*asked.back().json)["userId"], "3003");
    ASSERT_TRUE(pane(1)->byText);
    // Made from FirstName and LastName of the answer, while names that come with the round are
    // under Name and LastName.
    EXPECT_EQ(pane(1)->byText->text(), "By: Noa Ben");
    // The height it opened with stays.
    EXPECT_DOUBLE_EQ(inPane(1, "detailsBG")->height(), 90);
    size_t before = service.count(Second + "GetUser");
    pane(1)->onRowTap();
    settle(900);
    // The tap on the open row leads to at least one more request, so the name received before
    // doesn't stop the asking.
    EXPECT_GT(service.count(Second + "GetUser"), before);
}

TEST_F(Stats1PaneTest, ReportAndShare) {
    // Set before the scene is entered, so that the whole test runs as a Facebook player.
    G().loginType = Account::Facebook;
    presentedWith(played());
    pane(3)->onRowTap();
    settle(900);
    ASSERT_TRUE(runtime.tap(pane(3)->reportG));
    settle(100);
    EXPECT_TRUE(runtime.findText("Report Challenge"));
    // The report has to be closed before the share button of the pane under it is tapped.
    ASSERT_TRUE(runtime.tapText("Close"));
    settle(300);

    ASSERT_TRUE(runtime.tap(pane(3)->shareG));
    settle(300);
    auto& social = *testing_support::testServices().social;
    ASSERT_FALSE(social.requests.empty());
    const auto& post = social.requests.back();
    EXPECT_EQ(post.path, "me/feed");
    // Gives an empty text for a missing key, so a lost parameter fails its comparison instead of
    // breaking the test.
    auto param = [&](const std::string& k) {
        for (const auto& [key, v] : post.params)
            if (key == k) return v;
        return std::string();
    };
    // Challenge 3's AllORNone is 2: the fourth caption is "None".
    EXPECT_EQ(param("description"), "Apple, Pear, Plum or None?");
    EXPECT_EQ(param("name"), "Check out this photo on Pictowits.");
    EXPECT_NE(param("actions").find("Play it on Pictowits!"), std::string::npos);
    EXPECT_TRUE(param("picture").starts_with(statics.base() + "/q/3.jpg?watermark=cl"));
}

TEST_F(Stats1PaneTest, ATapWhileAnotherRowTakesOverWaitsForIt) {
    presentedWith(played());
    pane(1)->onRowTap();
    settle(900);
    // Row 1 closes over 300 ms and row 2 opens 100 ms later; a tap between is too early.
    pane(2)->onRowTap();
    // 350 ms lies after the close at 300 and before the opening at 400, when no pane is up but row
    // 2 has already been chosen.
    runtime.advance(350);
    pane(3)->onRowTap();
    settle(1500);
    auto list = s1()->list;
    ASSERT_TRUE(list->DetailsRow);
    EXPECT_EQ(list->DetailsRow->pos, 2);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(pane(n)->arrow->yScale, n == 2 ? -1 : 1);
        // Row 3's tap was ignored, so its pane may not have been built; there is nothing to check
        // then.
        if (pane(n)->pane) {
            EXPECT_EQ(pane(n)->pane->isVisible, n == 2);
        }
    }
    // orgY holds the place at rest, and one pane of 45 is open. The cast needs the stored value to
    // be exactly a double, or it throws.
    EXPECT_DOUBLE_EQ(s1()->bottomG->y, std::any_cast<double>(s1()->bottomG->data["orgY"]) + 45);
    // Once it has opened, taps work again.
    pane(3)->onRowTap();
    settle(1500);
    EXPECT_EQ(list->DetailsRow->pos, 3);
    EXPECT_DOUBLE_EQ(pane(2)->arrow->yScale, 1);
    EXPECT_DOUBLE_EQ(pane(3)->arrow->yScale, -1);
}

TEST_F(Stats1PaneTest, APaneTallerThanItsHeightStillKeepsTheSumInSight) {
    // Without the names the pane stays 90 high, but the origin line pushes the contributor's
    // picture to 105: the rows under it move by that much, and so must the lower part.
    rec::Json r = contributed(false);
    r["Q1"]["Q"]["Image"]["ContributeName"] = "Archive";
    // The failing answer means no name arrives, so the pane keeps its first layout for the whole
    // test.
    service.on(Second + "GetUser", Reply::text("down", 500));
    presentedWith(r);
    // The third row's zoom is over.
    settle(500);
    auto s = s1();
    double row2 = s->list->row(2)->y;
    // The space between the bottom of the last row and the top of the sum. It is the same before
    // and after if both moved by one amount.
    auto gap = [&] {
        auto last = s->list->row(3)->contentBounds();
        return s->sumBG->contentBounds().y - (last.y + last.h);
    };
    // Measured after the wait above, since a row still zooming would have other bounds and spoil
    // the comparison.
    double restGap = gap();
    pane(1)->onRowTap();
    settle(1500);
    double moved = s->list->row(2)->y - row2;
    // The distance is taken from row 2 itself. Moving the lower part by the layout's height of 90
    // would fall short of it, and the rows would come too near the sum.
    EXPECT_GT(moved, 90);
    EXPECT_DOUBLE_EQ(s->bottomG->y, std::any_cast<double>(s->bottomG->data["orgY"]) + moved);
    EXPECT_DOUBLE_EQ(s->sumBG->y, std::any_cast<double>(s->sumBG->data["orgY"]) + moved);
    EXPECT_DOUBLE_EQ(gap(), restGap);
    // Closed again, all goes back to rest.
    pane(1)->onRowTap();
    settle(1500);
    EXPECT_DOUBLE_EQ(s->bottomG->y, std::any_cast<double>(s->bottomG->data["orgY"]));
}
