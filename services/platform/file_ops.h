#pragma once
// The file-system operations of the storage transfers and the scan. Operations that create
// something never replace an existing entry: they answer TargetExists instead, so the caller
// can pick another name. Errors are the system error text (see platform.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/base/result.h"

namespace tuckbox::platform {

namespace fs = std::filesystem;

enum class FileOpOutcome {
  Done,
  TargetExists,  // the target name was taken; nothing was changed
  Failed,        // `error` holds the system error text
};

struct FileOpResult {
  FileOpResult() = default;
  FileOpResult(FileOpOutcome what, std::string text) : outcome(what), error(std::move(text)) {}
  FileOpResult(Failure failure)  // NOLINT: a plain failure passed on (see TRY)
      : outcome(FileOpOutcome::Failed), error(std::move(failure.message)) {}

  FileOpOutcome outcome = FileOpOutcome::Done;
  std::string error;

  bool ok() const { return outcome == FileOpOutcome::Done; }
};

// Renames `from` to `to` (a file, a link or a whole folder) in one step, never replacing an
// entry at `to`. Fails when the two lie on different volumes.
FileOpResult rename_no_replace(const fs::path& from, const fs::path& to);

// The system's file copy: creates `to` exclusively and copies the content of `from` (the
// content of a linked file), with its permissions and modification time, flushed to disk. A
// link to a folder, or a link whose target is gone, is copied as a link. A failed copy removes
// its partial file.
FileOpResult copy_file_exclusive(const fs::path& from, const fs::path& to);

// Creates one folder (its parent must exist); an existing entry gives TargetExists.
FileOpResult create_folder_exclusive(const fs::path& path);

// Gives a copied folder the permissions and times of its original, as far as the system
// allows; called once the folder's content is complete. Errors are ignored.
void copy_folder_attributes(const fs::path& from, const fs::path& to);

enum class EntryType { Folder, File, Link, Other };

// What tells whether an entry changed between two looks: its own type, and the size and
// modification time of what it leads to (a link's own, when it leads nowhere).
struct EntryStamp {
  EntryType type = EntryType::Other;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units
  bool operator==(const EntryStamp&) const = default;
};
Result<EntryStamp> entry_stamp(const fs::path& path);

// Deletes one file or link, clearing a read-only mark first.
Status remove_file(const fs::path& path);
// Deletes an empty folder, clearing a read-only mark first; fails, keeping it, when anything
// is inside.
Status remove_empty_folder(const fs::path& path);
// Lets the owner delete what a folder holds (POSIX: write permission on it). Errors ignored.
void allow_removal_inside(const fs::path& folder);
// Deletes a folder with all its content (a link is removed, never followed), clearing
// read-only marks on the way; stops at the first failure.
Status remove_tree(const fs::path& path);

struct FolderEntry {
  fs::path name;
  EntryType type = EntryType::Other;  // the entry's own type, links not followed
  std::string error;                  // not empty: this entry could not be read
};

// The entries of a folder in the system's order, "." and ".." left out. Each entry's type
// comes from the listing itself; only where the listing does not tell is the entry queried.
// A failure part-way ends the list with an entry that carries the error.
Result<std::vector<FolderEntry>> list_folder(const fs::path& folder);

// The absolute path of an existing entry with every link resolved.
Result<fs::path> real_path(const fs::path& path);

// The name as UTF-8 text, or nothing when it cannot be represented as Unicode text.
std::optional<std::string> unicode_text(const fs::path& name);
// The name as the document shows it: POSIX gives every name its path text (see path_text);
// Windows the name, or nothing when it holds an unpaired surrogate.
std::optional<std::string> shown_name(const fs::path& name);

// Flushes a folder's entries to disk, so that a rename into it survives a crash. Errors are
// ignored (not every file system can).
void sync_folder(const fs::path& folder);

// Names starting with this are transfer stages (below); the scan leaves them out.
inline constexpr std::string_view kTransferStagePrefix = ".tuckbox-partial-";
bool is_transfer_stage(const fs::path& name);

// The hidden folder in which one transfer builds its copy, inside the destination folder,
// before renaming the complete copy into place: a transfer killed part-way never leaves a
// partial item under a real name. While this object lives, no other process's clean-up takes
// the stage for an abandoned one; the destructor removes it with whatever is left in it.
class TransferStage {
 public:
  static Result<TransferStage> create(const fs::path& folder);
  TransferStage(TransferStage&& other) noexcept;
  TransferStage& operator=(TransferStage&&) = delete;
  TransferStage(const TransferStage&) = delete;
  TransferStage& operator=(const TransferStage&) = delete;
  ~TransferStage();

  const fs::path& path() const { return path_; }

 private:
  TransferStage(fs::path path, std::intptr_t claim) : path_(std::move(path)), claim_(claim) {}
  fs::path path_;
  std::intptr_t claim_ = -1;  // what marks the stage as owned (a locked descriptor on POSIX)
};

// Removes the stages in `folder` that transfers killed part-way left behind; the stages of
// transfers still running stay. Errors are ignored.
void remove_abandoned_stages(const fs::path& folder);

// The steps a transfer takes, in one table so that tests can make one of them fail.
// rename_into_place renames a complete copy from its stage to its final name.
struct TransferSteps {
  FileOpResult (*rename_no_replace)(const fs::path& from, const fs::path& to);
  FileOpResult (*copy_file_exclusive)(const fs::path& from, const fs::path& to);
  FileOpResult (*create_folder_exclusive)(const fs::path& path);
  Status (*remove_file)(const fs::path& path);
  Status (*remove_empty_folder)(const fs::path& path);
  FileOpResult (*rename_into_place)(const fs::path& from, const fs::path& to);
};

inline TransferSteps& transfer_steps() {
  static TransferSteps steps{&rename_no_replace, &copy_file_exclusive, &create_folder_exclusive,
                             &remove_file,       &remove_empty_folder, &rename_no_replace};
  return steps;
}

}  // namespace tuckbox::platform
