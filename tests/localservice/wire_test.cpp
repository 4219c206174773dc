// The main road's methods on the wire: a good body gets a reply of the right shape; a missing
// key, a key of the wrong JSON type or a body that is no JSON gets the service's failure envelope
// and one log line.
#include <functional>

#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

enum class Fam { First, Second, Handler };

struct Row {
    Fam fam;
    std::string method;
    std::function<Json()> good;
    std::string dropKey;     // empty: the body has no key to drop
    std::string mistypeKey;  // empty: none to mistype
    Json wrongValue;
    std::function<void(const Reply&)> check;
};

std::string pathOf(Fam f, const std::string& m) {
    if (f == Fam::First) return "/AppService.svc/" + m;
    if (f == Fam::Second) return "/AppPictowService.svc/" + m;
    return "/Handlers/" + m + ".ashx";
}

void expectFailure(Fam f, const std::string& method, const std::string& key, const Reply& r) {
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_TRUE(r.json.is_object()) << r.body;
    if (f == Fam::First) {
        EXPECT_FALSE(r.json.contains("d")) << r.body;
        return;
    }
    const Json& env = f == Fam::Second ? r.json["d"] : r.json;
    ASSERT_TRUE(env.is_object()) << r.body;
    EXPECT_EQ(env.value("IsSuccess", true), false) << r.body;
    EXPECT_FALSE(env.contains("Value")) << r.body;
    std::string message = env.value("Message", "");
    EXPECT_NE(message.find(method), std::string::npos) << message;
    if (!key.empty()) {
        EXPECT_NE(message.find(key), std::string::npos) << message;
    }
}

size_t lineCount(const std::string& s) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

bool isIdText(const Json& v) {
    if (!v.is_string()) return false;
    auto s = v.get<std::string>();
    return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(LocalServiceWire, MainRoadMethodsAnswerGoodBodiesAndRefuseBadOnes) {
    StandIn svc(freshDir("wire"));
    std::string email = "wire@example.com";
    ASSERT_TRUE(handlerOk(svc.form("/Handlers/SignUp.ashx", signUpForm(email, "secret-99"))));
    std::string me = svc.login(email, "secret-99")["User"]["Ids"];
    std::string bot = svc.botIds()[0];
    Json round;  // the round CreateUserGame made

    auto loginBody = [&] {
        return Json{{"Account", 0},    {"Email", email},   {"Password", "secret-99"},
                    {"appVersion", 8}, {"device_id", "t"}, {"os", 1}};
    };
    auto roundId = [&] { return round["Game"]["Id"]; };
    std::vector<Row> rows = {
        {Fam::Second, "GetRouting",
         [] {
             return Json{{"version", 8}, {"param", "Prod"}};
         },
         "version", "version", "8",
         [&](const Reply& r) {
             Json hosts = Json::parse(r.json["d"]["Value"].get<std::string>());
             EXPECT_EQ(hosts["Domain"], svc.address());
             EXPECT_EQ(hosts["Domain1"], svc.address());
             EXPECT_EQ(hosts["Static"], svc.address());
         }},
        {Fam::First, "GetCountries", [] { return Json::object(); }, "", "", nullptr,
         [](const Reply& r) {
             ASSERT_TRUE(r.json["d"].is_array());
             ASSERT_FALSE(r.json["d"].empty());
             EXPECT_TRUE(r.json["d"][0]["Id"].is_number());
             EXPECT_TRUE(r.json["d"][0]["Name"].is_string());
         }},
        {Fam::First, "GetLevelTable", [] { return Json::object(); }, "", "", nullptr,
         [](const Reply& r) {
             ASSERT_FALSE(r.json["d"].empty());
             EXPECT_TRUE(r.json["d"][0]["Value"]["Level"].is_number());
             EXPECT_TRUE(r.json["d"][0]["Value"]["Wins"].is_number());
         }},
        {Fam::Second, "GetCategoryRank", [] { return Json::object(); }, "", "", nullptr,
         [](const Reply& r) {
             auto& v = r.json["d"]["Value"];
             ASSERT_EQ(v.size(), 4u);
             EXPECT_EQ(v[0]["RankOrder"], 0);
             EXPECT_TRUE(v[3]["FromVictory"].is_number());
         }},
        {Fam::Second, "GetErrorMessages",
         [] {
             return Json{{"errorGroup", 2}};
         },
         "errorGroup", "errorGroup", "2",
         [](const Reply& r) {
             auto& v = r.json["d"]["Value"];
             ASSERT_EQ(v.size(), 10u);
             for (auto& e : v) EXPECT_EQ(e["Group"], "Profile");
         }},
        {Fam::Handler, "login", loginBody, "Email", "Account", "0",
         [&](const Reply& r) { EXPECT_EQ(r.json["Value"]["User"]["Ids"], me); }},
        {Fam::Second, "GetUserDashboardData",
         [&] {
             return Json{{"userId", me}, {"qty", "500"}};
         },
         "qty", "qty", 500,
         [&](const Reply& r) {
             auto& v = r.json["d"]["Value"];
             EXPECT_TRUE(isIdText(v["User"]["Ids"]));
             for (auto* k : {"Games", "Nots", "UserEvents", "Categories"})
                 EXPECT_TRUE(v[k].is_array()) << k;
             EXPECT_TRUE(v["ConversationsNum"].is_number());
             EXPECT_TRUE(v["LastCachePicUpdate"].is_string());
         }},
        {Fam::Second, "GetUser",
         [&] {
             return Json{{"userId", bot}};
         },
         "userId", "userId", 5,
         [&](const Reply& r) {
             auto& v = r.json["d"]["Value"];
             EXPECT_EQ(v["Ids"], bot);
             EXPECT_TRUE(v["Coins"].is_number());
             EXPECT_TRUE(v["IsOnline"].is_boolean());
         }},
        {Fam::Second, "GetUserCategories",
         [&] {
             return Json{{"userId", me}};
         },
         "userId", "userId", Json::array(),
         [](const Reply& r) {
             auto& v = r.json["d"]["Value"];
             ASSERT_GE(v.size(), 6u);
             for (auto* k : {"Id", "Level", "Wins", "Order"}) EXPECT_TRUE(v[0][k].is_number());
             EXPECT_TRUE(v[0]["RankName"].is_string());
         }},
        {Fam::First, "GetAllCategories",
         [&] {
             return Json{{"userId", me}};
         },
         "userId", "userId", true,
         [](const Reply& r) {
             ASSERT_GE(r.json["d"].size(), 6u);
             EXPECT_TRUE(r.json["d"][0]["Id"].is_number());
         }},
        {Fam::First, "SearchNewOpponent",
         [&] {
             return Json{{"id", me}};
         },
         "id", "id", 1,
         [&](const Reply& r) {
             EXPECT_TRUE(isIdText(r.json["d"]["Ids"]));
             EXPECT_NE(r.json["d"]["Ids"], me);
         }},
        {Fam::Second, "CreateUserGame",
         [&] {
             return Json{{"id", me}, {"withId", bot}, {"categoryId", 1}};
         },
         "withId", "categoryId", "1",
         [&](const Reply& r) {
             round = r.json["d"]["Value"];
             for (auto* q : {"Q1", "Q2", "Q3"}) EXPECT_TRUE(round[q]["Q"]["Id"].is_number()) << q;
             EXPECT_EQ(round["Game"]["UserIds"], me);
             EXPECT_EQ(round["UserGame"]["State"], 1);
             EXPECT_EQ(round["UserGame"]["CurrentGameId"], round["Game"]["Id"]);
         }},
        {Fam::First, "LoadGame",
         [&] {
             return Json{{"id", me}, {"activeGameId", roundId()}};
         },
         "activeGameId", "activeGameId", "1",
         [&](const Reply& r) { EXPECT_EQ(r.json["d"]["Game"]["Id"], roundId()); }},
        {Fam::First, "GetUserTools",
         [&] {
             return Json{{"userId", me}};
         },
         "userId", "userId", 1,
         [](const Reply& r) {
             ASSERT_EQ(r.json["d"].size(), 1u);
             EXPECT_EQ(r.json["d"][0]["name"], "Cannon Booster");
             EXPECT_TRUE(r.json["d"][0]["Qty"].is_number());
         }},
        {Fam::First, "UseTool",
         [&] {
             return Json{{"id", me},
                         {"activeGameId", roundId()},
                         {"toolId", 3},
                         {"questionId", round["Q1"]["Q"]["Id"]}};
         },
         "toolId", "toolId", "3", [](const Reply& r) { EXPECT_EQ(r.json["d"], 1); }},
        {Fam::Second, "UpdateActiveGame",
         [&] {
             return Json{{"id", me},           {"activeGameId", roundId()},
                         {"FBUserId", me},     {"FBUserId2", bot},
                         {"Answer1", 1},       {"Answer2", 2},
                         {"Answer3", 5},       {"totalCoins", 12},
                         {"Answer1Coins", 12}, {"Answer2Coins", 0},
                         {"Answer3Coins", 0}};
         },
         "Answer3Coins", "Answer1", "1",
         [](const Reply& r) { EXPECT_EQ(r.json["d"]["Value"]["isJustLocked"], false); }},
        {Fam::First, "MarkUserEventAsShown",
         [] {
             return Json{{"eventId", 1}};
         },
         "eventId", "eventId", true, [](const Reply& r) { EXPECT_TRUE(r.json["d"].is_null()); }},
        {Fam::First, "ClearNotifications",
         [&] {
             return Json{{"Id", me}, {"UpTo", 0}};
         },
         "UpTo", "UpTo", "0", [](const Reply& r) { EXPECT_TRUE(r.json.contains("d")); }},
        {Fam::First, "Nudge",
         [&] {
             return Json{{"UserId", me}, {"UserId2", bot}};
         },
         "UserId2", "UserId2", 7, [](const Reply& r) { EXPECT_TRUE(r.json.contains("d")); }},
        {Fam::Second, "AddCoins",
         [&] {
             return Json{
                 {"userId", me}, {"coins", 5}, {"reason", "Double or Nothing"}, {"type", "15"}};
         },
         "reason", "coins", "5", [](const Reply& r) { EXPECT_EQ(r.json["d"]["Message"], ""); }},
        {Fam::First, "DeleteGame",
         [&] {
             return Json{{"UserId", me}, {"UserId2", bot}};
         },
         "UserId", "UserId", Json::object(),
         [](const Reply& r) { EXPECT_TRUE(r.json.contains("d")); }},
    };

    for (auto& row : rows) {
        SCOPED_TRACE(row.method);
        std::string path = pathOf(row.fam, row.method);
        size_t logLines = lineCount(svc.log());
        size_t bad = 0;
        if (!row.dropKey.empty()) {
            Json body = row.good();
            body.erase(row.dropKey);
            expectFailure(row.fam, row.method, row.dropKey, svc.post(path, body));
            ++bad;
        }
        if (!row.mistypeKey.empty()) {
            Json body = row.good();
            body[row.mistypeKey] = row.wrongValue;
            expectFailure(row.fam, row.method, row.mistypeKey, svc.post(path, body));
            ++bad;
        }
        expectFailure(row.fam, row.method, "", svc.post(path, std::string("{\"id\": ")));
        ++bad;
        std::string log = svc.log();
        EXPECT_EQ(lineCount(log), logLines + bad);
        EXPECT_NE(log.rfind("failed: " + row.method), std::string::npos) << log;

        Reply good = svc.post(path, row.good());
        ASSERT_EQ(good.status, 200) << good.body;
        if (row.fam == Fam::First) {
            ASSERT_TRUE(firstOk(good)) << good.body;
        } else if (row.fam == Fam::Second) {
            ASSERT_TRUE(secondOk(good)) << good.body;
        } else {
            ASSERT_TRUE(handlerOk(good)) << good.body;
        }
        row.check(good);
    }
}

TEST(LocalServiceWire, SignUpFormWantsEveryFieldAndAForm) {
    StandIn svc(freshDir("wire-signup"));
    auto form = signUpForm("x@example.com", "secret-99");
    form.erase(form.begin() + 6);  // email
    Reply r = svc.form("/Handlers/SignUp.ashx", form);
    EXPECT_FALSE(handlerOk(r));
    EXPECT_NE(handlerMessage(r).find("SignUp: missing key email"), std::string::npos)
        << handlerMessage(r);
    r = svc.handler("SignUp", Json{{"email", "x@example.com"}});
    EXPECT_FALSE(handlerOk(r));
    EXPECT_NE(handlerMessage(r).find("multipart"), std::string::npos) << handlerMessage(r);
}

TEST(LocalServiceWire, AnUnknownPathIsNotFoundAndLogged) {
    StandIn svc(freshDir("wire-unknown"));
    EXPECT_EQ(svc.post("/AppService.svc/NoSuchMethod", Json::object()).status, 404);
    EXPECT_NE(svc.log().find("POST /AppService.svc/NoSuchMethod 404"), std::string::npos);
}

TEST(LocalServiceWire, StartingAndStoppingAreEachOneLineOfTheLog) {
    StandIn svc(freshDir("wire-stop"));
    const std::string at = svc.address();
    // Answering: it listens before it is stopped.
    EXPECT_EQ(svc.post("/AppService.svc/NoSuchMethod", Json::object()).status, 404);
    svc.restart();
    EXPECT_EQ(svc.post("/AppService.svc/NoSuchMethod", Json::object()).status, 404);
    const std::string log = svc.log();
    const auto stopped = log.find("stopped listening on " + at + "\n");
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_EQ(log.find("stopped listening", stopped + 1), std::string::npos) << log;
    EXPECT_NE(log.find(" listening on ", stopped + 8), std::string::npos) << "started again";
}

TEST(LocalServiceWire, ANullValueIsAWrongType) {
    StandIn svc(freshDir("wire-null"));
    Reply r = svc.second("GetUser", Json{{"userId", nullptr}});
    EXPECT_EQ(secondMessage(r), "GetUser: key userId must be a text");
}

}  // namespace
}  // namespace lstest
