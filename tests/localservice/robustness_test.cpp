// Bodies the stand-in must survive: huge, truncated, stalled, deeply nested, not UTF-8, and many
// clients at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <set>
#include <thread>

#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

// A raw connection to the stand-in, for requests no HTTP client would send.
class RawConnection {
  public:
    // Only the port is taken from the address; the connection itself goes to the loopback
    // interface. A failed connect is kept in ok_, so it shows up as a false result from send().
    explicit RawConnection(const std::string& address) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { close(fd_); }
    // True only when the whole text was taken in one call. MSG_NOSIGNAL turns a connection closed
    // by the service into an error result; without it SIGPIPE would end the test process.
    bool send(const std::string& s) {
        return ok_ &&
               ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
    }

  private:
    int fd_ = -1;
    bool ok_ = false;
};

// An ordinary request on a path that needs no player, used after each hostile body to show that
// the service still answers.
bool alive(StandIn& svc) {
    return firstOk(svc.first("GetCountries", Json::object()));
}

TEST(LocalServiceRobustness, AHugeBodyIsRefusedAndTheServiceGoesOn) {
    StandIn svc(freshDir("rob-huge"));
    // The body is well-formed JSON of a little over 9 MiB, so its size is what sets it apart from
    // a normal request.
    std::string big = "{\"userId\": \"" + std::string(9 * 1024 * 1024, 'a') + "\"}";
    Reply r = svc.post("/AppPictowService.svc/GetUser", big);
    EXPECT_NE(r.status, 200);
    EXPECT_TRUE(alive(svc));
}

TEST(LocalServiceRobustness, TruncatedAndStalledBodiesHoldNothingUp) {
    StandIn svc(freshDir("rob-truncated"));
    {
        // The inner block matters: its end closes the connection after 6 of the 1000 promised
        // bytes, so the service sees the body break off.
        RawConnection cut(svc.address());
        ASSERT_TRUE(
            cut.send("POST /AppService.svc/GetCountries HTTP/1.1\r\nHost: x\r\nContent-Type: "
                     "application/json\r\nContent-Length: 1000\r\n\r\n{\"a\": "));
    }
    // This connection stays open to the end of the test with 1 of its 50 bytes sent. The check
    // below must be answered while the service is still waiting for the rest.
    RawConnection stalled(svc.address());
    ASSERT_TRUE(
        stalled.send("POST /AppService.svc/GetCountries HTTP/1.1\r\nHost: x\r\n"
                     "Content-Length: 50\r\n\r\n{"));
    EXPECT_TRUE(alive(svc));
}

TEST(LocalServiceRobustness, MalformedJsonGetsTheFailureEnvelope) {
    StandIn svc(freshDir("rob-malformed"));
    std::string deep(200000, '[');
    // Some of these are valid JSON but not objects, such as null, [] and a bare string; the others
    // don't parse. The body that begins with a zero byte is given its length, as it would
    // otherwise end up empty.
    const std::string bodies[] = {
        "",
        "null",
        "[]",
        "\"text\"",
        deep,
        "{\"userId\": \"\xff\xfe\"}",
        std::string("\0\1\2\3", 4),
        "{\"userId\": \"1\", }",
    };
    for (auto& b : bodies) {
        Reply r = svc.post("/AppPictowService.svc/GetUser", b);
        // The failure is told in the envelope, not in the HTTP status, which stays 200 even for a
        // body that can't be read.
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(secondMessage(r), "GetUser: the body is not a JSON object");
    }
    // Deep nesting inside an object is read and let go without harm.
    Reply r = svc.post("/AppService.svc/GetCountries",
                       "{\"x\": " + deep + std::string(200000, ']') + "}");
    EXPECT_TRUE(firstOk(r)) << r.status;
    EXPECT_TRUE(alive(svc));
}

TEST(LocalServiceRobustness, ANameThatIsNotUtf8StillGivesAJsonDashboard) {
    StandIn svc(freshDir("rob-utf8"));
    auto form = signUpForm("u@example.com", "secret-99", "Bad\xff\xfeName");
    ASSERT_TRUE(handlerOk(svc.form("/Handlers/SignUp.ashx", form)));
    Json d = svc.login("u@example.com", "secret-99");
    ASSERT_TRUE(d.is_object());
    // Only the part before the bad bytes is compared, which leaves open what the service puts in
    // their place.
    EXPECT_EQ(d["User"]["FirstName"].get<std::string>().substr(0, 3), "Bad");
}

TEST(LocalServiceRobustness, FiftyClientsAtOnceLoseAndDuplicateNothing) {
    StandIn svc(freshDir("rob-concurrent"));
    const int kClients = 50;
    auto bots = svc.botIds();
    // Both vectors get their full size before any thread starts, and thread i writes only to
    // element i, so no lock is needed. Growing them while the threads run would break this.
    std::vector<std::string> ids(kClients);
    std::vector<std::string> problems(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            std::string email = "c" + std::to_string(i) + "@example.com";
            // Threads store their first problem as text, and the main thread checks it after the
            // join. Each step needs the one before it, so a client stops at its first failure.
            auto note = [&](const std::string& what, const Reply& r) {
                if (problems[i].empty())
                    problems[i] = what + " " + std::to_string(r.status) + ": " + r.body;
            };
            Reply s = svc.form("/Handlers/SignUp.ashx", signUpForm(email, "secret-99"));
            if (!handlerOk(s)) return note("sign-up", s);
            Reply l = svc.handler("login", {{"Account", 0},
                                            {"Email", email},
                                            {"Password", "secret-99"},
                                            {"appVersion", 8},
                                            {"device_id", ""},
                                            {"os", 1}});
            if (!handlerOk(l)) return note("login", l);
            std::string me = l.json["Value"]["User"]["Ids"];
            ids[i] = me;
            // Clients are dealt out to the bots in turn. The last check expects equal shares, so
            // the number of clients must be a multiple of the number of bots: with 5 bots each one
            // gets 10 matches.
            const std::string& bot = bots[static_cast<size_t>(i) % bots.size()];
            Reply c = svc.second("CreateUserGame",
                                 {{"id", me}, {"withId", bot}, {"categoryId", 1 + i % 6}});
            if (!secondOk(c)) return note("create", c);
            Json round = c.json["d"]["Value"];
            Reply u = svc.second("UpdateActiveGame", {{"id", me},
                                                      {"activeGameId", round["Game"]["Id"]},
                                                      {"FBUserId", me},
                                                      {"FBUserId2", bot},
                                                      {"Answer1", 5},
                                                      {"Answer2", 5},
                                                      {"Answer3", 5},
                                                      {"totalCoins", 0},
                                                      {"Answer1Coins", 0},
                                                      {"Answer2Coins", 0},
                                                      {"Answer3Coins", 0}});
            if (!secondOk(u)) return note("answer", u);
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(problems[i], "") << i;
    if (HasFailure()) std::cout << svc.log();
    // The set drops repeated ids, so its size reaches 50 only if no two sign-ups were given the
    // same one.
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kClients));
    for (auto& me : ids) {
        Json d = svc.dashboard(me);
        ASSERT_EQ(d["Games"].size(), 1u) << me;
        // The bot has answered and started its own round, once.
        EXPECT_EQ(d["Games"][0]["State"], 2) << me;
        // A last round in the match shows that the first one was decided, not merely answered by
        // the player.
        EXPECT_TRUE(d["Games"][0].contains("LastGameId")) << me;
        EXPECT_EQ(d["Games"][0]["Score"], 0) << me;  // the player's answers were all too late
        EXPECT_EQ(d["Nots"].size(), 1u) << me;
    }
    // The same matches are counted from the bots' side, which would reveal one that was stored for
    // only one of its two players.
    for (auto& bot : bots)
        EXPECT_EQ(svc.dashboard(bot)["Games"].size(), static_cast<size_t>(kClients) / bots.size());
}

}  // namespace
}  // namespace lstest
