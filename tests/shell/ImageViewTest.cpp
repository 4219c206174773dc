/*
 * Checks how an ImageView gets a picture onto the screen. Built from a path or a user id, it
 * stands as a placeholder, usually with a spinner, until ShowImg takes the picture from the cache
 * folder, downloads it, or first asks the service for the user. Checks read the view's fields, the
 * recorded requests and the cached files. The view object and its display group have separate
 * lives, and several tests drop one and keep the other to show what goes on and what stops.
 */
#include <stdexcept>

#include "platform/core/Runtime.h"
#include "platform/device/SocialSdk.h"
#include "shell/base/Slots.h"
#include "shell/kit/Cache.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/UIUtils.h"
#include "tests/shell/CacheFixture.h"
#include "tests/support/Leftovers.h"

using platform::Folder;
using testing_support::Reply;
using Type = ImageView::Type;

namespace {

const char* kPlayer = R"({"User":{"Ids":"1001","FirstName":"Me"}})";
// A list picture is 38 units wide and the test screen has two pixels per unit, hence 76.
const std::string kListQuery = "width=76&height=76&mode=stretch";

Reply getUserReply(const Json& value) {
    return Reply::json({{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", value}}}});
}

class ImageViewTest : public CacheTest {
  protected:
    void SetUp() override {
        CacheTest::SetUp();
        G().defaultStatic = statics.hostPort();
        board = platform::newGroup(nullptr);
    }
    // A view placed and inserted as callers do.
    std::shared_ptr<ImageView> placed(std::shared_ptr<ImageView> v, double x = 40, double y = 60) {
        v->view->x = x, v->view->y = y;
        // The view needs a parent: without one its spinner stops and a finished picture does not
        // stay on screen.
        board->insert(v->view);
        return v;
    }
    std::shared_ptr<ImageView> listView(const std::string& path) {
        return placed(ImageView::newWithPath(onStatic(path), Type::List));
    }
    // Shows the view and waits until onShown has run.
    bool shown(const std::shared_ptr<ImageView>& v) {
        // Shared, since the callback can outlive this call when the wait runs out.
        auto done = std::make_shared<int>(0);
        v->ShowImg([done] { ++*done; });
        bool ok = waitFor([&] { return *done > 0; });
        // The short wait lets a second call show up; the result is true only after exactly one.
        settle(50);
        return ok && *done == 1;
    }
    // The view may have let go of the object or only taken it off the screen; both count.
    static bool gone(const platform::ObjPtr& o) { return !o || o->isRemoved(); }

    platform::GroupPtr board;
};

TEST_F(ImageViewTest, SizesByType) {
    // Custom has no size of its own, for its caller gives one. END, an unlisted number and no type
    // at all also give 0 by 0, while the -1 of Dynamic means that the picture sets the size.
    const std::pair<std::optional<Type>, std::pair<int, int>> cases[] = {
        {Type::List, {38, 38}},         {Type::Profile, {100, 100}}, {Type::Dynamic, {-1, -1}},
        {Type::Custom, {0, 0}},         {Type::END, {0, 0}},         {std::nullopt, {0, 0}},
        {static_cast<Type>(9), {0, 0}},
    };
    for (const auto& [type, size] : cases) EXPECT_EQ(ImageView::getImageSizeByType(type), size);
    EXPECT_EQ(ImageView::ListImgSize, 38);
    EXPECT_EQ(ImageView::ProfileImgSize, 100);
    EXPECT_EQ(ImageView::DynamicImgSize, -1);
}

TEST_F(ImageViewTest, BadArgumentsAreRefusedInOrder) {
    const std::string custom = " For ImageView.Type.Custom type please provide width and height";
    // The path or id is absent in every case, yet it is named only in the last two. So the custom
    // sizes and the type are checked before the source, and the width before the height.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { ImageView::newWithPath(std::nullopt, Type::Custom, std::nullopt, std::nullopt); },
         "ImageView:new() Error: width is nil." + custom},
        {[] { ImageView::newWithId(std::nullopt, Type::Custom, 10, std::nullopt); },
         "ImageView:new() Error: height is nil." + custom},
        {[] { ImageView::newWithPath(std::nullopt, std::nullopt); },
         "ImageView:new() Error: imgType is nil."},
        {[] { ImageView::newWithPath(std::nullopt, Type::END); },
         "ImageView:new() Error: invalid imgType"},
        {[] { ImageView::newWithPath(std::nullopt, Type::List); },
         "ImageView:new() Error: imgPath is nil."},
        {[] { ImageView::newWithId(std::nullopt, Type::Profile); },
         "ImageView:new() Error: userId is nil."},
    };
    for (const auto& [make, message] : cases) {
        try {
            make();
            ADD_FAILURE() << "accepted: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// The sized address and the cache file name are made when the view is built, before ShowImg. The
// file name is the address without its host, with the slashes between its parts turned to
// underscores. It includes the query, so each size has a file of its own.
TEST_F(ImageViewTest, TheSizeRuleAsksForThePictureAtItsShownSize) {
    struct Case {
        const char* label;
        std::string url;
        Type type;
        std::optional<double> w, h;
        bool ipad;
        std::string path, fileName;
    };
    const std::string social = "http://graph.example/77/picture?type=x&width=150&height=150";
    // Profile asks for 100 x 2 = 200. Custom rounds first and doubles then: 50.5 becomes 51 and
    // 102, where doubling first would give 101. The size is joined with & when there is a query,
    // and left out when the query already has a width. Social pictures differ: their 150 is
    // replaced by 120 on a phone and kept on an iPad.
    const Case cases[] = {
        {"list on a 2x screen",
         onStatic("/photos/abc.jpg"),
         Type::List,
         {},
         {},
         false,
         onStatic("/photos/abc.jpg?") + kListQuery,
         "photos_abc.jpg?" + kListQuery},
        {"profile",
         onStatic("/photos/abc.jpg"),
         Type::Profile,
         {},
         {},
         false,
         onStatic("/photos/abc.jpg?width=200&height=200&mode=stretch"),
         "photos_abc.jpg?width=200&height=200&mode=stretch"},
        {"custom, halves rounded up", onStatic("/p/a.png"), Type::Custom, 50.5, 20.4, false,
         onStatic("/p/a.png?width=102&height=40&mode=stretch"),
         "p_a.png?width=102&height=40&mode=stretch"},
        {"dynamic",
         onStatic("/photos/abc.jpg"),
         Type::Dynamic,
         {},
         {},
         false,
         onStatic("/photos/abc.jpg"),
         "photos_abc.jpg"},
        {"a query already",
         onStatic("/photos/abc.jpg?v=2"),
         Type::List,
         {},
         {},
         false,
         onStatic("/photos/abc.jpg?v=2&") + kListQuery,
         "photos_abc.jpg?v=2&" + kListQuery},
        {"a size already",
         onStatic("/photos/abc.jpg?width=10"),
         Type::List,
         {},
         {},
         false,
         onStatic("/photos/abc.jpg?width=10"),
         "photos_abc.jpg?width=10"},
        {"social on a phone",
         social,
         Type::List,
         {},
         {},
         false,
         "http://graph.example/77/picture?type=x&width=120&height=120&mode=stretch",
         "77_picture?type=x&width=120&height=120&mode=stretch"},
        {"social on an iPad",
         social,
         Type::List,
         {},
         {},
         true,
         social,
         "77_picture?type=x&width=150&height=150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        G().isIpad = c.ipad;
        auto v = ImageView::newWithPath(c.url, c.type, c.w, c.h);
        EXPECT_EQ(v->imgPath, c.path);
        EXPECT_EQ(v->fileName, c.fileName);
    }
    G().isIpad = false;
    // The view itself keeps the rounded size in units, not in pixels.
    EXPECT_EQ(ImageView::newWithPath("u", Type::Custom, 50.5, 20.4)->width, 51);
    EXPECT_EQ(ImageView::newWithPath("u", Type::Custom, 50.5, 20.4)->height, 20);
}

TEST_F(ImageViewTest, TheSizedPictureIsDownloadedIntoItsFile) {
    statics.on("/photos/abc.jpg", pictureReply(76, 76));
    auto v = listView("/photos/abc.jpg");
    ASSERT_TRUE(shown(v));
    auto recs = statics.requestsTo("/photos/abc.jpg");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].query, kListQuery);
    EXPECT_TRUE(cached("photos_abc.jpg?" + kListQuery));
    ASSERT_TRUE(v->img);
    EXPECT_EQ(v->img->parent(), v->view.get());
    EXPECT_EQ(v->img->contentWidth(), 38);
    EXPECT_EQ(v->img->contentHeight(), 38);
    EXPECT_TRUE(v->imageLoaded);
}

// The placeholder stands after construction alone; ShowImg is not called here.
TEST_F(ImageViewTest, APlaceholderWithASpinnerStandsAtOnce) {
    struct Case {
        Type type;
        double w, h;
        bool noLoader, transparent;
        const char* spinner;  // null: none
        double side;
    };
    // A view 160 wide and high gets the large spinner. At a width of 159 the small one is used,
    // even with a height of 300.
    const Case cases[] = {
        {Type::List, 0, 0, false, false, "Images/Loader/small/loader0.png", 15},
        {Type::Profile, 0, 0, false, true, "Images/Loader/small/loader0.png", 15},
        {Type::Custom, 160, 160, false, false, "Images/Loader/large/loader0.png", 64},
        {Type::Custom, 159, 300, false, false, "Images/Loader/small/loader0.png", 15},
        {Type::List, 0, 0, true, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + std::to_string(c.w));
        auto v = ImageView::newWithPath(
            "http://h/a/b.png", c.type, c.type == Type::Custom ? std::optional(c.w) : std::nullopt,
            c.type == Type::Custom ? std::optional(c.h) : std::nullopt, c.noLoader, c.transparent);
        ASSERT_TRUE(v->view);
        ASSERT_TRUE(v->imgGroupRect);
        EXPECT_EQ(v->imgGroupRect->width(), v->width);
        EXPECT_EQ(v->imgGroupRect->height(), v->height);
        EXPECT_EQ(v->imgGroupRect->fill, c.transparent ? platform::Color::rgba(0, 0, 0, 0)
                                                       : platform::Color::rgba(81, 81, 81, 255));
        EXPECT_EQ(v->imgGroupRect->strokeWidth, 1);
        EXPECT_EQ(v->imgGroupRect->stroke, platform::Color::rgba(0, 0, 0, 255));
        if (!c.spinner) {
            EXPECT_FALSE(v->loaderFrameImg);
            EXPECT_EQ(v->loaderTimer, 0u);
            continue;
        }
        ASSERT_TRUE(v->loaderFrameImg);
        EXPECT_EQ(v->loaderFrameImg->name, c.spinner);
        EXPECT_EQ(v->loaderFrameImg->width(), c.side);
        platform::Rect2 b = v->loaderFrameImg->contentBounds();
        platform::Rect2 box = v->imgGroupRect->contentBounds();
        EXPECT_DOUBLE_EQ(b.x + b.w / 2, box.x + box.w / 2);
        EXPECT_DOUBLE_EQ(b.y + b.h / 2, box.y + box.h / 2);
        v->view->removeSelf();
    }
}

TEST_F(ImageViewTest, TheSpinnerTurnsUntilItsViewLosesItsParent) {
    // Taken before the view exists, so that whatever the view leaves behind shows up as a
    // difference.
    auto base = testing_support::leftovers();
    auto v = placed(ImageView::newWithPath("http://h/a/b.png", Type::List));
    ASSERT_TRUE(v->loaderFrameImg);
    // A tick comes every 100 ms: none by 90 ms, the first by 140 ms.
    runtime.advance(90);
    EXPECT_DOUBLE_EQ(v->loaderFrameImg->rotation, 0);
    runtime.advance(50);
    EXPECT_DOUBLE_EQ(v->loaderFrameImg->rotation, 30);
    // 30 degrees a tick, about twelve ticks a turn.
    runtime.advance(1300 - 140);
    double turned = v->loaderFrameImg->rotation;
    // A whole number of ticks, between ten and twelve by the two bounds that follow.
    EXPECT_DOUBLE_EQ(std::fmod(turned, 30), 0);
    EXPECT_GE(turned, 300);
    EXPECT_LE(turned, 360);

    // Out of its group but not removed: the next tick stops it.
    auto holder = std::make_shared<platform::Group>();
    holder->insert(v->view);
    // The holder has no other owner, so this destroys it. The view then has no parent, though
    // removeSelf was not called on it.
    holder.reset();
    ASSERT_EQ(v->view->parent(), nullptr);
    runtime.advance(150);
    EXPECT_FALSE(v->loaderFrameImg);
    EXPECT_EQ(testing_support::leftovers(), base);

    auto removed = placed(ImageView::newWithPath("http://h/a/b.png", Type::List));
    // A view taken off with removeSelf is cleaned up within a frame, with no tick to wait for.
    removed->view->removeSelf();
    runtime.frame();
    EXPECT_EQ(testing_support::leftovers(), base);
}

TEST_F(ImageViewTest, ACachedPictureShowsOneFrameAfterShowImgWithoutARequest) {
    auto v = listView("/photos/c.jpg");
    // The file has to carry the view's own name, query included, for ShowImg to find it.
    cache(v->fileName, pngBytes(76, 76));
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    // Nothing is shown yet when ShowImg returns, even with the file at hand; the picture comes
    // with the next frame.
    EXPECT_FALSE(v->img);
    runtime.frame();
    ASSERT_TRUE(v->img);
    EXPECT_EQ(shownCalls, 1);
    EXPECT_TRUE(gone(v->loaderFrameImg));
    EXPECT_TRUE(gone(v->imgGroupRect));
    // An invisible rectangle of the picture's size stays with it and takes the taps.
    ASSERT_TRUE(v->profilePicImgRect);
    EXPECT_EQ(v->profilePicImgRect->width(), 38);
    EXPECT_EQ(v->profilePicImgRect->fill.a, 0);
    settle();
    EXPECT_TRUE(statics.requests().empty());
    EXPECT_EQ(shownCalls, 1);
}

TEST_F(ImageViewTest, ADynamicViewShowsThePictureAtItsOwnSize) {
    statics.on("/photos/d.png", pictureReply(50, 30));
    // No size goes into the request, and the view takes the picture's own 50 by 30.
    auto v = placed(ImageView::newWithPath(onStatic("/photos/d.png"), Type::Dynamic));
    // The caller sets the stroke before ShowImg, and it is drawn as a separate unfilled rectangle
    // directly above the picture. A single number is a grey level: 255 gives white.
    v->strokeWidth = 2;
    v->strokeColor = 255;
    ASSERT_TRUE(shown(v));
    EXPECT_TRUE(statics.requestsTo("/photos/d.png").at(0).query.empty());
    ASSERT_TRUE(v->img);
    EXPECT_EQ(v->img->contentWidth(), 50);
    EXPECT_EQ(v->img->contentHeight(), 30);
    EXPECT_EQ(v->profilePicImgRect->width(), 50);
    EXPECT_EQ(v->profilePicImgRect->height(), 30);
    auto border = std::dynamic_pointer_cast<platform::RectObject>(
        v->view->child(v->view->indexOf(v->img.get()) + 1));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->strokeWidth, 2);
    EXPECT_EQ(border->stroke, platform::Color::rgba(255, 255, 255, 255));
    EXPECT_FALSE(border->hasFill);
}

TEST_F(ImageViewTest, AVersionedPictureTakesTheVersionAndDropsThePreviousCopyLater) {
    // The current version, 5, becomes the suffix of the file name, and the file with the previous
    // version, 4, is the one to be deleted.
    G().lastCachePicTime = "5";
    G().prevCachePicTime = "4";
    auto v = listView("/awards/gold.png");
    std::string base = "awards_gold.png?" + kListQuery;
    cache(base + "_4", pngBytes(76, 76));
    cache(base + "_5", pngBytes(76, 76));
    v->ShowImg();
    EXPECT_EQ(v->fileName, base + "_5");
    // The picture is up after 40 ms while the old file still exists; by 70 ms that file has been
    // deleted. Showing does not wait for the deletion.
    runtime.advance(40);
    EXPECT_TRUE(v->img);
    EXPECT_TRUE(cached(base + "_4"));
    runtime.advance(30);
    EXPECT_FALSE(cached(base + "_4"));
    EXPECT_TRUE(cached(base + "_5"));
    EXPECT_TRUE(statics.requests().empty());
}

TEST_F(ImageViewTest, AUserIdIsAskedOfTheServiceFirst) {
    service.on("/AppPictowService.svc/GetUser",
               getUserReply({{"Picture", onStatic("/profile/u2001.jpg")},
                             {"FirstName", "Ann"},
                             {"LastName", "Lee"},
                             {"IsOnline", true}}));
    statics.on("/profile/u2001.jpg", pictureReply(76, 76));
    auto v = placed(ImageView::newWithId("2001", Type::List));
    // Set to show that the answer overrules it: the answer says nothing of new messages, and the
    // flag is false afterwards.
    v->hasNewMessage = true;
    ASSERT_TRUE(shown(v));
    auto asked = service.requestsTo("/AppPictowService.svc/GetUser");
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(asked[0].json);
    EXPECT_EQ(asked[0].json->value("userId", ""), "2001");
    // The answer's picture as it comes: neither sized nor versioned.
    EXPECT_EQ(v->imgPath, onStatic("/profile/u2001.jpg"));
    // The id is put before the last part of the address, 2001 and u2001.jpg, so a player's file
    // carries that player's id.
    EXPECT_EQ(v->fileName, "2001u2001.jpg");
    EXPECT_TRUE(statics.requestsTo("/profile/u2001.jpg").at(0).query.empty());
    EXPECT_EQ(v->FirstName, "Ann");
    EXPECT_EQ(v->LastName, "Lee");
    EXPECT_TRUE(v->IsOpponentOnline);
    EXPECT_FALSE(v->hasNewMessage);
    EXPECT_TRUE(v->userOnlineImg);
    EXPECT_TRUE(cached("2001u2001.jpg"));
}

TEST_F(ImageViewTest, AFailedGetUserKeepsThePlaceholder) {
    service.on("/AppPictowService.svc/GetUser", Reply::text("no", 500));
    auto v = placed(ImageView::newWithId("2001", Type::List));
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    ASSERT_TRUE(waitFor([&] { return service.count("/AppPictowService.svc/GetUser") > 0; }));
    // Long enough for a late callback or a download to show itself; neither may happen. A failed
    // user lookup does not lead to the default picture, unlike a picture that cannot be shown.
    settle(500);
    EXPECT_EQ(shownCalls, 0);
    EXPECT_FALSE(gone(v->imgGroupRect));
    EXPECT_FALSE(v->img);
    EXPECT_TRUE(statics.requests().empty());
}

// The placeholder of a view its caller let go of still shows it waiting.
TEST_F(ImageViewTest, ASpinnerTurnsOnAfterAFailedGetUserWhenItsCallerLetGo) {
    service.on("/AppPictowService.svc/GetUser", Reply::text("no", 500));
    auto base = testing_support::leftovers();
    auto v = placed(ImageView::newWithId("2001", Type::List));
    std::weak_ptr<ImageView> weak = v;
    // Held apart from the view, because v is let go below and the spinner must be watched without
    // it.
    auto spinner = v->loaderFrameImg;
    auto group = v->view;
    ASSERT_TRUE(spinner);
    v->ShowImg();
    v.reset();
    ASSERT_TRUE(waitFor([&] { return service.count("/AppPictowService.svc/GetUser") > 0; }));
    settle(300);
    // The object is gone by now, so the turning measured next cannot depend on it.
    ASSERT_TRUE(weak.expired());
    double turned = spinner->rotation;
    runtime.advance(1300);
    EXPECT_GE(spinner->rotation, turned + 300);
    EXPECT_FALSE(spinner->isRemoved());

    group->removeSelf();
    runtime.advance(300);
    EXPECT_EQ(testing_support::leftovers(), base);
}

TEST_F(ImageViewTest, TheReservedUsersShowTheirOwnPicturesAtOnce) {
    // These two ids are not looked up: their pictures come with the app, so neither the service
    // nor the static host gets a request.
    const std::pair<std::string, std::string> cases[] = {
        {SytemUserId, "Images/AddQ/sysicon.png"}, {UnknownUserId, "Images/PopUp/player.png"}};
    for (const auto& [id, picture] : cases) {
        SCOPED_TRACE(id);
        auto v = placed(ImageView::newWithId(id, Type::Profile));
        v->NumOfNewMessages = 2;
        v->ShowImg();
        runtime.frame();
        ASSERT_TRUE(v->img);
        EXPECT_EQ(v->img->name, picture);
        EXPECT_EQ(v->img->contentWidth(), 100);
        // The game itself carries no badges; a placeholder player does.
        EXPECT_EQ(bool(v->chatOnImg), id != SytemUserId);
    }
    settle();
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(statics.requests().empty());
}

TEST_F(ImageViewTest, BadgesSitOnTheCornersOfAnotherPlayersPicture) {
    // Player 1001 is logged in, which makes the case with that id the player's own picture.
    logIn(kPlayer);
    struct Case {
        const char* label;
        std::optional<std::string> profileUserId;
        bool onTop;
        bool badges;
    };
    // A view without a profile id does get badges; the player's own picture and the game's go
    // without.
    const Case cases[] = {
        {"another player", "2002", false, true},      {"online on top", "2002", true, true},
        {"no profile id", std::nullopt, false, true}, {"own picture", "1001", false, false},
        {"the game", SytemUserId, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto v = listView("/photos/b.jpg");
        cache(v->fileName, pngBytes(76, 76));
        v->profileUserId = c.profileUserId;
        v->NumOfNewMessages = 3;
        v->IsOpponentOnline = true;
        v->showOnlineOnTop = c.onTop;
        v->ShowImg();
        runtime.frame();
        ASSERT_TRUE(v->profilePicImgRect);
        EXPECT_EQ(bool(v->chatOnImg), c.badges);
        EXPECT_EQ(bool(v->userOnlineImg), c.badges);
        if (!c.badges) continue;
        EXPECT_EQ(v->chatOnImg->parent(), v->view.get());
        // The centre of a 17 by 16 bubble: 38 - 8.5 - 2 = 27.5 across and -8 + 1 = -7 down, so it
        // sticks out over the top edge.
        EXPECT_DOUBLE_EQ(v->chatOnImg->x, 38 - 17.0 / 2 - 2);
        EXPECT_DOUBLE_EQ(v->chatOnImg->y, -16.0 / 2 + 1);
        EXPECT_EQ(v->userOnlineImg->name, "Images/Dashboard/onLine.png");
        EXPECT_EQ(v->userOnlineImg->width(), 8);
        EXPECT_EQ(v->userOnlineImg->height(), 10);
        // The 8 by 10 badge keeps 2 units from the edges: 38 - 8 - 2 = 28 at the right, 38 - 10 -
        // 2 = 26 at the bottom. On top it sits at the right, otherwise at the lower left.
        EXPECT_EQ(v->userOnlineImg->x, c.onTop ? 28 : 2);
        EXPECT_EQ(v->userOnlineImg->y, c.onTop ? 2 : 26);
    }
}

// What the profile hooks were handed.
struct Opened {
    std::vector<std::string> calls;
    std::optional<std::string> fileName, userId, firstName, lastName;
    std::optional<int> tab;
    bool chatCB = false, onOpened = false, hasNewMessage = false;
    std::optional<bool> online;
    platform::GroupPtr onlineScreen;
};

// The log-in decides the way: id 1001 opens MyProfile, another id opens Profile and then passes on
// the online state, and the game's id or no id opens nothing. An opened screen is put into
// PlayBoard, and the tab bar hook runs last.
TEST_F(ImageViewTest, ATapOpensTheProfileOverTheBoardAndGoesOnBeneath) {
    logIn(kPlayer);
    auto playBoard = platform::newGroup(nullptr);
    G().PlayBoard = playBoard;
    // Shared with the hooks, which keep pointing to it. Each case therefore empties it in place
    // and makes no new one.
    auto opened = std::make_shared<Opened>();
    platform::GroupPtr screen;
    slots::players().MyProfileGetScreen = [&, opened](const std::string& fileName,
                                                      std::optional<int> tab) {
        opened->calls.push_back("MyProfile");
        opened->fileName = fileName;
        opened->tab = tab;
        return screen = platform::newGroup(nullptr);
    };
    slots::players().ProfileGetScreen =
        [&, opened](const std::string& userId, const std::string& fileName,
                    const std::optional<std::string>& first, const std::optional<std::string>& last,
                    std::function<void()> chatCB, std::function<void()> onOpened,
                    bool hasNewMessage) {
            opened->calls.push_back("Profile");
            opened->userId = userId, opened->fileName = fileName;
            opened->firstName = first, opened->lastName = last;
            opened->chatCB = bool(chatCB), opened->onOpened = bool(onOpened);
            opened->hasNewMessage = hasNewMessage;
            return screen = platform::newGroup(nullptr);
        };
    slots::players().ProfileSetUserOnline = [opened](bool online, const platform::GroupPtr& s) {
        opened->calls.push_back("online");
        opened->online = online;
        opened->onlineScreen = s;
    };
    G().showTabaBar = [opened] { opened->calls.push_back("tabBar"); };

    struct Case {
        const char* label;
        std::optional<std::string> profileUserId;
        bool touchHook;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"own", "1001", false, {"MyProfile", "tabBar"}},
        {"other", "2002", false, {"Profile", "online", "tabBar"}},
        {"own function", "2002", true, {"touch"}},
        {"the game", SytemUserId, false, {}},
        {"nobody", std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        *opened = Opened{};
        screen = nullptr;
        // A rectangle at the same place under the view counts the taps that get through. One per
        // case means that the picture handles a tap without using it up.
        int beneath = 0;
        auto under = platform::newRect(board.get(), 40, 60, 38, 38);
        under->tap = [&](platform::TapEvent&) { return ++beneath, true; };
        auto v = listView("/photos/t.jpg");
        cache(v->fileName, pngBytes(76, 76));
        v->profileUserId = c.profileUserId;
        v->FirstName = "Bo";
        v->LastName = "Ek";
        v->hasNewMessage = true;
        v->IsOpponentOnline = true;
        v->chatCB = [] {};
        // With a function of its own the view calls that and opens no profile, though it has a
        // profile id.
        if (c.touchHook) v->onImgTouch = [opened] { opened->calls.push_back("touch"); };
        v->ShowImg();
        runtime.frame();
        ASSERT_TRUE(v->profilePicImgRect);
        ASSERT_TRUE(runtime.tap(v->profilePicImgRect));
        EXPECT_EQ(opened->calls, c.calls);
        EXPECT_EQ(beneath, 1);
        if (c.calls.empty() || c.touchHook) {
            EXPECT_FALSE(screen);
        } else {
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->parent(), playBoard.get());
            EXPECT_EQ(opened->fileName, v->fileName);
        }
        // Three calls are made only for another player, whose name, chat callback and message
        // state must reach the hook. onOpened is passed empty.
        if (c.calls.size() == 3) {
            EXPECT_EQ(opened->userId, "2002");
            EXPECT_EQ(opened->firstName, "Bo");
            EXPECT_EQ(opened->lastName, "Ek");
            EXPECT_TRUE(opened->chatCB);
            EXPECT_FALSE(opened->onOpened);
            EXPECT_TRUE(opened->hasNewMessage);
            EXPECT_EQ(opened->online, true);
            EXPECT_EQ(opened->onlineScreen, screen);
        }
        if (c.calls.size() == 2) {
            EXPECT_EQ(opened->tab, std::nullopt);
        }
        v->view->removeSelf();
        under->removeSelf();
    }
}

TEST_F(ImageViewTest, AnEmptyProfileSlotOpensNothingAndSaysSo) {
    auto v = listView("/photos/e.jpg");
    cache(v->fileName, pngBytes(76, 76));
    v->profileUserId = "2002";
    v->ShowImg();
    runtime.frame();
    // Cleared so that the whole log can be compared: one line and nothing else.
    console.clear();
    ASSERT_TRUE(runtime.tap(v->profilePicImgRect));
    EXPECT_EQ(console, std::vector<std::string>{"ImageView: no profile to open"});
}

TEST_F(ImageViewTest, AViewRemovedBeforeItsDownloadEndsGetsNothingButTheFileIsCached) {
    Reply held = pictureReply(76, 76);
    held.hold = true;
    statics.on("/photos/late.jpg", held);
    auto base = testing_support::leftovers();
    auto v = listView("/photos/late.jpg");
    std::weak_ptr<ImageView> weak = v;
    std::string fileName = v->fileName;
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    auto viewGroup = v->view;
    v.reset();  // the caller lets go of it, as hidden downloaders do
    // The request must have reached the host before the view goes, or the test would cover a
    // download that had not begun.
    ASSERT_TRUE(waitFor([&] { return statics.waitForHeld(1, 1); }));
    viewGroup->removeSelf();
    statics.release("/photos/late.jpg");
    // The download still ends in the cache file, where a later view can find it.
    ASSERT_TRUE(waitFor([&] { return cached(fileName); }));
    settle();
    EXPECT_EQ(shownCalls, 0);
    for (const auto& child : viewGroup->children()) {
        EXPECT_NE(child->name, fileName);
        EXPECT_NE(child->name, "profilePicImgRect");
    }
    // Nothing may hold the object once the download is over.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(testing_support::leftovers(), base);
}

TEST_F(ImageViewTest, AViewThatLostItsParentGetsNoPictureButTheRestFollows) {
    auto v = ImageView::newWithPath(onStatic("/photos/o.jpg"), Type::List);
    cache(v->fileName, pngBytes(76, 76));
    v->NumOfNewMessages = 1;
    // The parent is lost by destroying the group, not by removeSelf. ShowImg then still builds the
    // picture, touch area and badge and runs the callback, but the picture ends up removed. A view
    // that was itself removed gets none of these.
    auto holder = std::make_shared<platform::Group>();
    holder->insert(v->view);
    holder.reset();
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    runtime.frame();
    EXPECT_EQ(shownCalls, 1);
    ASSERT_TRUE(v->img);
    EXPECT_TRUE(v->img->isRemoved());
    EXPECT_TRUE(v->profilePicImgRect);
    EXPECT_TRUE(v->chatOnImg);
}

// The 300 bytes arrive as a good download, so the failure shows only when they are to be
// displayed. The view then changes fileName to the default picture, which goes through the same
// size rule, and onShown runs once for it.
TEST_F(ImageViewTest, APictureThatCannotBeShownGivesWayToTheDefault) {
    statics.on("/photos/bad.jpg", bytesReply(300));
    statics.on("/profile/default_male.png", pictureReply(76, 76));
    auto v = listView("/photos/bad.jpg");
    ASSERT_TRUE(shown(v));
    EXPECT_EQ(v->fileName, "profile_default_male.png?" + kListQuery);
    EXPECT_EQ(statics.requestsTo("/profile/default_male.png").at(0).query, kListQuery);
    ASSERT_TRUE(v->img);
    EXPECT_EQ(v->img->name, v->fileName);
}

// A file that cannot be read as a picture is not kept, so the next view fetches it afresh.
TEST_F(ImageViewTest, AnUnreadableCachedPictureIsDeletedAndFetchedAgainNextTime) {
    statics.on("/photos/broken.jpg", bytesReply(300));
    statics.on("/profile/default_male.png", pictureReply(76, 76));
    auto first = listView("/photos/broken.jpg");
    std::string name = first->fileName;
    ASSERT_TRUE(shown(first));
    EXPECT_NE(first->fileName, name);
    // If the file were kept, a later view would find it and fail on it again.
    EXPECT_FALSE(cached(name));

    statics.on("/photos/broken.jpg", pictureReply(76, 76));
    auto second = listView("/photos/broken.jpg");
    ASSERT_TRUE(shown(second));
    EXPECT_EQ(statics.count("/photos/broken.jpg"), 2u);
    EXPECT_EQ(second->fileName, name);
    ASSERT_TRUE(second->img);
    EXPECT_EQ(second->img->name, name);
}

TEST_F(ImageViewTest, WithTheNetworkOffTheDefaultIsTriedAFewTimesAndThePlaceholderStays) {
    testing_support::RawListener defaultHost;  // drops every connection before a reply
    G().defaultStatic = "127.0.0.1:" + std::to_string(defaultHost.port());
    // This port refuses connections, so the picture itself cannot arrive, and the requests seen by
    // defaultHost are those for the default picture alone.
    std::string off = "http://127.0.0.1:" + std::to_string(testing_support::refusedPort());
    auto v = placed(ImageView::newWithPath(off + "/photos/a.jpg", Type::List));
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    // Both conditions are needed: the spinner goes when the view gives up, while pending() can
    // also be 0 between two tries.
    ASSERT_TRUE(waitFor([&] { return !v->loaderFrameImg && platform::http::pending() == 0; }));
    settle();
    EXPECT_EQ(defaultHost.requests(), size_t(G().cacheDownloadTries));
    for (const auto& line : defaultHost.requestLines())
        EXPECT_EQ(line, "GET /profile/default_male.png?" + kListQuery + " HTTP/1.1");
    EXPECT_EQ(shownCalls, 0);
    // The spinner has gone but the grey rectangle stays, and without a picture there is no touch
    // area either.
    EXPECT_FALSE(gone(v->imgGroupRect));
    EXPECT_FALSE(v->img);
    EXPECT_FALSE(v->profilePicImgRect);
}

TEST_F(ImageViewTest, AUserIdThatWouldLeaveTheFolderFetchesNothingAndShowsTheDefault) {
    service.on("/AppPictowService.svc/GetUser",
               getUserReply({{"Picture", onStatic("/profile/x.jpg")}, {"FirstName", "X"}}));
    statics.on("/profile/default_male.png", pictureReply(76, 76));
    // The id goes into the file name, so this one would make ../../Documents/ax.jpg, a path
    // outside the cache folder. The name is refused before its picture is requested, and the view
    // falls back to the default one.
    auto v = placed(ImageView::newWithId("../../Documents/a", Type::List));
    ASSERT_TRUE(shown(v));
    EXPECT_TRUE(logged("Refused cache file name:\t../../Documents/ax.jpg"));
    EXPECT_EQ(statics.count("/profile/x.jpg"), 0u);
    EXPECT_EQ(v->fileName, "profile_default_male.png?" + kListQuery);
    EXPECT_EQ(cacheFolder(), std::vector<std::string>{v->fileName});
}

// The object is no screen: once shown, its group does not keep it, and a tap still opens what
// it was shown for.
TEST_F(ImageViewTest, AShownViewThatItsCallerLetGoStillOpensItsProfile) {
    std::vector<std::string> opened;
    slots::players().ProfileGetScreen =
        [&](const std::string& userId, const std::string& fileName,
            const std::optional<std::string>& first, const std::optional<std::string>&,
            std::function<void()>, std::function<void()>, bool hasNewMessage) {
            opened = {userId, fileName, first.value_or(""), hasNewMessage ? "new" : "read"};
            // No screen comes back, and the tap has to cope with that.
            return nullptr;
        };
    auto v = listView("/photos/g.jpg");
    cache(v->fileName, pngBytes(76, 76));
    v->profileUserId = "2002";
    v->FirstName = "Gil";
    v->hasNewMessage = true;
    v->ShowImg();
    runtime.frame();
    ASSERT_TRUE(v->profilePicImgRect);
    std::weak_ptr<ImageView> weak = v;
    std::string fileName = v->fileName;
    // Kept for the tap below. Holding the rectangle does not hold the view, as the expired weak
    // pointer shows.
    auto area = v->profilePicImgRect;
    v.reset();
    runtime.frame();
    EXPECT_TRUE(weak.expired());
    // The values for the hook have to outlive the object they came from, which is gone, so the
    // touch area must reach them without it.
    ASSERT_TRUE(runtime.tap(area));
    EXPECT_EQ(opened, (std::vector<std::string>{"2002", fileName, "Gil", "new"}));
}

// An Android phone: the social network's pictures come through the fetch into the cache file.
class AndroidImageViewTest : protected LoopbackHosts, public ::testing::Test {
  protected:
    // Static, because it is called to initialise the runtime member while the fixture is still
    // being built.
    static testing_support::TestRuntimeOptions android() {
        testing_support::TestRuntimeOptions o;
        o.device.platformName = "Android";
        o.device.model = "Nexus";
        o.device.pixelWidth = 720;
        o.device.pixelHeight = 1280;
        return o;
    }
    void SetUp() override {
        // The reset comes first, or it would undo the settings put in below.
        resetGlobals();
        G().settings = std::make_shared<MemoryBox>();
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
        service::install();
        service::setServiceHosts(service.hostPort(), std::nullopt, statics.hostPort());
        // The social double takes the part of the social network, so addresses on it are treated
        // as social pictures. The old host is kept for TearDown, since the setting outlives the
        // fixture.
        savedApiHost = platform::socialSettings().apiHost;
        platform::socialSettings().apiHost = social.base();
    }
    void TearDown() override {
        platform::socialSettings().apiHost = savedApiHost;
        resetGlobals();
    }
    testing_support::ServiceDouble social{
        testing_support::optionsFor(testing_support::Role::SocialApi, 8)};
    testing_support::TestRuntime runtime{android()};
    std::string savedApiHost;
};

TEST_F(AndroidImageViewTest, ASocialPictureIsFetchedStraightIntoTheCache) {
    social.on("/55/picture", pictureReply(60, 60));
    auto v = ImageView::newWithPath(social.base() + "/55/picture?width=150&height=150", Type::List);
    runtime.rt().topLevel().insert(v->view);
    int shownCalls = 0;
    v->ShowImg([&] { ++shownCalls; });
    runtime.advance(5);
    EXPECT_EQ(platform::http::pending(), 0u);  // not before 10 ms
    runtime.advance(20);
    ASSERT_TRUE(runtime.runUntil([&] { return shownCalls > 0; }, 5000));
    auto recs = social.requestsTo("/55/picture");
    ASSERT_EQ(recs.size(), 1u);
    // The 150 in the address is replaced by 120, as for social pictures on the other phone, and
    // the file name follows the new query.
    EXPECT_EQ(recs[0].query, "width=120&height=120&mode=stretch");
    EXPECT_EQ(v->fileName, "55_picture?width=120&height=120&mode=stretch");
    EXPECT_TRUE(platform::files::exists(v->fileName, Folder::Caches));
    ASSERT_TRUE(v->img);
}

TEST_F(AndroidImageViewTest, TheNumberBubblesTextIsNotLowered) {
    auto bubble = UIUtils::getRectangleWithNumber(5);
    // The text is the bubble's third child; its centre at 8 is the middle of the bubble's 16 units
    // of height.
    platform::Rect2 b = bubble->child(2)->contentBounds();
    EXPECT_DOUBLE_EQ(b.y + b.h / 2, 8);
}

}  // namespace
