/*
 * Runs http::download and http::fetchInto against a local ServiceDouble and checks both the event
 * that comes back and the files left on disk. A fixture test scripts replies on svc, starts a
 * transfer with a Heard callback and pumps the runtime through heard() until the event is in;
 * h.only() and the folder are read after that. A failed transfer must leave neither a partial file
 * nor a damaged older one. The lifetime test stands apart because it destroys its own Runtime
 * halfway.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/net/Http.h"
#include "tests/net/net_fixture.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;
namespace fs = std::filesystem;

namespace {

class DownloadTest : public net_tests::NetTest {
  protected:
    // Lists whatever lies in the caches folder, so a leftover partial file shows up under any
    // name. Directory order is unspecified; the comparisons here expect at most one entry and need
    // no sorting.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folderPath(Folder::Caches)))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string, so a match with non-empty text also proves that the file exists.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// 5000 bytes in a pattern that repeats after 256; 7 is odd, so each byte value occurs, NUL and
// line breaks included. For example i = 37 gives 259, stored as 3.
std::string picture() {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += static_cast<char>(i * 7);
    return s;
}

TEST_F(DownloadTest, WritesTheFileAfterFollowingRedirects) {
    Reply moved;
    moved.status = 302;
    moved.headers = {{"Location", "/cats/game/12.png"}};
    svc.on("/old/12.png", moved);
    Reply pic;
    pic.body = picture();
    pic.contentType = "image/png";
    svc.on("/cats/game/12.png", pic);
    Heard<DownloadEvent> h;
    http::download(svc.base() + "/old/12.png", "catgame12.png_5", Folder::Caches, h.callback());
    // The callback must not run inside the download call, only once the runtime is pumped.
    EXPECT_EQ(h.count(), 0u);
    ASSERT_TRUE(heard(h));
    EXPECT_FALSE(h.only().isError);
    EXPECT_EQ(h.only().status, 200);
    EXPECT_EQ(h.only().fileName, "catgame12.png_5");
    EXPECT_EQ(h.only().folder, Folder::Caches);
    EXPECT_EQ(contents(*pathFor("catgame12.png_5", Folder::Caches)), picture());
    // The single entry rules out a leftover partial file as well as one named 12.png after the
    // URL.
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"catgame12.png_5"});
    auto recs = svc.requestsTo("/cats/game/12.png");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].method, "GET");
    // libcurl adds an Accept header by default, so it has to be taken out for this to hold.
    EXPECT_FALSE(recs[0].hasHeader("Accept"));
}

struct FailCase {
    const char* name;
    // Scripts its reply on the double, if it needs one, and gives the URL to download.
    std::function<std::string(ServiceDouble&)> script;
    int status;
    // Independent of status: a complete 404 is no error yet leaves no file, while a 200 cut short
    // is one.
    bool isError;
};

TEST_F(DownloadTest, AFailedDownloadLeavesNoFile) {
    std::vector<FailCase> cases = {
        {"404", [](ServiceDouble& d) { return d.base() + "/missing.png"; }, 404, false},
        {"cut short",
         [](ServiceDouble& d) {
             Reply r;
             r.body = picture();
             // 1000 of the 5000 bytes arrive, after the status line, so the event has status 200
             // together with isError.
             r.cutAfter = 1000;
             d.on("/cut.png", r);
             return d.base() + "/cut.png";
         },
         200, true},
        {"refused",
         [](ServiceDouble&) {
             return "http://127.0.0.1:" + std::to_string(refusedPort()) + "/a.png";
         },
         -1, true},
        {"timed out",
         [](ServiceDouble& d) {
             Reply r;
             r.hold = true;
             d.on("/held.png", r);
             return d.base() + "/held.png";
         },
         -1, true},
    };
    http::settings().timeoutMs = 2000;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Heard<DownloadEvent> h;
        http::download(c.script(svc), "pic.png", Folder::Caches, h.callback());
        ASSERT_TRUE(heard(h));
        EXPECT_EQ(h.only().status, c.status);
        EXPECT_EQ(h.only().isError, c.isError);
        EXPECT_TRUE(cacheFiles().empty());
    }
}

TEST_F(DownloadTest, AFailedDownloadKeepsAnOlderFileUntouched) {
    std::string path = *pathFor("pic.png", Folder::Caches);
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the download starts.
    std::ofstream(path) << "old picture";
    Heard<DownloadEvent> h;
    http::download(svc.base() + "/missing.png", "pic.png", Folder::Caches, h.callback());
    ASSERT_TRUE(heard(h));
    EXPECT_EQ(contents(path), "old picture");
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"pic.png"});
}

TEST_F(DownloadTest, TwoDownloadsOfOneFileShareATransfer) {
    Reply r;
    r.body = picture();
    // Holding the reply keeps the first transfer running while the later calls are made; a
    // finished one could not be shared.
    r.hold = true;
    svc.on("/p.png", r);
    Heard<DownloadEvent> first, second, other;
    http::download(svc.base() + "/p.png", "p.png", Folder::Caches, first.callback());
    http::fetchInto(svc.base() + "/p.png", "p.png", Folder::Caches, second.callback());
    http::download(svc.base() + "/p.png", "q.png", Folder::Caches, other.callback());
    // Three calls but two transfers: the first two agree in URL, name and folder, the third
    // differs in name.
    EXPECT_EQ(http::pending(), 2u);
    ASSERT_TRUE(runUntil([&] { return svc.waitForHeld(2, 0); }));
    svc.release("/p.png");
    ASSERT_TRUE(heard(first));
    ASSERT_TRUE(heard(second));
    ASSERT_TRUE(heard(other));
    EXPECT_EQ(svc.count("/p.png"), 2u);  // p.png once, q.png once
    for (auto* h : {&first, &second}) {
        EXPECT_FALSE(h->only().isError);
        EXPECT_EQ(h->only().fileName, "p.png");
    }
    EXPECT_EQ(contents(*pathFor("p.png", Folder::Caches)), picture());
    // Once finished, the next download of the same file is a transfer of its own.
    Heard<DownloadEvent> again;
    // A new body without a hold: finding "fresh" on disk shows that the bytes were fetched again
    // and replaced the earlier picture.
    svc.on("/p.png", Reply::text("fresh"));
    http::download(svc.base() + "/p.png", "p.png", Folder::Caches, again.callback());
    ASSERT_TRUE(heard(again));
    EXPECT_EQ(svc.count("/p.png"), 3u);
    EXPECT_EQ(contents(*pathFor("p.png", Folder::Caches)), "fresh");
}

TEST_F(DownloadTest, ANameThatLeavesItsFolderIsRefusedLater) {
    Heard<DownloadEvent> h;
    // Joined to the caches folder, this name would land in its parent, which is where the last
    // check looks.
    http::download(svc.base() + "/p.png", "../escape.png", Folder::Caches, h.callback());
    EXPECT_EQ(h.count(), 0u);
    ASSERT_TRUE(heard(h));
    EXPECT_TRUE(h.only().isError);
    EXPECT_EQ(h.only().status, -1);
    EXPECT_EQ(svc.requests().size(), 0u);
    EXPECT_FALSE(fs::exists(fs::path(folderPath(Folder::Caches)).parent_path() / "escape.png"));
}

TEST_F(DownloadTest, ADownloadPastTheSizeBoundKeepsNoFile) {
    http::settings().maxDownloadBytes = 4096;
    std::string path = *pathFor("pic.png", Folder::Caches);
    std::ofstream(path) << "old picture";
    Reply pic;
    pic.body = picture();  // 5000 bytes
    svc.on("/big.png", pic);
    Heard<DownloadEvent> h;
    http::download(svc.base() + "/big.png", "pic.png", Folder::Caches, h.callback());
    ASSERT_TRUE(heard(h));
    EXPECT_TRUE(h.only().isError);
    // The reply had begun with a 200 before its body passed the bound, so isError alone tells of
    // the failure.
    EXPECT_EQ(h.only().status, 200);
    EXPECT_EQ(contents(path), "old picture");
    EXPECT_EQ(cacheFiles(), std::vector<std::string>{"pic.png"});

    // The bound is inclusive: a body of exactly 5000 bytes passes and replaces the old file.
    http::settings().maxDownloadBytes = 5000;
    Heard<DownloadEvent> fits;
    http::download(svc.base() + "/big.png", "pic.png", Folder::Caches, fits.callback());
    ASSERT_TRUE(heard(fits));
    EXPECT_FALSE(fits.only().isError);
    EXPECT_EQ(contents(path), picture());
}

TEST_F(DownloadTest, TheResourceFolderTakesNoDownload) {
    svc.on("/p.png", Reply::text("picture"));
    const std::string name = "download-into-resources.png";
    Heard<DownloadEvent> h;
    http::download(svc.base() + "/p.png", name, Folder::Resource, h.callback());
    EXPECT_EQ(h.count(), 0u);
    ASSERT_TRUE(heard(h));
    EXPECT_TRUE(h.only().isError);
    EXPECT_EQ(h.only().status, -1);
    // The refusal comes before any traffic, although the double has a reply ready for this path.
    EXPECT_EQ(svc.requests().size(), 0u);
    EXPECT_FALSE(fs::exists(*pathFor(name, Folder::Resource)));
}

// A Runtime that goes away with a download running drops it, and its partial file with it.
TEST(DownloadLifetime, ARuntimeClosedMidDownloadLeavesNoPartialFile) {
    ServiceDouble svc;
    Reply r;
    r.hold = true;
    svc.on("/p.png", r);
    std::string tmpl = (fs::temp_directory_path() / "pictowits-net-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so tmpl names the real directory from here on.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    setDataRoot(tmpl);
    std::string folder = folderPath(Folder::Caches);
    // Declared outside the inner block because the callback refers to it and must not outlive it.
    bool called = false;
    {
        Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
        http::download(svc.base() + "/p.png", "p.png", Folder::Caches,
                       [&](const DownloadEvent&) { called = true; });
        ASSERT_TRUE(rt.runUntil([&] { return svc.waitForHeld(1, 0); }, 20000));
        // Shows that a partial file exists during the transfer; without this, the empty folder
        // afterwards would prove nothing.
        EXPECT_FALSE(fs::is_empty(folder));
    }
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(called);
    svc.releaseAll();
    fs::remove_all(tmpl);
}

}  // namespace
