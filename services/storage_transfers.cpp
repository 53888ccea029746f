// The three transfer commands: into storage, out of it, and a copy out of it.

#include "services/storage_transfers.h"

#include <system_error>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "services/storage_move_steps.h"
#include "services/storage_names.h"
#include "services/base/text.h"

namespace tuckbox {

namespace fs = std::filesystem;
using platform::FileOpOutcome;
using platform::FileOpResult;

namespace {

constexpr std::string_view kNoName = "Source path has no file/folder name";
constexpr std::string_view kInsideSource = "destination lies inside the source folder";
constexpr std::string_view kMoveInPrefix = "Could not move into Tuckbox storage: ";
constexpr std::string_view kCopyOutPrefix = "Could not copy item out of Tuckbox storage: ";
constexpr std::string_view kMoveOutPrefix = "Could not move item out of Tuckbox storage: ";
constexpr std::string_view kMissingSource = "Source path does not exist: ";
constexpr std::string_view kDestinationFolder = "Could not create destination folder: ";

// The source (or destination folder) argument as a path: as it is when it names an existing entry
// exactly (a name may end in a space: "report.txt " is not "report.txt"), else with white space
// around it removed (text typed or pasted by the user).
fs::path source_path(std::string_view source) {
  const fs::path exact = platform::path_from_text(source);
  if (!source.empty() && platform::entry_stamp(exact)) return exact;
  return platform::path_from_text(trim_white_space(source));
}

// The entry the source names, the way its name is taken: trailing separators and "."
// components go, so that "link/" names the link itself (a move renames or deletes the link,
// never the folder it points to) and "Photos/." the folder Photos, which a rename can move.
fs::path named_entry(fs::path path) {
  while ((!path.has_filename() || path.filename() == ".") && path.has_relative_path()) {
    path = path.parent_path();
  }
  return path;
}

// The path with links resolved as far as it exists; the part that does not exist yet is
// appended as written.
fs::path resolved_path(const fs::path& path) {
  std::error_code error;
  fs::path existing = fs::absolute(path, error);
  if (error) existing = path;
  fs::path rest;
  for (;;) {
    if (auto real = platform::real_path(existing)) {
      return rest.empty() ? real.value() : (real.value() / rest).lexically_normal();
    }
    if (!existing.has_relative_path()) return path;
    rest = rest.empty() ? existing.filename() : existing.filename() / rest;
    existing = existing.parent_path();
  }
}

// True when `inner` is `outer` or lies below it, comparing whole components.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  auto inner_part = inner.begin();
  for (const fs::path& outer_part : outer) {
    if (outer_part.empty()) continue;  // a trailing separator
    while (inner_part != inner.end() && inner_part->empty()) ++inner_part;
    if (inner_part == inner.end() || *inner_part != outer_part) return false;
    ++inner_part;
  }
  return true;
}

// A folder copied or moved into its own subtree would copy its own output without end.
bool destination_inside_source(const fs::path& destination_folder, const fs::path& source) {
  if (platform::path_kind(source) != platform::PathKind::Folder) return false;
  auto real_source = platform::real_path(source);
  if (!real_source) return false;
  return lies_within(resolved_path(destination_folder), real_source.value());
}

using TransferStep = FileOpResult (*)(const fs::path& source, const fs::path& target);

// Runs the step onto the first free name; when that name is taken before the step gets to it,
// the next free number is tried.
Result<fs::path> transfer_to_free_name(const fs::path& source, const fs::path& wanted,
                                       TransferStep step) {
  for (auto candidate = first_free_name(wanted, 1); candidate;
       candidate = first_free_name(wanted, candidate->number + 1)) {
    FileOpResult result = step(source, candidate->path);
    if (result.ok()) return std::move(candidate->path);
    if (result.outcome == FileOpOutcome::Failed) return fail(std::move(result.error));
  }
  return fail("no free name for " + platform::path_text(wanted.filename()));
}

FileOpResult copy_file_step(const fs::path& source, const fs::path& target) {
  if (platform::path_exists(target)) return {FileOpOutcome::TargetExists, {}};
  return copy_into_place(source, target, /*folder=*/false);
}

enum class OutOfStorage { Copy, Move };

// copy_to_folder and move_out_of_storage: the same checks, then a copy or a move.
Result<std::string> transfer_out(std::string_view source_text, std::string_view destination_text,
                                 OutOfStorage mode) {
  const std::string_view prefix = mode == OutOfStorage::Copy ? kCopyOutPrefix : kMoveOutPrefix;
  const fs::path source = source_path(source_text);
  if (!platform::path_exists(source)) {
    return fail(std::string(kMissingSource) + platform::path_text(source));
  }
  const fs::path destination = source_path(destination_text);
  const auto name = source_name(source);
  if (name && destination_inside_source(destination, source)) {
    return fail(std::string(prefix).append(kInsideSource));
  }
  TRY(with_prefix(kDestinationFolder, platform::create_folders(destination)));
  if (!name) return fail(std::string(kNoName));

  const fs::path item = named_entry(source);
  TransferStep step = &move_path;
  if (mode == OutOfStorage::Copy) {
    const bool folder = platform::path_kind(source) == platform::PathKind::Folder;
    step = folder ? &copy_dir_recursive : &copy_file_step;
  }
  return platform::path_text(
      TRY(with_prefix(prefix, transfer_to_free_name(item, destination / *name, step))));
}

}  // namespace

Result<std::string> move_to_storage(std::string_view source_text, std::string_view storage_dir,
                                    std::string_view group_name) {
  const fs::path source = source_path(source_text);
  if (!platform::path_exists(source)) {
    return fail("Dropped path no longer exists: " + platform::path_text(source));
  }
  const fs::path root = TRY(resolve_storage_root(storage_dir));
  const fs::path category = root / platform::path_from_text(category_folder_name(group_name));
  const auto name = source_name(source);
  // Refused before the storage folders are made: nothing is created for a request that
  // cannot be carried out.
  if (name && destination_inside_source(category, source)) {
    return fail(std::string(kMoveInPrefix).append(kInsideSource));
  }
  if (auto made = platform::create_folders(root); !made) {
    return fail("Could not create storage root " + platform::path_text(root) + ": " + made.error() +
                ". Choose another storage folder in Settings.");
  }
  TRY(with_prefix("Could not create group storage folder: ", platform::create_folders(category)));
  if (!name) return fail(std::string(kNoName));
  return platform::path_text(TRY(with_prefix(
      kMoveInPrefix, transfer_to_free_name(named_entry(source), category / *name, &move_path))));
}

Result<std::string> copy_to_folder(std::string_view source, std::string_view destination_dir) {
  return transfer_out(source, destination_dir, OutOfStorage::Copy);
}

Result<std::string> move_out_of_storage(std::string_view source, std::string_view destination_dir) {
  return transfer_out(source, destination_dir, OutOfStorage::Move);
}

}  // namespace tuckbox
