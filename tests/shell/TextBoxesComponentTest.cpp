/*
 * Exercises a form of several text boxes that has at most one native text field open: each box is
 * drawn as a label, and the field is laid over the box that was tapped. Opening another box,
 * Return or stopCommenting commits the field's text to the label, and getValues reads what the
 * labels hold, not the open field. A loss of focus commits nothing until a check 600 ms later
 * finds no keyboard. The static flag isEditing is shared by all forms, so the fixture clears it
 * around each test. Box numbers start at 1, the vectors of labels at 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Bridges.h"
#include "platform/testing/RecordingBridges.h"
#include "platform/widget/ScrollView.h"
#include "shell/kit/TextBoxesComponent.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestServices.h"

using namespace platform;

namespace {

// The circle takes three bytes in UTF-8, so n counts characters and not bytes.
std::string dots(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\u25CF";
    return s;
}

// Every box is 41 high, so boxes placed 60 apart leave a gap of 19 between them.
TextBoxRecord box(double y, const std::string& hint, double width = 263) {
    TextBoxRecord r;
    r.x = 0;
    r.y = y;
    r.width = width;
    r.height = 41;
    r.hint = hint;
    return r;
}

class TextBoxesTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Some tests compare the exact console lines that the component writes in this mode.
        G().DEBUG_MODE = DebugMode::Log;
        TextBoxesComponent::isEditing = false;
        // The keyboard facts come from the native UI unless a case installs the bridge.
        setImageHandler(nullptr);
        widget::ScrollViewOptions o;
        o.left = 0, o.top = 60, o.width = 320, o.height = 300;
        view = widget::newScrollView(&runtime.rt().topLevel(), o);
        newRect(view.get(), 0, 0, 320, 1200)->isVisible = false;  // room to scroll
    }
    void TearDown() override {
        // The form goes first, because freeing it clears the flag only if it has the keyboard.
        // Setting the flag by hand afterwards keeps a test from starting with editing still on.
        form.reset();
        TextBoxesComponent::isEditing = false;
        ShellTest::TearDown();
    }

    // The sign-up style form: e-mail, password, a name that starts as its hint, a last name.
    void build(TextBoxesParams params = {}) {
        // The old form's group leaves the scroll view before a new one is made, so taps and bounds
        // concern one set of boxes only.
        if (form && form->textBoxesGroup) form->textBoxesGroup->removeSelf();
        boxes = std::make_shared<TextBoxRecords>();
        boxes->push_back(box(0, "Email address"));
        boxes->back().InputType = TextFieldInputType::Email;
        boxes->push_back(box(60, "Password"));
        boxes->back().IsPassword = true;
        boxes->push_back(box(120, "Dana", 177));
        boxes->back().editableText = "Dana";
        boxes->push_back(box(180, "Last Name", 177));
        // Six more boxes, at y 240 to 540, make ten in all and carry the form well below the 300
        // units the scroll view shows.
        for (int i = 0; i < 6; ++i) boxes->push_back(box(240 + 60.0 * i, "Extra", 177));
        // Zero counts as not given, so a zero offset can't be asked for here. Top becomes the
        // group's x and Left its y, so by default the group stands at x 20, y 10.
        params.Top = params.Top == 0 ? 20 : params.Top;
        params.Left = params.Left == 0 ? 10 : params.Left;
        form = TextBoxesComponent::New(boxes, params);
        ASSERT_TRUE(form);
        form->addTo(view);
    }
    void tapBox(int n) {
        // n counts from 1. child(1) of a label group is the box's rectangle, which is also used
        // below to get the box's bounds.
        ASSERT_TRUE(runtime.tap(form->labelGroups[static_cast<size_t>(n - 1)]->child(1)));
    }
    std::vector<std::string> shown(size_t count = 4) const {
        std::vector<std::string> out;
        for (size_t i = 0; i < count; ++i) out.push_back(form->labels[i]->text());
        return out;
    }
    std::vector<std::string> values(size_t count = 4) const {
        auto v = form->getValues();
        // Keeps the first boxes only, so that the six Extra ones need not be listed in every
        // expectation.
        v.resize(count);
        return v;
    }
    std::optional<int> openBox() const {
        // currentTextBoxNum keeps its last value after editing ends, so the pointer and not the
        // number tells whether a box is open.
        if (!form->currentTextBox) return std::nullopt;
        return form->currentTextBoxNum;
    }
    size_t liveFields() const { return runtime.findAllByName("textField").size(); }
    RecordingNativeUI& ui() { return runtime.nativeUI(); }

    widget::ScrollViewPtr view;
    std::shared_ptr<TextBoxRecords> boxes;
    std::shared_ptr<TextBoxesComponent> form;
};

// ---------------------------------------------------------------- the states of a form

TEST_F(TextBoxesTest, AFormGoesThroughItsStates) {
    // All steps act on this one form. Each starts from what the step before it left, so their
    // order can't be changed. While a box is open its value reads empty, because the text is still
    // in the field and has not reached the label.
    build();
    auto image = std::make_shared<RecordingImageHandler>();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> values, shown;
        bool editing;
        std::optional<int> open;
    };
    // The mask left by a commit has one dot for each character typed, five for "pass1".
    const std::string mask5 = dots(5);
    // An open box shows its hint while the field is empty and a blank label once the field holds
    // text. A password box with a stored value shows its old mask over the empty field instead;
    // ending it without typing drops that value and brings the hint back.
    std::vector<Step> steps = {
        {"open and type",
         [&] { tapBox(1), ui().typeText("a@b.co"); },
         {"", "", "Dana", ""},
         {"", "Password", "Dana", "Last Name"},
         true,
         1},
        {"tap box 2: box 1 committed",
         [&] { tapBox(2); },
         {"a@b.co", "", "Dana", ""},
         {"a@b.co", "Password", "Dana", "Last Name"},
         true,
         2},
        {"Return: no next box",
         [&] { ui().typeText("pass1"), ui().pressReturn(); },
         {"a@b.co", "pass1", "Dana", ""},
         {"a@b.co", mask5, "Dana", "Last Name"},
         false,
         std::nullopt},
        {"a password box reopens empty over its mask",
         [&] { tapBox(2); },
         {"a@b.co", "", "Dana", ""},
         {"a@b.co", mask5, "Dana", "Last Name"},
         true,
         2},
        {"ended empty: the hint is back",
         [&] { ui().pressReturn(); },
         {"a@b.co", "", "Dana", ""},
         {"a@b.co", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"a box emptied while open",
         [&] {
             tapBox(1);
             for (int i = 0; i < 6; ++i) ui().deleteBackward();
         },
         {"", "", "Dana", ""},
         {"Email address", "Password", "Dana", "Last Name"},
         true,
         1},
        {"committed empty",
         [&] { ui().pressReturn(); },
         {"", "", "Dana", ""},
         {"Email address", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"an editableText box starts with its value",
         [&] { tapBox(3); },
         {"", "", "", ""},
         {"Email address", "Password", "", "Last Name"},
         true,
         3},
        {"emptied, it reads its start value",
         [&] {
             // Box 3 has "Dana" both as its hint and as its editableText. Emptied, it reads "Dana"
             // again, whereas box 4, which has no editableText, reads empty when its own hint is
             // typed into it.
             for (int i = 0; i < 4; ++i) ui().deleteBackward();
             ui().pressReturn();
         },
         {"", "", "Dana", ""},
         {"Email address", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"typing the hint reads as empty",
         [&] { tapBox(4), ui().typeText("Last Name"), ui().pressReturn(); },
         {"", "", "Dana", ""},
         {"Email address", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"stopCommenting(true) keeps the flag",
         [&] { tapBox(1), ui().typeText("x"), form->stopCommenting(true); },
         {"x", "", "Dana", ""},
         {"x", "Password", "Dana", "Last Name"},
         true,
         std::nullopt},
        {"stopCommenting(false) clears it",
         [&] { tapBox(1), form->stopCommenting(false); },
         {"x", "", "Dana", ""},
         {"x", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"the keyboard went away: nothing for 599 ms",
         [&] {
             // A check still pending from an earlier step could otherwise run inside this one and
             // end the editing too soon. The field opens with the committed "x", so typing y makes
             // "xy", and 540 ms stays short of the check.
             runtime.advance(700);  // the checks of earlier steps have run
             tapBox(1), ui().typeText("y"), ui().takeFocusAway(), runtime.advance(540);
         },
         {"", "", "Dana", ""},
         {"", "Password", "Dana", "Last Name"},
         true,
         1},
        {"then editing ends (no bridge)",
         [&] { runtime.advance(100); },
         {"xy", "", "Dana", ""},
         {"xy", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
        {"with the bridge showing a keyboard nothing happens",
         [&] {
             // Once installed, the bridge decides: the field has lost the focus, but a keyboard
             // reported as shown keeps the box open when the check runs.
             setImageHandler(image);
             image->keyboardShown = true;
             tapBox(1), ui().takeFocusAway(), runtime.advance(700);
         },
         {"", "", "Dana", ""},
         {"", "Password", "Dana", "Last Name"},
         true,
         1},
        {"the bridge's keyboard gone: editing ends",
         [&] {
             // Box 1 is still open without the focus. Tapping it again and taking the focus away
             // starts a fresh check, which now finds the keyboard gone.
             image->keyboardShown = false;
             tapBox(1), ui().takeFocusAway(), runtime.advance(700);
         },
         {"xy", "", "Dana", ""},
         {"xy", "Password", "Dana", "Last Name"},
         false,
         std::nullopt},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(values(), s.values);
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(TextBoxesComponent::isEditing, s.editing);
        EXPECT_EQ(openBox(), s.open);
        // A field goes together with the end of its editing, and a switch of boxes must not leave
        // the previous one behind.
        EXPECT_EQ(liveFields(), s.open ? 1u : 0u);
    }
}

TEST_F(TextBoxesTest, LabelsCarryTheirValueAndColours) {
    TextBoxesParams p;
    p.HintColor = {150, 150, 150, 255};
    p.TextColor = {0, 0, 0, 255};
    build(p);
    auto& label = *form->labels[0];
    // effectiveText is kept apart from the text on display. It holds the hint at first, goes empty
    // when the box opens, and for a password holds the real characters behind the dots.
    EXPECT_EQ(label.effectiveText, "Email address");
    EXPECT_EQ(label.effectiveWidth, 263);  // the widest box, for the narrow ones too
    EXPECT_EQ(form->labels[2]->effectiveWidth, 263);
    EXPECT_EQ(label.font, TextFont);
    EXPECT_EQ(label.fontSize, 18);
    EXPECT_EQ(label.fill, Color::rgba(150, 150, 150, 255));
    EXPECT_EQ(label.x, 5);
    // The label is centred on its box: half of the height 41 is 20.5.
    EXPECT_NEAR(label.contentBounds().y + label.contentBounds().h / 2,
                form->labelGroups[0]->localToContent(0, 20.5).y, 0.01);

    tapBox(1);
    EXPECT_EQ(label.effectiveText, "");
    ui().typeText("me@x.io");
    // Copies the open field's text into the label's value without ending the editing, so getValues
    // can be used while the user is still typing.
    form->UpdateValues();
    EXPECT_EQ(label.effectiveText, "me@x.io");
    EXPECT_EQ(form->getValues()[0], "me@x.io");
    ui().pressReturn();
    EXPECT_EQ(label.fill, Color::rgba(0, 0, 0, 255));

    tapBox(2);
    ui().typeText("abc");
    ui().pressReturn();
    EXPECT_EQ(form->labels[1]->passText, "abc");
    EXPECT_EQ(form->labels[1]->effectiveText, "abc");
}

// The field is placed in screen units, so its y includes the scroll view's top: 60 + 10 + 0 = 70
// for box 1 and 60 + 10 + 60 = 130 for box 2.
TEST_F(TextBoxesTest, TheFieldLiesOverItsBox) {
    TextBoxesParams p;
    p.TextColor = {255, 255, 255, 255};
    build(p);
    tapBox(1);
    auto f = ui().keyboardFocus();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->x(), 20);  // the group's x + the box's x + the scroll view's screen x
    EXPECT_EQ(f->y(), 70);  // the box group's screen y
    EXPECT_EQ(f->width(), 263);
    EXPECT_EQ(f->height(), 41);
    EXPECT_FALSE(f->hasBackground());
    EXPECT_EQ(f->textColor(), Color::rgba(255, 255, 255, 255));
    EXPECT_EQ(f->inputType(), KeyboardType::Email);
    EXPECT_FALSE(f->isSecure());
    // Keyboard type and secure entry belong to the box, so nothing of the e-mail box may carry
    // over to the password box.
    tapBox(2);
    f = ui().keyboardFocus();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isSecure());
    EXPECT_EQ(f->inputType(), KeyboardType::Default);
    EXPECT_EQ(f->y(), 130);
}

TEST_F(TextBoxesTest, InputTypesNameTheKeyboards) {
    struct Case {
        TextFieldInputType t;
        const char* name;
        KeyboardType k;
    } cases[] = {
        {TextFieldInputType::Default, "default", KeyboardType::Default},
        {TextFieldInputType::Number, "number", KeyboardType::Number},
        {TextFieldInputType::Decmal, "decimal", KeyboardType::Decimal},
        {TextFieldInputType::Phone, "phone", KeyboardType::Phone},
        {TextFieldInputType::Url, "url", KeyboardType::Url},
        {TextFieldInputType::Email, "email", KeyboardType::Email},
    };
    // The name is a string of its own and not the enumerator's spelling: Decmal gives "decimal".
    for (auto& c : cases) {
        EXPECT_STREQ(textFieldInputTypeName(c.t), c.name);
        EXPECT_EQ(keyboardTypeOf(c.t), c.k);
    }
}

TEST_F(TextBoxesTest, EveryEventReachesTheBoxAfterTheComponent) {
    build();
    // The callback below is put into the caller's record after the form was built. It still takes
    // effect because the form keeps that same list and not a copy.
    std::vector<std::string> seen;
    (*boxes)[0].onTextChange = [&](const TextInputEvent& e) {
        // The component has handled the event already.
        seen.push_back(std::string(textInputPhaseName(e.phase)) + ":" + e.text + ":" +
                       form->labels[0]->text());
    };
    tapBox(1);
    ui().typeText("ab");
    // At ended the label is still blank, since losing the focus commits nothing by itself; by
    // submitted it holds "ab". The event's own text is filled in for editing only.
    ui().pressReturn();
    // The Return takes the keyboard away, whose loss arrives before Return's own turn.
    EXPECT_EQ(seen, (std::vector<std::string>{"began::Email address", "editing:a:", "editing:ab:",
                                              "ended::", "submitted::ab"}));
}

TEST_F(TextBoxesTest, ATouchEndOnABoxClearsTheFlagAndATapSwitches) {
    build();
    tapBox(1);
    ui().typeText("a");
    auto field1 = ui().keyboardFocus();
    Rect2 b = form->labelGroups[1]->child(1)->contentBounds();
    runtime.touchDown(b.x + 10, b.y + 10);
    EXPECT_TRUE(TextBoxesComponent::isEditing);
    // A sideways move of more than 5 units runs the step; the open field stays.
    runtime.touchMove(b.x + 17, b.y + 10);
    EXPECT_FALSE(TextBoxesComponent::isEditing);
    // The focus is gone, but the field of box 1 stays, with its text not yet committed. Opening
    // box 2 is what commits the "a" and removes the field.
    EXPECT_FALSE(ui().keyboardFocus());
    EXPECT_FALSE(field1->isRemoved());
    runtime.touchUp(b.x + 17, b.y + 10);  // within the tap slop: the tap opens box 2
    EXPECT_TRUE(TextBoxesComponent::isEditing);
    EXPECT_TRUE(field1->isRemoved());
    EXPECT_EQ(openBox(), 2);
    EXPECT_EQ(values()[0], "a");
}

TEST_F(TextBoxesTest, AVerticalDragOnABoxScrollsTheForm) {
    build();
    Rect2 b = form->labelGroups[1]->child(1)->contentBounds();
    // Moves 70 units up in ten steps. A box has to pass a vertical drag on to the scroll view and
    // not take it for a tap, or a form covered with boxes could hardly be scrolled.
    runtime.drag(b.x + 10, b.y + 10, b.x + 10, b.y - 60, 300, 10);
    EXPECT_LT(view->getContentPosition().y, -30);
    EXPECT_FALSE(form->currentTextBox);
    // Also from the group's own backdrop between the boxes.
    view->scrollToTop(0);
    // y 50 falls between the first box, which ends at 41, and the second, which starts at 60.
    Point gap = form->textBoxesGroup->localToContent(10, 50);
    runtime.drag(gap.x, gap.y, gap.x, gap.y - 60, 300, 10);
    EXPECT_LT(view->getContentPosition().y, -30);
}

// ---------------------------------------------------------------- masking

TEST_F(TextBoxesTest, ChangeIsSecureSwitchesTheMask) {
    // ChangeIsSecure masks with twelve dots whatever the length, so the dots don't tell that
    // "secret" has six characters. In the second case they stand over a box without text, whose
    // value must still read empty.
    struct Case {
        const char* what;
        std::string typed;  // into the password box first; "" leaves it empty
        std::vector<bool> switches;
        std::string shown, value;
        bool isPassword;
    } cases[] = {
        {"no text, not secure: the hint stays", "", {false}, "Password", "", false},
        {"no text, secure: twelve dots over the hint", "", {true}, dots(12), "", true},
        {"text shown", "secret", {false}, "secret", "secret", false},
        {"text masked again with twelve dots", "secret", {false, true}, dots(12), "secret", true},
        {"masked when already masked", "secret", {true}, dots(12), "secret", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        if (!c.typed.empty()) {
            tapBox(2);
            ui().typeText(c.typed);
            ui().pressReturn();
        }
        for (bool s : c.switches) form->ChangeIsSecure(2, s);
        EXPECT_EQ(form->labels[1]->text(), c.shown);
        EXPECT_EQ(form->getValues()[1], c.value);
        EXPECT_EQ((*boxes)[1].IsPassword, c.isPassword);  // written into the caller's record
        EXPECT_EQ(form->labels[1]->x, 5);
    }
}

TEST_F(TextBoxesTest, ChangeIsSecureEndsEditingFirst) {
    build();
    tapBox(2);
    ui().typeText("pw");
    // The open field has to be committed before the switch. Otherwise "pw" would still be in the
    // field and the label would have no text to show unmasked.
    form->ChangeIsSecure(2, false);
    EXPECT_FALSE(form->currentTextBox);
    EXPECT_FALSE(TextBoxesComponent::isEditing);
    EXPECT_EQ(form->labels[1]->text(), "pw");
    form->ChangeIsSecure(9, true);  // no such box
    form->ChangeIsSecure(0, true);
    EXPECT_EQ(form->labels[1]->text(), "pw");
}

// ---------------------------------------------------------------- limits

TEST_F(TextBoxesTest, ALimitCutsOnWholeCharacters) {
    // The limit of 27 and the counter both count UTF-8 bytes. After 25 letters a two-byte letter
    // just fits: 25 + 2 = 27. After 26 letters the paste comes to 29 bytes, and a cut at 27 would
    // split the two-byte letter, so the text falls back to 26 and (1) is left. A three-byte letter
    // after 25 comes to 28 and is dropped whole, leaving (2).
    struct Case {
        const char* what;
        std::string typed, pasted;
        std::string field, counter;
    } cases[] = {
        {"26 letters", std::string(26, 'a'), "", std::string(26, 'a'), "(1)"},
        {"the 28th character", std::string(28, 'a'), "", std::string(27, 'a'), "(0)"},
        {"a two-byte letter at the limit", std::string(25, 'a'), "\u00e9",
         std::string(25, 'a') + "\u00e9", "(0)"},
        {"a paste splitting a two-byte letter", std::string(26, 'a'), "\u00e9b",
         std::string(26, 'a'), "(1)"},
        {"a paste splitting a three-byte letter", std::string(25, 'a'), "\u20ac",
         std::string(25, 'a'), "(2)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = std::make_shared<TextBoxRecords>();
        list->push_back(box(0, "Enter Caption #1"));
        list->back().charsLimit = 27;
        form = TextBoxesComponent::New(list, {});
        form->addTo(view);
        // limitLabels is keyed by box number, so the first box is 1. The count is checked before
        // operator[] is used, which would add an empty entry for an absent key.
        ASSERT_TRUE(form->limitLabels.count(1));
        EXPECT_EQ(form->limitLabels[1]->text(), "(27)");
        tapBox(1);
        ui().typeText(c.typed);
        if (!c.pasted.empty()) ui().pasteText(c.pasted);
        EXPECT_EQ(ui().keyboardFocus()->text(), c.field);
        EXPECT_EQ(form->limitLabels[1]->text(), c.counter);
        ui().pressReturn();
        EXPECT_EQ(form->getValues()[0], c.field);
        // The next case puts a new form into the same scroll view, so this one's group has to
        // leave it first.
        form->textBoxesGroup->removeSelf();
    }
}

TEST_F(TextBoxesTest, TheCounterStandsInsideTheBoxRightEdge) {
    auto list = std::make_shared<TextBoxRecords>();
    list->push_back(box(0, "Enter Caption #1"));
    list->back().charsLimit = 27;
    TextBoxesParams p;
    p.HintColor = {240, 240, 240, 255};
    form = TextBoxesComponent::New(list, p);
    form->addTo(view);
    auto& counter = *form->limitLabels[1];
    Rect2 cb = counter.contentBounds();
    Rect2 bb = form->labelGroups[0]->child(1)->contentBounds();
    // The counter keeps 5 units from the right edge, the same inset as the label has on the left.
    EXPECT_NEAR(cb.x + cb.w, bb.x + bb.w - 5, 0.01);
    EXPECT_NEAR(cb.y + cb.h / 2, bb.y + bb.h / 2, 0.01);
    EXPECT_EQ(counter.fill, Color::rgba(240, 240, 240, 255));
    EXPECT_EQ(counter.font(), TextFont);
    EXPECT_EQ(counter.fontSize(), 18);
}

// ---------------------------------------------------------------- scrolling

TEST_F(TextBoxesTest, TheFourthBoxIsScrolledUnderTheTopWithItsField) {
    build();
    form->SetScroller(view);
    form->SetScrollingEnabled(true, view);
    // Scroll view top 60, group y 10 and box y 180 give 250 on the screen while nothing is
    // scrolled. The scroll target is worked out from this stored value.
    EXPECT_EQ((*boxes)[3].localToContentY, 60 + 10 + 180);
    tapBox(4);
    auto f = ui().keyboardFocus();
    ASSERT_TRUE(f);
    // The field is a native one and no part of the scrolled content, so it has to be moved along
    // with its box. At 200 ms it must lie between its start and 70.
    runtime.advance(200);
    EXPECT_GT(f->y(), 70);  // still on its way
    runtime.advance(250);
    // 10 below the scroll view's top (60), content offset 10 + 60 - 250.
    EXPECT_NEAR(view->getContentPosition().y, -180, 0.01);
    EXPECT_NEAR(form->labelGroups[3]->localToContent(0, 0).y, 70, 0.01);
    EXPECT_NEAR(f->y(), 70, 0.01);
}

TEST_F(TextBoxesTest, ScrollOnEditEndScrollsBackAfterReturnOnly) {
    TextBoxesParams p;
    p.scrollOnEditEnd = true;
    build(p);
    // Without an argument, SetScroller takes the container that was given to addTo.
    form->SetScroller();
    tapBox(1);
    view->scrollToPosition(-20, 0);
    tapBox(2);  // a switch keeps the focus: no scroll back
    // Also outlasts the 600 ms keyboard check, which must find the keyboard in use by box 2 and
    // leave the scroll position alone.
    runtime.advance(700);
    EXPECT_NEAR(view->getContentPosition().y, -20, 0.01);
    ui().pressReturn();
    runtime.advance(40);
    EXPECT_NEAR(view->getContentPosition().y, -20, 0.01);
    runtime.advance(260);  // 50 ms, then half of 500
    double half = view->getContentPosition().y;
    EXPECT_GT(half, -20);
    EXPECT_LT(half, 0);
    // Brings the clock to 600 ms after Return, past the end of the scroll at 50 + 500 = 550.
    runtime.advance(300);
    EXPECT_NEAR(view->getContentPosition().y, 0, 0.01);
}

TEST_F(TextBoxesTest, TopIsTheXAndLeftTheY) {
    TextBoxesParams p;
    p.Top = 20;
    p.Left = 150;
    auto list = std::make_shared<TextBoxRecords>();
    list->push_back(box(0, "Email address"));
    list->push_back(box(50, "Password"));
    form = TextBoxesComponent::New(list, p);
    auto plain = newGroup(&runtime.rt().topLevel());
    plain->x = 7, plain->y = 9;
    form->addTo(plain);
    EXPECT_EQ(form->textBoxesGroup->x, 20);
    EXPECT_EQ(form->textBoxesGroup->y, 150);
    // The stored place adds up the container, the group and the box: x is 7 + 20 + 0 = 27, and y
    // for the second box is 9 + 150 + 50 = 209.
    EXPECT_EQ((*list)[0].localToContentX, 27);
    EXPECT_EQ((*list)[1].localToContentY, 209);
    // The group's backdrop spans the widest box and the boxes' height.
    Rect2 back = form->textBoxesGroup->child(1)->contentBounds();
    EXPECT_EQ(back.w, 263);
    // The last box's y plus its height: 50 + 41.
    EXPECT_EQ(back.h, 91);
}

TEST_F(TextBoxesTest, UpdateGroupLocationMeasuresAgainAtTheTop) {
    build();
    form->SetScroller();
    form->textBoxesGroup->y += 40;  // the contribution form moves its boxes down
    view->scrollToPosition(-50, 0);
    // The scroll to the top happens at once, but the measuring follows later. Right after the call
    // the old 60 + 10 = 70 still stands; after 110 ms it is 60 + 50 = 110. Code that needs the new
    // place can't read it straight after this call.
    form->updateGroupLocation();
    EXPECT_EQ(view->getContentPosition().y, 0);
    EXPECT_EQ((*boxes)[0].localToContentY, 70);
    runtime.advance(110);
    EXPECT_EQ((*boxes)[0].localToContentY, 110);
}

// ---------------------------------------------------------------- the rest of the table

TEST_F(TextBoxesTest, NewWantsBoxes) {
    // A null list and an empty one both give a null form and a console line, not an exception, so
    // a caller has to test the result.
    EXPECT_FALSE(TextBoxesComponent::New(nullptr));
    EXPECT_FALSE(TextBoxesComponent::New(std::make_shared<TextBoxRecords>()));
    EXPECT_EQ(console,
              (std::vector<std::string>{
                  "TextBoxesComponent:new() Error: got invalid defaultLabels collection: nil",
                  "TextBoxesComponent:new() Error: got invalid defaultLabels collection "
                  "number: 0"}));
}

TEST_F(TextBoxesTest, NewKeepsTheCallersListAndAddToBuildsNothingWithoutAContainer) {
    auto list = std::make_shared<TextBoxRecords>();
    list->push_back(box(0, "Email address"));
    form = TextBoxesComponent::New(list);
    EXPECT_EQ(form->defaultLabels, list);
    EXPECT_EQ(form->params.HintFont, TextFont);
    // Labels are made in addTo and not in New, so there are no values to read before it. Given no
    // container, addTo leaves the form in this unbuilt state.
    EXPECT_TRUE(form->getValues().empty());
    form->addTo(nullptr);
    EXPECT_FALSE(form->textBoxesGroup);
    EXPECT_TRUE(form->getValues().empty());
    form->ClearText();  // nothing opened yet
    EXPECT_FALSE(form->textBoxesGroup);
}

TEST_F(TextBoxesTest, ClearText) {
    build();
    // After editing ended: blank, no hint, reads "".
    tapBox(1);
    ui().typeText("abc");
    ui().pressReturn();
    form->ClearText();
    EXPECT_EQ(form->labels[0]->text(), "");
    EXPECT_EQ(form->getValues()[0], "");
    // With the field open: its empty text brings the hint back.
    tapBox(1);
    ui().typeText("abc");
    // Clearing an open box also ends its editing: the emptied field is committed, so the field and
    // the flag are gone afterwards.
    form->ClearText();
    EXPECT_EQ(form->labels[0]->text(), "Email address");
    EXPECT_EQ(form->getValues()[0], "");
    EXPECT_FALSE(form->currentTextBox);
    EXPECT_FALSE(TextBoxesComponent::isEditing);
}

TEST_F(TextBoxesTest, CallerErrorsRaiseWithTheirBanner) {
    const std::string banner = "\n_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-_-\n";
    auto plain = newGroup(&runtime.rt().topLevel());
    // Gives a valid form that was not added to a container, so SetScroller has no parent to fall
    // back on.
    auto one = [] {
        auto l = std::make_shared<TextBoxRecords>();
        l->push_back(box(0, "Email address"));
        return TextBoxesComponent::New(l);
    };
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message, log;
    };
    std::vector<Case> cases = {
        {"a box without y",
         [&] {
             auto l = std::make_shared<TextBoxRecords>();
             l->push_back(box(0, "Email address"));
             l->push_back(box(50, "Password"));
             (*l)[1].y.reset();
             auto c = TextBoxesComponent::New(l);
             try {
                 c->addTo(plain);
             } catch (...) {
                 // Boxes are checked one by one as they are built. The first has its label before
                 // the second is refused, so an addTo that throws leaves a partly built form
                 // behind.
                 EXPECT_EQ(c->labels.size(), 1u);  // the boxes built before it stay
                 throw;
             }
         },
         "Custom Assertion ERROR: TextBoxesComponent:isDefaultBoxValid()",
         "TextBoxesComponent:isDefaultBoxValid() Error: got invalid defaultBox.y: nil"},
        {"a box without hint",
         [&] {
             auto l = std::make_shared<TextBoxRecords>();
             l->push_back(box(0, "Email address"));
             (*l)[0].hint.reset();
             TextBoxesComponent::New(l)->addTo(plain);
         },
         "Custom Assertion ERROR: TextBoxesComponent:isDefaultBoxValid()",
         "TextBoxesComponent:isDefaultBoxValid() Error: got invalid defaultBox.hint: nil"},
        {"SetScroller with nothing", [&] { one()->SetScroller(); },
         "Custom Assertion ERROR: TextBoxesComponent:SetScroler() - parentScroller is nil", ""},
        {"SetScroller on a plain group",
         [&] {
             auto c = one();
             c->addTo(plain);
             c->SetScroller();
         },
         "Custom Assertion ERROR: TextBoxesComponent:SetScroler() - component is not a scroller",
         ""},
        {"SetScrollingEnabled without enabled", [&] { one()->SetScrollingEnabled(std::nullopt); },
         "Custom Assertion ERROR: TextBoxesComponent:SetScrollingEnabled() - enabled is nil", ""},
        {"SetScrollingEnabled before SetScroller", [&] { one()->SetScrollingEnabled(true); },
         "Custom Assertion ERROR: TextBoxesComponent:SetScrollingEnabled() - scroller not set", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case because the expected log is compared with the whole console. A
        // case with an empty log leaves the console unchecked.
        console.clear();
        try {
            c.call();
            ADD_FAILURE() << "nothing raised";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), banner + c.message);
        }
        if (!c.log.empty()) {
            EXPECT_EQ(console, std::vector<std::string>{c.log});
        }
    }

    // Raised inside a callback, they reach the unhandled-error hook.
    std::string reported;
    runtime.rt().setUnhandledErrorHook(
        [&](const std::string& message, const std::string&) { reported = message; });
    // guard catches what the callback throws and hands the message to the hook, so the exception
    // doesn't reach the test.
    runtime.rt().guard("a button", [&] { one()->SetScroller(); });
    EXPECT_NE(reported.find("parentScroller is nil"), std::string::npos);
}

TEST_F(TextBoxesTest, AnInvalidBoxNumberOpensNothing) {
    build();
    // The ten boxes are numbered 1 to 10, so 0 and 11 lie just outside either end. Both are
    // reported as nil and not by their number.
    form->show(0);
    form->show(11);
    EXPECT_FALSE(form->currentTextBox);
    EXPECT_EQ(console, (std::vector<std::string>{
                           "TextBoxesComponent:show() Error: got invalid labelNum: nil",
                           "TextBoxesComponent:show() Error: got invalid labelNum: nil"}));
}

TEST_F(TextBoxesTest, TheKeyboardCheckRunsOnAfterTheFormIsGone) {
    build();
    tapBox(1);
    ui().takeFocusAway();
    // The keyboard had gone before the form, so freeing the form leaves the flag set. The check
    // started by the loss of focus clears it after 600 ms, and so must not depend on the form
    // still being there.
    form.reset();  // the screen went, its field with it
    EXPECT_EQ(liveFields(), 0u);
    EXPECT_TRUE(TextBoxesComponent::isEditing);
    runtime.advance(610);
    EXPECT_FALSE(TextBoxesComponent::isEditing);
}

TEST_F(TextBoxesTest, AFormFreedWhileTypingEndsTheEditing) {
    build();
    tapBox(1);
    ui().typeText("half");
    form.reset();  // closed without stopCommenting: the field and its keyboard go with it
    EXPECT_EQ(liveFields(), 0u);
    EXPECT_FALSE(ui().keyboardFocus());
    EXPECT_FALSE(TextBoxesComponent::isEditing);
    // A form freed with no keyboard of its own leaves the flag to whoever has it.
    build();
    tapBox(1);
    // Moving the pointer out leaves form null, so the next build doesn't remove this form's group
    // and two forms exist at once. The moved one still has the keyboard.
    auto other = std::move(form);
    build();
    form.reset();
    EXPECT_TRUE(TextBoxesComponent::isEditing);
    other.reset();
    EXPECT_FALSE(TextBoxesComponent::isEditing);
}

TEST_F(TextBoxesTest, ABoxIsOpenedByTapOnlyOneFieldAtATime) {
    build();
    // Comes back to box 1 at the end, so that reopening a box that was already committed is
    // covered as well.
    for (int n : {1, 2, 3, 4, 1}) {
        tapBox(n);
        EXPECT_EQ(liveFields(), 1u);
        EXPECT_EQ(openBox(), n);
    }
    EXPECT_EQ(form->currentTextBoxNum, 1);
    ui().pressReturn();
    EXPECT_EQ(form->currentTextBoxNum, 1);  // stays after editing ends
}

}  // namespace
