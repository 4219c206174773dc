// The program itself: its options, the address on its first line of output, a clean stop on
// SIGTERM, and its state and log on disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

namespace fs = std::filesystem;

// The program run with the given options, its stderr into a file.
class Program {
  public:
    Program(std::vector<std::string> args, const std::string& logFile) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int err = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(err, 2);
            close(out[0]);
            std::vector<char*> argv;
            std::string bin = LOCALSERVICE_BINARY;
            argv.push_back(bin.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        // The first line, or nothing when the program ends first.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') firstLine_ += c;
        close(out[0]);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& firstLine() const { return firstLine_; }
    // Sends the signal and gives the exit status.
    int stop(int sig = SIGTERM) {
        kill(pid_, sig);
        return wait();
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string firstLine_;
};

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Reply post(const std::string& address, const std::string& path, const Json& body) {
    httplib::Client cli("http://" + address);
    auto res = cli.Post(path.c_str(), body.dump(), "application/json");
    Reply r;
    if (!res) return r;
    r.status = res->status;
    r.body = res->body;
    r.json = Json::parse(r.body, nullptr, false);
    return r;
}

TEST(LocalServiceProgram, PrintsItsAddressServesAndStopsCleanlyKeepingItsState) {
    std::string dir = freshDir("program");
    std::string log = dir + "/service.log";
    const std::string password = "Spawned-Secret-77";
    std::string address;
    {
        Program p({"--port", "0", "--data", dir + "/data", "--bot-delay", "0", "--seed", "5"}, log);
        address = p.firstLine();
        ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
        Reply routing =
            post(address, "/AppPictowService.svc/GetRouting", {{"version", 8}, {"param", "Prod"}});
        ASSERT_TRUE(secondOk(routing)) << routing.body;
        httplib::Client cli("http://" + address);
        auto s = cli.Post("/Handlers/SignUp.ashx", signUpForm("run@example.com", password));
        ASSERT_TRUE(s && s->status == 200);
        EXPECT_EQ(p.stop(), 0);
    }
    EXPECT_NE(readFile(log).find("POST /AppPictowService.svc/GetRouting ok"), std::string::npos);
    {
        Program again({"--data", dir + "/data"}, log);
        ASSERT_FALSE(again.firstLine().empty());
        Reply in = post(again.firstLine(), "/Handlers/login.ashx",
                        {{"Account", 0},
                         {"Email", "run@example.com"},
                         {"Password", password},
                         {"appVersion", 8},
                         {"device_id", ""},
                         {"os", 1}});
        EXPECT_TRUE(handlerOk(in)) << in.body;
        EXPECT_EQ(again.stop(SIGINT), 0);
    }
    std::string all = readFile(log);
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) all += readFile(e.path().string());
    EXPECT_EQ(all.find(password), std::string::npos);
}

TEST(LocalServiceProgram, RefusesBadOptions) {
    std::string dir = freshDir("program-options");
    std::vector<std::vector<std::string>> bad = {
        {},         {"--port", "70000", "--data", dir}, {"--bot-delay", "soon", "--data", dir},
        {"--data"}, {"--colour", "red", "--data", dir},
    };
    for (auto& args : bad) {
        Program p(args, dir + "/err.log");
        EXPECT_EQ(p.firstLine(), "");
        EXPECT_EQ(p.wait(), 2);
    }
}

}  // namespace
}  // namespace lstest
