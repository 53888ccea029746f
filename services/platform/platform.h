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

// Path text: the path as UTF-8. POSIX: bytes that are not UTF-8 in the lossless text form of
// services/base/utf8.h; Windows: unpaired surrogates replaced by U+FFFD.
std::string path_text(const fs::path& path);
// A path from UTF-8 text received from the document, used unchanged otherwise. POSIX: a text in
// the lossless form that path_text gives becomes the exact bytes again.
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

// The error text for a path that names a pipe, a device or a socket where a file is wanted.
inline constexpr std::string_view kNotARegularFile = "not a regular file";

// Whether a file operation goes through a link at its path. Refuse treats a link (a Windows
// reparse point) as what it is: not a regular file.
enum class Links { Follow, Refuse };

// Whole-file read (bytes as they are) of a regular file or a link to one. Anything else is
// refused without waiting on it: a folder with the system's own error, a pipe or device with
// kNotARegularFile. A file of more than `max_bytes` is refused as too large.
Result<std::string> read_whole_file(const fs::path& path, std::uintmax_t max_bytes = UINTMAX_MAX,
                                    Links links = Links::Follow);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
// crash leaves the old or the new content, never a torn file. A pipe or device at `path` is
// refused with kNotARegularFile. Temporary files of earlier saves whose process ended are
// removed first.
// With Links::Refuse a link at `path` is refused, never written through.
Status replace_file_atomically(const fs::path& path, std::string_view bytes,
                               Links links = Links::Follow);
// Removes the temporary files that replace_file_atomically left for `path` in processes that
// were killed; the ones of saves still running stay.
void remove_abandoned_replacements(const fs::path& path);

}  // namespace tuckbox::platform
