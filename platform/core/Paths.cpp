/*
 * Turns a folder kind and a relative name into a full path, refusing names that would leave the
 * folder. Both roots sit in function-local statics, filled from the environment on first use and
 * replaceable by the setters. Later changes to the environment therefore have no effect, and paths
 * already handed out keep the old root.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

#ifndef PICTOWITS_RESOURCE_DIR
#define PICTOWITS_RESOURCE_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string& rootSlot() {
    static std::string root = [] {
        if (const char* env = std::getenv("PICTOWITS_DATA_ROOT"); env && *env)
            return std::string(env);
        if (const char* home = std::getenv("HOME"); home && *home)
            return std::string(home) + "/.local/share/pictowits";
        return std::string("pictowits-data");
    }();
    return root;
}
std::string& resourceSlot() {
    static std::string root = [] {
        if (const char* env = std::getenv("PICTOWITS_RESOURCE_DIR"); env && *env)
            return std::string(env);
        return std::string(PICTOWITS_RESOURCE_DIR);
    }();
    return root;
}
}  // namespace

void setDataRoot(const std::string& root) {
    rootSlot() = root;
}
const std::string& dataRoot() {
    return rootSlot();
}
void setResourceRoot(const std::string& root) {
    resourceSlot() = root;
}
const std::string& resourceRoot() {
    return resourceSlot();
}

std::string folderPath(Folder f) {
    std::string p;
    switch (f) {
        case Folder::Resource:
            return resourceRoot();
        case Folder::Documents:
            p = dataRoot() + "/Documents";
            break;
        case Folder::Caches:
            p = dataRoot() + "/Caches";
            break;
        case Folder::Temporary:
            p = dataRoot() + "/tmp";
            break;
    }
    std::error_code ec;
    // The error code overload keeps a failure from throwing; the path is returned even if the
    // folder could not be made.
    fs::create_directories(p, ec);
    return p;
}

Signal<const std::string&>& fileReplaced() {
    static Signal<const std::string&> signal{"file replaced listener"};
    return signal;
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get refused as
    // control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<std::string> pathFor(const std::string& name, Folder f) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    size_t start = 0;
    // Using <= also checks the empty segment after a trailing slash: for "a/" start becomes 2,
    // equal to the size, and the name is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (!isPlainFileName(name.substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    return folderPath(f) + "/" + name;
}

}  // namespace platform
