/*
 * The Windows counterpart of the visible-entry listing. It reads the attributes, size and write
 * time straight from the find data of one FindFirstFileExW pass. For each folder entry,
 * newest_inside walks the content the same way, skipping reparse points, with its own entry budget
 * and the shared depth limit.
 */
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "services/platform/desktop_listing.h"
#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"

namespace tuckbox::platform {
namespace {

// The lengths must match first, so only a name of exactly that length is compared, character by
// character without regard to case.
bool is_desktop_ini(std::wstring_view name) {
  constexpr std::wstring_view kName = L"desktop.ini";
  if (name.size() != kName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::towlower(name[i]) != kName[i]) return false;
  }
  return true;
}

// FILETIME counts 100 ns steps from 1601; the document counts milliseconds from 1970.
std::int64_t unix_milliseconds(const FILETIME& time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // Example: 116444736000000000 ticks (1970-01-01) divide to 11644473600000 ms since 1601, and
  // subtracting that constant, the milliseconds between 1601 and 1970, gives 0.
  return static_cast<std::int64_t>(ticks / 10000) - 11644473600000LL;
}

// The newest modification time inside `folder`, links and junctions not followed; `budget`
// counts down the entries still to look at.
std::int64_t newest_inside(const std::filesystem::path& folder, std::int64_t newest,
                           std::size_t& budget, int depth) {
  WIN32_FIND_DATAW data{};
  // The "*" pattern lists everything. FindExInfoBasic leaves out short names, and the large fetch
  // asks for more entries per system call.
  const HANDLE find = FindFirstFileExW(system_path(folder / L"*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return newest;
  do {
    const std::wstring_view name = data.cFileName;
    // Inside do-while, continue jumps to the FindNextFileW condition, so "." and ".." cost no
    // budget.
    if (name == L"." || name == L"..") continue;
    // The budget is shared by reference with every deeper call, so once it is used up, each
    // remaining listing stops at its first entry.
    if (budget == 0) break;
    --budget;
    newest = std::max(newest, unix_milliseconds(data.ftLastWriteTime));
    // Links and junctions carry the reparse-point attribute: their own time is counted, but they
    // are not entered.
    const bool real_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (real_folder && depth < kContentWalkDepth) {
      newest = newest_inside(folder / std::wstring(name), newest, budget, depth + 1);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return newest;
}

}  // namespace

Result<std::vector<VisibleEntry>> list_visible_entries(const std::filesystem::path& folder) {
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileExW(system_path(folder / L"*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  std::vector<VisibleEntry> entries;
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // The pattern matched nothing, so the result is an empty list, not a failure.
    if (code == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive root
    return fail(system_error_text(static_cast<int>(code)));
  }
  DWORD failure = 0;
  for (;;) {
    const std::wstring_view name = data.cFileName;
    const bool hidden =
        (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    // Entries with the hidden or system attribute, and desktop.ini in any case, are left out.
    if (name != L"." && name != L".." && !hidden && !is_desktop_ini(name)) {
      VisibleEntry entry;
      entry.name = std::filesystem::path(std::wstring(name));
      entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.size = entry.folder
                       ? 0
                       : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      entry.modified = unix_milliseconds(data.ftLastWriteTime);
      entry.content_modified = entry.modified;
      if (entry.folder) {
        std::size_t budget = kContentWalkEntries;
        // Each top-level folder gets a fresh budget of kContentWalkEntries.
        entry.content_modified = newest_inside(folder / entry.name, entry.modified, budget, 1);
      }
      entries.push_back(std::move(entry));
    }
    if (!FindNextFileW(find, &data)) {
      const DWORD code = GetLastError();
      // ERROR_NO_MORE_FILES is the normal end. Any other code fails the whole listing, even though
      // entries were gathered.
      if (code != ERROR_NO_MORE_FILES) failure = code;
      break;
    }
  }
  FindClose(find);
  if (failure != 0) return fail(system_error_text(static_cast<int>(failure)));
  return entries;
}

}  // namespace tuckbox::platform
