// The Windows file layer: folders, whole-file I/O, no-replace transfers, read-only entries,
// listings with each entry's own type, and names that are not Unicode text.

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"
#include "services/storage_scan.h"
#include "services/storage_move_steps.h"
#include "tests/windows/support/windows_test_support.h"

namespace tuckbox::platform {
namespace {

using windows_test::entry_exists;
using windows_test::is_read_only;
using windows_test::mark_read_only;
using windows_test::read_file;
using windows_test::TempFolder;
using windows_test::write_file;

TEST(Folders, CreatesEveryMissingParentAndAcceptsAnExistingFolder) {
  TempFolder temp;
  // Three missing levels, one with a space and one with non-ASCII letters, are made in a single
  // call.
  const fs::path deep = temp / L"a" / L"b c" / L"\u00e9t\u00e9";
  ASSERT_TRUE(create_folders(deep).ok());
  EXPECT_EQ(path_kind(deep), PathKind::Folder);
  // A second call on a folder that already exists must still succeed.
  EXPECT_TRUE(create_folders(deep).ok());
  // The trailing separator leaves an empty last part, which must not make the call fail.
  EXPECT_TRUE(create_folders(temp / L"a" / L"b c" / L"").ok());  // trailing separator
}

TEST(Folders, AFileInTheWayFailsWithTheSystemsCode) {
  TempFolder temp;
  ASSERT_TRUE(write_file(temp / L"taken", "x"));
  const Status direct = create_folders(temp / L"taken");
  ASSERT_FALSE(direct.ok());
  // The error text ends with the Windows code: 183 is ERROR_ALREADY_EXISTS.
  EXPECT_TRUE(direct.error().ends_with(" (os error 183)")) << direct.error();
  const Status below = create_folders(temp / L"taken" / L"child");
  ASSERT_FALSE(below.ok());
  // Below a file only the shape of the suffix is checked, not a particular code.
  EXPECT_TRUE(below.error().ends_with(")")) << below.error();
  // The failed calls must leave the file in place.
  EXPECT_EQ(path_kind(temp / L"taken"), PathKind::File);
}

TEST(Folders, InvalidNameFailsWithSystemErrorText) {
  TempFolder temp;
  const Status made = create_folders(temp / L"bad|name");
  ASSERT_FALSE(made.ok());
  // A bar is not allowed in a Windows name, and 123 is ERROR_INVALID_NAME.
  EXPECT_TRUE(made.error().ends_with(" (os error 123)")) << made.error();
}

TEST(PathKinds, TellFilesFromFoldersAndMissingPaths) {
  TempFolder temp;
  ASSERT_TRUE(write_file(temp / L"f.txt", ""));
  EXPECT_EQ(path_kind(temp / L"f.txt"), PathKind::File);
  EXPECT_EQ(path_kind(temp.path()), PathKind::Folder);
  EXPECT_EQ(path_kind(temp / L"missing"), PathKind::Missing);
  // A path that runs through a file counts as missing rather than failing.
  EXPECT_EQ(path_kind(temp / L"f.txt" / L"below"), PathKind::Missing);
}

TEST(PathKinds, ANulInsideAPathIsNeverCutShort) {
  TempFolder temp;
  ASSERT_TRUE(write_file(temp / L"a", "a"));
  // The length argument keeps the NUL, so the path is three characters long; cut at the NUL, it
  // would name the existing file "a".
  const fs::path with_nul = temp / std::wstring(L"a\0b", 3);
  // A path read only up to the NUL would be reported as File here.
  EXPECT_EQ(path_kind(with_nul), PathKind::Missing);
  for (const std::string& error :
       {create_folders(with_nul).error(), read_whole_file(with_nul).error(),
        replace_file_atomically(with_nul, "x").error(), remove_file(with_nul).error(),
        list_folder(with_nul).error(), rename_no_replace(temp / L"a", with_nul).error}) {
    // Every operation must refuse the whole name as invalid instead of acting on "a".
    EXPECT_TRUE(error.ends_with(" (os error 123)")) << error;
  }
  // The rename toward the NUL path must not have moved or changed "a".
  EXPECT_EQ(read_file(temp / L"a"), "a");
}

TEST(WholeFiles, ReadGivesTheBytesAndFailuresGiveTheSystemsCode) {
  TempFolder temp;
  // A byte-order mark, CRLF, a NUL and 0xFF in eight bytes must come back unchanged, with no text
  // translation.
  const std::string bytes("\xEF\xBB\xBF{\r\n\0\xFF}", 8);
  ASSERT_TRUE(write_file(temp / L"c.json", bytes));
  const auto read = read_whole_file(temp / L"c.json");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), bytes);

  const auto missing = read_whole_file(temp / L"missing.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();
  const auto folder = read_whole_file(temp.path());
  ASSERT_FALSE(folder.ok());
  // Reading a folder as a file fails with access denied, code 5.
  EXPECT_TRUE(folder.error().ends_with(" (os error 5)")) << folder.error();

  // A limit equal to the size passes; one byte less fails with 223, ERROR_FILE_TOO_LARGE.
  EXPECT_TRUE(read_whole_file(temp / L"c.json", bytes.size()).ok());
  const auto too_large = read_whole_file(temp / L"c.json", bytes.size() - 1);
  ASSERT_FALSE(too_large.ok());
  EXPECT_TRUE(too_large.error().ends_with(" (os error 223)")) << too_large.error();
}

// Temporary files carry their process's id: those of processes that ended go with the next
// replacement, the running process's own stay.
TEST(WholeFiles, ReplaceRemovesTemporaryFilesOfEndedProcessesOnly) {
  TempFolder temp;
  const fs::path file = temp / L"tuckbox.json";
  // The running process's own temporary file follows the pattern name, pid, then two counters, and
  // must survive the clean-up.
  const std::wstring own = L".tuckbox.json.tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-1-1";
  ASSERT_TRUE(write_file(temp / own, "running"));
  // This id is taken to be one whose process has ended, so its file counts as left over.
  ASSERT_TRUE(write_file(temp / L".tuckbox.json.tmp-4294967290-1-1", "killed"));
  ASSERT_TRUE(replace_file_atomically(file, "new").ok());
  EXPECT_EQ(read_file(temp / own), "running");
  EXPECT_FALSE(entry_exists(temp / L".tuckbox.json.tmp-4294967290-1-1"));
}

TEST(WholeFiles, ReplaceWritesNewContentAndLeavesNoTemporaryFile) {
  TempFolder temp;
  const fs::path file = temp / L"tuckbox.json";
  ASSERT_TRUE(replace_file_atomically(file, "first").ok());
  // A shorter write after a longer one, and then an empty one, must leave no old tail behind.
  ASSERT_TRUE(replace_file_atomically(file, "second, longer").ok());
  EXPECT_EQ(read_file(file), "second, longer");
  ASSERT_TRUE(replace_file_atomically(file, "").ok());
  EXPECT_EQ(read_file(file), "");

  ASSERT_TRUE(create_folders(temp / L"folder.json").ok());
  // A folder in the target's place makes the replacement fail.
  const Status onto_folder = replace_file_atomically(temp / L"folder.json", "x");
  ASSERT_FALSE(onto_folder.ok());
  EXPECT_TRUE(onto_folder.error().ends_with(")")) << onto_folder.error();

  const auto listing = list_folder(temp.path());
  ASSERT_TRUE(listing.ok());
  // Only tuckbox.json and folder.json may be listed, even after the failed replacement.
  EXPECT_EQ(listing.value().size(), 2u) << "a temporary file was left behind";
}

TEST(Transfers, RenameAndCopyNeverReplaceAnExistingEntry) {
  TempFolder temp;
  ASSERT_TRUE(write_file(temp / L"a.txt", "a"));
  ASSERT_TRUE(write_file(temp / L"b.txt", "b"));
  ASSERT_TRUE(create_folders(temp / L"dir").ok());

  EXPECT_EQ(rename_no_replace(temp / L"a.txt", temp / L"b.txt").outcome,
            FileOpOutcome::TargetExists);
  // A folder in the way counts as an existing target just as a file does.
  EXPECT_EQ(rename_no_replace(temp / L"a.txt", temp / L"dir").outcome, FileOpOutcome::TargetExists);
  EXPECT_EQ(copy_file_exclusive(temp / L"a.txt", temp / L"b.txt").outcome,
            FileOpOutcome::TargetExists);
  EXPECT_EQ(create_folder_exclusive(temp / L"dir").outcome, FileOpOutcome::TargetExists);
  // None of the refused transfers may have touched b.txt.
  EXPECT_EQ(read_file(temp / L"b.txt"), "b");

  const FileOpResult missing = rename_no_replace(temp / L"none.txt", temp / L"c.txt");
  // A missing source is a plain failure, not TargetExists, and carries code 2.
  EXPECT_EQ(missing.outcome, FileOpOutcome::Failed);
  EXPECT_TRUE(missing.error.ends_with(" (os error 2)")) << missing.error;

  EXPECT_TRUE(copy_file_exclusive(temp / L"a.txt", temp / L"c.txt").ok());
  EXPECT_EQ(read_file(temp / L"c.txt"), "a");
  // Moving into an existing subfolder under a free name succeeds.
  EXPECT_TRUE(rename_no_replace(temp / L"c.txt", temp / L"dir" / L"c.txt").ok());
  EXPECT_EQ(read_file(temp / L"dir" / L"c.txt"), "a");
}

// Makes every rename fail, as between two volumes, so moves take the copy-and-delete way.
class RenameRefused : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process-wide steps are saved first so TearDown can restore them; otherwise every later
    // test would keep the failing rename.
    saved_ = transfer_steps();
    transfer_steps().rename_no_replace = [](const fs::path&, const fs::path&) {
      // ERROR_NOT_SAME_DEVICE is the code for a rename across volumes, which sends move_path to
      // copy and delete.
      return FileOpResult{FileOpOutcome::Failed, system_error_text(ERROR_NOT_SAME_DEVICE)};
    };
  }
  void TearDown() override { transfer_steps() = saved_; }

 private:
  // The transfer steps that were in force before SetUp.
  TransferSteps saved_{};
};

TEST_F(RenameRefused, ReadOnlyFileIsCopiedToTheOtherFolderAndDeleted) {
  TempFolder temp;
  ASSERT_TRUE(create_folders(temp / L"from").ok());
  ASSERT_TRUE(create_folders(temp / L"to").ok());
  const fs::path source = temp / L"from" / L"locked.txt";
  ASSERT_TRUE(write_file(source, "kept content"));
  // A read-only source cannot be deleted as it is, so the delete after the copy has to clear the
  // mark.
  ASSERT_TRUE(mark_read_only(source));

  const FileOpResult moved = move_path(source, temp / L"to" / L"locked.txt");
  ASSERT_TRUE(moved.ok()) << moved.error;
  EXPECT_FALSE(entry_exists(source));
  EXPECT_EQ(read_file(temp / L"to" / L"locked.txt"), "kept content");
  // The copy keeps the read-only attribute of the source.
  EXPECT_TRUE(is_read_only(temp / L"to" / L"locked.txt")) << "the copy keeps its attributes";
}

TEST_F(RenameRefused, FolderTreeWithReadOnlyEntriesIsCopiedAndDeleted) {
  TempFolder temp;
  const fs::path source = temp / L"Photos";
  ASSERT_TRUE(create_folders(source / L"inner" / L"empty").ok());
  ASSERT_TRUE(write_file(source / L"top.txt", "top"));
  ASSERT_TRUE(write_file(source / L"inner" / L"deep.txt", "deep"));
  ASSERT_TRUE(mark_read_only(source / L"inner" / L"deep.txt"));
  // A read-only folder and an empty folder are both inside a tree whose target parent, store, does
  // not exist yet.
  ASSERT_TRUE(mark_read_only(source / L"inner"));

  const fs::path target = temp / L"store" / L"Photos";
  const FileOpResult moved = move_path(source, target);
  ASSERT_TRUE(moved.ok()) << moved.error;
  EXPECT_FALSE(entry_exists(source));
  EXPECT_EQ(read_file(target / L"top.txt"), "top");
  EXPECT_EQ(read_file(target / L"inner" / L"deep.txt"), "deep");
  // Empty folders are carried over as well, not only the folders that hold files.
  EXPECT_EQ(path_kind(target / L"inner" / L"empty"), PathKind::Folder);
}

TEST(Deletion, ClearsTheReadOnlyMarkOfFilesAndFolders) {
  TempFolder temp;
  ASSERT_TRUE(write_file(temp / L"ro.txt", "x"));
  ASSERT_TRUE(mark_read_only(temp / L"ro.txt"));
  // Deleting a read-only file normally fails with access denied; when it succeeds, the file is
  // made again so remove_file still meets a marked file.
  if (DeleteFileW((temp / L"ro.txt").c_str())) {
    // The case itself is still checked below on a fresh file; only the premise is not.
    std::printf(
        "[   NOTE   ] the system deleted a read-only file without clearing its mark "
        "(Wine as root); the fallback is not exercised here\n");
    ASSERT_TRUE(write_file(temp / L"ro.txt", "x"));
    ASSERT_TRUE(mark_read_only(temp / L"ro.txt"));
  } else {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_TRUE(remove_file(temp / L"ro.txt").ok());
  EXPECT_FALSE(entry_exists(temp / L"ro.txt"));

  ASSERT_TRUE(create_folders(temp / L"tree" / L"sub").ok());
  ASSERT_TRUE(write_file(temp / L"tree" / L"sub" / L"ro.txt", "x"));
  ASSERT_TRUE(mark_read_only(temp / L"tree" / L"sub" / L"ro.txt"));
  ASSERT_TRUE(mark_read_only(temp / L"tree" / L"sub"));
  // Named with a trailing separator, as a folder often is.
  const Status removed = remove_tree(fs::path((temp / L"tree").native() + L"\\"));
  EXPECT_TRUE(removed.ok()) << removed.error();
  EXPECT_FALSE(entry_exists(temp / L"tree"));

  const Status missing = remove_file(temp / L"gone.txt");
  ASSERT_FALSE(missing.ok());
  // A missing file is an error with code 2, not a quiet success.
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();
}

TEST(Deletion, AnOpenFileStopsTheTreeRemovalWithTheSystemsError) {
  TempFolder temp;
  ASSERT_TRUE(create_folders(temp / L"tree").ok());
  ASSERT_TRUE(write_file(temp / L"tree" / L"busy.txt", "x"));
  // Share mode 0 allows no other opening, so deleting the file fails with a sharing violation,
  // code 32.
  const HANDLE busy = CreateFileW((temp / L"tree" / L"busy.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  const Status removed = remove_tree(temp / L"tree");
  // The handle is closed before the asserts, since a failing ASSERT returns at once and would
  // leave the file open.
  CloseHandle(busy);
  ASSERT_FALSE(removed.ok());
  EXPECT_TRUE(removed.error().ends_with(" (os error 32)")) << removed.error();
  // The removal stops at the open file and leaves it in place.
  EXPECT_TRUE(entry_exists(temp / L"tree" / L"busy.txt"));
}

TEST(Listing, GivesEachEntryItsOwnTypeAndFailsForMissingFolders) {
  TempFolder temp;
  ASSERT_TRUE(create_folders(temp / L"folder").ok());
  ASSERT_TRUE(write_file(temp / L"file.txt", ""));
  ASSERT_TRUE(write_file(temp / L"shortcut.lnk", "not really a shortcut"));
  // Wine answers success without making the link, so the link is looked for afterwards.
  CreateSymbolicLinkW((temp / L"link").c_str(), (temp / L"folder").c_str(),
                      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  // The link counts as made only if the entry is found, whatever the create call answered.
  const bool linked = entry_exists(temp / L"link");

  const auto listing = list_folder(temp.path());
  ASSERT_TRUE(listing.ok()) << listing.error();
  std::map<std::wstring, EntryType> types;
  for (const auto& entry : listing.value()) {
    EXPECT_TRUE(entry.error.empty()) << entry.error;
    types[entry.name.native()] = entry.type;
  }
  // There are three entries, plus one when the link could be made.
  EXPECT_EQ(types.size(), linked ? 4u : 3u);
  EXPECT_EQ(types[L"folder"], EntryType::Folder);
  EXPECT_EQ(types[L"file.txt"], EntryType::File);
  // A .lnk file is typed by what it is on disk, a plain file, not by what it points to.
  EXPECT_EQ(types[L"shortcut.lnk"], EntryType::File);
  if (linked) {
    // A link to a folder is reported as Link, not as the folder it points to.
    EXPECT_EQ(types[L"link"], EntryType::Link);
  } else {
    std::printf("[   NOTE   ] symbolic links cannot be made here; the link case is left out\n");
  }

  const auto missing = list_folder(temp / L"missing");
  ASSERT_FALSE(missing.ok());
  // A missing folder gives code 3, path not found.
  EXPECT_TRUE(missing.error().ends_with(" (os error 3)")) << missing.error();
  const auto empty = list_folder(temp / L"folder");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_TRUE(empty.value().empty());
}

TEST(UnpairedSurrogate, NameComesBackAsPathTextWithReplacementCharacter) {
  TempFolder temp;
  // 0xD800 is a high surrogate with no low one after it, so the name is not valid UTF-16 text.
  const std::wstring odd_name{L'x', 0xD800, L'y', L'.', L't', L'x', L't'};
  ASSERT_TRUE(create_folders(temp / L"Docs").ok());
  if (!write_file(temp / L"Docs" / odd_name, "odd")) {
    GTEST_SKIP() << "this file system refuses a name with an unpaired surrogate (error "
                 << GetLastError() << ")";
  }
  const auto listing = list_folder(temp / L"Docs");
  ASSERT_TRUE(listing.ok());
  ASSERT_EQ(listing.value().size(), 1u);
  const fs::path& name = listing.value()[0].name;
  // Some file systems store the name differently; the test goes on only when it is kept exactly.
  if (name.native() != odd_name) {
    GTEST_SKIP() << "the file system stored the name as " << path_text(name);
  }
  EXPECT_FALSE(unicode_text(name).has_value());
  // path_text stands in U+FFFD for the lone surrogate, which is EF BF BD in UTF-8.
  EXPECT_EQ(path_text(name), "x\xEF\xBF\xBDy.txt");

  const auto scanned = scan_storage(path_text(temp.path()));
  ASSERT_TRUE(scanned.ok()) << scanned.error();
  ASSERT_EQ(scanned.value().size(), 1u);
  EXPECT_EQ(scanned.value()[0].group, "Docs");
  EXPECT_EQ(scanned.value()[0].name, "Item");
  // The scan keeps the odd entry, and its path carries the same replacement character.
  EXPECT_EQ(scanned.value()[0].path, path_text(temp / L"Docs") + "\\x\xEF\xBF\xBDy.txt");
  EXPECT_EQ(scanned.value()[0].kind, "file");
}

TEST(SystemPaths, LongPathsTakeTheExtendedFormShortOnesStayAsTheyAre) {
  const std::wstring segment(60, L'x');
  const std::wstring long_tail =
      segment + L"\\" + segment + L"\\" + segment + L"\\" + segment + L"\\" + segment;
  // A short path is passed on untouched, with its ".." kept.
  EXPECT_EQ(system_path(L"C:\\short\\..\\path"), L"C:\\short\\..\\path");
  EXPECT_EQ(system_path(L"C:\\a\\..\\" + long_tail), L"\\\\?\\C:\\" + long_tail);
  // Forward slashes become backslashes and a "." part is dropped.
  EXPECT_EQ(system_path(L"C:/" + segment + L"/./" + long_tail),
            L"\\\\?\\C:\\" + segment + L"\\" + long_tail);
  EXPECT_EQ(system_path(L"\\\\server\\share\\" + long_tail),
            L"\\\\?\\UNC\\server\\share\\" + long_tail);
  const std::wstring extended = L"\\\\?\\C:\\" + long_tail + L"\\..";
  // An extended path is passed on literally, since the system does no resolving after \\?\.
  EXPECT_EQ(system_path(extended), extended);  // taken literally, as written

  wchar_t current[MAX_PATH * 2];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, current);
  const std::wstring relative = system_path(long_tail);
  EXPECT_EQ(relative.rfind(L"\\\\?\\", 0), 0u);
  // A long relative path is made absolute from the current folder before it is prefixed.
  EXPECT_NE(relative.find(std::wstring(current, length)), std::wstring::npos);
}

TEST(SystemPaths, FoldersDeeperThanMaxPathWorkThroughout) {
  TempFolder temp;
  fs::path deep = temp.path();
  while (deep.native().size() < 400) deep /= std::wstring(50, L'd');
  ASSERT_TRUE(create_folders(deep).ok());
  ASSERT_TRUE(replace_file_atomically(deep / L"f.txt", "deep").ok());
  EXPECT_EQ(read_whole_file(deep / L"f.txt").value(), "deep");
  EXPECT_EQ(path_kind(deep / L"f.txt"), PathKind::File);
  ASSERT_TRUE(list_folder(deep).ok());
  EXPECT_EQ(list_folder(deep).value().size(), 1u);
  // The helper is handed the extended form from system_path.
  ASSERT_TRUE(mark_read_only(system_path(deep / L"f.txt")));
  // Copying the read-only file must work; the earlier copy test shows that the copy keeps the
  // mark, so remove_file must clear it below.
  EXPECT_TRUE(copy_file_exclusive(deep / L"f.txt", deep / L"g.txt").ok());
  EXPECT_TRUE(rename_no_replace(deep / L"g.txt", deep / L"h.txt").ok());
  EXPECT_TRUE(remove_file(deep / L"h.txt").ok());
  // Removing the first deep level takes the whole chain of folders with it.
  const Status removed = remove_tree(temp / std::wstring(50, L'd'));
  EXPECT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(path_kind(temp / std::wstring(50, L'd')), PathKind::Missing);
}

TEST(RealPath, ResolvesToTheAbsoluteFolderWithoutVerbatimPrefix) {
  TempFolder temp;
  ASSERT_TRUE(create_folders(temp / L"a" / L"b").ok());
  // "a\..\a\b" must resolve to a\b.
  const auto resolved = real_path(temp / L"a" / L".." / L"a" / L"b");
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_EQ(resolved.value().native().rfind(LR"(\\?\)", 0), std::wstring::npos);
  // The comparison ignores case, since the resolved name may differ in case from the one asked
  // for.
  EXPECT_EQ(lstrcmpiW(resolved.value().c_str(), (temp / L"a" / L"b").c_str()), 0)
      << path_text(resolved.value());
  // A path that does not exist cannot be resolved.
  EXPECT_FALSE(real_path(temp / L"missing").ok());
}

}  // namespace
}  // namespace tuckbox::platform
