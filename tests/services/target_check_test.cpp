/*
 * Checks that check_targets answers one bool per path text, in the given order, telling whether
 * something exists there. Files, folders and non-ASCII names count as present. A missing path, a
 * path under a file, an empty or relative text, a URL or a text with an embedded NUL count as
 * missing. Links are followed, so a dangling link is missing.
 */
#include "services/target_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "services/platform/platform.h"
#include "tests/services/storage_test_support.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using TargetCheckTest = testing::TempFolderTest;
using platform::path_text;

// Creates the parent folders first, since the ofstream alone cannot create a file in a folder that
// does not exist.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST_F(TargetCheckTest, AnswersEachPathInOrder) {
  touch(root() / "report.txt");
  fs::create_directories(root() / "Photos");
  touch(root() / fs::path(u8"naïve résumé.pdf"));
  const std::vector<std::string> paths{
      path_text(root() / "report.txt"),
      path_text(root() / "gone.txt"),
      path_text(root() / "Photos"),
      path_text(root() / fs::path(u8"naïve résumé.pdf")),
      path_text(root() / "report.txt" / "inside-a-file"),
      path_text(root() / "gone-folder" / "report.txt"),
      path_text(root() / "report.txt"),  // the same path twice answers twice
      "",
      "report.txt",  // relative: not judged against the host's working folder
      "https://example.com/report.txt",
      path_text(root() / "report.txt") + std::string(1, '\0') + "junk",  // never cut at the NUL
  };
  // Eleven inputs give eleven answers, and the repeated path answers true again; an empty list
  // gives an empty answer.
  EXPECT_EQ(check_targets(paths), (std::vector<bool>{true, false, true, true, false, false, true,
                                                     false, false, false, false}));
  EXPECT_TRUE(check_targets({}).empty());
}

TEST_F(TargetCheckTest, FollowsLinksSoADanglingOneIsMissing) {
  TUCKBOX_SKIP_WITHOUT_LINKS();
  touch(root() / "target.txt");
  fs::create_directories(root() / "folder");
  fs::create_symlink(root() / "target.txt", root() / "file-link");
  fs::create_directory_symlink(root() / "folder", root() / "folder-link");
  fs::create_symlink(root() / "removed.txt", root() / "dangling");
  EXPECT_EQ(check_targets({path_text(root() / "file-link"), path_text(root() / "folder-link"),
                           path_text(root() / "dangling")}),
            (std::vector<bool>{true, true, false}));
  // Removing the link's target turns the same link from present to missing, so the answer reflects
  // the disk at the time of the call.
  fs::remove(root() / "target.txt");
  EXPECT_EQ(check_targets({path_text(root() / "file-link")}), std::vector<bool>{false});
}

}  // namespace
}  // namespace tuckbox
