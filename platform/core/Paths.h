// Folders of the app under one data root, and the confinement of names to their folder.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Signal.h"

namespace platform {

// Which folder a file name is looked up in.
enum class Folder { Resource, Documents, Caches, Temporary };

// The data root: the --data-root option or PICTOWITS_DATA_ROOT, else a folder in the user's home.
void setDataRoot(const std::string& root);
const std::string& dataRoot();
// The generated resources (pictures, sounds); PICTOWITS_RESOURCE_DIR overrides the build's.
void setResourceRoot(const std::string& root);
const std::string& resourceRoot();
// Absolute folder path, created on first use (the resource folder is never created).
std::string folderPath(Folder f);

// Full path of a name inside a folder. The name may hold sub-folders ("Images/Dashboard/a.png")
// but never "..", an absolute path, a backslash or an empty segment. Null when refused.
std::optional<std::string> pathFor(const std::string& name, Folder f);
// Plain file name only: no separators at all.
bool isPlainFileName(const std::string& name);

// Raised with the full path of a file that was written again, moved into place or removed, so
// that what keeps something read from it (the decoded pictures) forgets it. Whatever writes
// files raises it without knowing who listens.
Signal<const std::string&>& fileReplaced();

}  // namespace platform
