// Reply records read what the service sends, whatever it leaves out; forms whose file cannot
// be named or read send nothing.
#include <gtest/gtest.h>

#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceRecords.h"
#include "tests/serviceclient/ServiceWire.h"

namespace servicetest {
namespace {

TEST(ServiceRecords, ViewsReadTheWireAndToleratePartialReplies) {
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

    const service::Value chat = std::make_shared<Json>(Json::parse(
        R"({"Messages": [{"Id": 18446744073709551615, "Senders": "2001", "Type": 1}]})"));
    service::Conversation c(chat);
    EXPECT_FALSE(c.ConversationData().IsBlock());
    EXPECT_FALSE(c.ConversationData().IsBlock2());
    ASSERT_EQ(c.Messages().size(), 1u);
    // An id goes back as it came, 20 digits included.
    EXPECT_EQ(c.Messages()[0].Id()->json().dump(), "18446744073709551615");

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

TEST(ServiceRecords, AFormWhoseFileCannotBeUsedSendsNothing) {
    struct Row {
        std::string label;
        std::function<void(service::Ok, service::Err)> call;
        std::optional<std::string> message;
    };
    service::ContributionForm escaping;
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
        EXPECT_FALSE(cb.got->done());
        ASSERT_TRUE(env.pumpUntil([&] {
            env.runtime.frame();
            return cb.got->done();
        }));
        EXPECT_EQ(cb.got->okCalls, 0);
        ASSERT_TRUE(cb.got->error);
        EXPECT_EQ(cb.got->error->status, -1);
        EXPECT_EQ(cb.got->error->Message, row.message);
    }
    env.settle();
    EXPECT_TRUE(env.service.requests().empty());
    EXPECT_TRUE(env.upload.requests().empty());
}

}  // namespace
}  // namespace servicetest
