// File operations on Windows, through the Win32 calls themselves: "never replace" is decided by
// the system (no REPLACE_EXISTING, COPY_FILE_FAIL_IF_EXISTS), and errors keep their own codes.

#include <windows.h>

#include <string>
#include <utility>

#include "services/platform/file_ops.h"
#include "services/platform/owned_temporary_win32.h"
#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"
#include "services/platform/wide_text_win32.h"
#include "services/platform/win32_handle.h"

namespace tuckbox::platform {
namespace {

FileOpResult done() { return {}; }

FileOpResult failed_or_taken(DWORD code) {
  const bool taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
  return {taken ? FileOpOutcome::TargetExists : FileOpOutcome::Failed,
          system_error_text(static_cast<int>(code))};
}

FileOpResult last_result() { return failed_or_taken(GetLastError()); }

Failure failure_for(DWORD code) { return fail(system_error_text(static_cast<int>(code))); }

// The system's path calls stop at a NUL; such a path is refused as the invalid name it is.
bool either_holds_nul(const fs::path& a, const fs::path& b = {}) {
  return holds_nul(a.native()) || holds_nul(b.native());
}
FileOpResult invalid_name() { return failed_or_taken(ERROR_INVALID_NAME); }

// Reparse points that stand for another name (symbolic links, junctions) are links. Other
// reparse points (cloud placeholders, deduplicated files) are the files or folders they look
// like, and are copied and listed as such.
bool is_link(DWORD attributes, DWORD reparse_tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(reparse_tag);
}

// The entry's own attributes and reparse tag, links not followed.
struct OwnType {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  DWORD reparse_tag = 0;
};

// "C:\dir\" names the entry "C:\dir" for every purpose here: a link stays a link.
fs::path without_trailing_separators(fs::path path) {
  while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

std::optional<OwnType> own_type(const fs::path& given) {
  const fs::path path = without_trailing_separators(given);
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(system_path(path).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(find);
  return OwnType{data.dwFileAttributes, data.dwReserved0};
}

// Runs `attempt`; when it is refused and the entry is marked read-only, clears the mark and
// tries once more (putting the mark back if that fails too).
template <typename Attempt>
bool with_read_only_cleared(const fs::path& path, Attempt attempt) {
  if (attempt()) return true;
  const DWORD code = GetLastError();
  const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
  if (code != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(code);
    return false;
  }
  const std::wstring target = system_path(path);
  if (!SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    SetLastError(code);
    return false;
  }
  if (attempt()) return true;
  const DWORD second = GetLastError();
  SetFileAttributesW(target.c_str(), attributes);
  SetLastError(second);
  return false;
}

// Deletes one entry that is not a real folder: a file, or a link (a link to a folder is a
// folder entry of its own and goes with RemoveDirectoryW).
bool delete_entry(const fs::path& path, DWORD attributes) {
  const bool folder_link = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return with_read_only_cleared(path, [&] {
    const std::wstring target = system_path(path);
    return folder_link ? RemoveDirectoryW(target.c_str()) != 0 : DeleteFileW(target.c_str()) != 0;
  });
}

struct Listing {
  bool opened = false;  // the listing could be started
  DWORD error = 0;      // the error that ended it early, 0 when it ran to its end
};

// Lists a folder; the callback gets each entry and answers false to stop.
template <typename Visit>
Listing for_each_entry(const fs::path& folder, Visit visit) {
  const fs::path pattern = folder / L"*";
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(system_path(pattern).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A drive's root without entries answers "not found" instead of an empty listing.
    if (code == ERROR_FILE_NOT_FOUND) return {true, 0};
    return {false, code};
  }
  Listing result{true, 0};
  for (;;) {
    const std::wstring_view name = data.cFileName;
    if (name != L"." && name != L"..") {
      if (!visit(data)) break;
    }
    if (!FindNextFileW(find, &data)) {
      const DWORD code = GetLastError();
      if (code != ERROR_NO_MORE_FILES) result.error = code;
      break;
    }
  }
  FindClose(find);
  return result;
}

// Removes a real folder with its content; 0 or the error code of the first failure.
DWORD remove_folder_tree(const fs::path& folder) {
  DWORD failure = 0;
  const Listing listing = for_each_entry(folder, [&](const WIN32_FIND_DATAW& data) {
    const fs::path entry = folder / data.cFileName;
    const bool real_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !is_link(data.dwFileAttributes, data.dwReserved0);
    if (real_folder) {
      failure = remove_folder_tree(entry);
    } else if (!delete_entry(entry, data.dwFileAttributes)) {
      failure = GetLastError();
    }
    return failure == 0;
  });
  if (failure != 0) return failure;
  if (!listing.opened || listing.error != 0) return listing.error;
  const auto remove_folder = [&] { return RemoveDirectoryW(system_path(folder).c_str()) != 0; };
  if (!with_read_only_cleared(folder, remove_folder)) {
    return GetLastError();
  }
  return 0;
}

// "\\?\C:\x" → "C:\x" and "\\?\UNC\server\share" → "\\server\share", the forms the rest of the
// program (and the user) knows.
fs::path without_verbatim_prefix(std::wstring path) {
  if (path.rfind(LR"(\\?\UNC\)", 0) == 0) return fs::path(LR"(\\)" + path.substr(8));
  if (path.rfind(LR"(\\?\)", 0) == 0 && path.size() >= 6 && path[5] == L':') {
    return fs::path(path.substr(4));
  }
  return fs::path(std::move(path));
}

}  // namespace

FileOpResult rename_no_replace(const fs::path& from, const fs::path& to) {
  if (either_holds_nul(from, to)) return invalid_name();
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, and the caller copies.
  if (!MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), 0)) return last_result();
  return done();
}

FileOpResult copy_file_exclusive(const fs::path& from, const fs::path& to) {
  if (either_holds_nul(from, to)) return invalid_name();
  DWORD flags = COPY_FILE_FAIL_IF_EXISTS;
  // A link to a folder, or a link whose target is gone, has no content to copy: copy the link.
  if (const auto own = own_type(from); own && is_link(own->attributes, own->reparse_tag)) {
    if (path_kind(from) != PathKind::File) flags |= COPY_FILE_COPY_SYMLINK;
  }
  // CopyFileExW removes its partial target itself when the copy fails.
  if (!CopyFileExW(system_path(from).c_str(), system_path(to).c_str(), nullptr, nullptr, nullptr,
                   flags)) {
    return last_result();
  }
  if (flags & COPY_FILE_COPY_SYMLINK) return done();
  // On disk before the copy gets its final name (and before a move deletes the original).
  const UniqueHandle copy(CreateFileW(system_path(to).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (copy) FlushFileBuffers(copy.get());
  return done();
}

FileOpResult create_folder_exclusive(const fs::path& path) {
  if (either_holds_nul(path)) return invalid_name();
  if (!CreateDirectoryW(system_path(path).c_str(), nullptr)) return last_result();
  return done();
}

void copy_folder_attributes(const fs::path& from, const fs::path& to) {
  if (either_holds_nul(from, to)) return;
  WIN32_FILE_ATTRIBUTE_DATA source{};
  if (!GetFileAttributesExW(system_path(from).c_str(), GetFileExInfoStandard, &source)) return;
  const UniqueHandle folder(CreateFileW(system_path(to).c_str(), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (folder) {
    SetFileTime(folder.get(), &source.ftCreationTime, &source.ftLastAccessTime,
                &source.ftLastWriteTime);
  }
  constexpr DWORD kCarried = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD current = GetFileAttributesW(system_path(to).c_str());
  if (current != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(system_path(to).c_str(),
                       (current & ~kCarried) | (source.dwFileAttributes & kCarried));
  }
}

Status remove_file(const fs::path& path) {
  if (either_holds_nul(path)) return failure_for(ERROR_INVALID_NAME);
  const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failure_for(GetLastError());
  if (!delete_entry(path, attributes)) return failure_for(GetLastError());
  return success();
}

Status remove_empty_folder(const fs::path& path) {
  if (either_holds_nul(path)) return failure_for(ERROR_INVALID_NAME);
  const auto remove_folder = [&] { return RemoveDirectoryW(system_path(path).c_str()) != 0; };
  if (!with_read_only_cleared(path, remove_folder)) return failure_for(GetLastError());
  return success();
}

// A read-only mark on a folder does not keep its entries from being deleted here.
void allow_removal_inside(const fs::path&) {}

Result<EntryStamp> entry_stamp(const fs::path& given) {
  if (either_holds_nul(given)) return failure_for(ERROR_INVALID_NAME);
  const fs::path path = without_trailing_separators(given);
  WIN32_FIND_DATAW own{};
  const HANDLE find = FindFirstFileExW(system_path(path).c_str(), FindExInfoBasic, &own,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return failure_for(GetLastError());
  FindClose(find);
  EntryStamp stamp;
  if (is_link(own.dwFileAttributes, own.dwReserved0)) {
    stamp.type = EntryType::Link;
  } else {
    stamp.type =
        (own.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::Folder : EntryType::File;
  }
  std::uint64_t size = (std::uint64_t{own.nFileSizeHigh} << 32) | own.nFileSizeLow;
  FILETIME written = own.ftLastWriteTime;
  // What a link leads to, where it leads somewhere.
  const UniqueHandle led(CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (led && GetFileInformationByHandle(led.get(), &information)) {
    size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    written = information.ftLastWriteTime;
  }
  stamp.size = size;
  stamp.modified = static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) |
                                             written.dwLowDateTime);
  return stamp;
}

Status remove_tree(const fs::path& given) {
  if (either_holds_nul(given)) return failure_for(ERROR_INVALID_NAME);
  const fs::path path = without_trailing_separators(given);
  const auto own = own_type(path);
  if (!own) {
    // The name pattern of FindFirstFileExW cannot name a drive's root; ask plainly.
    const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failure_for(GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return remove_file(path);
  } else if (!(own->attributes & FILE_ATTRIBUTE_DIRECTORY) ||
             is_link(own->attributes, own->reparse_tag)) {
    if (!delete_entry(path, own->attributes)) return failure_for(GetLastError());
    return success();
  }
  if (const DWORD code = remove_folder_tree(path)) return failure_for(code);
  return success();
}

Result<std::vector<FolderEntry>> list_folder(const fs::path& folder) {
  if (either_holds_nul(folder)) return failure_for(ERROR_INVALID_NAME);
  std::vector<FolderEntry> entries;
  const Listing listing = for_each_entry(folder, [&](const WIN32_FIND_DATAW& data) {
    FolderEntry& item = entries.emplace_back();
    item.name = fs::path(std::wstring(data.cFileName));
    if (is_link(data.dwFileAttributes, data.dwReserved0)) {
      item.type = EntryType::Link;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      item.type = EntryType::Folder;
    } else {
      item.type = EntryType::File;
    }
    return true;
  });
  if (!listing.opened) return failure_for(listing.error);
  if (listing.error != 0) {
    entries.push_back({{}, EntryType::Other, system_error_text(static_cast<int>(listing.error))});
  }
  return entries;
}

Result<fs::path> real_path(const fs::path& path) {
  if (either_holds_nul(path)) return failure_for(ERROR_INVALID_NAME);
  const UniqueHandle handle(CreateFileW(
      system_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return failure_for(GetLastError());
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return failure_for(GetLastError());
    if (length < buffer.size()) {
      buffer.resize(length);
      return without_verbatim_prefix(std::move(buffer));
    }
    buffer.resize(length);
  }
}

std::optional<std::string> unicode_text(const fs::path& name) {
  const std::wstring& wide = name.native();
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto unit = static_cast<std::uint16_t>(wide[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
      const auto next = static_cast<std::uint16_t>(wide[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) return std::nullopt;
  }
  return utf8_from_wide(wide);
}

std::optional<std::string> shown_name(const fs::path& name) { return unicode_text(name); }

void sync_folder(const fs::path&) {
  // Renames are written through by the system's own journal; nothing to flush here.
}

bool is_transfer_stage(const fs::path& name) {
  return name.native().starts_with(L".tuckbox-partial-");
}

Result<TransferStage> TransferStage::create(const fs::path& folder) {
  const fs::path stage = folder / owned_name(L".tuckbox-partial-");
  if (!CreateDirectoryW(system_path(stage).c_str(), nullptr)) return failure_for(GetLastError());
  // Hidden as well: a leading dot hides nothing in File Explorer.
  const DWORD attributes = GetFileAttributesW(system_path(stage).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(system_path(stage).c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
  }
  return TransferStage(stage, 0);
}

TransferStage::TransferStage(TransferStage&& other) noexcept
    : path_(std::move(other.path_)), claim_(std::exchange(other.claim_, -1)) {}

TransferStage::~TransferStage() {
  if (claim_ < 0) return;
  (void)remove_tree(path_);
}

void remove_abandoned_stages(const fs::path& folder) {
  remove_unowned(folder, L".tuckbox-partial-");
}

}  // namespace tuckbox::platform
