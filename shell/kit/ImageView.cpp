/*
 * Shows a placeholder group at once and later replaces it with a picture made from a file in the
 * cache folder, downloaded first when it is not there yet. Construction checks the arguments,
 * builds the group and, for a path, fixes the sized URL and the cache name. ShowImg then leads
 * through fetch to show, which goes on to finish, or to showDefault when no picture could be made;
 * showDefault downloads and comes back to show until its tries run out. The callbacks of that
 * chain hold the object strongly, while the spinner timer and the tap listener hold it weakly.
 */
#include "shell/kit/ImageView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Lifetime.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/device/SocialSdk.h"
#include "platform/net/Http.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/UIUtils.h"

using platform::Folder;

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

std::optional<std::string> ownId() {
    if (!G().CurUser.present()) return std::nullopt;
    return G().CurUser.User().Ids();
}

// A missing key and a value that is not a string, such as null, both give nullopt, so get is
// reached with a string only.
std::optional<std::string> textOf(const Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Never returns, so the callers may dereference an optional right after the check that refuses an
// empty one.
[[noreturn]] void refuse(const std::string& what) {
    throw std::invalid_argument("ImageView:new() Error: " + what);
}

// An empty imgType differs from Custom, so it passes the first two checks and is refused by the
// third. The range check catches integers cast to Type: 3 passes, 4 (END) and -1 do not.
void checkArguments(std::optional<ImageView::Type> imgType, std::optional<double> width,
                    std::optional<double> height) {
    const char* custom = " For ImageView.Type.Custom type please provide width and height";
    if (imgType == ImageView::Type::Custom && !width) refuse(std::string("width is nil.") + custom);
    if (imgType == ImageView::Type::Custom && !height)
        refuse(std::string("height is nil.") + custom);
    if (!imgType) refuse("imgType is nil.");
    int t = static_cast<int>(*imgType);
    if (t < 0 || t >= static_cast<int>(ImageView::Type::END)) refuse("invalid imgType");
}

// Cuts the fraction off: 75.9 gives "75". Without the cast, to_string would put "75.900000" into
// the URL.
std::string wholeNumber(double v) {
    return std::to_string(static_cast<long long>(v));
}

}  // namespace

// The -1 of Dynamic means that the picture keeps its own size. Code that uses the result has to
// cope with it: the placeholder raises it to 0, and takeSizedPath adds no size unless both sides
// are above 0.
std::pair<int, int> ImageView::getImageSizeByType(std::optional<Type> imgType) {
    if (imgType == Type::List) return {ListImgSize, ListImgSize};
    if (imgType == Type::Profile) return {ProfileImgSize, ProfileImgSize};
    if (imgType == Type::Dynamic) return {DynamicImgSize, DynamicImgSize};
    return {0, 0};
}

std::shared_ptr<ImageView> ImageView::newWithPath(const std::optional<std::string>& imgPath,
                                                  std::optional<Type> imgType,
                                                  std::optional<double> width,
                                                  std::optional<double> height, bool noLoader,
                                                  bool transparentBg) {
    checkArguments(imgType, width, height);
    if (!imgPath) refuse("imgPath is nil.");
    auto v = make(imgType, width, height, noLoader, transparentBg);
    // Needs the width and height that make has just set, as they go into the URL.
    v->takeSizedPath(*imgPath);
    return v;
}

std::shared_ptr<ImageView> ImageView::newWithId(const std::optional<std::string>& userId,
                                                std::optional<Type> imgType,
                                                std::optional<double> width,
                                                std::optional<double> height, bool noLoader,
                                                bool transparentBg) {
    checkArguments(imgType, width, height);
    if (!userId) refuse("userId is nil.");
    auto v = make(imgType, width, height, noLoader, transparentBg);
    // imgPath and fileName stay empty here; the missing path is what makes ShowImg ask GetUser.
    v->userId = userId;
    return v;
}

// Dereferences imgType, and for Custom also width and height, without a test: checkArguments has
// to run first.
std::shared_ptr<ImageView> ImageView::make(std::optional<Type> imgType, std::optional<double> width,
                                           std::optional<double> height, bool noLoader,
                                           bool transparentBg) {
    auto v = std::make_shared<ImageView>();
    v->imgType = *imgType;
    if (v->imgType == Type::Custom) {
        v->width = roundHalfUp(*width);
        v->height = roundHalfUp(*height);
    } else {
        auto [w, h] = getImageSizeByType(v->imgType);
        v->width = w, v->height = h;
    }
    // Cannot move into the constructor: it calls shared_from_this, which works only once a
    // shared_ptr owns the object.
    v->buildPlaceholder(noLoader, transparentBg);
    return v;
}

void ImageView::buildPlaceholder(bool noLoader, bool transparentBg) {
    view = platform::newGroup(nullptr);
    imgGroupRect = platform::newRect(view.get(), 0, 0, std::max(0.0, width), std::max(0.0, height));
    if (transparentBg)
        imgGroupRect->setFillColor(0, 0, 0, 0);
    else
        imgGroupRect->setFillColor(81, 81, 81, 255);
    imgGroupRect->setStrokeWidth(1);
    imgGroupRect->setStrokeColor(0, 0, 0);
    if (noLoader) return;

    double contentW = 320, contentH = 568;
    if (platform::Runtime::exists())
        contentW = platform::rt().contentWidth(), contentH = platform::rt().contentHeight();
    // Both sides must exceed the limit for the large spinner. With a content area of 320 by 568
    // the limit is 159: a view of 160 by 160 gets the spinner of 64, one of 160 by 100 the one of
    // 15.
    double limit = std::min(contentW, contentH) / 2 - 1;
    bool large = width > limit && height > limit;
    double side = large ? 64 : 15;
    loaderFrameImg = platform::newImageRect(
        view.get(), std::string("Images/Loader/") + (large ? "large" : "small") + "/loader0.png",
        side, side);
    if (!loaderFrameImg) return;
    loaderFrameImg->anchorX = loaderFrameImg->anchorY = 0.5;
    loaderFrameImg->x = width / 2;
    loaderFrameImg->y = height / 2;
    // A view whose object has gone (its caller let go, no fetch holds it) still waits: the
    // spinner turns on while its group shows.
    std::weak_ptr<ImageView> weak = shared_from_this();
    std::weak_ptr<platform::Group> group = view;
    std::weak_ptr<platform::ImageObject> spinner = loaderFrameImg;
    // Twelve steps of 30 degrees, about 108 ms apart, make a full turn in 1300 ms.
    loaderTimer = platform::timer::performWithDelay(
        1300.0 / 12,
        [weak, group, spinner](platform::TimerEvent& e) {
            auto self = weak.lock();
            auto g = group.lock();
            auto s = spinner.lock();
            // A group without a parent also ends the spinner, so the view has to be inserted
            // before the first tick. When the object is gone, its loaderTimer is out of reach and
            // the timer is cancelled through the event's handle.
            if (!g || g->isRemoved() || !g->parent() || !s || (self && self->imageLoaded)) {
                if (self) return self->stopSpinner();
                platform::timer::cancel(e.handle);
                if (s) s->removeSelf();
                return;
            }
            s->rotation += 30;
        },
        0, view);
}

// May run more than once: both fields are cleared, so a later call finds nothing to do.
void ImageView::stopSpinner() {
    if (loaderTimer) platform::timer::cancel(loaderTimer);
    loaderTimer = 0;
    if (loaderFrameImg) loaderFrameImg->removeSelf();
    loaderFrameImg = nullptr;
}

void ImageView::takeSizedPath(const std::string& url) {
    static const std::string socialSize = "width=150&height=150";
    std::string sized = url;
    auto at = sized.find(socialSize);
    // A URL that asks for 150 by 150 keeps that on an iPad and gets 120 by 120 elsewhere, whatever
    // the view's size. One that names another width is left as it is.
    if (at != std::string::npos) {
        if (!G().isIpad) sized.replace(at, socialSize.size(), "width=120&height=120&mode=stretch");
    } else if (sized.find("width=") == std::string::npos && width > 0 && height > 0) {
        // A List view (38) gets "width=76&height=76" at a pixel scale of 2, and
        // "width=38&height=38" at 1.5 or less or without a runtime.
        double scale = platform::Runtime::exists() && platform::rt().pixelScaleX() > 1.5 ? 2 : 1;
        // A URL that has a query already gets the size as further parameters of it.
        sized += sized.find('?') == std::string::npos ? "?" : "&";
        sized += "width=" + wholeNumber(width * scale) + "&height=" + wholeNumber(height * scale) +
                 "&mode=stretch";
    }
    imgPath = sized;
    // Taken from the URL after sizing, so it has to follow the changes above.
    fileName = Utils::getFileNameFromPath(sized, 1);
}

// Looks at userId alone, which newWithPath leaves empty. For these users fetch downloads nothing,
// and show makes the picture from imgPath directly instead of from the cache.
bool ImageView::isReservedUser() const {
    return userId && (*userId == SytemUserId || *userId == UnknownUserId);
}

void ImageView::ShowImg(std::function<void()> onShown) {
    onShown_ = std::move(onShown);
    auto self = shared_from_this();
    const GlobalState& g = G();
    if (imgPath && Utils::isPathNeedsCache(*imgPath)) {
        // The old name must be built before the stamp is appended. With stamps "5" and "7", the
        // name "a.png" becomes "a.png_7", a new name that forces a fresh download, and "a.png_5"
        // is deleted. With equal stamps both names are the same, and deleting would hit the file
        // in use. A second call would append the stamp again.
        std::string previous = fileName + "_" + g.prevCachePicTime;
        bool differ = g.prevCachePicTime != g.lastCachePicTime;
        fileName += "_" + g.lastCachePicTime;
        platform::timer::performWithDelay(50, [previous, differ] {
            if (differ && Utils::IsFileExistInCache(previous))
                Utils::deleteFile(previous, Folder::Caches);
        });
    }
    // The delay lets ShowImg return first, so onShown does not run inside the call, even for a
    // cached picture.
    platform::timer::performWithDelay(1, [self] {
        if (self->imgPath || !self->userId) return self->fetch();
        ServerCalls_v2::GetUser(*self->userId, [self](service::Value answer) {
            if (!answer || !answer->is_object()) return;
            const Json& a = *answer;
            self->imgPath = textOf(a, "Picture");
            self->FirstName = textOf(a, "FirstName");
            self->LastName = textOf(a, "LastName");
            // The id in front keeps pictures of two players apart when their file names are equal.
            // Unlike a path given at construction, this URL gets no size parameters and the name
            // no stamp.
            self->fileName = *self->userId + Utils::getFileNameFromPath(self->imgPath);
            auto online = a.find("IsOnline");
            // The answer replaces what the caller had set: a missing or non-boolean value counts
            // as offline, and the names are overwritten even when the answer has none.
            self->IsOpponentOnline =
                online != a.end() && online->is_boolean() && online->get<bool>();
            self->hasNewMessage = false;
            self->fetch();
        });
    });
}

void ImageView::fetch() {
    auto self = shared_from_this();
    auto showNow = platform::whileShown(view, [self] { self->show(); });
    if (isReservedUser() || Utils::IsFileExistInCache(fileName)) return showNow();
    if (!platform::isPlainFileName(fileName)) {
        // A name made from service data that would leave the folder: nothing is fetched.
        Utils::Print("Refused cache file name:", fileName);
        return showNow();
    }
    std::string url = imgPath.value_or("");
    // The event is not looked at. Whether the download worked shows when show tries to make a
    // picture of the file.
    auto shown = [showNow](const platform::DownloadEvent&) mutable { showNow(); };
    const std::string& socialHost = platform::socialSettings().apiHost;
    bool android = platform::Runtime::exists() && platform::rt().device().isAndroid();
    // The test for an empty host is needed because every string starts with "", which would send
    // all URLs down this branch.
    if (android && !socialHost.empty() && url.starts_with(socialHost)) {
        platform::timer::performWithDelay(10, [url, name = fileName, shown] {
            platform::http::fetchInto(url, name, Folder::Caches, shown);
        });
        return;
    }
    platform::http::download(url, fileName, Folder::Caches, shown);
}

void ImageView::show() {
    // Set before a picture is tried, so the spinner's next tick ends it even if the default
    // picture must still be fetched.
    imageLoaded = true;
    std::shared_ptr<platform::ImageObject> picture;
    if (isReservedUser()) {
        picture = platform::newImageRect(view.get(), imgPath.value_or(""), width, height);
    } else if (imgType == Type::Dynamic) {
        picture = Utils::newCachedImage(fileName);
    } else {
        picture = Utils::newCachedImage(fileName, width, height);
    }
    if (!picture) {
        // A file no picture can be made of is not kept: the next view fetches it afresh.
        if (!isReservedUser() && Utils::IsFileExistInCache(fileName))
            Utils::DeleteFileInCache(fileName);
        return showDefault();
    }
    picture->x = 0, picture->y = 0;
    img = picture;
    // A view without a parent gets no picture, yet finish still runs and with it onShown.
    if (view->parent()) {
        view->insert(picture);
        // Tests that the values are set, not that they differ from zero: a grey level of 0 draws a
        // black border.
        if (strokeWidth && strokeColor) {
            auto border = platform::newRect(view.get(), 0, 0, picture->contentWidth(),
                                            picture->contentHeight());
            border->name = "imgBorder";
            border->setNoFill();
            border->setStrokeWidth(*strokeWidth);
            border->setStrokeColor(*strokeColor, *strokeColor, *strokeColor);
        }
    } else {
        picture->removeSelf();
    }
    finish();
}

// Each failure of show leads here. With cacheDownloadTries at 2 the default picture is downloaded
// at most twice, and the failure after that gives up; with 0 the first failure does.
void ImageView::showDefault() {
    if (defaultTries_ >= G().cacheDownloadTries) {
        // Nothing could be shown: the placeholder box stays.
        stopSpinner();
        if (auto giveUp = std::move(onGiveUp)) giveUp();
        return;
    }
    ++defaultTries_;
    // Replaces imgPath and fileName, so show now looks for the default's file and the player's own
    // URL is not tried again.
    takeSizedPath(service::serviceScheme() + G().defaultStatic + "/profile/default_male.png");
    auto self = shared_from_this();
    platform::http::download(
        *imgPath, fileName, Folder::Caches,
        platform::whileShown(view, [self](const platform::DownloadEvent&) { self->show(); }));
}

void ImageView::finish() {
    // Dynamic has -1 for its sides, so its tap area is measured from the picture.
    double areaW = width, areaH = height;
    if (imgType == Type::Dynamic)
        areaW = img ? img->contentWidth() : 0, areaH = img ? img->contentHeight() : 0;
    profilePicImgRect = platform::newRect(view.get(), 0, 0, areaW, areaH);
    profilePicImgRect->name = "profilePicImgRect";
    profilePicImgRect->setFillColor(0, 0, 0, 0);
    profilePicImgRect->isHitTestable = true;
    // The object holds its group, so the group's listener must not hold the object: the caller
    // may have let it go, and then the fields stay as they were shown.
    std::weak_ptr<ImageView> weak = shared_from_this();
    profilePicImgRect->tap = [weak, shownFields = tapFields()](platform::TapEvent&) {
        auto self = weak.lock();
        onTap(self ? self->tapFields() : shownFields);
        return false;  // what lies beneath gets the tap too
    };

    // Reads the size of profilePicImgRect, so the rectangle has to exist by now.
    addBadges();
    stopSpinner();
    if (imgGroupRect) imgGroupRect->removeSelf();
    imgGroupRect = nullptr;
    // Comes last, so the callback finds the badges in place and the placeholder gone.
    if (auto done = std::move(onShown_)) done();
}

void ImageView::addBadges() {
    auto own = ownId();
    // A missing id does not suppress the badges; either id being the system user or the player
    // himself does.
    auto noBadges = [&](const std::optional<std::string>& id) {
        return id && (*id == SytemUserId || (own && *id == *own));
    };
    if (noBadges(profileUserId) || noBadges(userId)) return;
    double areaW = profilePicImgRect->width(), areaH = profilePicImgRect->height();
    if (NumOfNewMessages > 0) {
        chatOnImg = UIUtils::getRectangleWithNumber(NumOfNewMessages);
        view->insert(chatOnImg);
        // Straddles the top-right corner.
        platform::Rect2 b = chatOnImg->localBounds();
        // Taking off b.x and b.y cancels the bubble's own origin, so its centre lands 2 left of
        // the right edge and 1 below the top. In a view 38 wide, a bubble with b.x -10 and b.w 20
        // gets x 36 and spans 26 to 46.
        chatOnImg->x = areaW - b.w / 2 - 2 - b.x;
        chatOnImg->y = -b.h / 2 + 1 - b.y;
    }
    if (IsOpponentOnline) {
        userOnlineImg = platform::newImageRect(view.get(), "Images/Dashboard/onLine.png", 8, 10);
        // The mark is 8 by 10, so both places leave 2 to the nearest edges: in a view of 38 by 38
        // it stands at 28, 2 or at 2, 26.
        if (showOnlineOnTop)
            userOnlineImg->x = areaW - 10, userOnlineImg->y = 2;
        else
            userOnlineImg->x = 2, userOnlineImg->y = areaH - 12;
    }
}

// The values are matched by position to the members of TapFields. Swapping two of the same type,
// such as the names, would still compile.
ImageView::TapFields ImageView::tapFields() const {
    return {onImgTouch, profileUserId, FirstName,     LastName,
            fileName,   chatCB,        hasNewMessage, IsOpponentOnline};
}

// Static, because the object may be gone when the tap comes. onImgTouch replaces the opening of a
// profile altogether; without it and without a profileUserId the tap does nothing.
void ImageView::onTap(const TapFields& f) {
    if (f.onImgTouch) return f.onImgTouch();
    if (!f.profileUserId || *f.profileUserId == SytemUserId) return;
    GlobalState& g = G();
    platform::GroupPtr screen;
    auto own = ownId();
    if (own && *f.profileUserId == *own) {
        auto& myProfile = slots::players().MyProfileGetScreen;
        if (!myProfile) return Utils::Print("ImageView: no own profile to open");
        screen = myProfile(f.fileName, std::nullopt);
    } else {
        auto& profile = slots::players().ProfileGetScreen;
        if (!profile) return Utils::Print("ImageView: no profile to open");
        screen = profile(*f.profileUserId, f.fileName, f.FirstName, f.LastName, f.chatCB, nullptr,
                         f.hasNewMessage);
        if (auto& online = slots::players().ProfileSetUserOnline)
            online(f.IsOpponentOnline, screen);
        else
            Utils::Print("ImageView: no online mark for the profile");
    }
    if (!screen) return;
    // The board is held weakly and may be gone; the screen is then not inserted, but the tab bar
    // is still asked to show.
    if (auto board = g.PlayBoard.lock())
        board->insert(screen);
    else
        Utils::Print("ImageView: no board to open the profile in");
    if (g.showTabaBar)
        g.showTabaBar();
    else
        Utils::Print("ImageView: no tab bar to show");
}
