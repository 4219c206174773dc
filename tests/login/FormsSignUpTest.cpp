// The sign-up form: its checks, country and gender, the e-mail question, the request and the
// confirmation, against the service double.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "login/CreateAccount.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "shell/base/Utils.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UIUtils.h"
#include "tests/login/FormsFixture.h"

using namespace platform;
using namespace formstest;

// ---------------------------------------------------------------- the checks

TEST_F(SignUpFormTest, TheChecksMarkTheirBoxesAndListTheirTextsInOrder) {
    // The values are first name, last name, e-mail, password and the country's position in the
    // list, 0 for none. The marks number the boxes in that same order, 1 to 5, and the texts must
    // come in box order too.
    struct Case {
        const char* what;
        Values values;
        std::set<int> marks;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"untouched",
         {},
         {1, 2, 3, 4, 5},
         {"[EmptyFirstName]", "[EmptyLastName]", "[EmptyEmail]", "[EmptyPassword]",
          "[EmptyLocation]"}},
        {"names of blanks pass, a one-letter ending does not",
         {"  ", " ", "a@b.c", "secret1", 1},
         {3},
         {"[InvalidCharacters]"}},
        {"a password of 5 bytes",
         {"Dana", "Levi", "dana@example.com", "12345", 1},
         {4},
         {"[LessThan6Characters]"}},
        {"a password of 6 bytes", {"Dana", "Levi", "dana@example.com", "123456", 1}, {}, {}},
        {"three two-byte letters are 6 bytes",
         {"Dana", "Levi", "dana@example.com", "\u05d0\u05d1\u05d2", 1},
         {},
         {}},
        {"two two-byte letters are 4 bytes",
         {"Dana", "Levi", "dana@example.com", "\u05d0\u05d1", 1},
         {4},
         {"[LessThan6Characters]"}},
        {"no country",
         {"Dana", "Levi", "dana@example.com", "secret1", 0},
         {5},
         {"[EmptyLocation]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new form, so no mark or typed text carries over from the one before.
        open();
        fill(c.values);
        ASSERT_TRUE(tapName("signUpButton"));
        EXPECT_EQ(marked(), c.marks);
        EXPECT_EQ(dialogTexts(), c.texts);
        // The e-mail question appears exactly when no box is marked; one failed check is enough to
        // hold it back.
        EXPECT_EQ(runtime.findByName("emailQuestion") != nullptr, c.marks.empty());
        if (!c.texts.empty()) {
            EXPECT_EQ(form->messageGroup.lock()->parent(), form.get());
        }
        // marked() gives a set, which would hide a box marked twice, so the mark objects are
        // counted as well.
        EXPECT_EQ(runtime.findAllByName("invalidMark").size(), c.marks.size());
        // Even a form that passes sends nothing yet: the request waits for "Yes" in the question.
        EXPECT_EQ(service.count(kSignUpPath), 0u);
        clearStage();
    }
}

// The checks run again as a whole on the second tap. Box 1 is now filled and must lose its mark,
// while boxes 2 to 5 fail again and must not collect a second one.
TEST_F(SignUpFormTest, AFixedFieldLosesItsMarkAndTheOthersKeepTheirs) {
    open();
    ASSERT_TRUE(tapName("signUpButton"));
    dismissDialog();
    typeInto(*form->TextBoxesInst, 1, "Dana");
    runtime.advance(2000);  // "Sign up" is armed again
    ASSERT_TRUE(tapName("signUpButton"));
    EXPECT_EQ(marked(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(runtime.findAllByName("invalidMark").size(), 4u) << "one mark a box at most";
}

TEST_F(SignUpFormTest, AFailedRuleWithoutItsTextStillMarksItsBox) {
    open();
    // Only one of the two texts needed is present. The country check fails too, but has no text to
    // show.
    G().ProfileErrorMessages = rec::Record(Json{{"EmptyFirstName", "[EmptyFirstName]"}});
    fill({"", "Levi", "dana@example.com", "secret1", 0});
    ASSERT_TRUE(tapName("signUpButton"));
    EXPECT_EQ(marked(), (std::set<int>{1, 5}));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"[EmptyFirstName]"});
    dismissDialog();

    // With no texts left there is nothing to put in a dialog, yet the marks must stay and the
    // question must still be held back.
    G().ProfileErrorMessages = rec::Record();
    runtime.advance(2000);
    ASSERT_TRUE(tapName("signUpButton"));
    EXPECT_EQ(marked(), (std::set<int>{1, 5}));
    EXPECT_FALSE(runtime.findByName("errorsDialog")) << "no texts, no dialog";
    EXPECT_FALSE(runtime.findByName("emailQuestion"));
}

// ---------------------------------------------------------------- country and gender

TEST_F(SignUpFormTest, TheLocationBoxShowsTheChosenCountry) {
    // The index counts from 1 in the order of the country list, and the id is what the form keeps
    // for that entry.
    struct Case {
        int index;
        std::string shown;
        Json id;
    };
    // Names in other scripts whose 17th byte falls inside a character: two bytes a letter,
    // and three.
    const std::string armenian = "Հայաստանի Հանրապետություն";
    const std::string chinese = "中华人民共和国香港特别行政区";
    // The two names are added before the form opens and take positions 4 and 5, after the three
    // entries already there.
    G().Countries.node()->push_back({{"Id", 4}, {"Name", armenian}});
    G().Countries.node()->push_back({{"Id", 5}, {"Name", chinese}});
    // A name of up to 20 bytes is shown whole; a longer one is cut to at most 17 bytes plus three
    // dots. The cut backs up to a whole character: 8 Armenian letters of two bytes make 16, and 5
    // Chinese ones of three bytes make 15. The third id is a string and must stay one.
    const Case cases[] = {{1, "Israel", 972},
                          {2, kName20, 2},
                          {3, "Twenty-one bytes ...", "3"},
                          {4, armenian.substr(0, 16) + "...", 4},
                          {5, chinese.substr(0, 15) + "...", 5}};
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        pickCountry(c.index);
        EXPECT_EQ(form->locationText->text(), c.shown);
        EXPECT_EQ(form->locationText->fill, Color::rgba(0, 0, 0));
        ASSERT_TRUE(form->CountryId);
        EXPECT_EQ(form->CountryId->json(), c.id);
        EXPECT_EQ(form->locationId, c.index);
    }
}

// Covers the first tap on the location box with an empty list: one request, then the picker opens
// by itself when the list arrives.
TEST_F(SignUpFormTest, WithoutCountriesTheBoxAsksForThemOnce) {
    G().Countries = rec::Record();
    Reply reply = Reply::json({{"d", Json::array({{{"Id", 7}, {"Name", "Narnia"}}})}});
    // The reply is held back so that the second tap surely falls while the first request is still
    // on its way.
    reply.hold = true;
    service.on(kCountriesPath, reply);
    open();
    ASSERT_TRUE(tapName("locationBox"));
    ASSERT_TRUE(service.waitForHeld(1));
    ASSERT_TRUE(tapName("locationBox"));
    runtime.advance(100);
    EXPECT_FALSE(runtime.findByName("picker")) << "nothing opens until the list is there";
    service.release(kCountriesPath);
    settle(100);
    // Both taps together made one request; the second neither repeated it nor opened an empty
    // picker.
    EXPECT_EQ(service.count(kCountriesPath), 1u);
    ASSERT_TRUE(runtime.findByName("picker"));
    EXPECT_EQ(G().Countries.elements().size(), 1u);
    // The list that was fetched is also written to disk, not just kept in memory.
    auto saved = Utils::loadTable("Countries.db");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[0]["Name"], "Narnia");
    // The list has a single entry, so the text in the box shows that the tap made a choice, not
    // which row it hit.
    runtime.tapAt(160, 100);
    runtime.advance(600);
    EXPECT_EQ(form->locationText->text(), "Narnia");
}

TEST_F(SignUpFormTest, OneTickAtMostAndASecondTapTakesItAway) {
    struct Step {
        const char* tap;
        std::optional<Gender> gender;
    };
    // The steps build on one another: tick one, move the tick to the other, take it away by
    // tapping it again, and tick it anew.
    const Step steps[] = {{"FemaleBox", Gender::Female},
                          {"MaleBox", Gender::Male},
                          {"MaleBox", std::nullopt},
                          {"MaleBox", Gender::Male}};
    open();
    EXPECT_FALSE(form->vImg) << "no box is ticked at start";
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        ASSERT_TRUE(tapName(s.tap));
        EXPECT_EQ(form->gender, s.gender);
        // The tick object may be missing or merely off the stage; both count as no tick.
        EXPECT_EQ(form->vImg && form->vImg->isOnStage(), s.gender.has_value());
        if (s.gender) {
            // The single tick is moved between the two groups, so its parent tells which box it
            // stands in.
            EXPECT_EQ(form->vImg->parent(),
                      (*s.gender == Gender::Female ? form->femaleGroup : form->maleGroup).get());
        }
    }
}

// ---------------------------------------------------------------- the question and the request

TEST_F(SignUpFormTest, NoAndTheCloseButtonSendNothingAndKeepTheForm) {
    for (const char* way : {"noButton", "closeControl"}) {
        SCOPED_TRACE(way);
        open();
        fill(good);
        ASSERT_TRUE(tapName("FemaleBox"));
        ASSERT_TRUE(tapName("signUpButton"));
        ASSERT_TRUE(tapName(way));
        // A "Yes" would have sent its request 100 ms after the tap, so 300 ms is long enough to
        // see that these two ways send nothing.
        runtime.advance(300);
        EXPECT_FALSE(runtime.findByName("emailQuestion"));
        EXPECT_EQ(service.count(kSignUpPath), 0u);
        // Text, gender and country are kept in different places in the form, so each is checked by
        // itself.
        EXPECT_EQ(form->TextBoxesInst->getValues(),
                  (std::vector<std::string>{"Dana", "Levi", "dana@example.com", "secret1"}));
        EXPECT_EQ(form->gender, Gender::Female);
        EXPECT_EQ(form->locationId, 1);
        clearStage();
    }
}

TEST_F(SignUpFormTest, YesSendsOneMultipartRequestWithTheNineFields) {
    G().DeviceToken = "push-token";
    service.on(kSignUpPath, Reply::json(handlerReply(true)));
    open();
    fill(good);
    ASSERT_TRUE(tapName("signUpButton"));
    ASSERT_TRUE(tapName("yesButton"));
    // tapName() returns false when nothing by that name can be tapped.
    ASSERT_FALSE(tapName("yesButton")) << "the pop-up went at the first tap";
    EXPECT_FALSE(runtime.findByName("emailQuestion"));
    runtime.advance(50);
    EXPECT_EQ(service.count(kSignUpPath), 0u) << "sent 100 ms later";
    ASSERT_TRUE(requestsReach(kSignUpPath, 1));
    // The extra time gives a second, unwanted request the chance to arrive before the count is
    // taken.
    settle(300);
    ASSERT_EQ(service.count(kSignUpPath), 1u);
    auto sent = service.requestsTo(kSignUpPath).front();
    ASSERT_TRUE(sent.isMultipart);
    std::vector<std::string> names;
    for (auto& p : sent.parts) names.push_back(p.name);
    // Comparing whole lists checks the order of the parts as well, and that no part is there
    // beyond kFields.
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kFields), std::end(kFields)));
    // Without a chosen photo the part is left out altogether, not sent empty.
    EXPECT_FALSE(sent.part("profileImg"));
    // The country goes out as its id, 972, not as its position 1 in the list. The test itself
    // ticks no gender box, and the field still says male.
    const std::pair<const char*, const char*> values[] = {
        {"first_name", "Dana"},        {"last_name", "Levi"},      {"gender", "male"},
        {"email", "dana@example.com"}, {"password", "secret1"},    {"countryId", "972"},
        {"appversion", "8"},           {"device_id", "push-token"}};
    for (auto& [name, value] : values) EXPECT_EQ(sent.part(name)->content, value) << name;
}

TEST_F(SignUpFormTest, ADoubleTapOnYesSendsOnceAndOpensNoCountryWheel) {
    service.on(kSignUpPath, Reply::json(handlerReply(true)));
    open();
    fill(good);
    ASSERT_TRUE(tapName("signUpButton"));
    // The place of the button is noted before the first tap, since the button is gone afterwards
    // and the second tap must hit the same spot.
    Rect2 b = runtime.findByName("yesButton")->contentBounds();
    const double x = b.x + b.w / 2, y = b.y + b.h / 2;
    runtime.tapAt(x, y);
    ASSERT_FALSE(runtime.findByName("emailQuestion"));
    // The location box lies where "Yes" was: the second tap would open the wheel.
    auto under = Input::hitStack(x, y);
    // This guards the test's own premise: if the layout changes and the location box no longer
    // lies there, the test fails here instead of passing without proving anything.
    ASSERT_TRUE(std::any_of(under.begin(), under.end(),
                            [](const auto& o) { return o->name == "locationBox"; }));
    // The second tap comes after 50 ms, inside the 100 ms between "Yes" and the sending, when the
    // form still has to ignore it.
    runtime.advance(50);
    runtime.tapAt(x, y);
    EXPECT_FALSE(runtime.findByName("picker"));
    ASSERT_TRUE(requestsReach(kSignUpPath, 1));
    settle(300);
    EXPECT_EQ(service.count(kSignUpPath), 1u);
}

TEST_F(SignUpFormTest, ASuccessStoresAtOnceAndConfirmsLater) {
    // The password is an unusual string so that a search for it can't hit on some other stored
    // text by chance.
    const std::string password = "Pa55-w0rd-xyz";
    service.on(kSignUpPath, Reply::json(handlerReply(true)));
    open();
    sendGood({"Dana", "Levi", "dana@example.com", password, 2});
    EXPECT_TRUE(G().newUserCreated);
    EXPECT_FALSE(Loader::current());
    EXPECT_EQ(setting("IsLogin2"), BoxValue(1));
    EXPECT_EQ(setting("LoginType"), BoxValue(0));
    EXPECT_EQ(setting("userName"), BoxValue("dana@example.com"));
    EXPECT_EQ(storedPassword(), password);
    // The password may be read back through storedPassword() only; whereFound() must not come upon
    // it in any place it searches.
    EXPECT_EQ(whereFound(password), std::vector<std::string>{});
    // What was checked above held before this wait: the account data is stored first and the
    // confirmation follows by a timer.
    runtime.advance(150);
    auto confirm = runtime.findByName("confirmEmail");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->parent(), form.get());
    std::string shown;
    for (auto& t : textsOf(*confirm)) {
        // The texts are joined without separators, so one comparison covers their wording, their
        // order and that there are no others.
        shown += t->text();
        if (t->text().rfind("Confirm", 0) == 0) {
            EXPECT_EQ(t->fill, Color::rgba(59, 192, 7));
        }
    }
    EXPECT_EQ(shown,
              "Confirm your email addressPlease click on the link we provided in your emailOK");
}

// Both buttons report the sign-up once, but only OK takes the form away.
TEST_F(SignUpFormTest, OKClosesTheFormFirstTheCloseButtonLeavesItOpen) {
    struct Case {
        const char* tap;
        bool closes;
    };
    for (const Case c : {Case{"okButton", true}, Case{"closeControl", false}}) {
        SCOPED_TRACE(c.tap);
        // The counter and the records outlive a pass of the loop, so they are reset before the
        // next form opens.
        signedUp = 0;
        service.clearRecords();
        service.on(kSignUpPath, Reply::json(handlerReply(true)));
        open();
        sendGood(good);
        runtime.advance(150);
        ASSERT_TRUE(tapName(c.tap));
        // The result is ignored on purpose, as the button may already be gone; what matters is
        // that signedUp stays at 1.
        if (c.closes) tapName(c.tap);  // a second tap before the form has gone
        EXPECT_EQ(signedUp, 1);
        // For OK the form must already have gone from view when the callback runs; for the close
        // button it must still be there.
        EXPECT_EQ(shownAtCall, !c.closes) << "OK runs backFunc before onSuccessSignup";
        runtime.advance(150);
        EXPECT_EQ(form->isRemoved(), c.closes);
        // The count is checked again after the wait, to catch a second call that comes late.
        EXPECT_EQ(signedUp, 1);
        clearStage();
    }
}

TEST_F(SignUpFormTest, AFailureShowsItsTextAndLetsThePlayerTryAgain) {
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> texts;
    };
    // The service's own text is shown when it sends one, a failed request falls back to "unknown
    // error", and a refusal with an empty text opens no dialog at all.
    const Case cases[] = {
        {"refused",
         Reply::json(handlerReply(false, "This address is taken")),
         {"This address is taken"}},
        {"lost on the network", Reply::text("", 503), {"unknown error"}},
        {"refused without a text", Reply::json(handlerReply(false, "")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRecords();
        service.on(kSignUpPath, c.reply);
        open();
        sendGood(good);
        EXPECT_FALSE(Loader::current());
        EXPECT_EQ(dialogTexts(), c.texts);
        EXPECT_FALSE(G().newUserCreated);
        // A failed sign-up must leave no trace in the settings, or the next start could take the
        // player for a signed-in one.
        for (const char* key : {"IsLogin2", "LoginType", "userName"}) EXPECT_FALSE(setting(key));
        EXPECT_EQ(storedPassword(), std::nullopt);
        // This is twice the 150 ms within which a success shows its confirmation, so a late one
        // would be seen.
        runtime.advance(300);
        EXPECT_FALSE(runtime.findByName("confirmEmail"));
        if (!c.texts.empty()) dismissDialog();
        // "Sign up" ignores taps for a while after it was used, so the retry waits until it is
        // armed again.
        runtime.advance(2000);
        ASSERT_TRUE(tapName("signUpButton")) << "Sign up can be tapped again";
        EXPECT_TRUE(runtime.findByName("emailQuestion"));
        clearStage();
    }
}

TEST_F(SignUpFormTest, TheAddressShrinksToFitThenIsCut) {
    struct Case {
        std::string email;
        // 0 stands for a size strictly between the smallest, 5, and the full one, 18, because the
        // exact value depends on the font.
        double size;
        bool cut;
    };
    // 200 letters are too wide even at size 5, which forces the cut.
    const std::string longer(200, 'd');
    const Case cases[] = {{"dana@example.com", 18, false},
                          {"dana.levi.the.longest.address@example.com", 0, false},
                          {longer + "@example.com", 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        open();
        // The question is opened directly with only the address filled in, so the form's checks
        // play no part.
        service::SignUpParams p;
        p.email = c.email;
        auto popUp = form->showEmailQuestion(p);
        auto address = std::dynamic_pointer_cast<TextObject>(runtime.findByName("questionAddress"));
        ASSERT_TRUE(address);
        // The address has the width of the message picture less 20 to fit into.
        const double fit = std::dynamic_pointer_cast<UIUtils::WhiteBGMessageScreen>(popUp)
                               ->msgImg->contentWidth() -
                           20;
        if (c.size > 0) {
            EXPECT_EQ(address->fontSize(), c.size);
        } else {
            EXPECT_TRUE(address->fontSize() > 5 && address->fontSize() < 18) << address->fontSize();
        }
        EXPECT_LE(address->contentWidth(), fit);
        const std::string& shown = address->text();
        // The length is tested first, because size() is unsigned and substr() throws when its
        // start lies past the end.
        EXPECT_EQ(shown.size() > 3 && shown.substr(shown.size() - 3) == "...", c.cut) << shown;
        clearStage();
    }
}

TEST_F(SignUpFormTest, TheLegalLinksOpenTheSitesPages) {
    open();
    ASSERT_TRUE(tapName("terms of use"));
    ASSERT_TRUE(tapName("privacy policy"));
    // The list must hold both pages in the order of the taps and nothing else.
    EXPECT_EQ(
        runtime.nativeUI().openedURLs(),
        (std::vector<std::string>{Utils::WebSiteURL + "/terms", Utils::WebSiteURL + "/privacy"}));
    auto legal = runtime.findText("We will keep your email address private");
    ASSERT_TRUE(legal);
    EXPECT_EQ(legal->fill, Color::rgba(211, 193, 193));
}

TEST_F(SignUpFormTest, TheLegalLinesStandWholeInsideThePanel) {
    open();
    // The panel's own width, not its bounds, which grow with whatever sticks out.
    const double left = form->controlsGroup->localToContent(0, 0).x, right = left + 303;
    for (const char* text :
         {"We will keep your email address private", "By signing up, you agree to the ",
          "terms of use", "and ", "privacy policy"}) {
        SCOPED_TRACE(text);
        auto t = runtime.findText(text);
        ASSERT_TRUE(t);
        const auto b = t->contentBounds();
        EXPECT_GE(b.x, left);
        EXPECT_LE(b.x + b.w, right);
        EXPECT_LE(t->fontSize(), 15);
        // Every line is measured against the same one, so a line that shrinks alone to fit is
        // noticed even while it stays within the limit of 15.
        EXPECT_EQ(t->fontSize(), runtime.findText("terms of use")->fontSize())
            << "one size for all";
    }
}

TEST_F(SignUpFormTest, EveryWayBackEndsEditingFirst) {
    for (const char* way : {"backButton", "logoRect", "the back key"}) {
        SCOPED_TRACE(way);
        open();
        // The box is left in the middle of typing, with an address that would fail the checks:
        // going back must end the editing without checking or losing the text.
        typeInto(*form->TextBoxesInst, 3, "dana@");
        ASSERT_TRUE(editing());
        if (std::string(way) == "the back key") {
            ASSERT_TRUE(runAndroidBack());
        } else {
            ASSERT_TRUE(tapName(way));
        }
        EXPECT_FALSE(editing());
        // The boxes are numbered from 1 when typed into, but their values are indexed from 0, so
        // box 3 is value 2.
        EXPECT_EQ(form->TextBoxesInst->getValues()[2], "dana@");
        runtime.advance(150);
        EXPECT_TRUE(form->isRemoved());
        // The loop doesn't clear the stage itself; the wait lets the old form finish leaving
        // before the next one opens.
        runtime.advance(1000);
    }
}

// ---------------------------------------------------------------- the fields in the window

TEST_F(SignUpFormTest, InTheWindowEachOpenFieldStandsOnItsBoxWhereverTheFormMoves) {
    // The window version has to be in place before the form opens, so that the form's fields are
    // made with it.
    setNative(std::make_shared<WindowNativeUI>());
    open();
    // Positions are compared in device pixels, with a scale for each axis, so the tolerance of
    // 0.01 means the same on both.
    auto inPixels = [this](const Rect2& r) {
        double sx = runtime.rt().pixelScaleX(), sy = runtime.rt().pixelScaleY();
        return Rect2{r.x * sx, r.y * sy, r.w * sx, r.h * sy};
    };
    auto expectOnItsBox = [&](const ObjPtr& box) {
        // The focused field is looked up anew each time, so the check also fails when the tap
        // opened no field.
        auto field = native().keyboardFocus();
        ASSERT_TRUE(field);
        Rect2 f = inPixels(field->proxy()->child(1)->contentBounds());
        Rect2 b = inPixels(box->contentBounds());
        EXPECT_NEAR(f.x, b.x, 0.01);
        EXPECT_NEAR(f.y, b.y, 0.01);
        EXPECT_NEAR(f.w, b.w, 0.01);
        EXPECT_NEAR(f.h, b.h, 0.01);
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        auto& group = form->TextBoxesInst->labelGroups.at(static_cast<size_t>(n - 1));
        ObjPtr box = group->child(1);
        ASSERT_TRUE(runtime.tap(box));
        runtime.advance(500);  // a box with scrolling on brings itself into view first
        expectOnItsBox(box);
        // The field isn't touched after the move: it has to follow its box within the single frame
        // that runs next.
        form->y += 37;  // the whole form slides, as on a navigation
        runtime.frame();
        expectOnItsBox(box);
        // The form is put back and a frame run, so that the next box starts from the same position
        // and the shifts don't add up.
        form->y -= 37;
        runtime.frame();
    }
}
