// Reply records read what the service sends, whatever it leaves out; forms whose file cannot
// be named or read send nothing.
#include <gtest/gtest.h>

#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceRecords.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/serviceclient/ServiceWire.h"

namespace servicetest {
namespace {

// Each view is laid over a parsed reply, and its accessors are then asked for members that are
// present, absent, null or of another JSON type. A missing member has to read as an empty list,
// false or nothing, so that callers can chain accessors without testing each level first.
TEST(ServiceRecords, ViewsReadTheWireAndToleratePartialReplies) {
    // The row carries Ids as a number and TotalLevel as a text, the opposite of what the accessors
    // return: 2001 has to come out as "2001" and "7" as 7.
    const service::Value hof = std::make_shared<Json>(Json::parse(R"({
        "HOFC": [{"Ids": 2001, "HOF": 1, "FirstName": "Noa", "TotalLevel": "7"}],
        "CountryRate": 12, "LatestUpdate": null})"));
    service::HOFData h(hof);
    EXPECT_TRUE(h.HOFF().empty());  // absent board
    ASSERT_EQ(h.HOFC().size(), 1u);
    EXPECT_EQ(h.HOFC()[0].Ids(), "2001");  // a user id is always a text
    EXPECT_EQ(h.HOFC()[0].TotalLevel(), 7);
    EXPECT_EQ(h.CountryRate(), 12);
    EXPECT_FALSE(h.LatestUpdate());

    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value. Passing it through a
    // signed integer or a double would change its digits, which is why the id is compared as
    // dumped text.
    const service::Value chat = std::make_shared<Json>(Json::parse(
        R"({"Messages": [{"Id": 18446744073709551615, "Senders": "2001", "Type": 1}]})"));
    service::Conversation c(chat);
    // The reply has no ConversationData at all, yet the accessor still gives a record, whose flags
    // read as false.
    EXPECT_FALSE(c.ConversationData().IsBlock());
    EXPECT_FALSE(c.ConversationData().IsBlock2());
    ASSERT_EQ(c.Messages().size(), 1u);
    // An id goes back as it came, 20 digits included.
    EXPECT_EQ(c.Messages()[0].Id()->json().dump(), "18446744073709551615");

    // This reply is a bare array, not an object with a named list. Its second row has a numeric
    // QuestionId and no Ids.
    const service::Value likes = std::make_shared<Json>(
        Json::parse(R"([{"QuestionId": "q1", "Ids": "2002"}, {"QuestionId": 4}])"));
    service::FBUserLikes l(likes);
    auto rows = l.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].QuestionId()->isText());
    EXPECT_FALSE(rows[1].Id());  // a challenge of the game itself
    EXPECT_FALSE(rows[1].Ids());

    const service::Value envelope = std::make_shared<Json>(
        Json::parse(R"({"d": {"IsSuccess": true, "Value": [{"Id": 1, "Name": "Food"}]}})"));
    service::UserCategories cats(envelope);
    EXPECT_EQ(cats.d().IsSuccess(), true);
    EXPECT_EQ(cats.d().Value().value().size(), 1u);
}

// Every row must end in err with status -1, and neither the service nor the upload double may see
// a request. The Message depends on the sender: ServerCalls leaves it empty, ServerCalls_v2 fills
// in "unknown error".
TEST(ServiceRecords, AFormWhoseFileCannotBeUsedSendsNothing) {
    struct Row {
        std::string label;
        std::function<void(service::Ok, service::Err)> call;
        std::optional<std::string> message;
    };
    service::ContributionForm escaping;
    // The two parent steps would lead out of the folder that photo names are resolved against.
    escaping.Img = "../../upload.jpg";
    service::SignUpParams missing;
    missing.Img = "nowhere.jpg";
    const std::vector<Row> table{
        {"upload of a photo outside its folder",
         [escaping](auto ok, auto err) { ServerCalls::AddQuestion(escaping, ok, err); },
         std::nullopt},
        {"sign-up with a photo that is not there",
         [missing](auto ok, auto err) { ServerCalls_v2::SignUp(missing, ok, err); },
         "unknown error"},
        {"profile picture by an absolute name",
         [](auto ok, auto err) {
             ServerCalls_v2::ChangeImage("/etc/passwd", platform::Folder::Caches, ok, err);
         },
         "unknown error"},
    };
    Env env;
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        Callbacks cb;
        row.call(cb.ok(), cb.err());
        // The failure may not be reported from inside the call: right after it returns, neither
        // callback has run.
        EXPECT_FALSE(cb.got->done());
        // Each poll runs a frame before it looks, so a failure waiting for one can arrive.
        ASSERT_TRUE(env.pumpUntil([&] {
            env.runtime.frame();
            return cb.got->done();
        }));
        EXPECT_EQ(cb.got->okCalls, 0);
        ASSERT_TRUE(cb.got->error);
        EXPECT_EQ(cb.got->error->status, -1);
        EXPECT_EQ(cb.got->error->Message, row.message);
    }
    // Settling first gives a late request time to show up. One Env serves all rows, so these two
    // checks cover the three calls together.
    env.settle();
    EXPECT_TRUE(env.service.requests().empty());
    EXPECT_TRUE(env.upload.requests().empty());
}

// Value of d read one way for every reader: what it is, or nothing and one line saying why.
TEST(ServiceRecords, ValueOfDOrNothingWithOneLine) {
    // A case has either a value or a line, not both: a successful read must log nothing.
    struct Case {
        const char* label;
        const char* reply;  // as the service sent it; null: no reply at all
        service::Shape shape;
        std::optional<Json> value;
        const char* line;  // logged after "who: "
    };
    // IsSuccess plays no part in the read: the list case lacks it and still yields [1, 2]. A null
    // Value counts as a missing one, while a Value of the wrong shape gets a line of its own.
    const Case cases[] = {
        {"Value of d", R"({"d": {"IsSuccess": true, "Value": {"Id": 7}}})", service::Shape::Object,
         Json{{"Id", 7}}, nullptr},
        {"a list of d", R"({"d": {"Value": [1, 2]}})", service::Shape::List, Json{1, 2}, nullptr},
        {"any shape", R"({"d": {"Value": "x"}})", service::Shape::Any, Json("x"), nullptr},
        {"d without Value", R"({"d": {"IsSuccess": true}})", service::Shape::Any, std::nullopt,
         "the reply holds no Value of d"},
        {"a null Value", R"({"d": {"Value": null}})", service::Shape::Any, std::nullopt,
         "the reply holds no Value of d"},
        {"neither d nor Value", R"({"IsSuccess": true})", service::Shape::Any, std::nullopt,
         "the reply holds no Value of d"},
        {"Value without d", R"({"Value": {"Id": 7}})", service::Shape::Any, std::nullopt,
         "the reply holds no Value of d"},
        {"d that is no object", R"({"d": "Value"})", service::Shape::Any, std::nullopt,
         "the reply holds no Value of d"},
        {"not of the shape", R"({"d": {"Value": [1]}})", service::Shape::Object, std::nullopt,
         "Value of d is not an object"},
        {"no reply", nullptr, service::Shape::Any, std::nullopt, "the reply holds no Value of d"},
        {"not JSON", "<html>busy</html>", service::Shape::Any, std::nullopt,
         "the reply is not JSON"},
    };
    resetGlobals();
    G().DEBUG_MODE = DebugMode::Full;
    std::vector<std::string> console;
    // The sink holds console by reference, so it has to be taken out before this test returns. The
    // checks below are EXPECTs, which do not leave the function early and skip that step.
    Utils::setConsoleSink([&](const std::string& line) { console.push_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> line;
        if (c.line) line = {std::string("Reader: ") + c.line};
        console.clear();
        // A string_view cannot be built from a null pointer, so the case without a reply goes
        // through the overload that takes a decoded value.
        if (c.reply)
            EXPECT_EQ(service::valueOf(std::string_view(c.reply), "Reader", c.shape), c.value);
        else
            EXPECT_EQ(service::valueOf(service::Value(), "Reader", c.shape), c.value);
        // Comparing the whole list catches a surplus line as well as a missing one.
        EXPECT_EQ(console, line);
        // Decoded already, it reads the same.
        if (auto decoded = c.reply ? platform::parseJson(c.reply) : std::nullopt) {
            console.clear();
            EXPECT_EQ(service::valueOf(std::make_shared<Json>(*decoded), "Reader", c.shape),
                      c.value);
            EXPECT_EQ(console, line);
        }
    }
    Utils::setConsoleSink(nullptr);
    resetGlobals();
}

}  // namespace
}  // namespace servicetest
