// Whole-file operations inside the app's folders; names are confined to their folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Paths.h"

namespace platform::files {

bool exists(const std::string& name, Folder f);
std::optional<uint64_t> size(const std::string& name, Folder f);
std::optional<std::string> readText(const std::string& name, Folder f);
// Atomic: written to a temporary file, flushed and renamed, so a crash leaves old or new.
bool writeText(const std::string& name, Folder f, const std::string& text);
bool remove(const std::string& name, Folder f);
// The same; on failure `reason` tells why, in the system's words where the system refused.
bool remove(const std::string& name, Folder f, std::string& reason);
bool copy(const std::string& from, Folder fromFolder, const std::string& to, Folder toFolder);

}  // namespace platform::files

namespace platform {

// Removes what writes cut short by a crash or a kill left in the documents, caches and temporary
// folders: the temporary siblings of atomic writes (untouched for a minute) and the partial files
// of downloads whose process is gone. The start sequence calls it once the data root is set,
// before this run writes or downloads anything.
void sweepInterruptedWrites();

}  // namespace platform
