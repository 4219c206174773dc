/*
 * Runs the cache functions of Utils against a static host double on loopback and judges them by
 * the answers, the files left in the cache folder, the log and the requests the host received. A
 * usable cached file is answered inside the call, while a download answers in a later frame, so
 * tests either check the count at once or run frames with waitFor. A settle afterwards gives a
 * second answer or request the time to show itself. The version part of a file name comes from
 * globals that a test sets before it makes the request. A path for which no reply was set up
 * answers 404.
 */
#include "platform/draw/Picture.h"
#include "shell/kit/Cache.h"
#include "tests/shell/CacheFixture.h"

using platform::Folder;
using rec::WireId;
using testing_support::Reply;
using Utils::CacheResult;

namespace {

// What the callbacks of one request got.
struct Answers {
    // Shared with the callbacks, so an answer that comes after this object is gone still has a
    // live list to go to. A list, not a flag, lets a second answer be noticed.
    std::shared_ptr<std::vector<CacheResult>> got = std::make_shared<std::vector<CacheResult>>();
    Utils::OnCacheLoaded callback() const {
        return [g = got](const CacheResult& r) { g->push_back(r); };
    }
    size_t count() const { return got->size(); }
    const CacheResult& only() const {
        // This expectation does not end the test, and front() of an empty list is undefined, so an
        // answer must be in before the call.
        EXPECT_EQ(got->size(), 1u);
        return got->front();
    }
};

TEST_F(CacheTest, AFileCountsOnlyWhenOverAHundredBytes) {
    // The limit itself is still too small: 100 bytes count as absent and 101 as present.
    const std::pair<size_t, bool> cases[] = {{0, false}, {100, false}, {101, true}};
    for (auto [bytes, present] : cases) {
        // The same name is rewritten on each pass, so the size has to be read from the file each
        // time.
        cache("f.png", std::string(bytes, 'x'));
        EXPECT_EQ(Utils::IsFileExistInCache("f.png"), present) << bytes;
    }
    EXPECT_FALSE(Utils::IsFileExistInCache("never.png"));
    EXPECT_FALSE(Utils::IsFileExistInCache("../f.png"));
}

TEST_F(CacheTest, OnlyTheStaticHostsVersionedFoldersAreVersioned) {
    // The fixture has set this to the double's host and port. The folder names match by case:
    // /PopUp is versioned and /popup is not.
    const std::string host = G().Static;
    const std::pair<std::string, bool> cases[] = {
        {"http://" + host + "/cats/game/1.png", true},
        {"http://" + host + "/awards/a.png", true},
        {"http://" + host + "/newAwards/a.png", true},
        {"http://" + host + "/PopUp/a.png", true},
        {"http://" + host + "/profile/a.png", false},
        {"http://" + host + "/popup/a.png", false},
        {"http://other.example/cats/game/1.png", false},
        {"http://other.example/x?u=" + host + "/cats", true},  // a plain substring
    };
    for (const auto& [url, versioned] : cases)
        EXPECT_EQ(Utils::isPathNeedsCache(url), versioned) << url;
}

// The versioned file of a category picture; the previous version's copy goes when they differ.
TEST_F(CacheTest, ACategoryPictureIsVersionedAndThePreviousCopyDeleted) {
    struct Case {
        const char* last;
        const char* prev;
        bool oldFile;
        bool oldDeleted;
    };
    // In the second case there is no old copy, and no failed deletion may be logged for it. In the
    // third both versions are 5, so the old name is the current one and deleting it would lose the
    // picture being asked for.
    const Case cases[] = {
        {"5", "4", true, true}, {"5", "4", false, false}, {"5", "5", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last) + "/" + c.prev + (c.oldFile ? " with" : " without"));
        // The log gathers over all cases, and the removal logged in the first would otherwise be
        // found in the second.
        console.clear();
        G().lastCachePicTime = c.last;
        G().prevCachePicTime = c.prev;
        std::string current = std::string("catgame12.png_") + c.last;
        std::string old = std::string("catgame12.png_") + c.prev;
        cache(current, pngBytes(20, 10));
        if (c.oldFile && old != current) cache(old, pngBytes(20, 10));
        Answers a;
        Utils::GetRemoteCatPic(WireId::ofNumber(12), 40, 30, a.callback(), CategoryImgType::Game);
        // The current version is on disk, so the answer is in before the call returns. The 20 by
        // 10 picture is given the 40 by 30 asked for.
        ASSERT_EQ(a.count(), 1u);
        EXPECT_FALSE(a.only().isError);
        ASSERT_TRUE(a.only().target);
        EXPECT_EQ(a.only().target->width(), 40);
        EXPECT_EQ(a.only().target->height(), 30);
        // The picture comes without a parent; placing it is left to the receiver.
        EXPECT_EQ(a.only().target->parent(), nullptr);
        // For 5/5 this is the check that tells, as the log line below names version 4 only.
        EXPECT_EQ(cached(old), c.oldFile && !c.oldDeleted);
        EXPECT_EQ(loggedPart("catgame12.png_4 successfully removed"), c.oldDeleted);
        EXPECT_FALSE(loggedPart("Could not delete file:"));
        EXPECT_TRUE(statics.requests().empty());
        platform::files::remove(current, Folder::Caches);
    }
}

TEST_F(CacheTest, CategoryPicturesComeFromTheStaticHostByKind) {
    struct Case {
        int64_t id;
        std::string kind, path, fileName;
    };
    // The file name is cat, the kind and the last part of the path, then the version. This test
    // sets no version, so the _1 is what the globals hold from the start.
    const Case cases[] = {
        {12, CategoryImgType::Game, "/cats/game/12.png", "catgame12.png_1"},
        {3, CategoryImgType::GameBlue, "/cats/gameBlue/3_blue.png", "catgameBlue3_blue.png_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        statics.on(c.path, pictureReply(34, 26));
        Answers a;
        Utils::GetRemoteCatPic(WireId::ofNumber(uint64_t(c.id)), 17, 13, a.callback(), c.kind);
        // Nothing is cached yet, so the call returns without an answer and the picture comes with
        // a later frame.
        EXPECT_EQ(a.count(), 0u);
        EXPECT_TRUE(logged("path:\t" + onStatic(c.path)));
        ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
        EXPECT_FALSE(a.only().isError);
        ASSERT_TRUE(a.only().target);
        EXPECT_EQ(a.only().target->width(), 17);
        EXPECT_TRUE(cached(c.fileName));
        auto recs = statics.requestsTo(c.path);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].method, "GET");
    }
}

TEST_F(CacheTest, AFailedCategoryPictureIsLoggedAndNotReported) {
    Answers a;
    Utils::GetRemoteCatPic(WireId::ofNumber(9), 17, 13, a.callback(), CategoryImgType::Main);
    // No answer is expected, so there is nothing for waitFor to wait on; settle runs until the
    // transfer has ended.
    settle();
    EXPECT_EQ(a.count(), 0u);
    // One request: an error status is not tried again. The log line gives the name without its
    // version, while the cached file would carry _1.
    EXPECT_EQ(statics.count("/cats/main/9.png"), 1u);
    EXPECT_TRUE(logged("Error loading image:\tfileName:\tcatmain9.png\tpath:\t" +
                       onStatic("/cats/main/9.png")));
    EXPECT_FALSE(cached("catmain9.png_1"));
}

TEST_F(CacheTest, ACategorySoundIsNeverVersioned) {
    // Two differing versions are set to show that neither reaches the sound's file name.
    G().lastCachePicTime = "5";
    G().prevCachePicTime = "4";
    // 400 bytes, enough to pass the size limit; a sound is not checked for being playable here.
    statics.on("/cats/sound/7.mp3", bytesReply(400));
    Answers a;
    Utils::GetRemoteCatSound(WireId::ofNumber(7), a.callback());
    EXPECT_TRUE(logged("GetRemoteCatSound\tcat7.mp3"));
    EXPECT_TRUE(logged("Get the Remote Sound\t" + onStatic("/cats/sound/7.mp3")));
    ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
    EXPECT_FALSE(a.only().isError);
    EXPECT_EQ(a.only().fileName, "cat7.mp3");
    // The whole folder is compared, so a versioned copy or a leftover of the download would fail
    // the test.
    EXPECT_EQ(cacheFolder(), std::vector<std::string>{"cat7.mp3"});

    Answers again;
    // The id as text gives the same file name as the number 7, so the first download serves this
    // request too.
    Utils::GetRemoteCatSound(WireId::ofText("7"), again.callback());
    ASSERT_EQ(again.count(), 1u);
    EXPECT_EQ(again.only().fileName, "cat7.mp3");
    EXPECT_EQ(statics.count("/cats/sound/7.mp3"), 1u);
}

TEST_F(CacheTest, ACategorySoundThatFailsIsReported) {
    Answers a;
    Utils::GetRemoteCatSound(WireId::ofNumber(8), a.callback());
    // A failed sound does reach the callback, with the event of the transfer, where a failed
    // category picture is only logged.
    ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
    EXPECT_TRUE(a.only().isError);
    EXPECT_TRUE(a.only().event.isError);
    EXPECT_EQ(a.only().event.status, 404);
    EXPECT_TRUE(cacheFolder().empty());
}

TEST_F(CacheTest, ACachedPictureAnswersInsideTheCall) {
    cache("p.png", pngBytes(30, 20));
    // With nameOnly the answer carries the file name and no picture; otherwise the picture has the
    // file's own size, as no other is asked for.
    for (bool nameOnly : {false, true}) {
        Answers a;
        Utils::GetRemotePic(onStatic("/photos/p.png"), "p.png", a.callback(), nameOnly);
        ASSERT_EQ(a.count(), 1u);
        EXPECT_FALSE(a.only().isError);
        EXPECT_EQ(a.only().fileName, "p.png");
        if (nameOnly) {
            EXPECT_FALSE(a.only().target);
        } else {
            ASSERT_TRUE(a.only().target);
            EXPECT_EQ(a.only().target->width(), 30);
            EXPECT_EQ(a.only().target->height(), 20);
            EXPECT_EQ(a.only().target->x, 0);
            EXPECT_EQ(a.only().target->parent(), nullptr);
        }
    }
    EXPECT_TRUE(statics.requests().empty());
}

TEST_F(CacheTest, ADownloadAnswersLaterAndIsNotAskedForAgain) {
    // The reply holds PNG bytes under a .jpg name and still decodes, so the name's ending does not
    // decide the format.
    statics.on("/photos/q.jpg", pictureReply(24, 18));
    Answers a;
    Utils::GetRemotePic(onStatic("/photos/q.jpg"), "photos_q.jpg", a.callback());
    EXPECT_EQ(a.count(), 0u);
    ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
    ASSERT_TRUE(a.only().target);
    EXPECT_EQ(a.only().target->width(), 24);

    Answers b;
    Utils::GetRemotePic(onStatic("/photos/q.jpg"), "photos_q.jpg", b.callback(), true);
    EXPECT_EQ(b.count(), 1u);
    // Gives a wrongly started second download the time to reach the host before the requests are
    // counted.
    settle();
    EXPECT_EQ(statics.count("/photos/q.jpg"), 1u);
}

TEST_F(CacheTest, AnErrorStatusDeletesTheFileAndReportsTheEvent) {
    Answers a;
    Utils::GetRemotePic(onStatic("/photos/none.png"), "none.png", a.callback());
    ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
    EXPECT_TRUE(a.only().isError);
    EXPECT_EQ(a.only().event.status, 404);
    EXPECT_TRUE(logged("GetRemotePic Error, Deleting File from Cache:\tnone.png"));
    EXPECT_TRUE(cacheFolder().empty());
    // The default number of tries covers replies that are too small, not error statuses, so even
    // after this wait there is one request and one answer.
    settle();
    EXPECT_EQ(statics.count("/photos/none.png"), 1u);
    EXPECT_EQ(a.count(), 1u);
}

TEST_F(CacheTest, TinyRepliesAreFetchedAgainUpToTheBound) {
    struct Case {
        int tries;
        int tinyFirst;  // tiny replies before a good one; -1 for tiny only
        bool ok;
        size_t downloads;
    };
    // With 3 tries and one tiny reply, the second download brings the picture, so 2 are counted.
    // With two tiny replies the third and last try succeeds. Tiny replies alone use up every try
    // and end in an error.
    const Case cases[] = {{3, -1, false, 3}, {2, -1, false, 2}, {3, 1, true, 2}, {3, 2, true, 3}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        G().cacheDownloadTries = c.tries;
        // Each case has its own path and file name, so its requests and cached file do not mix
        // with those of the cases before.
        std::string path = "/photos/t" + std::to_string(++n) + ".png";
        std::string name = "t" + std::to_string(n) + ".png";
        if (c.tinyFirst < 0) {
            // Exactly 100 bytes, the largest size that is still refused.
            statics.on(path, bytesReply(100));
        } else {
            // Queued replies are used up first; after them the host gives the standing one set
            // below.
            for (int i = 0; i < c.tinyFirst; ++i) statics.queue(path, bytesReply(40));
            statics.on(path, pictureReply(12, 12));
        }
        Answers a;
        Utils::GetRemotePic(onStatic(path), name, a.callback(), true);
        ASSERT_TRUE(waitFor([&] { return a.count() > 0; }));
        settle();
        EXPECT_EQ(a.count(), 1u);
        EXPECT_EQ(a.only().isError, !c.ok);
        EXPECT_EQ(cached(name), c.ok);
        EXPECT_EQ(statics.count(path), c.downloads);
    }
}

TEST_F(CacheTest, ACachedFileThatIsNoPictureIsDeletedAndFails) {
    // 500 bytes pass the size check, so only decoding shows that this is no picture. The error is
    // answered inside the call, with no new download first.
    cache("broken.png", std::string(500, 'z'));
    Answers a;
    Utils::GetRemotePic(onStatic("/photos/broken.png"), "broken.png", a.callback());
    ASSERT_EQ(a.count(), 1u);
    EXPECT_TRUE(a.only().isError);
    EXPECT_FALSE(cached("broken.png"));
}

TEST_F(CacheTest, ARewrittenFileIsDecodedAfresh) {
    cache("r.png", pngBytes(10, 10));
    Answers first;
    Utils::GetRemotePic(onStatic("/photos/r.png"), "r.png", first.callback());
    ASSERT_TRUE(first.only().target);  // its decode stays in use
    // Without this the old file would be found in the cache and the new reply never fetched.
    Utils::DeleteFileInCache("r.png");
    statics.on("/photos/r.png", pictureReply(20, 30));
    Answers second;
    Utils::GetRemotePic(onStatic("/photos/r.png"), "r.png", second.callback());
    ASSERT_TRUE(waitFor([&] { return second.count() > 0; }));
    ASSERT_TRUE(second.only().target);
    // A decode looked up by file name alone would still be 10 by 10, since the first answer keeps
    // it alive.
    EXPECT_EQ(second.only().target->width(), 20);
    EXPECT_EQ(second.only().target->height(), 30);
}

// Names made from service data that are not plain file names touch nothing.
TEST_F(CacheTest, ANameThatLeavesTheFolderIsRefused) {
    // The file name passed in is a plain one; it is the version added to it that makes it leave
    // the folder.
    G().lastCachePicTime = "../x";
    Answers a;
    Utils::GetRemotePic(onStatic("/cats/game/1.png"), "catgame1.png", a.callback());
    ASSERT_EQ(a.count(), 1u);
    EXPECT_TRUE(a.only().isError);
    EXPECT_TRUE(logged("Refused cache file name:\tcatgame1.png_../x"));

    // A harmless version again, so that from here on the ids are what makes the names unfit.
    G().lastCachePicTime = "2";
    Answers cat;
    Utils::GetRemoteCatPic(WireId::ofText("../../Documents/x"), 10, 10, cat.callback(),
                           CategoryImgType::Game);
    Answers sound;
    Utils::GetRemoteCatSound(WireId::ofText("a/b"), sound.callback());
    Utils::DeleteFileInCache("../Documents/settings");
    Utils::deleteFile("../settings", Folder::Documents);
    settle();
    // The refusals follow the same split as failed downloads: the picture's is only logged, the
    // sound's is also reported.
    EXPECT_EQ(cat.count(), 0u);
    ASSERT_EQ(sound.count(), 1u);
    EXPECT_TRUE(sound.only().isError);
    // The names are refused before any transfer, so the host sees no request at all.
    EXPECT_TRUE(statics.requests().empty());
    EXPECT_TRUE(cacheFolder().empty());
    EXPECT_TRUE(loggedPart("Refused cache file name:\tcatgame../../Documents/x.png_2"));
    EXPECT_TRUE(logged("Refused cache file name:\tcata/b.mp3"));
    EXPECT_TRUE(logged("Refused cache file name:\t../settings"));
}

TEST_F(CacheTest, DeleteFileLogsTheOutcomeWithTheSystemsReason) {
    cache("d.png", "x");
    std::string path = *platform::pathFor("d.png", Folder::Caches);
    // The file holds a single byte: deleting does not ask for the size that makes a file count as
    // cached.
    Utils::deleteFile("d.png", Folder::Caches);
    EXPECT_TRUE(logged(path + " successfully removed"));
    EXPECT_FALSE(cached("d.png"));
    // The second call finds nothing, and the system's own reason ends up in the log line.
    Utils::deleteFile("d.png", Folder::Caches);
    EXPECT_TRUE(logged("Could not delete file:" + path + " Reason: No such file or directory"));
}

TEST_F(CacheTest, FileNamesFromPaths) {
    struct Case {
        std::optional<std::string> path;
        std::optional<int> depth;
        std::string name;
    };
    // The depth is the number of folders kept before the file name, joined to it with underscores;
    // none and 0 both give the bare name. A query stays in the name. A result of a single
    // character comes back empty: /cats/a gives nothing, while /cats/ab gives ab.
    const Case cases[] = {
        {"http://h/cats/game/12.png", 1, "game_12.png"},
        {"http://h/cats/game/12.png", std::nullopt, "12.png"},
        {"http://h/cats/game/12.png", 0, "12.png"},
        {"http://h/cats/game/12.png", 2, "cats_game_12.png"},
        {"http://h/profile/abc.jpg?width=76&height=76", 1, "profile_abc.jpg?width=76&height=76"},
        {"http://h/cats/", 1, "cats_"},
        {"http://h/cats/", std::nullopt, ""},
        {"http://h/cats/a", std::nullopt, ""},
        {"http://h/cats/ab", std::nullopt, "ab"},
        // Fewer slashes than the depth asks for: the whole path.
        {"a/b.png", 3, "a_b.png"},
        {"plain.png", std::nullopt, "plain.png"},
        {"plain.png", 1, "plain.png"},
        {"x", 1, ""},
        {std::nullopt, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::getFileNameFromPath(c.path, c.depth), c.name)
            << c.path.value_or("(none)") << " depth " << (c.depth ? *c.depth : -1);
}

TEST_F(CacheTest, StaticURLsTakeTheSchemeAndTheStaticHost) {
    EXPECT_EQ(service::staticURL("/cats/sound/7.mp3"), statics.base() + "/cats/sound/7.mp3");
    // With the setting removed the scheme falls back to https, and the next URL shows it at once,
    // so the setting is read on each call.
    G().settings->set(service::SchemeSetting, std::nullopt);
    EXPECT_EQ(service::staticURL("/profile/a.png"),
              "https://" + statics.hostPort() + "/profile/a.png");
}

}  // namespace
