#pragma once
// Moving a damaged store file out of the way, so a fresh one can take its place and the old
// bytes stay on disk for whoever wants to inspect or rescue them.

#include <ctime>
#include <filesystem>
#include <string>

namespace px {

// Local time `now` as "YYYYMMDD-HHMMSS", the stamp of a set-aside file name.
std::string setAsideStamp(std::time_t now);

// Renames `file` to "<name>.corrupt-YYYYMMDD-HHMMSS" in the same folder (adding "-2", "-3", ...
// when that name is taken) and moves its SQLite companions ("-wal", "-shm", "-journal") along
// under the new name. Returns the new path of the file itself, or an empty path with `error`
// set when the file could not be moved (companions that fail to move are reported the same way).
std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file, std::time_t now,
                                          std::string& error);

}  // namespace px
