/*
 * Reads, writes and removes whole files under a folder, after pathFor() has turned the name into a
 * path or given nothing for a name it refuses. writeText() fills a temporary sibling, flushes it
 * and renames it over the target, and copy() goes through it too. Writes and removals emit the
 * path on fileReplaced(). sweepInterruptedWrites() recognises leftovers by their names, so the
 * patterns it tests and the names the writers use must change together.
 */
#include "platform/store/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {

// write() may take only part of the text: if it takes 4 of 10 bytes, the next call starts at byte
// 4 with 6 left. A call interrupted by a signal is retried, and an empty text succeeds without any
// call.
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
    // An empty file sets the failbit of out, since nothing is inserted, so only in.bad() counts as
    // a read error and the result is an empty string.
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

    // sweepInterruptedWrites() knows this name; a crash between here and the rename leaves it.
    std::string tmpl = target.string() + ".tmp-XXXXXX";
    // mkstemp() fills in the X's in place, so it needs a writable, terminated buffer. The file
    // lies next to the target because rename() works only within one file system.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) return false;
    std::string tmp = buf.data();
    // Flushed before the rename, or after a power cut the target's name could point to contents
    // that never reached the disk.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(target.parent_path());
    fileReplaced().emit(target.string());
    return true;
}

bool remove(const std::string& name, Folder f) {
    if (f == Folder::Resource) return false;
    auto p = pathFor(name, f);
    if (!p) return false;
    std::error_code ec;
    fileReplaced().emit(*p);
    return fs::remove(*p, ec) && !ec;
}

bool remove(const std::string& name, Folder f, std::string& reason) {
    if (f == Folder::Resource) {
        reason = "the resource folder is read-only";
        return false;
    }
    auto p = pathFor(name, f);
    if (!p) {
        reason = "the name leaves its folder";
        return false;
    }
    fileReplaced().emit(*p);
    if (::unlink(p->c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool copy(const std::string& from, Folder fromFolder, const std::string& to, Folder toFolder) {
    auto text = readText(from, fromFolder);
    // A source that cannot be read leaves the target untouched.
    return text && writeText(to, toFolder, *text);
}

}  // namespace platform::files

namespace platform {

namespace {

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "<name>.tmp-XXXXXX", as mkstemp fills it in.
bool isAtomicWriteTemporary(std::string_view name) {
    constexpr std::string_view mark = ".tmp-";
    // The mark takes 5 characters, the random tail 6, and at least 1 must come before them, so
    // "a.tmp-Ab12Cd" with its 12 just fits.
    if (name.size() < mark.size() + 7) return false;
    auto tail = name.substr(name.size() - 6);
    return name.substr(name.size() - 6 - mark.size(), mark.size()) == mark &&
           std::all_of(tail.begin(), tail.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// "<name>.part<pid>-<n>", as a download names its file while it runs; the pid, when it is one.
std::optional<long> downloadPartOwner(std::string_view name) {
    auto at = name.rfind(".part");
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    auto rest = name.substr(at + 5);
    auto dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto pid = rest.substr(0, dash);
    // "a.zip.part4321-7" passes and gives 4321. The limit of nine digits keeps the number within
    // pid_t and stol() from throwing.
    if (!allDigits(pid) || !allDigits(rest.substr(dash + 1)) || pid.size() > 9) return std::nullopt;
    return std::stol(std::string(pid));
}

bool processRuns(long pid) {
    // Signal 0 sends nothing and only checks that the process exists; EPERM means it does but may
    // not be signalled by us.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void sweepInterruptedWrites() {
    constexpr auto kStale = std::chrono::minutes(1);
    const auto now = fs::file_time_type::clock::now();
    size_t removed = 0;
    for (Folder f : {Folder::Documents, Folder::Caches, Folder::Temporary}) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folderPath(f), ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Separate from ec, so trouble with one file does not end the walk of the folder.
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc)) continue;
            std::string name = it->path().filename().string();
            bool stale = false;
            if (isAtomicWriteTemporary(name)) {
                auto touched = fs::last_write_time(it->path(), fileEc);
                // A file touched 59 seconds ago stays, as another process may still be writing it;
                // from 60 seconds on it goes.
                stale = !fileEc && now - touched >= kStale;
            } else if (auto pid = downloadPartOwner(name)) {
                // Nothing of this run is downloading yet, so one of our own pid is a past run's.
                stale = *pid == static_cast<long>(::getpid()) || !processRuns(*pid);
            }
            if (stale && fs::remove(it->path(), fileEc)) ++removed;
        }
    }
    if (removed > 0)
        log("removed " + std::to_string(removed) + " files left by interrupted writes");
}

}  // namespace platform
