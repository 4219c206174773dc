// The picture and sound cache: files fetched once into the caches folder and read from there,
// named by their callers or by category, versioned when they come from the static host's
// category, award and pop-up folders.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/net/Http.h"
#include "shell/base/Record.h"

namespace Utils {

// What a request hands its callback.
struct CacheResult {
    bool isError = false;
    // A new picture of the cached file, in no group: the caller inserts it or lets it go.
    std::shared_ptr<platform::ImageObject> target;
    // The cached file's name, versioned where the URL is (name-only requests and sounds).
    std::string fileName;
    // On failure, the download's event with isError set (callers read only isError).
    platform::DownloadEvent event;
};
using OnCacheLoaded = std::function<void(const CacheResult&)>;

// The picture at url, through the cache under fileName. A cached file answers before the call
// returns, a download later. nameOnly gives the file's name instead of a picture.
void GetRemotePic(const std::string& url, const std::string& fileName, OnCacheLoaded onLoaded,
                  bool nameOnly = false);
// A category's picture of a kind (a CategoryImgType), scaled to width by height. A failure is
// logged and onLoaded is not called.
void GetRemoteCatPic(const rec::WireId& categoryId, double width, double height,
                     OnCacheLoaded onLoaded, const std::string& kind);
// A category's sound, never versioned; onLoaded gets its file name.
void GetRemoteCatSound(const rec::WireId& categoryId, OnCacheLoaded onLoaded);

// True when the URL holds the static host followed by one of the versioned folders.
bool isPathNeedsCache(const std::string& url);
// Present: readable and over 100 bytes.
bool IsFileExistInCache(const std::string& fileName);
// Silently.
void DeleteFileInCache(const std::string& fileName);
// Logs the outcome, with the system's reason when it fails.
void deleteFile(const std::string& fileName, platform::Folder folder);
// The end of a URL or path after its last "/", or with a depth the last depth + 1 segments
// joined by "_". Empty for no path, or when fewer than two characters would be left.
std::string getFileNameFromPath(const std::optional<std::string>& path,
                                std::optional<int> depth = std::nullopt);

// A picture of a cached file (natural size when w and h are 0), in no group; null when the
// file is missing or cannot be read as a picture.
std::shared_ptr<platform::ImageObject> newCachedImage(const std::string& fileName, double w = 0,
                                                      double h = 0);

}  // namespace Utils
