#include "platform/store/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/draw/Picture.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename itself is durable only once the folder's entry is flushed.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool exists(const std::string& name, Folder f) {
    auto p = pathFor(name, f);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<uint64_t> size(const std::string& name, Folder f) {
    auto p = pathFor(name, f);
    if (!p) return std::nullopt;
    std::error_code ec;
    auto n = fs::file_size(*p, ec);
    if (ec) return std::nullopt;
    return static_cast<uint64_t>(n);
}

std::optional<std::string> readText(const std::string& name, Folder f) {
    auto p = pathFor(name, f);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool writeText(const std::string& name, Folder f, const std::string& text) {
    if (f == Folder::Resource) return false;  // read-only
    auto p = pathFor(name, f);
    if (!p) {
        log("refused to write a file outside its folder");
        return false;
    }
    fs::path target(*p);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);

    std::string tmpl = target.string() + ".tmp-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) return false;
    std::string tmp = buf.data();
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    forgetPictureFile(target.string());
    return true;
}

bool remove(const std::string& name, Folder f) {
    if (f == Folder::Resource) return false;
    auto p = pathFor(name, f);
    if (!p) return false;
    std::error_code ec;
    forgetPictureFile(*p);
    return fs::remove(*p, ec) && !ec;
}

bool copy(const std::string& from, Folder fromFolder, const std::string& to, Folder toFolder) {
    auto text = readText(from, fromFolder);
    return text && writeText(to, toFolder, *text);
}

}  // namespace platform::files
