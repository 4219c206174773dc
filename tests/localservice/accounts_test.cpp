// Accounts: sign-up and log-in, the dashboard they bring, profile changes, password recovery to
// the outbox, pictures, and passwords kept only as salted hashes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the folder, as one text.
std::string folderText(const fs::path& dir) {
    std::string all;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) all += readAll(e.path());
    return all;
}

// Uses a player who has done nothing yet, so the lists and counters show their starting values: no
// games, no conversations, but all six categories.
TEST(LocalServiceAccounts, TheDashboardOfALogInHasEveryFieldAndNoNulls) {
    StandIn svc(freshDir("acc-dashboard"));
    svc.signUp("d@example.com", "secret-99", "Dana", "Dor");
    Json d = svc.login("d@example.com", "secret-99");
    auto& u = d["User"];
    EXPECT_EQ(u["FirstName"], "Dana");
    EXPECT_EQ(u["LastName"], "Dor");
    EXPECT_EQ(u["Email"], "d@example.com");
    // The form's "female" arrives as 2; the profile test shows "male" as 1.
    EXPECT_EQ(u["Gender"], 2);
    EXPECT_EQ(u["CountryId"], 1);
    EXPECT_EQ(u["Status"], 1);
    EXPECT_EQ(u["IsNewUser"], true);
    EXPECT_TRUE(u["Coins"].is_number());
    EXPECT_TRUE(u["TotalLevel"].is_number());
    EXPECT_TRUE(u["Accounts"].is_array());
    EXPECT_EQ(u["Picture"], "http://" + svc.address() + "/profile/default_male.png");
    EXPECT_EQ(d["Games"], Json::array());
    EXPECT_EQ(d["ConversationsNum"], 0);
    EXPECT_EQ(d["Categories"].size(), 6u);
    // Walks every object and array to the leaves. It is a std::function and not a plain lambda
    // because it has to call itself by name.
    std::function<void(const Json&)> noNull = [&](const Json& j) {
        EXPECT_FALSE(j.is_null()) << d.dump();
        if (j.is_structured())
            for (auto& v : j) noNull(v);
    };
    noNull(d);
    // The log-in and the separate dashboard call must agree in every field, so a field added to
    // just one of them fails here.
    EXPECT_EQ(svc.dashboard(u["Ids"]), d);
}

// Sends a valid form with a single field spoilt each time, so the refusal can only come from that
// field, and checks that the message is the one the service itself lists for that error.
TEST(LocalServiceAccounts, SignUpRefusesWhatTheProfileErrorsName) {
    StandIn svc(freshDir("acc-signup"));
    svc.signUp("taken@example.com");
    Json messages = svc.second("GetErrorMessages", {{"errorGroup", 0}}).json["d"]["Value"];
    auto text = [&](const std::string& type) {
        for (auto& m : messages)
            if (m["Type"] == type) return m["Message"].get<std::string>();
        // An unknown type gives "?" and not an empty string, so a misspelt or dropped error type
        // cannot match an answer that has no message.
        return std::string("?");
    };
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    } cases[] = {
        {"first_name", "", "EmptyFirstName"},  {"last_name", "", "EmptyLastName"},
        {"email", "", "EmptyEmail"},           {"email", "no-at-sign", "InvalidCharacters"},
        {"password", "", "EmptyPassword"},     {"password", "12345", "LessThan6Characters"},
        {"countryId", "999", "EmptyLocation"}, {"email", "TAKEN@example.com", "DuplicateEmail"}};
    for (auto& c : cases) {
        // Built anew for each case, so the field spoilt by the case before is valid again.
        auto form = signUpForm("new@example.com", "secret-99");
        for (auto& item : form)
            if (item.name == c.field) item.content = c.value;
        Reply r = svc.form("/Handlers/SignUp.ashx", form);
        EXPECT_FALSE(handlerOk(r)) << c.error;
        EXPECT_EQ(handlerMessage(r), text(c.error)) << c.error;
    }
}

// A wrong password, an unknown address and an empty password all get the same words, so the answer
// does not tell whether the address has an account.
TEST(LocalServiceAccounts, AWrongPasswordOrAddressGetsTheLogInError) {
    StandIn svc(freshDir("acc-login"));
    svc.signUp("l@example.com", "right-pass");
    auto attempt = [&](const std::string& email, const std::string& pass) {
        return svc.handler("login", {{"Account", 0},
                                     {"Email", email},
                                     {"Password", pass},
                                     {"appVersion", 8},
                                     {"device_id", ""},
                                     {"os", 1}});
    };
    for (auto [email, pass] :
         {std::pair{"l@example.com", "wrong-pass"}, std::pair{"nobody@example.com", "right-pass"},
          std::pair{"l@example.com", ""}}) {
        Reply r = attempt(email, pass);
        EXPECT_FALSE(handlerOk(r));
        EXPECT_EQ(handlerMessage(r), "Wrong e-mail address or password.");
    }
    // The address is matched without regard to case. This success also shows that the request
    // itself is well formed, so the refusals above come from the credentials.
    EXPECT_TRUE(handlerOk(attempt("L@Example.com", "right-pass")));
}

// No sign-up comes first: the first log-in creates the player from the fields sent, and the second
// must find that same player by the social id.
TEST(LocalServiceAccounts, ASocialLogInTakesTheIdAsGivenAndFindsThePlayerAgain) {
    StandIn svc(freshDir("acc-social"));
    // The country comes as a name here, not as a number: "France" has to be resolved to id 4. No
    // password is sent.
    Json body = {
        {"Account", 1},     {"Email", "s@example.com"}, {"appVersion", 8},     {"device_id", "tok"},
        {"os", 2},          {"id", "5551234"},          {"first_name", "Sam"}, {"last_name", "Sun"},
        {"gender", "male"}, {"location", "France"}};
    Reply first = svc.handler("login", body);
    ASSERT_TRUE(handlerOk(first)) << first.body;
    Json u = first.json["Value"]["User"];
    EXPECT_EQ(u["FirstName"], "Sam");
    EXPECT_EQ(u["CountryId"], 4);
    // The social id is kept as text, exactly as it was sent.
    EXPECT_EQ(u["Accounts"], Json::parse(R"([{"Name": "FACEBOOK", "Ids": "5551234"}])"));
    Reply again = svc.handler("login", body);
    EXPECT_EQ(again.json["Value"]["User"]["Ids"], u["Ids"]);
    // The e-mail address alone is not enough for a social log-in, even though it belongs to a
    // player who already exists.
    body.erase("id");
    EXPECT_FALSE(handlerOk(svc.handler("login", body)));
}

TEST(LocalServiceAccounts, ProfileChangesShowInTheNextDashboard) {
    StandIn svc(freshDir("acc-profile"));
    std::string me = svc.signUp("p@example.com", "old-secret");
    // The second player is there to try for the address and the Facebook id that the first one
    // takes.
    std::string other = svc.signUp("q@example.com");
    ASSERT_TRUE(secondOk(
        svc.second("UpdateUserName", {{"userId", me}, {"firstName", "Pia"}, {"lastName", "Pan"}})));
    ASSERT_TRUE(secondOk(svc.second("UpdateGender", {{"userId", me}, {"gender", "male"}})));
    ASSERT_TRUE(secondOk(svc.second("UpdateEmail", {{"userId", me}, {"mail", "pia@example.com"}})));
    ASSERT_TRUE(secondOk(svc.second("FacebookConnect", {{"userId", me}, {"facebookId", "777"}})));
    // This call belongs to the first service: its keys are capitalised and its payload is a bare
    // number with no success flag, hence firstOk and the separate check of the 1.
    Reply country = svc.first("UpdateCountry", {{"UserId", me}, {"CountryId", 5}});
    ASSERT_TRUE(firstOk(country));
    EXPECT_EQ(country.json["d"], 1);
    // One new dashboard, read after all the changes, shows that they were stored and that none
    // undid another.
    Json u = svc.dashboard(me)["User"];
    EXPECT_EQ(u["FirstName"], "Pia");
    EXPECT_EQ(u["Gender"], 1);
    EXPECT_EQ(u["Email"], "pia@example.com");
    EXPECT_EQ(u["CountryId"], 5);
    EXPECT_EQ(u["Accounts"][0]["Ids"], "777");

    EXPECT_EQ(
        secondMessage(svc.second("UpdateEmail", {{"userId", other}, {"mail", "PIA@example.com"}})),
        "This e-mail address already belongs to a player.");
    EXPECT_EQ(
        secondMessage(svc.second("FacebookConnect", {{"userId", other}, {"facebookId", "777"}})),
        "This Facebook account is linked to another player.");
    EXPECT_FALSE(secondOk(svc.second("UpdateGender", {{"userId", me}, {"gender", "other"}})));

    auto change = [&](const std::string& oldP, const std::string& newP) {
        return svc.second("UpdatePassword",
                          {{"userId", me}, {"oldPassword", oldP}, {"newPassword", newP}});
    };
    // The two refusals come before the accepted change on purpose: "old-secret" still working
    // afterwards shows that neither of them altered the password. "short" has five characters, one
    // too few.
    EXPECT_EQ(secondMessage(change("not-it", "new-secret")), "The old password is not right.");
    EXPECT_EQ(secondMessage(change("old-secret", "short")),
              "The password needs at least 6 characters.");
    ASSERT_TRUE(secondOk(change("old-secret", "new-secret")));
    // login() itself expects success, so this line is the check that the new password works.
    svc.login("pia@example.com", "new-secret");
}

// Takes one password through sign-up and the other through a password change, then looks for both
// in the log and in every file the service wrote, the recovery mail included.
TEST(LocalServiceAccounts, PasswordsAreNeitherOnDiskNorInTheLogNorInTheOutbox) {
    std::string dir = freshDir("acc-secret");
    const std::string first = "Plain-Text-Secret-1", second = "Plain-Text-Secret-2";
    {
        // The inner block ends the service before the folder is read, so the search sees the files
        // as a stopped service leaves them.
        StandIn svc(dir);
        std::string me = svc.signUp("h@example.com", first);
        ASSERT_TRUE(secondOk(svc.second(
            "UpdatePassword", {{"userId", me}, {"oldPassword", first}, {"newPassword", second}})));
        svc.login("h@example.com", second);
        Reply rec = svc.second("PasswordRecovery", {{"toMail", "h@example.com"}});
        ASSERT_TRUE(secondOk(rec));
        EXPECT_EQ(rec.json["d"]["Value"][0]["Type"], 2);
        std::string log = svc.log();
        EXPECT_EQ(log.find(first), std::string::npos) << log;
        EXPECT_EQ(log.find(second), std::string::npos) << log;
    }
    std::string disk = folderText(dir);
    EXPECT_EQ(disk.find(first), std::string::npos);
    EXPECT_EQ(disk.find(second), std::string::npos);
    // Finding the hash's prefix shows that the accounts really were written to this folder;
    // without it, the two searches above would also pass on an empty one.
    EXPECT_NE(disk.find("pbkdf2-sha256$"), std::string::npos);
    // The recovery mail went to the outbox, and only to the account's address.
    int mails = 0;
    // Counting the files as well as reading them makes a second mail, to whatever address, fail
    // the test.
    for (auto& e : fs::directory_iterator(fs::path(dir) / "outbox")) {
        ++mails;
        EXPECT_NE(readAll(e.path()).find("To: h@example.com"), std::string::npos);
    }
    EXPECT_EQ(mails, 1);
}

// The call succeeds just as it does for a known address, so the caller cannot tell the two apart;
// the difference shows only in the outbox.
TEST(LocalServiceAccounts, RecoveryForAnUnknownAddressAnswersTheSameAndSendsNothing) {
    std::string dir = freshDir("acc-recovery");
    StandIn svc(dir);
    Reply r = svc.second("PasswordRecovery", {{"toMail", "ghost@example.com"}});
    ASSERT_TRUE(secondOk(r));
    // is_empty throws when the folder does not exist, so this also needs the service to create the
    // outbox before there is any mail.
    EXPECT_TRUE(fs::is_empty(fs::path(dir) / "outbox"));
}

TEST(LocalServiceAccounts, AnUploadedPictureIsServedByTheStaticHost) {
    StandIn svc(freshDir("acc-picture"));
    std::string me = svc.signUp("pic@example.com");
    // The length 4 is given because the bytes are raw data and not text. With the filler the
    // picture is 304 bytes long, and it is later compared byte for byte.
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, 'x');
    Reply r =
        svc.form("/Handlers/AddProfileImage.ashx",
                 {{"userId", me, "", ""}, {"profileImg", jpeg, "../../evil.jpg", "image/jpeg"}});
    ASSERT_TRUE(handlerOk(r)) << r.body;
    std::string link = r.json["Value"]["Link"];
    std::string prefix = "http://" + svc.address();
    // rfind with position 0 matches only at the very start, so this is a "starts with" test. The
    // file name sent climbs out of its folder, yet the link must still lie under /profile/.
    ASSERT_EQ(link.rfind(prefix + "/profile/", 0), 0u) << link;
    // get() puts the host in front by itself, so the link is cut down to its path.
    Reply got = svc.get(link.substr(prefix.size()));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, jpeg);
    EXPECT_EQ(svc.dashboard(me)["User"]["Picture"], link);
    // The same form without a picture is refused.
    EXPECT_FALSE(handlerOk(svc.form("/Handlers/AddProfileImage.ashx", {{"userId", me, "", ""}})));
}

// Adds a game with a bot to the account, so that the restart has more than a player record to
// bring back.
TEST(LocalServiceAccounts, StateOutlivesARestart) {
    std::string dir = freshDir("acc-restart");
    StandIn svc(dir);
    std::string me = svc.signUp("keep@example.com");
    std::string bot = svc.botIds()[0];
    Reply made = svc.second("CreateUserGame", {{"id", me}, {"withId", bot}, {"categoryId", 5}});
    ASSERT_TRUE(secondOk(made));
    Json before = svc.dashboard(me);
    // Must be taken before the restart, because address() asks the service that is running at the
    // time.
    std::string oldAddress = svc.address();
    svc.restart();
    // A log-in after the restart shows that the password hash and the user id both came back from
    // the disk.
    EXPECT_EQ(svc.login("keep@example.com")["User"]["Ids"], me);
    Json after = svc.dashboard(me);
    // Pictures name the new port; everything else is as it was.
    auto withoutHost = [](std::string s, const std::string& address) {
        // Removes each occurrence until none is left. The address must not be empty: an empty text
        // is found at once every time, and the loop would never end.
        for (size_t at; (at = s.find(address)) != std::string::npos;) s.erase(at, address.size());
        return s;
    };
    EXPECT_EQ(withoutHost(after.dump(), svc.address()), withoutHost(before.dump(), oldAddress));
    // Makes sure the equal dashboards above contain the game, and do not match merely because both
    // lack it.
    EXPECT_EQ(after["Games"].size(), 1u);
}

}  // namespace
}  // namespace lstest
