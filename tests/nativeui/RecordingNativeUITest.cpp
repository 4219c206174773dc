#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "tests/nativeui/FieldEvents.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;
using Strings = std::vector<std::string>;

namespace {

class RecordingTest : public ::testing::Test {
  protected:
    TestRuntime t;
    // The recorder belongs to t, so t has to be declared, and thus built, first.
    RecordingNativeUI& ui = t.nativeUI();
};

// ---------------------------------------------------------------- alerts

struct PressCase {
    Strings buttons;
    // Counted from 1, so {"Yes", "No"} takes 1 or 2, while 0 is refused.
    int press;
    std::optional<int> called;  // what the callback gets; none when the press is refused
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RecordingTest.
class AlertPressTest : public RecordingTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(AlertPressTest, CallsBackWithTheIndexPressed) {
    const auto& c = GetParam();
    std::vector<int> got;
    native().showAlert("Error", "Please check your internet connection.", c.buttons,
                       [&](int i) { got.push_back(i); });
    ASSERT_NE(ui.openAlert(), nullptr);
    EXPECT_EQ(ui.openAlert()->title, "Error");
    EXPECT_EQ(ui.openAlert()->message, "Please check your internet connection.");
    EXPECT_EQ(ui.openAlert()->buttons, c.buttons);
    // A press outside 1 to the number of buttons returns false, leaves the alert open and does not
    // call back. With only "OK" shown, 1 is accepted and both 0 and 2 are refused.
    EXPECT_EQ(ui.pressAlertButton(c.press), c.called.has_value());
    if (c.called) {
        EXPECT_EQ(got, std::vector<int>{*c.called});
        EXPECT_EQ(ui.openAlert(), nullptr);
        // An answered alert is no longer open but stays in alerts(), with the index that was
        // pressed.
        EXPECT_EQ(ui.alerts().back().pressed, c.called);
    } else {
        EXPECT_TRUE(got.empty());
        EXPECT_NE(ui.openAlert(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AlertPressTest,
                         ::testing::Values(PressCase{{"OK"}, 1, 1}, PressCase{{"Yes", "No"}, 2, 2},
                                           PressCase{{"A", "B", "C"}, 3, 3},
                                           PressCase{{"OK"}, 2, std::nullopt},
                                           PressCase{{"OK"}, 0, std::nullopt}));

TEST_F(RecordingTest, AlertsArePressedByLabelNewestFirstAndCancelledWithoutCallback) {
    Strings log;
    auto first = native().showAlert("One", "", {"OK"},
                                    [&](int i) { log.push_back("one:" + std::to_string(i)); });
    native().showAlert("Two", "", {"Later", "Rate"},
                       [&](int i) { log.push_back("two:" + std::to_string(i)); });
    EXPECT_FALSE(ui.pressAlertButton("OK"));  // not a button of the newest alert
    // "Rate" is the second label, so the callback gets 2. Closing this alert makes the older one
    // the open one again.
    EXPECT_TRUE(ui.pressAlertButton("Rate"));
    EXPECT_EQ(ui.openAlert()->title, "One");
    native().cancelAlert(first);
    EXPECT_EQ(ui.openAlert(), nullptr);
    // With no alert open a press is refused, even for an index that would fit the last one.
    EXPECT_FALSE(ui.pressAlertButton(1));
    EXPECT_EQ(log, Strings{"two:2"});
}

TEST_F(RecordingTest, AnAlertShownFromACallbackIsTheNextOpenOne) {
    int second = 0;
    native().showAlert("First", "", {"OK"}, [&](int) {
        // Runs while pressAlertButton(1) is still closing the first alert. The new alert must
        // survive that and then answer to a press of its own.
        native().showAlert("Second", "", {"OK"}, [&](int i) { second = i; });
    });
    ASSERT_TRUE(ui.pressAlertButton(1));
    ASSERT_NE(ui.openAlert(), nullptr);
    EXPECT_EQ(ui.openAlert()->title, "Second");
    ASSERT_TRUE(ui.pressAlertButton(1));
    EXPECT_EQ(second, 1);
}

// ---------------------------------------------------------------- text fields

TEST_F(RecordingTest, TypingReturnAndLosingFocusGiveTheEventsInOrder) {
    auto f = native().newTextField(10, 100, 200, 30);
    FieldEvents ev;
    ev.attach(f);
    EXPECT_FALSE(ui.isKeyboardShown());
    native().setKeyboardFocus(f);
    EXPECT_TRUE(ui.isKeyboardShown());
    EXPECT_GT(ui.keyboardHeight(), 0);
    // Typing sends one Editing event for each character, not each byte: "é" takes two bytes in
    // UTF-8 but gives a single event, so "hé!" gives three.
    EXPECT_TRUE(ui.typeText("hé!"));
    // Return only submits. The field keeps the keyboard, and "ended" comes when the focus is taken
    // away.
    EXPECT_TRUE(ui.pressReturn());
    ui.takeFocusAway();
    EXPECT_EQ(ev.seen,
              (Strings{"began", "editing:h", "editing:hé", "editing:hé!", "submitted", "ended"}));
    EXPECT_EQ(f->text(), "hé!");
    EXPECT_FALSE(ui.isKeyboardShown());
    EXPECT_EQ(ui.keyboardHeight(), 0);
    EXPECT_FALSE(ui.typeText("x"));  // no field has the keyboard
}

TEST_F(RecordingTest, PasteIsOneEditAndBackspaceTakesAWholeCharacter) {
    auto f = native().newTextField(0, 0, 100, 30);
    FieldEvents ev;
    ev.attach(f);
    native().setKeyboardFocus(f);
    ui.pasteText("añ€");
    // In UTF-8 "€" is three bytes and "ñ" two. Removing a single byte would leave broken text, so
    // each call takes the whole last character: "añ€", "añ", "a".
    ui.deleteBackward();
    ui.deleteBackward();
    EXPECT_EQ(ev.seen, (Strings{"began", "editing:añ€", "editing:añ", "editing:a"}));
}

TEST_F(RecordingTest, AListenerThatCutsTheTextIsSeenByTheNextKey) {
    auto f = native().newTextField(0, 0, 100, 30);
    // The field stores this listener, so capturing the shared pointer itself would make the field
    // keep itself alive. The lock succeeds here because f is held for the whole test.
    f->userInput = [weak = std::weak_ptr<TextField>(f)](const TextInputEvent& e) {
        // The size is in bytes, which equals characters for this plain text. Typing "d" gives
        // "abcd", four bytes, and the listener cuts it back to "abc" before the next key.
        if (e.phase == TextInputPhase::Editing && e.text.size() > 3)
            weak.lock()->setText(e.text.substr(0, 3));
    };
    native().setKeyboardFocus(f);
    ui.typeText("abcdef");
    EXPECT_EQ(f->text(), "abc");
}

TEST_F(RecordingTest, MovingTheFocusEndsTheOldFieldBeforeTheNewBegins) {
    auto a = native().newTextField(0, 0, 100, 30);
    auto b = native().newTextField(0, 40, 100, 30);
    Strings order;
    a->userInput = [&](const TextInputEvent& e) {
        order.push_back(std::string("a:") + textInputPhaseName(e.phase));
    };
    b->userInput = [&](const TextInputEvent& e) {
        order.push_back(std::string("b:") + textInputPhaseName(e.phase));
    };
    native().setKeyboardFocus(a);
    native().setKeyboardFocus(a);  // already focused: nothing
    native().setKeyboardFocus(b);
    // The old field hears "ended" before the new one hears "began", so two fields never both count
    // themselves as being edited.
    EXPECT_EQ(order, (Strings{"a:began", "a:ended", "b:began"}));
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
}

TEST_F(RecordingTest, ARemovedFieldGivesNoTextAndTakesTheKeyboardAlong) {
    auto f = native().newTextField(0, 0, 100, 30);
    FieldEvents ev;
    ev.attach(f);
    native().setKeyboardFocus(f);
    ui.typeText("hi");
    f->removeSelf();
    EXPECT_EQ(f->text(), std::nullopt);
    EXPECT_TRUE(f->proxy()->isRemoved());
    EXPECT_FALSE(ui.isKeyboardShown());
    // Setters on a removed field have no effect: the text stays absent and no event follows.
    f->setText("again");
    EXPECT_EQ(f->text(), std::nullopt);
    native().setKeyboardFocus(f);  // a removed field cannot take the keyboard
    EXPECT_FALSE(ui.isKeyboardShown());
    // Removal takes the keyboard without sending "ended", so a listener cannot count on that event
    // for its clean-up.
    EXPECT_EQ(ev.seen, (Strings{"began", "editing:h", "editing:hi"}));
}

TEST_F(RecordingTest, ATransitionOfTheProxyMovesTheField) {
    auto f = native().newTextField(10, 300, 200, 30);
    TransitionParams p;
    p.time = 400;
    p.y = 100;
    transition::to(f->proxy(), p);
    // Half of the 400 ms. The checks ask only for a place between start and goal, so they hold for
    // any easing that stays between the two.
    t.advance(200);
    EXPECT_GT(f->y(), 100);
    EXPECT_LT(f->y(), 300);
    // 200 + 300 ms is past the end, so y must be exactly the goal. No x was given in the
    // parameters, so x keeps its 10.
    t.advance(300);
    EXPECT_DOUBLE_EQ(f->y(), 100);
    EXPECT_DOUBLE_EQ(f->x(), 10);
    // It works in the other direction too: moving the field moves its proxy, so the two always
    // share one position.
    f->setY(50);
    EXPECT_DOUBLE_EQ(f->proxy()->y, 50);
}

TEST_F(RecordingTest, FieldPropertiesAreKept) {
    auto f = native().newTextField(0, 0, 100, 30);
    f->setFont(fonts::systemFontBold, 14);
    f->setTextColor(10, 20, 30);
    f->setHasBackground(false);
    f->setSecure(true);
    f->setInputType(KeyboardType::Email);
    EXPECT_EQ(f->font(), fonts::systemFontBold);
    EXPECT_EQ(f->fontSize(), 14);
    EXPECT_EQ(f->textColor(), Color::rgba(10, 20, 30));
    EXPECT_FALSE(f->hasBackground());
    EXPECT_TRUE(f->isSecure());
    EXPECT_STREQ(keyboardTypeName(f->inputType()), "email");
}

TEST_F(RecordingTest, KeyboardKindsAndPhasesHaveTheirNames) {
    // The names are C strings, so EXPECT_STREQ compares their characters; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(keyboardTypeName(KeyboardType::Default), "default");
    EXPECT_STREQ(keyboardTypeName(KeyboardType::Number), "number");
    EXPECT_STREQ(keyboardTypeName(KeyboardType::Decimal), "decimal");
    EXPECT_STREQ(keyboardTypeName(KeyboardType::Phone), "phone");
    EXPECT_STREQ(keyboardTypeName(KeyboardType::Url), "url");
    EXPECT_STREQ(textInputPhaseName(TextInputPhase::Began), "began");
    EXPECT_STREQ(textInputPhaseName(TextInputPhase::Editing), "editing");
    EXPECT_STREQ(textInputPhaseName(TextInputPhase::Ended), "ended");
    EXPECT_STREQ(textInputPhaseName(TextInputPhase::Submitted), "submitted");
}

TEST_F(RecordingTest, WhatAFieldListenerThrowsReachesTheErrorHook) {
    std::string reported;
    t.rt().setUnhandledErrorHook([&](const std::string& m, const std::string&) { reported = m; });
    auto f = native().newTextField(0, 0, 100, 30);
    // Throws for every event, so already for "began" when the focus is set and again for the typed
    // letter. The hook keeps just the latest message. Neither throw undoes the edit or reaches the
    // caller.
    f->userInput = [](const TextInputEvent&) { throw std::runtime_error("boom"); };
    native().setKeyboardFocus(f);
    EXPECT_TRUE(ui.typeText("a"));
    EXPECT_EQ(reported, "boom");
    EXPECT_EQ(f->text(), "a");
}

// ---------------------------------------------------------------- photos

TEST_F(RecordingTest, AHandedOverPictureLandsInTheAskedFile) {
    std::string src = t.dataRoot() + "/test-picture.jpg";
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // picture is handed over.
    std::ofstream(src) << "picture bytes";
    std::vector<bool> done;
    native().pickPhoto("upload.jpg", Folder::Caches, [&](bool ok) { done.push_back(ok); });
    // Nothing is copied and no callback comes until the test answers; the request waits as the
    // pending photo.
    ASSERT_TRUE(ui.pendingPhoto());
    EXPECT_EQ(ui.pendingPhoto()->source, RecordingNativeUI::PhotoSource::Library);
    EXPECT_TRUE(ui.handOverPhoto(src));
    EXPECT_EQ(done, std::vector<bool>{true});
    std::ifstream in(*pathFor("upload.jpg", Folder::Caches));
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "picture bytes");
    EXPECT_FALSE(ui.pendingPhoto());
}

TEST_F(RecordingTest, ACancelledCameraReportsNotCompleted) {
    std::vector<bool> done;
    native().takePhoto("upload.jpg", Folder::Caches, [&](bool ok) { done.push_back(ok); });
    EXPECT_EQ(ui.pendingPhoto()->source, RecordingNativeUI::PhotoSource::Camera);
    EXPECT_TRUE(ui.cancelPhoto());
    // Nothing is pending any more, so a second cancel returns false and the callback is not called
    // again.
    EXPECT_FALSE(ui.cancelPhoto());
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_FALSE(std::filesystem::exists(*pathFor("upload.jpg", Folder::Caches)));
}

TEST_F(RecordingTest, APictureForAFileOutsideItsFolderIsRefused) {
    std::string src = t.dataRoot() + "/p.png";
    std::ofstream(src) << "x";
    std::vector<bool> done;
    native().pickPhoto("../escape.png", Folder::Caches, [&](bool ok) { done.push_back(ok); });
    // The source exists and is readable, so the refusal can come only from the target name. The
    // game still gets its answer, false, and is not left waiting.
    EXPECT_FALSE(ui.handOverPhoto(src));
    EXPECT_EQ(done, std::vector<bool>{false});
    // "../escape.png" taken from the caches folder would land in its parent, so that is where the
    // file must be missing.
    auto outside = std::filesystem::path(folderPath(Folder::Caches)).parent_path() / "escape.png";
    EXPECT_FALSE(std::filesystem::exists(outside));
}

}  // namespace
