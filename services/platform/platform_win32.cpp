// The platform layer on Windows: known folders, path text, system messages and whole-file I/O,
// all through the Win32 calls themselves (libstdc++'s std::filesystem under mingw turns many
// errors into EIO, which would lose the system's own message).

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/platform/file_ops.h"
#include "services/platform/owned_temporary_win32.h"
#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"
#include "services/platform/wide_text_win32.h"
#include "services/platform/win32_handle.h"

namespace tuckbox::platform {
namespace {

// The characters with the Unicode White_Space property; all of them are single UTF-16 units.
bool is_white_space(wchar_t unit) {
  // Besides the cases listed, the default branch accepts the run U+2000 to U+200A, eleven more
  // units, without a case for each.
  switch (unit) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return unit >= 0x2000 && unit <= 0x200A;
  }
}

// Reads the thread's last error, so it must be called before any other Win32 call can overwrite
// that code.
Failure last_failure() { return fail(system_error_text(last_error_code())); }

// What the system answers for a name it cannot take.
Failure invalid_name() { return fail(system_error_text(ERROR_INVALID_NAME)); }

// Each enumerator returns its own id; the final return only covers a value outside the enum.
const KNOWNFOLDERID& folder_id(KnownFolder which) {
  switch (which) {
    case KnownFolder::RoamingAppData:
      return FOLDERID_RoamingAppData;
    case KnownFolder::Documents:
      return FOLDERID_Documents;
    case KnownFolder::Profile:
      return FOLDERID_Profile;
    case KnownFolder::Desktop:
      return FOLDERID_Desktop;
  }
  return FOLDERID_Profile;
}

bool is_folder(const fs::path& path) { return path_kind(path) == PathKind::Folder; }

bool is_not_found(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Makes exactly one folder, no parents; create_folders calls it only once the parent exists.
Status create_one_folder(const fs::path& path) {
  if (CreateDirectoryW(system_path(path).c_str(), nullptr)) return success();
  return last_failure();
}

// The prefix of replace_file_atomically's temporary files for `target`.
std::wstring replacement_prefix(const fs::path& target) {
  // For "config.json" this gives ".config.json.tmp-"; owned_name appends "<pid>-<ticks>-<serial>",
  // which remove_unowned parses to find the owner.
  return L"." + target.filename().native() + L".tmp-";
}

// `wanted` without its links, when it is one.
fs::path without_links(const fs::path& wanted) {
  // Only a path that is itself a reparse point is resolved; a missing path, or a link that
  // real_path cannot resolve, comes back unchanged.
  const DWORD attributes = GetFileAttributesW(system_path(wanted).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (auto target = real_path(wanted)) return std::move(target.value());
  }
  return wanted;
}

}  // namespace

// A failed call, a null answer and an empty path all give no folder.
std::optional<fs::path> known_folder(KnownFolder which) {
  PWSTR raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(folder_id(which), 0, nullptr, &raw);
  std::optional<fs::path> folder;
  if (SUCCEEDED(result) && raw != nullptr && raw[0] != L'\0') folder = fs::path(std::wstring(raw));
  CoTaskMemFree(raw);  // documented as required even when the call fails
  return folder;
}

std::string path_text(const fs::path& path) { return utf8_from_wide(path.native()); }

fs::path path_from_text(std::string_view utf8) { return fs::path(wide_from_utf8(utf8)); }

// FormatMessageW allocates the buffer, freed here whatever happened. Trailing white space,
// including the message's closing line break, is trimmed. A code with no message becomes "Unknown
// error N", so the text is never empty.
std::string system_error_text(int code) {
  const auto error = static_cast<DWORD>(code);
  PWSTR buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<PWSTR>(&buffer), 0, nullptr);
  std::wstring message;
  if (length != 0 && buffer != nullptr) message.assign(buffer, length);
  LocalFree(buffer);
  while (!message.empty() && is_white_space(message.back())) message.pop_back();
  if (message.empty()) message = L"Unknown error " + std::to_wstring(error);
  return utf8_from_wide(message) + " (os error " + std::to_string(error) + ")";
}

int last_error_code() { return static_cast<int>(GetLastError()); }

// Access 0 only queries the object, and sharing every mode keeps other processes' opens from
// making it look missing.
PathKind path_kind(const fs::path& path) {
  if (holds_nul(path.native())) return PathKind::Missing;
  // Opening the object follows links; backup semantics lets folders be opened too.
  const UniqueHandle handle(CreateFileW(
      system_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info)) return PathKind::Missing;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
  }
  // A few system files (the page file) cannot be opened even for their status; the directory
  // entry still tells what they are. Links are not among them, so no link is left unfollowed.
  if (GetLastError() != ERROR_SHARING_VIOLATION) return PathKind::Missing;
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(system_path(path).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return PathKind::Missing;
  FindClose(find);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::Missing;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// An empty path counts as done. Only "not found" leads to the parents: the parent is made first,
// then this folder. Example: for C:\a\b with neither existing, the first try fails, C:\a is made,
// then C:\a\b. The recursion stops at a root, whose parent_path is itself.
Status create_folders(const fs::path& path) {
  if (path.empty()) return success();
  if (holds_nul(path.native())) return invalid_name();
  if (CreateDirectoryW(system_path(path).c_str(), nullptr)) return success();
  const DWORD code = GetLastError();
  if (!is_not_found(code)) {
    // An existing folder is success; a file in the way fails with the original code.
    if (is_folder(path)) return success();
    return fail(system_error_text(static_cast<int>(code)));
  }
  const fs::path parent = path.parent_path();
  if (parent == path) return fail(system_error_text(static_cast<int>(code)));
  if (Status made = create_folders(parent); !made) return made;
  if (Status made = create_one_folder(path); !made) {
    if (is_folder(path)) return success();  // made by someone else meanwhile
    return made;
  }
  return success();
}

// With Refuse the reparse point itself is opened, not its target. GetFileType turns away pipes and
// character devices before anything is read.
Result<std::string> read_whole_file(const fs::path& path, std::uintmax_t max_bytes, Links links) {
  if (holds_nul(path.native())) return invalid_name();
  const DWORD own = links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
  const UniqueHandle file(CreateFileW(system_path(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | own,
                                      nullptr));
  if (!file) return last_failure();
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail(std::string(kNotARegularFile));
  if (links == Links::Refuse) {
    // Opened as itself: a link (or any reparse point) is not the regular file asked for.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) return last_failure();
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
      return fail(std::string(kNotARegularFile));
    }
  }
  std::string bytes;
  LARGE_INTEGER size{};
  // The reported size only allows an early refusal and a reserve; the loop below enforces
  // max_bytes again.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    if (static_cast<std::uintmax_t>(size.QuadPart) > max_bytes) {
      return fail(system_error_text(ERROR_FILE_TOO_LARGE));
    }
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      return last_failure();
    }
    if (got == 0) break;
    // bytes.size() never exceeds max_bytes, so this subtraction cannot wrap.
    if (got > max_bytes - bytes.size()) return fail(system_error_text(ERROR_FILE_TOO_LARGE));
    bytes.append(chunk.data(), got);
  }
  return bytes;
}

// Removes abandoned temporaries, writes a new temporary beside the target, flushes it, then moves
// it over the target. CREATE_NEW with no sharing fails rather than reuse a name. The file is not
// opened here at all.
Status replace_file_atomically(const fs::path& wanted, std::string_view bytes, Links links) {
  if (holds_nul(wanted.native())) return invalid_name();
  // A link is kept: the file it points to is the one replaced (unless links are refused).
  const fs::path path = links == Links::Follow ? without_links(wanted) : wanted;
  if (links == Links::Refuse) {
    const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
      return fail(std::string(kNotARegularFile));
    }
  }
  // Clearing first keeps files from killed saves from piling up; saves of running processes keep
  // their files.
  remove_unowned(path.parent_path(), replacement_prefix(path));
  const fs::path temporary = path.parent_path() / owned_name(replacement_prefix(path));
  // The error code is taken before DeleteFileW can replace it, so the caller sees the failing
  // step's message.
  const auto give_up = [&] {
    const Failure failure = last_failure();
    DeleteFileW(system_path(temporary).c_str());
    return failure;
  };
  {
    const UniqueHandle file(CreateFileW(system_path(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Nothing was created, so there is nothing to delete.
    if (!file) return last_failure();
    for (std::size_t written = 0; written < bytes.size();) {
      const auto portion =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, std::size_t{1} << 24));
      DWORD done = 0;
      if (!WriteFile(file.get(), bytes.data() + written, portion, &done, nullptr)) return give_up();
      written += done;
    }
    // Content reaches the disk before the move, so a crash leaves the old or the new file, never a
    // torn one.
    if (!FlushFileBuffers(file.get())) return give_up();
  }
  // The block above has closed the unshared handle before this move. MOVEFILE_WRITE_THROUGH
  // returns only once the move is flushed.
  if (!MoveFileExW(system_path(temporary).c_str(), system_path(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return give_up();
  }
  return success();
}

void remove_abandoned_replacements(const fs::path& wanted) {
  if (holds_nul(wanted.native())) return;
  // Links are resolved as replace_file_atomically resolves them, so the same folder and prefix are
  // searched.
  const fs::path path = without_links(wanted);
  remove_unowned(path.parent_path(), replacement_prefix(path));
}

}  // namespace tuckbox::platform
