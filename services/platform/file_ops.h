#pragma once
// The file-system operations of the storage transfers and the scan. Operations that create
// something never replace an existing entry: they answer TargetExists instead, so the caller
// can pick another name. Errors are the system error text (see platform.h).

#include <filesystem>
#include <optional>
#include <string>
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
// content of a linked file), with its permissions and modification time. A link to a folder,
// or a link whose target is gone, is copied as a link. A failed copy removes its partial file.
FileOpResult copy_file_exclusive(const fs::path& from, const fs::path& to);

// Creates one folder (its parent must exist); an existing entry gives TargetExists.
FileOpResult create_folder_exclusive(const fs::path& path);

// Gives a copied folder the permissions and times of its original, as far as the system
// allows; called once the folder's content is complete. Errors are ignored.
void copy_folder_attributes(const fs::path& from, const fs::path& to);

// Deletes one file or link, clearing a read-only mark first.
Status remove_file(const fs::path& path);
// Deletes a folder with all its content (a link is removed, never followed), clearing
// read-only marks on the way; stops at the first failure.
Status remove_tree(const fs::path& path);

enum class EntryType { Folder, File, Link, Other };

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

// The steps a transfer takes, in one table so that tests can make one of them fail.
struct TransferSteps {
  FileOpResult (*rename_no_replace)(const fs::path& from, const fs::path& to);
  FileOpResult (*copy_file_exclusive)(const fs::path& from, const fs::path& to);
  FileOpResult (*create_folder_exclusive)(const fs::path& path);
  Status (*remove_file)(const fs::path& path);
  Status (*remove_tree)(const fs::path& path);
};

inline TransferSteps& transfer_steps() {
  static TransferSteps steps{&rename_no_replace, &copy_file_exclusive, &create_folder_exclusive,
                             &remove_file, &remove_tree};
  return steps;
}

}  // namespace tuckbox::platform
