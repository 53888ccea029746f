// Starts real processes: stand-in desktop programs on PATH record the arguments they get.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/config_store.h"
#include "services/launcher.h"
#include "services/platform/process.h"
#include "tests/support/isolated_home.h"
#include "tests/support/recorded_programs.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::RecordedCall;
using testing::RecordedPrograms;
using testing::ScopedPath;
using testing::test_home;

// Each test gets a fresh folder, a RecordedPrograms set living in that folder, and a ScopedPath
// built from its bin folder. The tests that expect "program not found" depend on PATH holding only
// the programs a test adds itself. The members are initialised in the order they are declared, so
// folder_ has to stay declared before programs_ and path_, which are built from it.
class StartProgramTest : public ::testing::Test {
 protected:
  StartProgramTest()
      : folder_(testing::fresh_folder("start")), programs_(folder_), path_({programs_.bin()}) {}

  // Exactly one call, with these arguments, of this program.
  void expect_single_call(const std::string& program, const std::vector<std::string>& arguments) {
    // If the ASSERT fails, it returns only from this helper. The calling test keeps running, but
    // the failure is still recorded.
    const std::vector<RecordedCall> calls = programs_.wait_for_calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().program, program);
    EXPECT_EQ(calls.front().arguments, arguments);
  }

  fs::path folder_;
  RecordedPrograms programs_;
  ScopedPath path_;
};

TEST_F(StartProgramTest, OpensAddressesFilesAndFoldersWithTheOpener) {
  programs_.add("xdg-open");
  const fs::path file = folder_ / "Report & Notes.txt";
  testing::write_file(file, "r");
  const std::pair<std::string, std::string> cases[] = {
      {"  https://example.com/?q=a&b=c ", "https://example.com/?q=a&b=c"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {file.string(), file.string()},
      {folder_.string(), folder_.string()},
  };
  // The records folder is emptied before each case, so expect_single_call sees only that case's
  // call.
  for (const auto& [target, opened] : cases) {
    fs::remove_all(folder_ / "records");
    fs::create_directories(folder_ / "records");
    ASSERT_TRUE(launch_target(target).ok()) << target;
    expect_single_call("xdg-open", {opened});
  }
}

// A stored launcher runs the application it describes; the opener is never asked to show it.
TEST_F(StartProgramTest, ADesktopEntryIsStartedAsItsApplication) {
  programs_.add("xdg-open");
  const fs::path marker = folder_ / "ran.txt";
  const fs::path entry = folder_ / "stored" / "Write Marker.desktop";
  // The Exec line runs /bin/sh, which writes "ran" to the marker. The marker path is wrapped in
  // single quotes so the spaces in the folder path survive.
  testing::write_file(entry,
                      "[Desktop Entry]\nType=Application\nName=Write marker\n"
                      "Exec=/bin/sh -c \"echo ran > '" +
                          marker.string() + "'\"\n");
  ASSERT_TRUE(launch_target(entry.string()).ok());
  // The launch returns without waiting for the program, so the test polls for the marker for up to
  // ten seconds, checking every 20 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(marker)) << "the entry's program did not run";
  EXPECT_EQ(testing::read_file(marker), "ran\n");
  // An empty call list shows that xdg-open was never used to open the entry as a document.
  EXPECT_TRUE(programs_.calls().empty()) << "opened as a document";
}

TEST_F(StartProgramTest, ADesktopEntryThatCannotRunSaysWhy) {
  programs_.add("xdg-open");
  // The cases are a missing Exec binary, a missing TryExec program, a launcher of type Link, and
  // text that is not a desktop entry at all.
  const std::pair<std::string, std::string> cases[] = {
      {"[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/tuckbox-app\n",
       "its program is not installed (Exec=/nonexistent/tuckbox-app)"},
      {"[Desktop Entry]\nType=Application\nName=Gone\nTryExec=tuckbox-missing\nExec=true\n",
       "its program tuckbox-missing is not installed"},
      {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n",
       "it is a launcher of type Link, not an application"},
      {"just some text\n", "it is not a valid desktop entry ("},
  };
  for (const auto& [text, reason] : cases) {
    const fs::path entry = folder_ / "broken.desktop";
    testing::write_file(entry, text);
    const Status launched = launch_target(entry.string());
    ASSERT_FALSE(launched.ok()) << text;
    const std::string expected = "Could not open file with its default application: the launcher " +
                                 entry.string() + " cannot run: " + reason;
    // Only the length of the expected text is compared. That way the last reason, which ends in
    // "(", accepts whatever parse detail follows it.
    EXPECT_EQ(launched.error().substr(0, expected.size()), expected) << text;
  }
  // Even after four refusals the opener must never have been called.
  EXPECT_TRUE(programs_.calls().empty());
}

TEST_F(StartProgramTest, FallsBackToGioWhenThereIsNoXdgOpen) {
  programs_.add("gio");
  ASSERT_TRUE(launch_target("https://example.com").ok());
  // With only gio on PATH, the target is passed to gio after an "open" subcommand.
  expect_single_call("gio", {"open", "https://example.com"});
}

TEST_F(StartProgramTest, OpensShellLocationsAsTheMatchingUserFolders) {
  programs_.add("xdg-open");
  const std::pair<std::string, std::string> cases[] = {
      {"shell:Downloads", (test_home() / "Downloads").string()},
      {"Shell:Personal", (test_home() / "Documents").string()},
      {"shell:My Pictures", (test_home() / "Pictures").string()},
      {"shell:Profile", test_home().string()},
      {"shell:RecycleBinFolder", "trash:///"},
      {"shell:Startup", test_home().string()},
  };
  for (const auto& [target, opened] : cases) {
    fs::remove_all(folder_ / "records");
    fs::create_directories(folder_ / "records");
    ASSERT_TRUE(launch_target(target).ok()) << target;
    expect_single_call("xdg-open", {opened});
  }
}

TEST_F(StartProgramTest, ControlPanelAndSettingsPagesStartTheSettingsProgram) {
  programs_.add("xfce4-settings-manager");
  for (const char* target : {"control", "ms-settings:display"}) {
    fs::remove_all(folder_ / "records");
    fs::create_directories(folder_ / "records");
    ASSERT_TRUE(launch_target(target).ok()) << target;
    // The settings program gets no arguments, so the page name "display" is dropped.
    expect_single_call("xfce4-settings-manager", {});
  }
}

TEST_F(StartProgramTest, MissingProgramsFailWithTheLabel) {
  // With no programs on PATH, " Control.EXE " is still recognised after trimming and ignoring
  // case, and its error carries the system-settings label.
  Status control = launch_target(" Control.EXE ");
  ASSERT_FALSE(control.ok());
  EXPECT_EQ(control.error(), "Could not open system settings: program not found");
  Status link = launch_target("https://example.com");
  ASSERT_FALSE(link.ok());
  EXPECT_EQ(link.error(), "Could not open URL/mail link: program not found");
}

TEST_F(StartProgramTest, AProgramOnPathIsFoundOnlyWhenExecutable) {
  // The script exists but has no execute bit, so the lookup skips it and reports the same error as
  // an absent program.
  testing::write_file(programs_.bin() / "xdg-open", "#!/bin/sh\n");  // not executable
  Status link = launch_target("https://example.com");
  ASSERT_FALSE(link.ok());
  EXPECT_EQ(link.error(), "Could not open URL/mail link: program not found");
}

TEST_F(StartProgramTest, AStartThatFailsReportsTheSystemError) {
  programs_.add_broken("xdg-open");
  Status link = launch_target("https://example.com");
  ASSERT_FALSE(link.ok());
  // The start fails in exec, and the errno is reported as its system text followed by "(os error
  // 8)".
  EXPECT_EQ(link.error(), "Could not open URL/mail link: Exec format error (os error 8)");
}

TEST_F(StartProgramTest, ArgumentsWithNulAreRefusedBeforeAnythingStarts) {
  programs_.add("xdg-open");
  Status started = platform::start_detached(
      {platform::LaunchKind::OpenFileOrLink, std::string("https://a\0b", 11)});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "nul byte found in provided data");
  EXPECT_TRUE(programs_.calls().empty());
}

TEST_F(StartProgramTest, ARelativePathThatLooksLikeAnOptionStaysAPath) {
  programs_.add("xdg-open");
  const fs::path previous = fs::current_path();
  testing::write_file(folder_ / "-n", "dash");
  // The working directory is restored before the ASSERT, so a failing launch cannot leave it
  // changed for later tests.
  fs::current_path(folder_);
  Status launched = launch_target("-n");
  fs::current_path(previous);
  ASSERT_TRUE(launched.ok()) << launched.error();
  // The "./" prefix stops the opener from reading "-n" as an option.
  expect_single_call("xdg-open", {"./-n"});
}

TEST_F(StartProgramTest, RevealWithoutAFileManagerOpensTheParentFolder) {
  programs_.add("xdg-open");
  const fs::path item = folder_ / "Some Folder" / "item.txt";
  testing::write_file(item, "i");
  ASSERT_TRUE(platform::start_detached({platform::LaunchKind::Reveal, item.string()}).ok());
  // With no file manager on PATH, the item's parent folder is opened instead of the item itself.
  expect_single_call("xdg-open", {(folder_ / "Some Folder").string()});
}

TEST_F(StartProgramTest, StartedProgramsAreNeitherWaitedForNorLeftAsChildren) {
  // A program that outlives the call: the start must return while it still runs. It lets go
  // of the standard streams so that nothing waits for them either.
  const fs::path pid_file = folder_ / "sleeper.pid";
  const fs::path sleeper = programs_.bin() / "xdg-open";
  // The pid is written to a ".part" file and then renamed, so the waiting loop never reads a
  // half-written number.
  testing::write_file(sleeper, "#!/bin/sh\necho $$ > '" + pid_file.string() + ".part'\n" +
                                   "/bin/mv '" + pid_file.string() + ".part' '" +
                                   pid_file.string() + "'\n" +
                                   "exec /bin/sleep 30 </dev/null >/dev/null 2>&1\n");
  // write_file leaves the script without an execute bit, so it is given owner_all to make it
  // runnable.
  fs::permissions(sleeper, fs::perms::owner_all);
  ASSERT_TRUE(launch_target("https://example.com").ok());
  // The loop waits up to 500 rounds of 20 ms, about ten seconds, for the script to record its pid.
  for (int i = 0; i < 500 && !fs::exists(pid_file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string pid_text = testing::read_file(pid_file);
  ASSERT_FALSE(pid_text.empty());
  const pid_t sleeper_pid = static_cast<pid_t>(std::stol(pid_text));
  // Signal 0 sends nothing but only checks that the process exists.
  EXPECT_EQ(::kill(sleeper_pid, 0), 0) << "the started program should still run";
  // Nothing remains to be reaped by this process: the started program is not our child.
  errno = 0;
  // waitpid(-1, WNOHANG) returns -1 with ECHILD only when this process has no children. A leftover
  // child or zombie would make it return 0 or a pid instead.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  ::kill(sleeper_pid, SIGTERM);
}

TEST_F(StartProgramTest, OpenConfigFolderOpensTheCreatedFolderBeforeAnySave) {
  programs_.add("xdg-open");
  const fs::path config_dir = test_home() / ".config" / "com.velmora.tuckbox";
  // The folder is removed first, so the test shows that open_config_folder creates it before
  // handing it to xdg-open.
  fs::remove_all(config_dir);
  ASSERT_TRUE(open_config_folder().ok());
  EXPECT_TRUE(fs::is_directory(config_dir));
  expect_single_call("xdg-open", {config_dir.string()});
}

}  // namespace
}  // namespace tuckbox
