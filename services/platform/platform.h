#pragma once
// The platform layer: everything the services need from the operating system, one
// implementation file per platform (*_posix.cpp, *_win32.cpp). Errors come back as the
// system error text: the system's message, trailing white space removed, " (os error N)".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox::platform {

namespace fs = std::filesystem;

enum class KnownFolder { RoamingAppData, Documents, Profile, Desktop };

// The folder's path, or nothing when the system cannot determine it.
std::optional<fs::path> known_folder(KnownFolder which);

// Path text: the path as UTF-8, invalid sequences (or unpaired surrogates) replaced by U+FFFD.
std::string path_text(const fs::path& path);
// A path from UTF-8 text received from the document, used unchanged otherwise.
fs::path path_from_text(std::string_view utf8);

// "<system message> (os error N)" for a code of the system (errno, or GetLastError()).
std::string system_error_text(int code);
// The code of the last failed system call of the calling thread.
int last_error_code();

// Status query, following links. Missing means the status cannot be reported at all.
enum class PathKind { Missing, File, Folder };
PathKind path_kind(const fs::path& path);
inline bool path_exists(const fs::path& path) { return path_kind(path) != PathKind::Missing; }

// Create a folder with every missing parent; an existing folder is success.
Status create_folders(const fs::path& path);

// Whole-file read (bytes as they are) and write.
Result<std::string> read_whole_file(const fs::path& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
// crash leaves the old or the new content, never a torn file.
Status replace_file_atomically(const fs::path& path, std::string_view bytes);

}  // namespace tuckbox::platform
