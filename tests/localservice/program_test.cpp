// The program itself: its options, the address on its first line of output, a clean stop on
// SIGTERM, and its state and log on disk.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/localservice/StandIn.h"

extern char** environ;

namespace lstest {
namespace {

namespace fs = std::filesystem;

// The program run with the given options, its stderr into a file.
class Program {
  public:
    Program(std::vector<std::string> args, const std::string& logFile) : logFile_(logFile) {
        int out[2];
        if (pipe(out) != 0) return;
        // Everything the child needs is made before it exists: posix_spawn runs nothing of this
        // process in the child, whatever its other threads hold.
        std::string bin = LOCALSERVICE_BINARY;
        std::vector<char*> argv;
        argv.push_back(bin.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line, or nothing when the program ends first. A signal that breaks a read
        // off does not end the line.
        for (;;) {
            char c;
            ssize_t n = read(out[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || c == '\n') break;
            firstLine_ += c;
        }
        close(out[0]);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& firstLine() const { return firstLine_; }
    // The first line and what the program logged so far: why it did not start, when it did not.
    std::string startReport() const {
        std::ifstream in(logFile_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return "first line \"" + firstLine_ + "\"; its log:\n" + s.str();
    }
    // Sends the signal and gives the exit status.
    int stop(int sig = SIGTERM) {
        kill(pid_, sig);
        return wait();
    }
    int wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    std::string logFile_;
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
    // A sign-up hashes its password: on a busy machine that takes longer than the client's
    // default 5 s.
    cli.set_read_timeout(60, 0);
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
        ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << p.startReport();
        Reply routing =
            post(address, "/AppPictowService.svc/GetRouting", {{"version", 8}, {"param", "Prod"}});
        ASSERT_TRUE(secondOk(routing)) << routing.body;
        httplib::Client cli("http://" + address);
        cli.set_read_timeout(60, 0);
        auto s = cli.Post("/Handlers/SignUp.ashx", signUpForm("run@example.com", password));
        ASSERT_TRUE(s && s->status == 200);
        EXPECT_EQ(p.stop(), 0);
    }
    EXPECT_NE(readFile(log).find("POST /AppPictowService.svc/GetRouting ok"), std::string::npos);
    {
        Program again({"--data", dir + "/data"}, log);
        ASSERT_EQ(again.firstLine().rfind("127.0.0.1:", 0), 0u) << again.startReport();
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
