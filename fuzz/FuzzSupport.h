// Shared by the harnesses: a throw-away data root, and every reader applied to every node.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "shell/base/Record.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Table files are written on every run: a fresh folder, in memory where the system has one.
inline void useScratchDataRoot() {
    std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    static std::string root = base + "/pictowits-fuzz-XXXXXX";
    if (!mkdtemp(root.data())) std::abort();
    platform::setDataRoot(root);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
}

// Every reader on one field, and the body that sends it back as it came.
inline void readField(const rec::Record& r, const std::string& key) {
    const rec::Json* v = r.field(key);
    (void)rec::asText(v);
    (void)rec::asInt(v);
    (void)rec::asNumber(v);
    (void)rec::asBool(v);
    (void)rec::asUserId(v);
    if (auto id = rec::WireId::from(v)) {
        (void)id->text();
        rec::Body b;
        b.asReceived(key, id);
        (void)b.dump();
    }
    rec::Body b;
    b.asReceived(key, v).text("t", rec::asText(v)).boolean("b", rec::asBool(v));
    (void)b.dump();
}

// Walks the record through views (sub-records, list elements), reading every field on the way.
inline void walk(const rec::Record& r) {
    const rec::Json* n = r.node();
    if (!n) return;
    if (n->is_object()) {
        for (const auto& [key, value] : n->items()) {
            readField(r, key);
            (void)r.listSize(key);
            if (value.is_structured()) walk(r.sub(key));
        }
    } else if (n->is_array()) {
        for (size_t i = 0; i < n->size(); ++i)
            if ((*n)[i].is_structured()) walk(r.element(i));
    }
}

}  // namespace fuzz
