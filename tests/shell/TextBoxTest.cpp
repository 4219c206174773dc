/*
 * Drives a text box, a label that gives way to a native text field while the user types, with
 * simulated taps, keys, loss of focus and clock steps. A touch on the label runs the caller's
 * callback, which may call Show; the field then takes the keyboard and the label is hidden. When
 * the focus goes, the label returns with the typed text or the placeholder, and the field is
 * removed 100 ms later. The fixture records what the callbacks receive, since the number and order
 * of calls matter here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/kit/Sounds.h"
#include "shell/kit/TextBox.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestServices.h"

using namespace platform;
using Utils::TextBox;
using Utils::TextBoxLabelEvent;
using Utils::TextBoxOptions;

namespace {

const std::string kClick = "Sound/new/Play_Standard_Click.mp3";
const std::string kPlaceholder = "Say something to Dana";

class TextBoxTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().settings->set(SettingKeys::Volume, BoxValue(true));
        Sounds::load();
    }
    void TearDown() override {
        // The box is released before the base tears down, so its label and field go while the
        // fixture is still set up.
        box.reset();
        ShellTest::TearDown();
        Sounds::load();
    }
    // The chat's message bar: black text, the label's touch opens the field.
    void build(int grey = 0) {
        TextBoxOptions o;
        o.placeholder = kPlaceholder;
        o.size = 16;
        o.x = 30, o.y = 400, o.width = 250, o.height = 30;
        o.grey = grey;
        o.field = "0";
        // Recorded as phase|text. At began the text is what the label showed, such as the
        // placeholder; in later phases it is what the field holds.
        o.onInput = [this](const TextInputEvent& e, const std::string& before) {
            inputs.push_back(std::string(textInputPhaseName(e.phase)) + "|" + before);
        };
        // Opens the field on the touch event only. The tap that can follow must not call Show
        // again, because each Show makes another field.
        o.onLabelTap = [this](TextBox& b, const TextBoxLabelEvent& e) {
            labelEvents.push_back(e);
            if (showOnTouch && std::holds_alternative<TouchEvent>(e)) b.Show(showAt);
        };
        o.onDone = [this](TextBox& b) {
            ++done;
            doneLabels.push_back(b.label->text());
        };
        box = Utils::newTextBox(o);
    }
    TextFieldPtr focused() { return runtime.nativeUI().keyboardFocus(); }
    // Counts fields with or without the focus, so it tells a removed field from one that merely
    // lost the keyboard.
    size_t liveFields() const { return runtime.findAllByName("textField").size(); }
    std::vector<std::string> plays() { return testing_support::testServices().audio->plays; }

    std::shared_ptr<TextBox> box;
    std::vector<std::string> inputs;
    std::vector<TextBoxLabelEvent> labelEvents;
    std::vector<std::string> doneLabels;
    int done = 0;
    bool showOnTouch = true;
    // When empty, Show places the field at the label's own y.
    std::optional<double> showAt;
};

TEST_F(TextBoxTest, TheLabelShowsThePlaceholderInItsArea) {
    build(0);
    auto& l = *box->label;
    EXPECT_EQ(l.text(), kPlaceholder);
    EXPECT_EQ(l.font(), fonts::systemFontBold);
    EXPECT_EQ(l.fontSize(), 16);
    EXPECT_EQ(l.wrapWidth(), 250);
    EXPECT_EQ(l.fill, Color::rgba(0, 0, 0, 255));
    Point at = l.localToContent(0, 0);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 400);
    auto* area = l.parent();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->clips);
    EXPECT_EQ(area->clipW, 250);
    EXPECT_EQ(area->clipH, 30);
    EXPECT_EQ(box->txtBoxWidth, 250);
    EXPECT_FALSE(box->txtBox);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(TextBoxTest, ShowOpensTheFieldOverTheLabel) {
    // The expected top is y + 5 minus half the height: 400 + 5 - 15 = 390, or 250 + 5 - 15 = 240
    // when Show is given a y. The placeholder doesn't enter the field as text, while typed text
    // does.
    struct Case {
        const char* what;
        std::string before;  // what the label shows; "" keeps the placeholder
        std::optional<double> y;
        std::string fieldText;
        double top;
    } cases[] = {
        {"over the placeholder, at the label", "", std::nullopt, "", 400 + 5 - 15},
        {"over typed text", "see you", std::nullopt, "see you", 400 + 5 - 15},
        {"at a given y", "", 250, "", 250 + 5 - 15},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(0);
        if (!c.before.empty()) box->setText(c.before);
        showAt = c.y;
        ASSERT_TRUE(runtime.tap(box->label));
        auto f = focused();
        ASSERT_TRUE(f);
        EXPECT_EQ(box->txtBox, f);
        EXPECT_EQ(f->text(), c.fieldText);
        EXPECT_EQ(f->x(), 30);
        EXPECT_EQ(f->y(), c.top);
        EXPECT_EQ(f->width(), 250);
        EXPECT_EQ(f->height(), 30);
        EXPECT_EQ(f->fontSize(), 16);
        EXPECT_FALSE(f->hasBackground());
        EXPECT_EQ(f->textColor(), Color::rgba(0, 0, 0, 255));
        EXPECT_FALSE(box->label->isVisible);
        runtime.nativeUI().takeFocusAway();
        // Covers the 100 ms the field stays after losing the focus, so the next case starts
        // without an old one.
        runtime.advance(150);
        box->removeSelf();
    }
}

TEST_F(TextBoxTest, AQuickTapReachesTheLabelCallbackTwiceWithAClickEach) {
    // Opening the field at the touch's end would hide the label, and the tap would then not reach
    // it.
    showOnTouch = false;
    build();
    ASSERT_TRUE(runtime.tap(box->label));
    ASSERT_EQ(labelEvents.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<TouchEvent>(labelEvents[0]));
    EXPECT_EQ(std::get<TouchEvent>(labelEvents[0]).phase, Phase::Ended);
    EXPECT_TRUE(std::holds_alternative<TapEvent>(labelEvents[1]));
    EXPECT_EQ(plays(), (std::vector<std::string>{kClick, kClick}));
}

TEST_F(TextBoxTest, WithoutALabelCallbackTheLabelMakesNoSound) {
    TextBoxOptions o;
    o.placeholder = kPlaceholder;
    o.x = 30, o.y = 400, o.width = 250, o.height = 30;
    box = Utils::newTextBox(o);
    ASSERT_TRUE(runtime.tap(box->label));
    EXPECT_TRUE(plays().empty());
    EXPECT_FALSE(focused());
}

TEST_F(TextBoxTest, TheLabelClaimsNothing) {
    // Made before the box so that it lies beneath it; its span from y 380 to 460 covers the label
    // at 400.
    auto under = newRect(&runtime.rt().topLevel(), 0, 380, 320, 80);
    int touches = 0, taps = 0;
    under->touch = [&](TouchEvent&) { return ++touches, true; };
    under->tap = [&](TapEvent&) { return ++taps, true; };
    showOnTouch = false;
    build();
    ASSERT_TRUE(runtime.tap(box->label));
    EXPECT_EQ(touches, 2);  // began and ended
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(labelEvents.size(), 2u);
}

TEST_F(TextBoxTest, AnEmptyEndBringsThePlaceholderBack) {
    build(120);
    ASSERT_TRUE(runtime.tap(box->label));
    runtime.nativeUI().takeFocusAway();
    EXPECT_TRUE(box->label->isVisible);
    EXPECT_EQ(box->label->text(), kPlaceholder);
    // In the box's own grey, as it first showed.
    EXPECT_EQ(box->label->fill, Color::rgba(120, 120, 120, 255));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(inputs, (std::vector<std::string>{"began|" + kPlaceholder, "ended|"}));
    // The field stays 100 ms, then goes; the box then reads no text from it.
    runtime.advance(90);
    EXPECT_EQ(box->txtBox->text(), "");
    runtime.advance(20);
    // txtBox still points at the removed field, whose text now reads as absent rather than as
    // empty.
    EXPECT_FALSE(box->txtBox->text());
    EXPECT_EQ(liveFields(), 0u);
}

TEST_F(TextBoxTest, ReturnCallsTheDoneCallbackTwiceAndKeepsTheText) {
    build(0);
    ASSERT_TRUE(runtime.tap(box->label));
    runtime.nativeUI().typeText("hi");
    runtime.nativeUI().pressReturn();
    EXPECT_EQ(done, 2);
    // The first call comes with the loss of focus, before the label has taken the text; the second
    // comes with the submission. A callback that reads the label in the first call gets the old
    // text, here the placeholder.
    EXPECT_EQ(doneLabels, (std::vector<std::string>{kPlaceholder, "hi"}));
    EXPECT_EQ(box->label->text(), "hi");
    EXPECT_TRUE(box->label->isVisible);
    EXPECT_EQ(box->label->fill, Color::rgba(0, 0, 0, 255));
    EXPECT_FALSE(focused());
    // The field holds a key's text when its event arrives. The loss of focus comes inside
    // Return's handling, so its input call comes first.
    EXPECT_EQ(inputs, (std::vector<std::string>{"began|" + kPlaceholder, "editing|h", "editing|hi",
                                                "ended|hi", "submitted|hi"}));
    runtime.advance(110);
    EXPECT_FALSE(box->txtBox->text());
}

TEST_F(TextBoxTest, ADisabledBoxIgnoresTouchesButTakesText) {
    build();
    box->disableTextBox();
    ASSERT_TRUE(runtime.tap(box->label));
    EXPECT_TRUE(labelEvents.empty());
    EXPECT_TRUE(plays().empty());
    EXPECT_FALSE(focused());
    box->setText("Blocked");
    EXPECT_EQ(box->label->text(), "Blocked");
    box->enableTextBox();
    ASSERT_TRUE(runtime.tap(box->label));
    EXPECT_EQ(labelEvents.size(), 1u);  // the touch's end opened the field: the label is hidden
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->text(), "Blocked");
}

TEST_F(TextBoxTest, SetTextReachesTheOpenField) {
    build();
    ASSERT_TRUE(runtime.tap(box->label));
    runtime.nativeUI().typeText("draft");
    // Unlike an end of editing with an empty field, setText("") leaves the label blank and doesn't
    // bring the placeholder back.
    box->setText("");
    EXPECT_EQ(box->label->text(), "");
    EXPECT_EQ(box->txtBox->text(), "");
}

TEST_F(TextBoxTest, ARemovedBoxLeavesItsFieldUntilTheFocusGoes) {
    build();
    ASSERT_TRUE(runtime.tap(box->label));
    // removeSelf alone doesn't close the open field, which is still there 200 ms later. The loss
    // of focus is what starts its removal.
    box->removeSelf();
    runtime.advance(200);
    EXPECT_EQ(liveFields(), 1u);
    runtime.nativeUI().takeFocusAway();
    runtime.advance(110);
    EXPECT_EQ(liveFields(), 0u);
    // Freed with a field open, the box takes the field with it.
    build();
    ASSERT_TRUE(runtime.tap(box->label));
    EXPECT_EQ(liveFields(), 1u);
    box->removeSelf();
    box.reset();
    runtime.advance(100);
    EXPECT_EQ(liveFields(), 0u);
}

// Runs outside the fixture because it needs a runtime with an Android device. The height is 2 x 30
// = 60, x is 30 - 8 = 22, and the centre lies at 400 + 10 = 410, so the top is 380.
TEST(TextBoxAndroid, TheFieldIsTwiceAsHighFurtherLeftAndLower) {
    testing_support::TestRuntimeOptions o;
    o.device.platformName = "Android";
    o.device.model = "Nexus";
    testing_support::TestRuntime runtime(o);
    TextBoxOptions opts;
    opts.placeholder = kPlaceholder;
    opts.x = 30, opts.y = 400, opts.width = 250, opts.height = 30;
    auto box = Utils::newTextBox(opts);
    box->Show();
    auto f = runtime.nativeUI().keyboardFocus();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->height(), 60);
    EXPECT_EQ(f->x(), 22);
    EXPECT_EQ(f->y() + f->height() / 2, 410);
    // The earlier field isn't closed by this call. txtBox follows the newer one, centred at 300 +
    // 10.
    box->Show(300);
    EXPECT_EQ(runtime.findAllByName("textField").size(), 2u);  // a second Show, a second field
    EXPECT_EQ(box->txtBox->y() + 30, 310);
}

}  // namespace
