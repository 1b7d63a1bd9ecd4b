// Replacing a file the program owns in one step: the new content is written
// inside a private folder beside the target and renamed over it, so a crash
// never leaves a half-written file, and an owner-only file is never readable
// by others, not even while it is being written.
#pragma once

#include <functional>
#include <string>

namespace Zintra {

// write_file writes the whole new file at the path it is given. With
// owner_only the result gets read and write permission for its owner only.
// Throws the file system's error, or whatever write_file throws; the target
// is then left as it was.
void replace_owned_file(const std::string &target, bool owner_only,
                        const std::function<void(const std::string &path)> &write_file);

} // namespace Zintra
