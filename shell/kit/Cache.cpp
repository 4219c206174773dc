#include "shell/kit/Cache.h"

#include <fstream>
#include <utility>

#include "platform/draw/Picture.h"
#include "platform/store/Files.h"
#include "service/ServiceURL.h"
#include "shell/base/Enums.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

using platform::Folder;

namespace Utils {

namespace {

constexpr uint64_t kMinCachedBytes = 100;

// Cache names are built from service data: only a plain file name may touch the folder.
bool acceptName(const std::string& name) {
    if (platform::isPlainFileName(name)) return true;
    Print("Refused cache file name:", name);
    return false;
}

// One request, from its first look into the cache to its one answer.
struct Request {
    std::string url, givenName;
    OnCacheLoaded onLoaded;
    bool nameOnly = false;
    bool isSound = false;
    int downloads = 0;
    platform::DownloadEvent lastEvent;
};
using RequestPtr = std::shared_ptr<Request>;

void answer(const RequestPtr& r, CacheResult result) {
    if (r->onLoaded) r->onLoaded(result);
}

void fail(const RequestPtr& r, const std::string& fileName) {
    CacheResult result;
    result.isError = true;
    result.fileName = fileName;
    result.event = r->lastEvent;
    result.event.isError = true;
    if (result.event.fileName.empty()) result.event.fileName = fileName;
    answer(r, std::move(result));
}

void dropAndFail(const RequestPtr& r, const std::string& fileName) {
    Print("GetRemotePic Error, Deleting File from Cache:", fileName);
    DeleteFileInCache(fileName);
    fail(r, fileName);
}

// The name under which a request keeps its file; deletes the previous version's copy.
std::optional<std::string> cacheNameFor(const Request& r) {
    if (r.isSound || !isPathNeedsCache(r.url)) {
        if (!acceptName(r.givenName)) return std::nullopt;
        return r.givenName;
    }
    const GlobalState& g = G();
    std::string name = r.givenName + "_" + g.lastCachePicTime;
    if (!acceptName(name)) return std::nullopt;
    std::string previous = r.givenName + "_" + g.prevCachePicTime;
    if (g.prevCachePicTime != g.lastCachePicTime && acceptName(previous) &&
        IsFileExistInCache(previous))
        deleteFile(previous, Folder::Caches);
    return name;
}

void step(const RequestPtr& r) {
    auto name = cacheNameFor(*r);
    if (!name) return fail(r, r->givenName);

    if (IsFileExistInCache(*name)) {
        CacheResult result;
        result.fileName = *name;
        if (!r->nameOnly) {
            result.target = newCachedImage(*name);
            if (!result.target) return dropAndFail(r, *name);
        }
        return answer(r, std::move(result));
    }
    if (r->downloads >= G().cacheDownloadTries) return dropAndFail(r, *name);

    ++r->downloads;
    if (r->isSound) Print("Get the Remote Sound", r->url);
    platform::http::download(r->url, *name, Folder::Caches,
                             [r, name = *name](const platform::DownloadEvent& ev) {
                                 r->lastEvent = ev;
                                 if (ev.isError || ev.status != 200) return dropAndFail(r, name);
                                 step(r);
                             });
}

std::string categoryText(const rec::WireId& id) {
    return id.text();
}

}  // namespace

std::shared_ptr<platform::ImageObject> newCachedImage(const std::string& fileName, double w,
                                                      double h) {
    if (!platform::isPlainFileName(fileName)) return nullptr;
    auto pic = platform::loadPicture(fileName, Folder::Caches, w, h);
    if (!pic || pic->placeholder) return nullptr;
    auto img = std::make_shared<platform::ImageObject>(
        pic, platform::Rect2{0, 0, double(pic->width), double(pic->height)}, w, h);
    img->name = fileName;
    return img;
}

void GetRemotePic(const std::string& url, const std::string& fileName, OnCacheLoaded onLoaded,
                  bool nameOnly) {
    auto r = std::make_shared<Request>();
    r->url = url;
    r->givenName = fileName;
    r->onLoaded = std::move(onLoaded);
    r->nameOnly = nameOnly;
    step(r);
}

void GetRemoteCatPic(const rec::WireId& categoryId, double width, double height,
                     OnCacheLoaded onLoaded, const std::string& kind) {
    std::string suffix = kind == CategoryImgType::GameBlue ? "_blue" : "";
    std::string id = categoryText(categoryId);
    std::string url = service::staticURL("/cats/" + kind + "/" + id + suffix + ".png");
    std::string fileName = "cat" + kind + id + suffix + ".png";
    Print("path:", url);
    GetRemotePic(
        url, fileName,
        [=, onLoaded = std::move(onLoaded)](const CacheResult& r) {
            std::shared_ptr<platform::ImageObject> picture;
            if (!r.isError) {
                picture = newCachedImage(r.fileName, width, height);
                if (!picture) DeleteFileInCache(r.fileName);
            }
            if (!picture) {
                Print("Error loading image:", "fileName:", fileName, "path:", url);
                return;
            }
            CacheResult result;
            result.target = std::move(picture);
            if (onLoaded) onLoaded(result);
        },
        true);
}

void GetRemoteCatSound(const rec::WireId& categoryId, OnCacheLoaded onLoaded) {
    auto r = std::make_shared<Request>();
    r->givenName = "cat" + categoryText(categoryId) + ".mp3";
    r->url = service::staticURL("/cats/sound/" + categoryText(categoryId) + ".mp3");
    r->onLoaded = std::move(onLoaded);
    r->nameOnly = true;
    r->isSound = true;
    Print("GetRemoteCatSound", r->givenName);
    step(r);
}

bool isPathNeedsCache(const std::string& url) {
    const std::string& host = G().Static;
    for (const char* folder : {"/cats", "/awards", "/newAwards", "/PopUp"})
        if (url.find(host + folder) != std::string::npos) return true;
    return false;
}

bool IsFileExistInCache(const std::string& fileName) {
    if (!platform::isPlainFileName(fileName)) return false;
    auto path = platform::pathFor(fileName, Folder::Caches);
    if (!path) return false;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return false;
    auto size = platform::files::size(fileName, Folder::Caches);
    return size && *size > kMinCachedBytes;
}

void DeleteFileInCache(const std::string& fileName) {
    if (!acceptName(fileName)) return;
    platform::files::remove(fileName, Folder::Caches);
}

void deleteFile(const std::string& fileName, Folder folder) {
    if (!acceptName(fileName)) return;
    std::string path = platform::pathFor(fileName, folder).value_or(fileName);
    std::string reason;
    if (platform::files::remove(fileName, folder, reason))
        Print(path + " successfully removed");
    else
        Print("Could not delete file:" + path + " Reason: " + reason);
}

std::string getFileNameFromPath(const std::optional<std::string>& path, std::optional<int> depth) {
    if (!path) return "";
    const std::string& p = *path;
    int toPass = depth ? std::max(0, *depth) : 0;
    size_t cut = std::string::npos;
    for (size_t i = p.size(); i-- > 0;) {
        if (p[i] != '/') continue;
        if (toPass == 0) {
            cut = i;
            break;
        }
        --toPass;
    }
    // Too few slashes: the whole path.
    std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
    if (name.size() < 2) return "";
    if (depth)
        for (char& c : name)
            if (c == '/') c = '_';
    return name;
}

}  // namespace Utils
