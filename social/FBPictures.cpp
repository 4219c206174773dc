/*
 * Delivers a friend's picture as a display group, taken from the resources, the cache or a
 * download. userPic looks the id up in a saved table of file names; when no usable file is found
 * it records a new name, downloads to it and calls itself with the fetch count one higher. A
 * finished download thus passes the same check as a cached file.
 */
#include <sstream>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "social/FB.h"
#include "social/FBDetail.h"

namespace FB {

using namespace detail;

namespace {

const std::string picturesTable = "fbData";

std::shared_ptr<UserPicGroup> pictureGroup(const std::string& file, platform::Folder folder,
                                           double width, double height) {
    auto group = std::make_shared<UserPicGroup>();
    auto image = platform::newImageRect(group.get(), file, width, height, folder);
    // Null when no image can be made from the file, which lets userPic treat a damaged file like a
    // missing one.
    if (!image) return nullptr;
    image->anchorX = 0;
    image->anchorY = 0;
    image->x = 0;
    image->y = 0;
    group->FBuserPic = image;
    group->pic = image;
    return group;
}

// The milliseconds since start as the timer gives them: whole ones without a fraction.
std::string msText(double ms) {
    // The default of six digits would turn 1234567 into 1.23457e+06, which is no use in a file
    // name.
    std::ostringstream o;
    o.precision(15);
    o << ms;
    return o.str();
}

}  // namespace

void Object::GetUserPic(const std::string& socialId, double, double, UserPicCB callback,
                        std::optional<double> width, std::optional<double> height, bool) {
    // Each missing side falls back to 50 by itself: a width of 80 without a height gives 80 x 50.
    if (!width && !height) width = height = 50;
    userPic(socialId, std::move(callback), width.value_or(50), height.value_or(50), 0);
}

void Object::userPic(const std::string& socialId, UserPicCB callback, double width, double height,
                     int fetches) {
    // Refers to the callback parameter, so it may be used only during this call; the download
    // handler builds its own failure.
    auto fail = [&callback](int status) {
        UserPic failed;
        failed.isError = true;
        failed.status = status;
        if (callback) callback(failed);
    };
    std::optional<std::string> fixed;
    // These two ids are answered before the digit check and need neither the table nor the
    // network.
    if (socialId == SytemUserId) fixed = "Images/AddQ/sysicon.png";
    if (socialId == UnknownUserId) fixed = "Images/PopUp/player.png";
    if (fixed) {
        UserPic got{pictureGroup(*fixed, platform::Folder::Resource, width, height), *fixed};
        if (callback) callback(got);
        return;
    }
    // The id becomes part of the address and of a file name.
    if (!allDigits(socialId)) return fail(-1);
    // Loaded afresh on each run, so the save below keeps the names other pictures added in the
    // meantime.
    Json map = Utils::loadTable(picturesTable).value_or(Json::object());
    if (!map.is_object()) map = Json::object();
    auto known = textOf(map, socialId.c_str());
    // The name alone proves nothing: the system may empty the caches folder while the table still
    // lists the file.
    if (known && Utils::IsFileExistInCache(*known)) {
        auto group = pictureGroup(*known, platform::Folder::Caches, width, height);
        if (group) {
            if (callback) callback(UserPic{group, *known});
            return;
        }
    }
    // With a limit of 2, the runs with 0 and 1 fetches may download and the run with 2 gives up.
    if (fetches >= G().cacheDownloadTries) {
        if (known) Utils::DeleteFileInCache(*known);
        return fail(200);
    }
    std::string name = "friend" + socialId + msText(platform::rt().now()) + "_150.jpg";
    // Id 77 at 1234 ms gives friend771234_150.jpg. The name is saved before the download because
    // the next run finds the file only through the table.
    map[socialId] = name;
    Utils::saveTable(map, picturesTable);
    std::string url =
        platform::socialSettings().apiHost + "/" + socialId + "/picture?width=150&height=150";
    auto self = shared_from_this();
    if (Utils::IsAndroid()) {
        // The blocking fetch: the file alone tells how it went, so the next run judges it.
        platform::timer::performWithDelay(10, [self, url, socialId, callback, width, height,
                                               fetches, name] {
            platform::http::fetchInto(
                url, name, platform::Folder::Caches,
                [self, socialId, callback, width, height, fetches](const platform::DownloadEvent&) {
                    self->userPic(socialId, callback, width, height, fetches + 1);
                });
        });
        return;
    }
    platform::http::download(
        url, name, platform::Folder::Caches,
        [self, socialId, callback, width, height, fetches, name](const platform::DownloadEvent& e) {
            // A failed download is not repeated here. The table keeps the name, but with the file
            // gone the next request downloads again.
            if (e.isError || e.status != 200) {
                Utils::DeleteFileInCache(name);
                UserPic failed;
                failed.isError = true;
                failed.status = e.status;
                if (callback) callback(failed);
                return;
            }
            self->userPic(socialId, callback, width, height, fetches + 1);
        });
}

}  // namespace FB
