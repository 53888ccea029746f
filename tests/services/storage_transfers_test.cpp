/*
 * Tests for the three transfers, move_to_storage, move_out_of_storage and copy_to_folder, each of
 * which takes path texts and returns the final path text or an error text. The TransfersTest
 * fixture gives each test a storage folder and a desk folder, and it restores
 * platform::transfer_steps afterwards. That lets the free functions here replace single steps:
 * renames that meet a rival, a rename failing as it does between volumes to force copy then
 * delete, copies and deletes that fail, and writers that change the source mid-transfer. Globals
 * carry state from a test into these replacements, so each test sets them right before the call it
 * targets.
 */
#include "services/storage_transfers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "services/platform/file_ops.h"
#include "services/platform/platform.h"
#include "services/storage_locations.h"
#include "services/storage_names.h"
#include "services/storage_move_steps.h"
#include "services/storage_scan.h"
#include "tests/services/storage_test_support.h"
#include "tests/services/storage_transfers_fixture.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::FileOpOutcome;
using platform::FileOpResult;
using platform::path_text;
using testing::expect_system_failure;
using testing::expect_tree;
using testing::file_identity;
using testing::FileIdentity;
using testing::make_tree;
using testing::read_file;
using testing::TransfersTest;
using testing::write_file;

// report.txt and report (2).txt are already taken, so the first free numbered name is report
// (3).txt; the source text also carries spaces and a tab that must be trimmed.
TEST_F(TransfersTest, MoveToStorageTakesTheFirstFreeNameAndKeepsTheInode) {
  write_file(storage() / "Files" / "report.txt", "old 1");
  write_file(storage() / "Files" / "report (2).txt", "old 2");
  write_file(desk() / "report.txt", "new");
  const FileIdentity before = file_identity(desk() / "report.txt");
  // An all-zero identity means the query failed, which would make the later equality check
  // meaningless.
  ASSERT_NE(before, FileIdentity{});

  const auto moved = move_to_storage("  " + path_text(desk() / "report.txt") + "\t",
                                     path_text(storage()), "Files");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved.value(), path_text(storage() / "Files" / "report (3).txt"));
  EXPECT_EQ(file_identity(moved.value()), before);  // a rename, not a copy
  EXPECT_EQ(read_file(moved.value()), "new");
  EXPECT_FALSE(fs::exists(desk() / "report.txt"));
  EXPECT_EQ(read_file(storage() / "Files" / "report.txt"), "old 1");
}

TEST_F(TransfersTest, FoldersAreStoredBesideEachOtherNeverMerged) {
  write_file(storage() / "Docs" / "Notes" / "old.txt", "old");
  make_tree(desk() / "Notes");
  const FileIdentity before = file_identity(desk() / "Notes");
  ASSERT_NE(before, FileIdentity{});

  const auto moved = move_to_storage(path_text(desk() / "Notes"), path_text(storage()), "Docs");
  ASSERT_TRUE(moved) << moved.error();
  // The Notes folder already in the category is not merged into: the move takes Notes (2), and
  // old.txt stays only in the old folder.
  EXPECT_EQ(moved.value(), path_text(storage() / "Docs" / "Notes (2)"));
  EXPECT_EQ(file_identity(moved.value()), before);
  expect_tree(moved.value());
  EXPECT_FALSE(fs::exists(storage() / "Docs" / "Notes" / "a.txt"));
  EXPECT_FALSE(fs::exists(platform::path_from_text(moved.value()) / "old.txt"));
}

TEST_F(TransfersTest, CategoryAndStorageTextsAreMapped) {
  write_file(desk() / "one.txt", "1");
  write_file(desk() / "two.txt", "2");
  write_file(desk() / "three.txt", "3");

  // A setting of only blanks selects the default storage folder, the same one
  // resolve_default_storage_dir reports.
  const auto blank_root = move_to_storage(path_text(desk() / "one.txt"), " \t ", "Files");
  ASSERT_TRUE(blank_root) << blank_root.error();
  const auto default_root = resolve_default_storage_dir();
  ASSERT_TRUE(default_root) << default_root.error();
  EXPECT_EQ(blank_root.value(), path_text(default_root.value() / "Files" / "one.txt"));

  // An empty category falls back to General.
  const auto unnamed = move_to_storage(path_text(desk() / "two.txt"), path_text(storage()), "");
  ASSERT_TRUE(unnamed) << unnamed.error();
  EXPECT_EQ(unnamed.value(), path_text(storage() / "General" / "two.txt"));

  // The slash and colon in the category each become an underscore, giving a_b_c, and the padded
  // storage text is trimmed.
  const auto mapped =
      move_to_storage(path_text(desk() / "three.txt"), "  " + path_text(storage()) + "  ", "a/b:c");
  ASSERT_TRUE(mapped) << mapped.error();
  EXPECT_EQ(mapped.value(), path_text(storage() / "a_b_c" / "three.txt"));
}

TEST_F(TransfersTest, FailuresBeforeTheTransferReportTheirStep) {
  const std::string missing = path_text(desk() / "gone.txt");
  write_file(root() / "a-file", "in the way");

  struct Case {
    std::string name;
    Result<std::string> answer;
    std::string expected;
  };
  // Each call runs while the array is built, before any check. The move's message differs from the
  // other two, and the copy's source carries a trailing newline that is trimmed away.
  const Case cases[] = {
      {"missing source, spaces trimmed",
       move_to_storage("  " + missing + " ", path_text(storage()), "Files"),
       "Dropped path no longer exists: " + missing},
      {"copy of a missing source", copy_to_folder(missing + "\n", path_text(desk())),
       "Source path does not exist: " + missing},
      {"move out of a missing source", move_out_of_storage(missing, path_text(desk())),
       "Source path does not exist: " + missing},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.answer) << c.name;
    EXPECT_EQ(c.answer.error(), c.expected) << c.name;
  }
  // A missing source is refused before any folder is made.
  EXPECT_FALSE(fs::exists(storage()));
  EXPECT_FALSE(fs::exists(desk()));

  // A file where a folder must be made: the step's prefix and the system's own error.
  const struct {
    const char* name;
    Result<std::string> answer;
    const char* prefix;
    int posix_code;
  } blocked[] = {
      {"category folder is a file",
       move_to_storage(path_text(root() / "a-file"), path_text(root()), "a-file"),
       "Could not create group storage folder: ", EEXIST},
      {"destination folder is a file",
       copy_to_folder(path_text(root() / "a-file"), path_text(root() / "a-file")),
       "Could not create destination folder: ", EEXIST},
  };
  // Moving a-file with category a-file asks for a category folder where that file sits, and using
  // a-file as the copy's destination asks the same of the destination; both fail with EEXIST.
  for (const auto& c : blocked) {
    ASSERT_FALSE(c.answer) << c.name;
    expect_system_failure(c.answer.error(), c.prefix, c.posix_code);
  }
  // The file that blocked the folders is neither moved nor overwritten.
  EXPECT_EQ(read_file(root() / "a-file"), "in the way");

  // A storage root that cannot be made: the message names it and says what to do.
  const fs::path blocked_root = root() / "a-file" / "s";
  const auto rootless = move_to_storage(path_text(root() / "a-file"), path_text(blocked_root), "F");
  ASSERT_FALSE(rootless);
  const std::string named = "Could not create storage root " + path_text(blocked_root) + ": ";
  const std::string advice = ". Choose another storage folder in Settings.";
  // A failed root creation both names the root and ends with advice, so the system part is checked
  // on the text with the advice cut off.
  ASSERT_TRUE(rootless.error().starts_with(named) && rootless.error().ends_with(advice))
      << rootless.error();
  expect_system_failure(rootless.error().substr(0, rootless.error().size() - advice.size()), named,
                        ENOTDIR);
}

TEST_F(TransfersTest, ARootSourceHasNoNameAndFailsAfterTheFoldersWereMade) {
  // "/" here, the drive's root on Windows.
  const std::string file_system_root = path_text(root().root_path());
  // The file system's root has no filename, and this is found only after the category folder was
  // created, as the is_directory check below confirms.
  const auto moved = move_to_storage(file_system_root, path_text(storage()), "Files");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "Source path has no file/folder name");
  EXPECT_TRUE(fs::is_directory(storage() / "Files"));

  const auto copied = copy_to_folder(file_system_root, path_text(desk()));
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), "Source path has no file/folder name");
  EXPECT_TRUE(fs::is_directory(desk()));
}

// "Photos/." names the folder Photos: it is moved or copied whole under that name, and the
// answer is true (a rename of "Photos/." itself is refused by the system).
TEST_F(TransfersTest, ASourceEndingInADotComponentTransfersTheFolderItself) {
  enum class Command { MoveIn, MoveOut, Copy };
  const struct {
    Command command;
    const char* suffix;
  } cases[] = {
      {Command::MoveIn, "/."}, {Command::MoveIn, "/./"}, {Command::MoveOut, "/."},
      {Command::Copy, "/."},   {Command::Copy, "/./."},
  };
  // Each case rebuilds Photos and afterwards removes desk and the result, so no case sees
  // another's leftovers.
  for (const auto& c : cases) {
    make_tree(desk() / "Photos");
    const std::string source = path_text(desk() / "Photos") + c.suffix;
    const fs::path out = root() / "out";
    Result<std::string> answer =
        c.command == Command::MoveIn    ? move_to_storage(source, path_text(storage()), "Pics")
        : c.command == Command::MoveOut ? move_out_of_storage(source, path_text(out))
                                        : copy_to_folder(source, path_text(out));
    ASSERT_TRUE(answer) << source << ": " << answer.error();
    // Only the move into storage goes under a category folder; the other two place Photos directly
    // in out.
    const fs::path expected = (c.command == Command::MoveIn ? storage() / "Pics" : out) / "Photos";
    EXPECT_EQ(answer.value(), path_text(expected)) << source;
    expect_tree(expected);
    // The source survives only a copy.
    EXPECT_EQ(fs::exists(desk() / "Photos"), c.command == Command::Copy) << source;
    fs::remove_all(desk());
    fs::remove_all(expected);
  }
}

TEST_F(TransfersTest, ASourceInItsOwnDestinationFolderGetsANumberedName) {
  write_file(desk() / "report.txt", "r");
  // Copying into the folder the file already sits in takes report (2).txt; the move below then
  // finds both names taken and takes report (3).txt.
  const auto copied = copy_to_folder(path_text(desk() / "report.txt"), path_text(desk()));
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(copied.value(), path_text(desk() / "report (2).txt"));
  EXPECT_EQ(read_file(desk() / "report.txt"), "r");

  const auto moved = move_out_of_storage(path_text(desk() / "report.txt"), path_text(desk()));
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved.value(), path_text(desk() / "report (3).txt"));
  EXPECT_FALSE(fs::exists(desk() / "report.txt"));
}

TEST_F(TransfersTest, AFolderIsNotTransferredIntoItself) {
  make_tree(desk() / "Project");
  const std::string source = path_text(desk() / "Project");

  // The storage root lies inside the folder being moved, so the move is refused before that root
  // is created.
  const auto into_storage =
      move_to_storage(source, path_text(desk() / "Project" / "storage"), "Files");
  ASSERT_FALSE(into_storage);
  EXPECT_EQ(into_storage.error(),
            "Could not move into Tuckbox storage: destination lies inside the source folder");
  EXPECT_FALSE(fs::exists(desk() / "Project" / "storage"));  // refused before creating it

  const auto into_sub = copy_to_folder(source, path_text(desk() / "Project" / "sub"));
  ASSERT_FALSE(into_sub);
  EXPECT_EQ(into_sub.error(),
            "Could not copy item out of Tuckbox storage: destination lies inside the source "
            "folder");

  // A trailing separator on the destination still makes it the source itself.
  const auto onto_itself = move_out_of_storage(source, source + "/");
  ASSERT_FALSE(onto_itself);
  EXPECT_EQ(onto_itself.error(),
            "Could not move item out of Tuckbox storage: destination lies inside the source "
            "folder");
  expect_tree(desk() / "Project");
  EXPECT_FALSE(fs::exists(desk() / "Project" / "sub" / "Project"));

  // A sibling whose name merely begins like the source is not inside it.
  const auto sibling = copy_to_folder(source, path_text(desk() / "Project-copies"));
  ASSERT_TRUE(sibling) << sibling.error();
  expect_tree(sibling.value());
}

TEST_F(TransfersTest, AFolderIsNotCopiedIntoItselfThroughALink) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  make_tree(desk() / "Project");
  fs::create_directory_symlink(desk() / "Project", root() / "project-link");
  const std::string source = path_text(desk() / "Project");

  // The destination is reached through project-link, which points at Project, so its text alone
  // does not show it lies inside the source; the refusal must see through the link.
  const auto through_link = copy_to_folder(source, path_text(root() / "project-link" / "sub"));
  ASSERT_FALSE(through_link);
  EXPECT_EQ(through_link.error(),
            "Could not copy item out of Tuckbox storage: destination lies inside the source "
            "folder");
  expect_tree(desk() / "Project");
  // sub is still non-empty after the refusal.
  EXPECT_EQ(fs::directory_iterator(desk() / "Project" / "sub") != fs::directory_iterator(), true);
  EXPECT_FALSE(fs::exists(desk() / "Project" / "sub" / "Project"));
}

TEST_F(TransfersTest, EveryNumberTakenFailsWithTheCommandsPrefixAndTouchesNothing) {
  const fs::path category = storage() / "Files";
  write_file(category / "full.txt", "");
  // Every numbered name from kFirstNumber to kLastNumber is filled, besides the plain name, so
  // neither the move nor the copy into the same category has a candidate left.
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    write_file(category / numbered_name("full.txt", number), "");
  }
  write_file(desk() / "full.txt", "mine");

  const auto moved = move_to_storage(path_text(desk() / "full.txt"), path_text(storage()), "Files");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "Could not move into Tuckbox storage: no free name for full.txt");
  const auto copied = copy_to_folder(path_text(desk() / "full.txt"), path_text(category));
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(),
            "Could not copy item out of Tuckbox storage: no free name for full.txt");
  EXPECT_EQ(read_file(desk() / "full.txt"), "mine");
  EXPECT_EQ(read_file(category / "full.txt"), "");
}

// Another program takes the chosen name between the free-name test and the transfer, once.
int rivals_left = 0;

// Writes a rival only while rivals_left is positive; with the post-decrement, a count of 1 yields
// exactly one rival, and later calls leave names alone.
void make_rival(const fs::path& at) {
  if (rivals_left-- > 0) write_file(at, "rival");
}

// Replaces the rename step: the rival takes the target just before the no-replace rename, which
// then fails, so the transfer must try the next number.
FileOpResult rename_after_a_rival(const fs::path& from, const fs::path& to) {
  make_rival(to);
  return platform::rename_no_replace(from, to);
}

// Same as rename_after_a_rival, for the step that puts a finished copy into place.
FileOpResult place_after_a_rival(const fs::path& from, const fs::path& to) {
  make_rival(to);
  return platform::rename_no_replace(from, to);
}

// Only the real entries of a folder: no transfer stage is left behind.
std::set<std::string> entry_names(const fs::path& folder) {
  // A std::set, so comparisons ignore listing order; any leftover stage would show up as an extra
  // name.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(path_text(entry.path().filename()));
  }
  return names;
}

TEST_F(TransfersTest, ANameTakenMeanwhileIsLeftAloneAndTheNextNumberUsed) {
  write_file(desk() / "report.txt", "mine");
  make_tree(desk() / "Tree");
  auto& steps = platform::transfer_steps();
  steps.rename_no_replace = &rename_after_a_rival;
  steps.rename_into_place = &place_after_a_rival;

  // One rival takes report.txt during the move, so the move lands on report (2).txt and the
  // rival's file is kept.
  rivals_left = 1;
  const auto moved = move_to_storage(path_text(desk() / "report.txt"), path_text(storage()), "F");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved.value(), path_text(storage() / "F" / "report (2).txt"));
  EXPECT_EQ(read_file(moved.value()), "mine");
  EXPECT_EQ(read_file(storage() / "F" / "report.txt"), "rival");

  // A copy is complete before it takes its name; the rival takes the name in between.
  write_file(desk() / "memo.txt", "memo");
  rivals_left = 1;
  const auto copied = copy_to_folder(path_text(desk() / "memo.txt"), path_text(root() / "out"));
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(copied.value(), path_text(root() / "out" / "memo (2).txt"));
  EXPECT_EQ(read_file(copied.value()), "memo");
  EXPECT_EQ(read_file(root() / "out" / "memo.txt"), "rival");

  rivals_left = 1;
  // Here the rival is a file named Tree, which must be neither replaced nor merged into.
  const auto tree = copy_to_folder(path_text(desk() / "Tree"), path_text(root() / "out"));
  ASSERT_TRUE(tree) << tree.error();
  EXPECT_EQ(tree.value(), path_text(root() / "out" / "Tree (2)"));
  expect_tree(tree.value());
  EXPECT_EQ(read_file(root() / "out" / "Tree"), "rival");  // not replaced, not merged into
  // Exactly four names remain in out: no stage or partial copy is left by the lost races.
  EXPECT_EQ(entry_names(root() / "out"),
            (std::set<std::string>{"memo.txt", "memo (2).txt", "Tree", "Tree (2)"}));
}

// Fault injection: the rename fails as it does between volumes, then the copy or the delete.
FileOpResult rename_across_volumes(const fs::path&, const fs::path&) {
  // Returns the EXDEV text, the error a rename gives between file systems, so the transfer takes
  // its copy-then-delete path.
  return {FileOpOutcome::Failed, platform::system_error_text(EXDEV)};
}

int copies_before_failure = 0;

// Lets copies_before_failure files copy, then fails each further one; with 1, the second file of a
// tree fails.
FileOpResult copy_that_fails(const fs::path& from, const fs::path& to) {
  if (copies_before_failure-- <= 0) return {FileOpOutcome::Failed, "disk full (injected)"};
  return platform::copy_file_exclusive(from, to);
}

// Fails every delete it is installed for, without touching the path.
Status delete_that_fails(const fs::path&) { return fail("delete refused (injected)"); }

TEST_F(TransfersTest, AFailedRenameFallsBackToCopyThenDelete) {
  // Only the rename is replaced, so the copy and delete are the real steps.
  platform::transfer_steps().rename_no_replace = &rename_across_volumes;
  make_tree(desk() / "Tree");
  write_file(desk() / "file.txt", "content");
  const FileIdentity before = file_identity(desk() / "file.txt");
  ASSERT_NE(before, FileIdentity{});

  const auto tree = move_to_storage(path_text(desk() / "Tree"), path_text(storage()), "F");
  ASSERT_TRUE(tree) << tree.error();
  expect_tree(tree.value());
  EXPECT_FALSE(fs::exists(desk() / "Tree"));

  const auto file = move_out_of_storage(path_text(desk() / "file.txt"), path_text(root() / "out"));
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(read_file(file.value()), "content");
  // A different identity shows the copy path ran instead of a rename.
  EXPECT_NE(file_identity(file.value()), before);  // really copied
  EXPECT_FALSE(fs::exists(desk() / "file.txt"));
}

TEST_F(TransfersTest, ALinkToAFolderIsMovedAsALinkEvenWithATrailingSeparator) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  make_tree(root() / "real");
  fs::create_directories(desk());
  fs::create_directory_symlink(root() / "real", desk() / "link");
  fs::create_directory_symlink(root() / "real", desk() / "other-link");

  // The trailing separator must not make the move follow the link: the link itself is renamed into
  // storage.
  const auto renamed = move_to_storage(path_text(desk() / "link") + "/", path_text(storage()), "F");
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(renamed.value(), path_text(storage() / "F" / "link"));
  EXPECT_TRUE(fs::is_symlink(renamed.value()));

  // Between volumes the linked tree is copied and only the link is deleted.
  platform::transfer_steps().rename_no_replace = &rename_across_volumes;
  const auto copied =
      move_to_storage(path_text(desk() / "other-link") + "//", path_text(storage()), "F");
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_FALSE(fs::is_symlink(copied.value()));
  expect_tree(copied.value());
  EXPECT_FALSE(fs::is_symlink(desk() / "other-link"));
  // The linked target tree is still whole, since only the link was deleted.
  expect_tree(root() / "real");
}

TEST_F(TransfersTest, AFailedCopyLeavesTheSourceUntouched) {
  auto& steps = platform::transfer_steps();
  steps.rename_no_replace = &rename_across_volumes;
  steps.copy_file_exclusive = &copy_that_fails;
  make_tree(desk() / "Tree");

  // One file copies and the next fails, so a partial tree copy exists when the move gives up.
  copies_before_failure = 1;
  const auto moved = move_to_storage(path_text(desk() / "Tree"), path_text(storage()), "F");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "Could not move into Tuckbox storage: disk full (injected)");
  expect_tree(desk() / "Tree");
  EXPECT_TRUE(entry_names(storage() / "F").empty());  // the partial copy went with its stage

  // Zero: the first and only copy fails.
  copies_before_failure = 0;
  const auto copied = copy_to_folder(path_text(desk() / "Tree" / "a.txt"), path_text(root()));
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), "Could not copy item out of Tuckbox storage: disk full (injected)");
  EXPECT_EQ(read_file(desk() / "Tree" / "a.txt"), "alpha");
}

TEST_F(TransfersTest, AFailedDeleteLeavesTheCompleteCopyAndTheSource) {
  auto& steps = platform::transfer_steps();
  steps.rename_no_replace = &rename_across_volumes;
  // Both delete steps fail, so each move reaches a complete copy and then cannot remove the
  // source.
  steps.remove_empty_folder = &delete_that_fails;
  steps.remove_file = &delete_that_fails;
  make_tree(desk() / "Tree");
  write_file(desk() / "file.txt", "content");

  const auto tree = move_out_of_storage(path_text(desk() / "Tree"), path_text(root() / "out"));
  ASSERT_FALSE(tree);
  EXPECT_EQ(tree.error(), "Could not move item out of Tuckbox storage: delete refused (injected)");
  // Both trees exist afterwards: the failure is reported, yet neither the copy nor the source is
  // removed.
  expect_tree(root() / "out" / "Tree");
  expect_tree(desk() / "Tree");

  const auto file = move_to_storage(path_text(desk() / "file.txt"), path_text(storage()), "F");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), "Could not move into Tuckbox storage: delete refused (injected)");
  EXPECT_EQ(read_file(storage() / "F" / "file.txt"), "content");
  EXPECT_EQ(read_file(desk() / "file.txt"), "content");
}

// A writer at work while a move between volumes copies: run by the copy of one file.
void (*during_copy)(const fs::path& from) = nullptr;

// Copies first, then runs during_copy once; std::exchange clears the pointer before the call, so
// only the first file copied meets the writer.
FileOpResult copy_with_a_writer(const fs::path& from, const fs::path& to) {
  FileOpResult copied = platform::copy_file_exclusive(from, to);
  if (during_copy) std::exchange(during_copy, nullptr)(from);
  return copied;
}

// Rewrites the file with one more line, so its content differs from what was just copied.
void append_a_line(const fs::path& file) { write_file(file, read_file(file) + "line 75\n"); }

fs::path written_during_copy;

TEST_F(TransfersTest, ASourceThatChangesDuringTheCopyIsLeftWholeAndNothingIsStored) {
  auto& steps = platform::transfer_steps();
  steps.rename_no_replace = &rename_across_volumes;
  steps.copy_file_exclusive = &copy_with_a_writer;
  // kStillBeingWritten is the expected reason, after the move's prefix.
  const std::string expected_error =
      "Could not move into Tuckbox storage: " + std::string(kStillBeingWritten);
  struct Case {
    const char* what;
    const char* item;
    void (*writer)(const fs::path& from);
  };
  // The first two writers are the same but meet different moves: log.txt alone, or Tree, where the
  // first file copied inside it is appended to. The third adds a new file beside the first copied
  // file.
  const Case cases[] = {
      {"a file appended to", "log.txt",
       [](const fs::path& from) {
         append_a_line(from);
         written_during_copy = from;
       }},
      {"a file inside the folder appended to once copied", "Tree",
       [](const fs::path& from) {
         append_a_line(from);
         written_during_copy = from;
       }},
      {"a folder gaining a photo", "Tree",
       [](const fs::path& from) {
         written_during_copy = from.parent_path() / "photo-9.jpg";
         write_file(written_during_copy, "photo");
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Each case starts from a fresh desk, since an earlier case leaves its writes in the source.
    fs::remove_all(desk());
    make_tree(desk() / "Tree");
    write_file(desk() / "log.txt", "line 1\n");
    during_copy = test.writer;
    const auto moved = move_to_storage(path_text(desk() / test.item), path_text(storage()), "F");
    ASSERT_FALSE(moved) << moved.value();
    EXPECT_EQ(moved.error(), expected_error);
    // The writer's change is still at the source, so the refused move lost none of it.
    EXPECT_TRUE(read_file(written_during_copy).ends_with("line 75\n") ||
                read_file(written_during_copy) == "photo");
    if (std::string_view(test.item) == "Tree") {
      for (const char* file : {"a.txt", ".hidden", "sub/b.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(desk() / "Tree" / file)) << file;
      }
      EXPECT_TRUE(fs::is_directory(desk() / "Tree" / "empty"));
    }
    EXPECT_TRUE(entry_names(storage() / "F").empty());  // the copy went with its stage
  }
  // Unchanged, the same move goes through and leaves nothing behind.
  during_copy = nullptr;
  // The photo added in the last case is still in Tree, so the unchanged move carries it into
  // storage.
  const auto moved = move_to_storage(path_text(desk() / "Tree"), path_text(storage()), "F");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_FALSE(fs::exists(desk() / "Tree"));
  EXPECT_TRUE(fs::exists(storage() / "F" / "Tree" / "photo-9.jpg"));
}

// Written after the check but before the deletion reaches it: the copy stands, and what has
// no copy stays at the source.
fs::path tree_being_written;
fs::path file_changed_late;

// Runs the writer only on the first deletion, while file_changed_late is still empty: it adds
// files the copy never saw and appends to a copied file that has not been deleted yet.
Status remove_after_a_writer(const fs::path& path) {
  if (file_changed_late.empty()) {
    write_file(tree_being_written / "new.txt", "not copied");
    write_file(tree_being_written / "sub" / "new.txt", "not copied");
    const fs::path a = tree_being_written / "a.txt";
    // If the first deletion is a.txt, b.txt is changed instead, so the changed file is always one
    // not yet removed.
    file_changed_late = path == a ? tree_being_written / "sub" / "b.txt" : a;
    append_a_line(file_changed_late);
  }
  return platform::remove_file(path);
}

TEST_F(TransfersTest, TheDeletionLeavesWhatChangedAfterTheCheck) {
  auto& steps = platform::transfer_steps();
  steps.rename_no_replace = &rename_across_volumes;
  steps.remove_file = &remove_after_a_writer;
  make_tree(desk() / "Tree");
  tree_being_written = desk() / "Tree";
  // Cleared so that the writer runs in this test.
  file_changed_late.clear();

  const auto moved = move_to_storage(path_text(desk() / "Tree"), path_text(storage()), "F");
  ASSERT_TRUE(moved) << moved.error();
  expect_tree(moved.value());
  EXPECT_FALSE(fs::exists(platform::path_from_text(moved.value()) / "new.txt"));
  // Left: what was added, the file changed after the check, and the folders holding them.
  std::set<std::string> left;
  // Collects the files still at the source, relative to desk and in generic form, so the
  // comparison reads the same on every platform.
  for (const auto& entry : fs::recursive_directory_iterator(desk() / "Tree")) {
    if (!entry.is_directory()) left.insert(fs::relative(entry.path(), desk()).generic_string());
  }
  EXPECT_EQ(left,
            (std::set<std::string>{"Tree/new.txt", "Tree/sub/new.txt",
                                   fs::relative(file_changed_late, desk()).generic_string()}));
  EXPECT_NE(read_file(file_changed_late).find("line 75"), std::string::npos);
  // The empty folder got nothing new, so it is removed with the rest.
  EXPECT_FALSE(fs::exists(desk() / "Tree" / "empty"));
}

TEST_F(TransfersTest, TreeCopiesJudgeEntriesByTheirOwnType) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  make_tree(desk() / "Tree");
  write_file(root() / "elsewhere" / "target.txt", "linked content");
  // Three links inside the tree: one to a file, one to a folder and one to nothing.
  fs::create_symlink(root() / "elsewhere" / "target.txt", desk() / "Tree" / "file-link");
  fs::create_directory_symlink(root() / "elsewhere", desk() / "Tree" / "folder-link");
  fs::create_symlink(root() / "nowhere", desk() / "Tree" / "dangling");

  const auto copied = copy_to_folder(path_text(desk() / "Tree"), path_text(root() / "out"));
  ASSERT_TRUE(copied) << copied.error();
  const fs::path copy = platform::path_from_text(copied.value());
  expect_tree(copy);
  // A link to a file gives a file with the content; links to a folder or to nothing stay links.
  EXPECT_FALSE(fs::is_symlink(copy / "file-link"));
  EXPECT_EQ(read_file(copy / "file-link"), "linked content");
  EXPECT_TRUE(fs::is_symlink(copy / "folder-link"));
  // The folder link keeps its target, an absolute path outside the tree.
  EXPECT_EQ(fs::read_symlink(copy / "folder-link"), root() / "elsewhere");
  EXPECT_TRUE(fs::is_symlink(copy / "dangling"));
  expect_tree(desk() / "Tree");
}

}  // namespace
}  // namespace tuckbox

namespace tuckbox {
namespace {

// A stage named for a process that cannot exist stands for one a killed transfer left.
constexpr const char* kAbandonedStage = ".tuckbox-partial-4294967290-1-1";

TEST_F(TransfersTest, StagesAreNeverListedAndAbandonedOnesAreCleared) {
  const fs::path category = storage() / "F";
  write_file(category / "kept.txt", "kept");
  // This stage stands for a transfer still running; it must survive both a scan and a move.
  auto running = platform::TransferStage::create(category);
  ASSERT_TRUE(running) << running.error();
  write_file(running.value().path() / "big.bin", "half of it");
  const std::string running_name = path_text(running.value().path().filename());

  // The abandoned stage is written again in each pass, since the pass before is expected to clear
  // it.
  for (const bool by_scan : {true, false}) {
    write_file(category / kAbandonedStage / "big.bin", "torn");
    if (by_scan) {
      const auto entries = scan_storage(path_text(storage()));
      ASSERT_TRUE(entries) << entries.error();
      ASSERT_EQ(entries.value().size(), 1u);
      EXPECT_EQ(entries.value().front().name, "kept.txt");
      // After the scan, the abandoned stage is gone and the running stage remains, though the scan
      // lists neither.
      EXPECT_EQ(entry_names(category), (std::set<std::string>{"kept.txt", running_name}));
    } else {
      // Between volumes, so that the move builds its copy in a stage of its own.
      platform::transfer_steps().rename_no_replace = &rename_across_volumes;
      write_file(desk() / "new.txt", "new");
      const auto moved = move_to_storage(path_text(desk() / "new.txt"), path_text(storage()), "F");
      ASSERT_TRUE(moved) << moved.error();
      // The move clears the abandoned stage as well, and its own stage leaves no name behind.
      EXPECT_EQ(entry_names(category),
                (std::set<std::string>{"kept.txt", "new.txt", running_name}));
    }
  }
  // The running stage's content is untouched after both passes.
  EXPECT_EQ(read_file(running.value().path() / "big.bin"), "half of it");
}

}  // namespace
}  // namespace tuckbox
