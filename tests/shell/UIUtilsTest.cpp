// The shared interface pieces: the balance header, the segmented control, the dialogs, the
// close and delete buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/Picture.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"
#include "tests/shell/ShellFixture.h"

using namespace platform;

namespace {

// Builds the interface pieces of UIUtils in a simulated runtime and checks their layout, pictures,
// texts and the way they handle touches. Most checks reach into a piece by child index, which
// starts at 1, so a change in the order of insertion breaks them even when the screen looks the
// same. Input goes through the runtime as taps and touches at content coordinates, on a screen of
// 320 by 568. Tests that ask whether a piece stops input lay a counting rectangle under it and
// expect the count to stand still.
class UIUtilsTest : public ShellTest {
  protected:
    // Something under the piece that counts what reaches it.
    std::shared_ptr<RectObject> beneath() {
        auto r = newRect(nullptr, 0, 0, 320, 568);
        r->name = "beneath";
        // The comma expression counts first and then returns true, so the rectangle also consumes
        // what it receives. One press may count more than once, as touch phases and the tap share
        // the counter; tests therefore compare with zero or with a saved value.
        r->tap = [this](TapEvent&) { return ++reachedBeneath, true; };
        r->touch = [this](TouchEvent&) { return ++reachedBeneath, true; };
        return r;
    }
    int reachedBeneath = 0;
};

// Walks the tree depth first in child order, so the front of the result is the first image met
// from the bottom of the group. Hidden images are included; callers check visibility themselves.
std::vector<std::shared_ptr<ImageObject>> imagesIn(const Group& g) {
    std::vector<std::shared_ptr<ImageObject>> out;
    for (auto& c : g.children()) {
        if (auto img = std::dynamic_pointer_cast<ImageObject>(c)) out.push_back(img);
        if (auto sub = std::dynamic_pointer_cast<Group>(c)) {
            auto more = imagesIn(*sub);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

// Compares exactly, without a tolerance, which suits the whole-number frames of the picture
// sheets.
bool sameRect(const Rect2& a, const Rect2& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Cuts off whatever directory precedes "Images/", so the checks hold wherever the resources lie. A
// path without that part makes substr throw, which fails the test.
std::string pictureFile(const ImageObject& img) {
    auto& path = img.picture()->path;
    return path.substr(path.find("Images/"));
}

}  // namespace

// ---------------------------------------------------------------- the balance header

TEST_F(UIUtilsTest, TheHeaderReadsThePlayerOnce) {
    // Each case pairs a player record with what the header must show for it. Absent records, users
    // and fields all fall back to level 0, 0 coins and an unlocked header.
    struct Case {
        const char* name;
        const char* record;  // null: no CurUser
        const char* level;
        const char* coins;
        double lock;
    };
    const Case cases[] = {
        {"no record", nullptr, "Brain Level: 0", "0", 0},
        {"no User", R"({"Games": []})", "Brain Level: 0", "0", 0},
        {"missing fields", R"({"User": {"FirstName": "Dana"}})", "Brain Level: 0", "0", 0},
        {"an open player", R"({"User": {"TotalLevel": 7, "Coins": 120, "Status": 1}})",
         "Brain Level: 7", "120", 0},
        {"a locked player", R"({"User": {"TotalLevel": 12, "Coins": 5, "Status": 2}})",
         "Brain Level: 12", "5", 1},
        {"1500 cells, not shortened", R"({"User": {"TotalLevel": 3, "Coins": 1500}})",
         "Brain Level: 3", "1500", 0},
    };
    initLayoutGlobals();  // fontfixH 3 on this iPhone
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the globals, so a case without a record has to put an empty CurUser in
        // place.
        if (c.record)
            logIn(c.record);
        else
            G().CurUser = UserDashboardData();
        auto h = UIUtils::getMyBalanceGroup();
        EXPECT_FALSE(h->parent()) << "not inserted anywhere";
        EXPECT_EQ(h->x, 199);
        EXPECT_EQ(h->y, 3);
        auto patch = std::static_pointer_cast<ImageObject>(h->child(1));
        EXPECT_EQ(pictureFile(*patch), "Images/Dashboard/header-patch.png");
        EXPECT_EQ(patch->width(), 119);
        EXPECT_EQ(patch->height(), 35);

        auto level = std::static_pointer_cast<Group>(h->child(2));
        auto levelText = std::static_pointer_cast<TextObject>(level->child(1));
        EXPECT_EQ(levelText->text(), c.level);
        EXPECT_EQ(levelText->font(), TextFont);
        EXPECT_EQ(levelText->fontSize(), 16);
        EXPECT_EQ(level->y, 0);
        // The level text varies in width, so its middle is checked against the middle of the
        // patch, 59.5, and not its left edge.
        EXPECT_NEAR(level->x + level->width() / 2, 119.0 / 2, 1e-9) << "centred on the header";

        auto icon = std::static_pointer_cast<ImageObject>(h->child(3));
        auto coins = std::static_pointer_cast<TextObject>(h->child(4));
        EXPECT_EQ(pictureFile(*icon), "Images/UserDetailsCoinsIco.png");
        EXPECT_EQ(coins->text(), c.coins);
        EXPECT_EQ(coins->fontSize(), 14);
        EXPECT_EQ(coins->fill, Color::rgba(255, 255, 255, 255));
        // Icon and coin count are centred together as a row of 18 plus the text width, then moved
        // left by 1. With a text 20 wide the icon stands at 59.5 - 19 - 1 = 39.5 and the text at
        // 61.5.
        EXPECT_NEAR(icon->x, 119.0 / 2 - (18 + coins->width()) / 2 - 1, 1e-9);
        EXPECT_NEAR(icon->y, level->height() + 3, 1e-9);
        EXPECT_EQ(coins->x, icon->x + 22);
        EXPECT_NEAR(coins->y + coins->height() / 2, icon->y + 6 + 2, 1e-9);

        ASSERT_TRUE(h->lockImg);
        EXPECT_EQ(h->child(5), h->lockImg);
        // Only Status 2 shows the lock; Status 1 and a missing Status leave it at alpha 0. The
        // image exists either way, so it can be faded in later.
        EXPECT_EQ(h->lockImg->alpha, c.lock);
        // Mapping the local bounds through the transform gives the lock's rectangle in the
        // header's coordinates, whatever its anchor or scale. Adding half of 24 and half of 36
        // then gives its centre, at x 100.
        Rect2 lock = h->lockImg->localTransform().mapRect(h->lockImg->localBounds());
        EXPECT_EQ(lock.w, 24);
        EXPECT_EQ(lock.h, 36);
        EXPECT_EQ(lock.x + 12, 100);
        EXPECT_NEAR(lock.y + 18, icon->y + 22, 1e-9);
    }
}

TEST_F(UIUtilsTest, AnOlderHeaderStaysAsItWasBuilt) {
    logIn(R"({"User": {"TotalLevel": 4, "Coins": 10}})");
    auto older = UIUtils::getMyBalanceGroup();
    // The header copies level and coins into its texts when it is built, so a later change of the
    // player shows only in a header built afterwards.
    G().CurUser.User().setCoins(99);
    auto newer = UIUtils::getMyBalanceGroup();
    EXPECT_EQ(std::static_pointer_cast<TextObject>(older->child(4))->text(), "10");
    EXPECT_EQ(std::static_pointer_cast<TextObject>(newer->child(4))->text(), "99");
}

TEST_F(UIUtilsTest, TheLockFadesIn200msAndTakesTheStripAlong) {
    for (bool withStrip : {false, true}) {
        SCOPED_TRACE(withStrip ? "with a strip" : "without a strip");
        logIn(R"({"User": {"Status": 2}})");
        auto strip = newGroup(nullptr);
        // The strip is optional: hideLock and showLock must also work while lockStripGroup is
        // empty. The strip is hidden at once, while the lock image fades.
        if (withStrip) G().lockStripGroup = strip;
        auto h = UIUtils::getMyBalanceGroup();
        runtime.rt().topLevel().insert(h);
        // The size is taken before the fade and compared as a difference, so entries left by other
        // pieces do not matter.
        const size_t recorded = tran::recorded().size();
        h->hideLock();
        EXPECT_EQ(tran::recorded().size(), recorded + 1) << "through the transition registry";
        EXPECT_FALSE(withStrip && strip->isVisible);
        // Halfway through the 200 the alpha only has to lie between 0.2 and 0.8, which leaves room
        // for the easing. The next 150 bring the clock to 250, past the end.
        runtime.advance(100);
        EXPECT_GT(h->lockImg->alpha, 0.2);
        EXPECT_LT(h->lockImg->alpha, 0.8);
        runtime.advance(150);
        EXPECT_EQ(h->lockImg->alpha, 0);
        h->showLock();
        EXPECT_TRUE(strip->isVisible);
        runtime.advance(250);
        EXPECT_EQ(h->lockImg->alpha, 1);
        // The global would otherwise keep the strip referenced after this pass.
        G().lockStripGroup.reset();
        strip->removeSelf();
        h->removeSelf();
    }
}

TEST_F(UIUtilsTest, ATapOnTheHeaderWalksTheHeaderTips) {
    G().debugModeLabel = nullptr;
    struct Call {
        EventPlaceType place;
        int index;
        GroupPtr parent;
    };
    std::vector<Call> calls;
    // Stands in for the app's event handler: it records the arguments and runs onDone immediately,
    // so the header is not left waiting between taps.
    G().handleEvents = [&](EventPlaceType place, int index, const GroupPtr& parent,
                           std::function<void()> onDone) {
        calls.push_back({place, index, parent});
        onDone();
    };
    logIn(R"({"User": {"Status": 2}})");  // the lock shows
    auto under = beneath();
    auto h = UIUtils::getMyBalanceGroup();
    runtime.rt().topLevel().insert(h);
    // The bounds are in content coordinates, which is what tapAt expects; the patch's own x and y
    // are relative to the header.
    Rect2 b = h->child(1)->contentBounds();

    // No settings tab yet: screenGroup passes on as it is, absent.
    runtime.tapAt(b.x + 10, b.y + 10);
    auto settingsGroup = newGroup(nullptr);
    G().screenGroup = settingsGroup;
    runtime.tapAt(b.x + b.w - 5, b.y + b.h - 5);
    // Moves 30 to the right between press and release. The header must swallow this without taking
    // it for a tap, so it adds no entry to calls.
    runtime.touchDown(b.x + 10, b.y + 10);
    runtime.touchMove(b.x + 40, b.y + 10);
    runtime.touchUp(b.x + 40, b.y + 10);
    Rect2 lock = h->lockImg->contentBounds();
    ASSERT_GT(lock.y + lock.h, b.y + b.h) << "the lock reaches below the patch";
    // Aims 3 above the lower edge of the lock, to show that a tap on the lock leads to the same
    // tips as one on the patch.
    runtime.tapAt(lock.x + lock.w / 2, lock.y + lock.h - 3);

    ASSERT_EQ(calls.size(), 3u) << "the drag is no tap; the lock is part of the header";
    EXPECT_EQ(calls[0].place, EventPlaceType::OnHeaderTip);
    // Fixes the number behind the enum value, so that reordering the enum does not go unnoticed.
    EXPECT_EQ(wire(calls[0].place), 6);
    EXPECT_EQ(calls[0].index, 1);
    EXPECT_EQ(calls[0].parent, nullptr);
    EXPECT_EQ(calls[1].parent, settingsGroup);
    EXPECT_EQ(reachedBeneath, 0) << "taps and touches stop at the header";
    under->removeSelf();
}

// ---------------------------------------------------------------- the segmented control

TEST_F(UIUtilsTest, TheSegmentedControlTakesTheSheetOfItsSize) {
    // Size is the width of one segment and also picks the sheet. Only the Big size takes the large
    // sheet; any other width, such as 130, uses the standard one at height 32.
    struct Case {
        double size;
        const char* sheet;
        double height;
    };
    const Case cases[] = {
        {UIUtils::SegmentedControlSize::Standard, "Images/inside-tabs-sheet.png", 32},
        {UIUtils::SegmentedControlSize::Big, "Images/inside-tabs-sheet_big.png", 38},
        {130, "Images/inside-tabs-sheet.png", 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Collects the presses. Starting with segment 2 selected must not report one, which is why
        // the list later holds the tap on "Photos" alone.
        std::vector<std::pair<std::string, int>> pressed;
        auto control = UIUtils::getSegmentedControl(20, 100, c.size, {"Photos", "Likes"}, 2,
                                                    [&](const std::string& label, int number) {
                                                        pressed.push_back({label, number});
                                                    });
        EXPECT_EQ(control->x, 20);
        EXPECT_EQ(control->y, 100);
        EXPECT_EQ(control->segmentNumber(), 2);
        EXPECT_EQ(control->segmentLabel(), "Likes");
        for (auto& label : control->segmentLabels())
            EXPECT_EQ(label->fill, Color::rgba(255, 255, 255, 255));
        auto images = imagesIn(*control);
        ASSERT_FALSE(images.empty());
        for (auto& img : images) {
            EXPECT_EQ(pictureFile(*img), c.sheet);
            EXPECT_EQ(img->height(), c.height);
        }
        // Frames by role: left 4 and selected 1, right 6 and selected 3, the divider 7.
        auto sheet = c.size == UIUtils::SegmentedControlSize::Big
                         ? UIUtils::getBigSegmentedControlSheet()
                         : UIUtils::getSegmentedControlSheet();
        ASSERT_EQ(sheet->frameCount(), 7);
        // Looks for a frame by its rectangle in the sheet. An image counts only when both it and
        // its parent are visible, since the images of the other state may be present but hidden.
        auto shows = [&](int frame) {
            for (auto& img : images)
                if (sameRect(img->frame(), sheet->frame(frame)) && img->isVisible &&
                    img->parent()->isVisible)
                    return true;
            return false;
        };
        EXPECT_TRUE(shows(4)) << "the left segment, not selected";
        EXPECT_TRUE(shows(3)) << "the right segment, selected";
        EXPECT_FALSE(shows(1));
        EXPECT_FALSE(shows(6));
        EXPECT_TRUE(shows(7));
        EXPECT_EQ(images.front()->width(), c.size);

        // Taps the middle of the first segment: with size 130 that is x 85, and y 110 lies within
        // the control's 100 to 132.
        runtime.tapAt(20 + c.size / 2, 110);
        EXPECT_EQ(pressed, (std::vector<std::pair<std::string, int>>{{"Photos", 1}}));
        EXPECT_EQ(control->segmentNumber(), 1);
        control->removeSelf();
    }
}

TEST_F(UIUtilsTest, TheSheetsHoldTheFramesOfTheTable) {
    auto s = UIUtils::getSegmentedControlSheet();
    auto b = UIUtils::getBigSegmentedControlSheet();
    // The frames run down the columns: 1 to 3 at the left, 4 to 6 in the middle, and 7 is the
    // divider, one unit wide. The segmented control picks its pictures by these numbers, so the
    // order matters as much as the rectangles.
    const Rect2 standard[] = {{0, 0, 122, 32},   {0, 33, 1, 32},   {0, 64, 122, 32},
                              {123, 0, 122, 32}, {123, 33, 1, 32}, {123, 64, 122, 32},
                              {248, 0, 1, 32}};
    const Rect2 big[] = {{1, 0, 147, 38},  {0, 39, 1, 38},     {1, 76, 147, 38}, {148, 0, 147, 38},
                         {148, 38, 1, 38}, {148, 76, 147, 38}, {296, 0, 1, 38}};
    // Frame numbers start at 1 while the arrays start at 0, hence the i - 1.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(sameRect(s->frame(i), standard[i - 1])) << i;
        EXPECT_TRUE(sameRect(b->frame(i), big[i - 1])) << i;
    }
}

// ---------------------------------------------------------------- the "Error" dialog

TEST_F(UIUtilsTest, NoErrorsShowNoDialog) {
    // An empty list must leave nothing behind, not even a veil, which would block the screen with
    // no button to remove it. Counting the top level's children shows that.
    auto before = runtime.rt().topLevel().numChildren();
    EXPECT_FALSE(UIUtils::getErrorsDialog({}));
    EXPECT_EQ(runtime.rt().topLevel().numChildren(), before);
}

TEST_F(UIUtilsTest, TheErrorDialogStacksItsRows) {
    const std::string longOne =
        "This message is long enough that it cannot stand on one line of the dialog at all";
    struct Case {
        const char* name;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"one message", {"Wrong password"}},
        {"three, one long", {"Wrong password", longOne, "Empty e-mail"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int dismissed = 0;
        bool goneWhenCalled = false;
        // A weak pointer lets the callback look at the dialog without keeping it alive. It is
        // filled in only after the dialog is built, which is early enough because the callback
        // waits for the dismiss button.
        std::weak_ptr<UIUtils::ErrorsDialog> weak;
        {
            auto d = UIUtils::getErrorsDialog(c.messages, [&] {
                ++dismissed;
                goneWhenCalled = weak.lock() && weak.lock()->isRemoved();
            });
            ASSERT_TRUE(d);
            weak = d;
            EXPECT_EQ(d->parent(), &runtime.rt().topLevel());
            auto veil = std::static_pointer_cast<RectObject>(d->child(1));
            EXPECT_EQ(veil->fill, Color::rgba(255, 255, 255, 214));
            EXPECT_EQ(veil->width(), 320);
            EXPECT_EQ(veil->height(), 568);
            ASSERT_TRUE(d->msgImg);
            EXPECT_EQ(pictureFile(*d->msgImg), "Images/Login/big-error-pop-up.png");

            auto rows = std::static_pointer_cast<Group>(runtime.findByName("errorRows"));
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->numChildren(), static_cast<int>(c.messages.size()));
            // The running sum of the heights gives the expected y of the next row, so rows must
            // touch whatever their number of lines.
            double y = 0;
            for (auto& row : rows->children()) {
                EXPECT_EQ(row->y, y) << "no gap";
                y += row->height();
                auto text =
                    std::static_pointer_cast<Group>(std::static_pointer_cast<Group>(row)->child(2));
                EXPECT_LE(text->width(), 214);
                EXPECT_EQ(text->x, 24);
                EXPECT_EQ(pictureFile(*std::static_pointer_cast<ImageObject>(
                              std::static_pointer_cast<Group>(row)->child(1))),
                          "Images/Login/red_x.png");
            }
            const double rowsHeight = y;
            // A factor of 1.5 tells a second line from small differences in height between rows.
            if (c.messages.size() == 3) {
                EXPECT_GT(rows->child(2)->height(), rows->child(1)->height() * 1.5)
                    << "the long one wraps";
            }

            // The picture moves up by half of the total as the rows grow, which keeps the dialog
            // centred around the same height. With rows 30 high the total is 182, the picture's y
            // is 240 - 91 = 149, and the box starts at 195 with a height of 126.
            const double total = rowsHeight + 56 + 40 + 56;
            EXPECT_EQ(d->msgImg->x, 160 - 134);
            EXPECT_NEAR(d->msgImg->y, 284 - 44 - total / 2, 1e-9);
            auto box = std::static_pointer_cast<RectObject>(runtime.findByName("errorBox"));
            EXPECT_EQ(box->x, d->msgImg->x + 2);
            EXPECT_EQ(box->y, d->msgImg->y + 46);
            EXPECT_EQ(box->width(), 266);
            EXPECT_NEAR(box->height(), rowsHeight + 96, 1e-9);
            auto title = runtime.findText("Error");
            ASSERT_TRUE(title);
            EXPECT_EQ(title->fill, Color::rgba(237, 0, 1, 255));
            EXPECT_EQ(title->y, d->msgImg->y + 10);
            EXPECT_EQ(rows->x, d->msgImg->x + 15);
            EXPECT_NEAR(rows->y, title->y + title->height() + 10, 1e-9);
            auto button = runtime.findByName("dismissButton");
            ASSERT_TRUE(button);
            EXPECT_NEAR(button->y, rows->y + rowsHeight + 10, 1e-9);
            // The button is 235 wide, so being centred on 160 puts its left edge at 42.5.
            EXPECT_EQ(button->x + 235.0 / 2, 160);
            EXPECT_TRUE(runtime.findText("Dismiss"));
        }
        auto under = beneath();
        // The rectangle is made after the dialog and would lie on top of it, so it is sent to the
        // back.
        under->toBack();
        // This point is on the veil, outside the box: the tap must neither pass through nor
        // dismiss the dialog.
        runtime.tapAt(10, 10);
        EXPECT_EQ(reachedBeneath, 0);
        EXPECT_EQ(dismissed, 0);
        ASSERT_TRUE(runtime.tapName("dismissButton"));
        EXPECT_EQ(dismissed, 1);
        EXPECT_EQ(reachedBeneath, 0) << "the release does not fall through as a tap";
        EXPECT_TRUE(goneWhenCalled) << "removed before the callback";
        // The removed dialog is released by the next frame, so expired() is checked only after it.
        runtime.frame();
        EXPECT_TRUE(weak.expired());
        under->removeSelf();
    }
}

TEST_F(UIUtilsTest, ErrorRowsWrapAtTheContentWidthLessTheMargins) {
    // The arguments are the message, the margin on each side and the row's y. With a margin of 50
    // the text may take 320 - 100 - 24 = 196, where 24 is the room for the picture at its left.
    auto row =
        UIUtils::getErrorRow("one two three four five six seven eight nine ten eleven", 50, 7);
    EXPECT_EQ(row->y, 7);
    auto text = std::static_pointer_cast<Group>(row->child(2));
    EXPECT_LE(text->width(), 320 - 100 - 24);
    // Each wrapped line is a child of the text group, so more than one child means that the
    // message did wrap.
    EXPECT_GT(text->numChildren(), 1);
}

// ---------------------------------------------------------------- the white message screen

TEST_F(UIUtilsTest, TheWhiteScreenShowsItsPictureAtHalfSize) {
    // An absent offset counts as 0. The picture's y is then 284 - 14 - 44 = 226, and with an
    // offset of 30 it is 256.
    struct Case {
        const char* name;
        bool withClose;
        std::optional<double> offset;
    };
    const Case cases[] = {
        {"without a close control", false, std::nullopt},
        {"with one, lowered by 30", true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        std::weak_ptr<UIUtils::WhiteBGMessageScreen> weak;
        {
            auto s = UIUtils::getWhiteBGMessageScreen("Images/Login/dissmis-btn.png", c.withClose,
                                                      c.offset, [&] { ++closed; });
            weak = s;
            ASSERT_TRUE(s->msgImg);
            EXPECT_EQ(s->msgImg->width(), 117.5);
            EXPECT_EQ(s->msgImg->height(), 28);
            EXPECT_EQ(s->msgImg->x, 160 - 117.5 / 2);
            EXPECT_EQ(s->msgImg->y, 284 - 14 - 44 + c.offset.value_or(0));
            auto control = runtime.findByName("closeControl");
            EXPECT_EQ(bool(control), c.withClose);
            if (control) {
                Rect2 b = control->contentBounds();
                // The control hangs on the picture, 10 in from its right edge and 10 below its
                // top, so it moves down with the offset.
                EXPECT_EQ(b.x + b.w, s->msgImg->x + 117.5 - 10);
                EXPECT_EQ(b.y, s->msgImg->y + 10);
                EXPECT_EQ(b.w, 30);
            }
        }
        auto under = beneath();
        under->toBack();
        runtime.tapAt(10, 10);
        EXPECT_EQ(reachedBeneath, 0);
        if (c.withClose) {
            ASSERT_TRUE(runtime.tapName("closeControl"));
            EXPECT_EQ(closed, 1);
            runtime.frame();
            EXPECT_TRUE(weak.expired());
        } else {
            // The test holds only a weak pointer here, so the screen lives on through the display
            // alone. Without a close control a tap does not remove it, and the test has to do so
            // itself before the next case.
            EXPECT_FALSE(weak.expired()) << "no way out of its own";
            Utils::removeObject(weak.lock());
        }
        under->removeSelf();
    }
}

// ---------------------------------------------------------------- buttons

TEST_F(UIUtilsTest, TheCloseButtonSitsAtTheTargetsTopRight) {
    auto target = newGroup(nullptr);
    newRect(target.get(), 0, 0, 200, 120);
    target->x = 40, target->y = 60;
    int closes = 0;
    UIUtils::addCloseButton(*target, [&] { ++closes; });
    // The control is fetched again through its target, because addCloseButton is called here
    // without using a result.
    auto control = UIUtils::closeBtnGroup(*target);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->parent(), target.get());
    EXPECT_EQ(control->x + 30, 40 + 200);
    EXPECT_EQ(control->y, 60);
    auto area = std::static_pointer_cast<RectObject>(control->child(1));
    // An alpha of 1 out of 255 is practically invisible but still counts as drawn, so the area
    // takes taps around the small picture.
    EXPECT_EQ(area->fill, Color::rgba(0, 0, 0, 1));
    auto x = std::static_pointer_cast<ImageObject>(control->child(2));
    EXPECT_EQ(pictureFile(*x), "Images/PopUp/x.png");
    EXPECT_EQ(x->x + x->width(), 26);
    EXPECT_EQ(x->y, 9.5);
    ASSERT_TRUE(runtime.tap(area));
    EXPECT_EQ(closes, 1);
}

TEST_F(UIUtilsTest, TheDeleteButtonStartsHidden) {
    auto row = newGroup(nullptr);
    newRect(row.get(), 0, 0, 304, 58);
    int taps = 0;
    auto b = UIUtils::addDeleteButton(*row, [&] { ++taps; });
    ASSERT_TRUE(b);
    EXPECT_EQ(UIUtils::delB(*row), b);
    EXPECT_EQ(b->parent(), row.get());
    // Leaves 5 between the button, 59 wide, and the right edge of the row: 304 - 59 - 5 = 240.
    EXPECT_EQ(b->x, 304 - 59 - 5);
    EXPECT_EQ(b->y, 3);
    EXPECT_EQ(b->alpha, 0);
    EXPECT_FALSE(b->isVisible);
    // Aims inside the hidden button. The row stands at the origin, so the button's own coordinates
    // serve as content coordinates here.
    runtime.tapAt(b->x + 30, b->y + 26);
    EXPECT_EQ(taps, 0);
    // Both properties are set because the button starts with both off; the tap counts once it is
    // shown.
    b->isVisible = true, b->alpha = 1;
    ASSERT_TRUE(runtime.tap(b));
    EXPECT_EQ(taps, 1);
}

TEST_F(UIUtilsTest, TheNumberBubbleShowsTheShortCountCentredOnIt) {
    // Large counts are cut and not rounded: 1234 gives 1K, and 2500000 gives 2M instead of 3M.
    const std::pair<double, const char*> cases[] = {
        {3, "3"}, {999, "999"}, {1234, "1K"}, {2500000, "2M"}};
    for (auto [count, shown] : cases) {
        auto bubble = UIUtils::getRectangleWithNumber(count);
        ASSERT_EQ(bubble->numChildren(), 2);
        auto pic = std::dynamic_pointer_cast<platform::ImageObject>(bubble->child(1));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->name, "Images/Dashboard/notificationBubble.png");
        EXPECT_EQ(pic->width(), 17);
        EXPECT_EQ(pic->height(), 16);
        EXPECT_EQ(pic->x, 0);
        auto text = std::dynamic_pointer_cast<platform::TextObject>(bubble->child(2));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), shown);
        EXPECT_EQ(text->font(), TextFont);
        EXPECT_EQ(text->fontSize(), 11);
        EXPECT_EQ(text->fill, platform::Color::rgba(255, 255, 255, 255));
        // Centred, one unit low on a device that is not Android.
        platform::Rect2 b = text->contentBounds();
        platform::Rect2 p = pic->contentBounds();
        // The middles are compared because the width of the text changes with the count. The
        // bubble is 17 by 16, so its middle is at 8.5 and 8, and the text sits 1 lower, at 9.
        EXPECT_DOUBLE_EQ(b.x + b.w / 2, p.x + 8.5) << shown;
        EXPECT_DOUBLE_EQ(b.y + b.h / 2, p.y + 9) << shown;
    }
}

TEST_F(UIUtilsTest, ADialogThatComesUpDuringAPressTakesItsTap) {
    // Holds functions rather than finished dialogs, since each must be opened only after the press
    // has begun.
    const std::pair<const char*, std::function<std::shared_ptr<Screen>()>> dialogs[] = {
        {"errors", [] { return UIUtils::getErrorsDialog({"Wrong password"}); }},
        {"white screen",
         [] { return UIUtils::getWhiteBGMessageScreen("Images/Login/dissmis-btn.png", true); }},
    };
    for (const auto& [name, open] : dialogs) {
        SCOPED_TRACE(name);
        auto under = beneath();
        runtime.touchDown(160, 540);
        auto dialog = open();
        // The press itself reached the rectangle and was counted, so the count is saved after the
        // dialog opens and only the release is measured.
        const int before = reachedBeneath;
        runtime.touchUp(160, 540);
        EXPECT_EQ(reachedBeneath, before) << "what lay beneath heard the release or its tap";
        dialog->removeSelf();
        under->removeSelf();
    }
}
