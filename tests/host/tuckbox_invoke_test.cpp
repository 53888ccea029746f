// tuckbox-invoke as a user runs it: a separate process with its own HOME and XDG settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process_posix.h"
#include "tests/support/isolated_home.h"
#include "tests/support/recorded_programs.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

using Outcome = testing::ChildOutcome;

// A fresh user profile: a home folder and nothing else, unless a test adds more.
class InvokeTest : public ::testing::Test {
 protected:
  InvokeTest() : folder_(testing::fresh_folder("invoke")), programs_(folder_) {
    fs::create_directories(home());
    fs::create_directories(folder_ / "runtime");
    // PATH holds only programs_.bin(), so the child finds a program by name only if the test added
    // it to programs_. A test that needs more, such as XDG_CONFIG_HOME, sets it in environment_
    // before calling invoke.
    environment_ = {
        {"HOME", home().string()},
        {"PATH", programs_.bin().string()},
        {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
    };
  }

  fs::path home() const { return folder_ / "home"; }

  // The command name and its JSON argument are separate arguments, and the current environment_ is
  // used, so a change to environment_ affects only later calls.
  Outcome invoke(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{TUCKBOX_INVOKE_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return testing::run_child(command, environment_);
  }

  // Standard output must be exactly out plus one newline, so callers pass the JSON answer without
  // the newline. Standard error is shown only to explain a failed check.
  void expect(const Outcome& outcome, int exit_code, const std::string& out) const {
    EXPECT_EQ(outcome.exit_code, exit_code) << outcome.err;
    EXPECT_EQ(outcome.out, out + "\n");
  }

  // This member must stay declared before programs_, because members are built in declaration
  // order and programs_ is built from folder_.
  fs::path folder_;
  testing::RecordedPrograms programs_;
  std::map<std::string, std::string> environment_;
};

TEST_F(InvokeTest, ANewUserGetsTheFallbackFoldersAndAnEmptyConfig) {
  const fs::path config = home() / ".config" / "com.velmora.tuckbox";
  // With no config file the answer is the empty JSON string, and the config folder is created
  // although no tuckbox.json is written.
  expect(invoke({"load_config"}), 0, R"("")");
  EXPECT_TRUE(fs::is_directory(config));
  EXPECT_FALSE(fs::exists(config / "tuckbox.json"));

  // No XDG user folders are configured: Documents is unknown, the Desktop is HOME/Desktop.
  expect(invoke({"get_default_storage_dir"}), 0,
         "\"" + (home() / "Tuckbox_Storage").string() + "\"");
  expect(invoke({"get_desktop_dir"}), 0, "\"" + (home() / "Desktop").string() + "\"");
  EXPECT_TRUE(fs::is_directory(home() / "Tuckbox_Storage"));
  EXPECT_TRUE(fs::is_directory(home() / "Desktop"));
}

TEST_F(InvokeTest, FollowsTheXdgSettings) {
  const fs::path config_home = folder_ / "elsewhere" / "config";
  // XDG_CONFIG_HOME moves both the config folder and the place user-dirs.dirs is read from. $HOME
  // in that file expands to the test's home.
  environment_["XDG_CONFIG_HOME"] = config_home.string();
  write_file(config_home / "user-dirs.dirs",
             "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"$HOME/On Desk\"\n");
  expect(invoke({"save_config", R"({"configJson":"{\n  \"a\": \"\u00e9\"\n}"})"}), 0, "null");
  EXPECT_EQ(read_file(config_home / "com.velmora.tuckbox" / "tuckbox.json"),
            "{\n  \"a\": \"\xC3\xA9\"\n}");
  expect(invoke({"load_config"}), 0, R"("{\n  \"a\": \"é\"\n}")");
  expect(invoke({"get_default_storage_dir"}), 0,
         "\"" + (home() / "Papers" / "Tuckbox_Storage").string() + "\"");
  expect(invoke({"get_desktop_dir"}), 0, "\"" + (home() / "On Desk").string() + "\"");
}

TEST_F(InvokeTest, UserFoldersSwitchedOffFallBackToTheHomeFolder) {
  // A user folder set to $HOME/, which is the home folder itself, counts as unset, so both answers
  // are the fallbacks a new user gets.
  write_file(home() / ".config" / "user-dirs.dirs",
             "XDG_DOCUMENTS_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n");
  expect(invoke({"get_default_storage_dir"}), 0,
         "\"" + (home() / "Tuckbox_Storage").string() + "\"");
  expect(invoke({"get_desktop_dir"}), 0, "\"" + (home() / "Desktop").string() + "\"");
}

TEST_F(InvokeTest, FailuresPrintTheMessageAndExitWithOne) {
  expect(invoke({"nope"}), 1, R"("Command nope not found")");
  expect(
      invoke({"save_config", "{}"}), 1,
      R"("invalid args `configJson` for command `save_config`: command save_config missing required key configJson")");
  expect(invoke({"launch_target", R"({"target":"notepad"})"}), 1,
         R"("Target does not exist or is not a recognized URL: notepad")");
  // A plain file where the config folder belongs makes creating the folder fail, and the OS error
  // text is passed through in the message.
  write_file(home() / ".config" / "com.velmora.tuckbox", "a file in the way");
  expect(invoke({"load_config"}), 1,
         R"x("Could not create config directory: File exists (os error 17)")x");
}

TEST_F(InvokeTest, BadUsageExitsWithTwoAndPrintsNothingOnStandardOutput) {
  // These are usage errors, and each exits with 2 rather than a command's own failure code of 1:
  // no command, arguments that are not JSON, JSON that is not an object, and a surplus argument.
  const std::vector<std::vector<std::string>> cases{
      {}, {"load_config", "{not json"}, {"load_config", "[1]"}, {"load_config", "{}", "extra"}};
  for (const auto& arguments : cases) {
    const Outcome outcome = invoke(arguments);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(outcome.err.empty());
  }
}

// Whatever the argument holds, the complaint is one short line a terminal shows as text.
TEST_F(InvokeTest, InvalidArgumentsAreDescribedInOneShortPrintableLine) {
  std::string long_text = "{\"configJson\": \"";
  // Each repetition is 9 bytes holding a raw newline and a terminal escape, about 117 KB in all
  // inside an unterminated string. A line under 160 bytes therefore needs the echoed input cut
  // short.
  for (int i = 0; i < 13000; ++i) long_text += "line\n\x1b[2J";
  // The first input is 9 bytes and stops at byte 3. In the second, the newline, ESC, BEL and lone
  // byte 0x9B are echoed as \x0A, \x1B, \x07 and \x9B.
  const struct {
    std::string args;
    std::string expected;  // the whole line, or empty to check only its form
  } cases[] = {
      {"{not json",
       "tuckbox-invoke: ARGS_JSON is not valid JSON (stopped at byte 3 of 9): {not json"},
      {"{\"a\":\n\x1b]0;title\x07\x9b}",
       R"(tuckbox-invoke: ARGS_JSON is not valid JSON (stopped at byte 7 of 18): {"a":\x0A\x1B]0;title\x07\x9B})"},
      {long_text, ""},
      {"[\"caf\xC3\xA9\", \xC2\x9B", ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = invoke({"save_config", c.args});
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_TRUE(outcome.err.ends_with("\n")) << outcome.err;
    // Any other newline would stay inside line and fail the control-character check below, so
    // passing means exactly one line.
    const std::string line = outcome.err.substr(0, outcome.err.size() - 1);
    if (!c.expected.empty()) {
      EXPECT_EQ(line, c.expected);
    }
    EXPECT_LT(line.size(), 160u) << line;
    EXPECT_TRUE(line.starts_with("tuckbox-invoke: ARGS_JSON is not valid JSON (stopped at byte "))
        << line;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control character at " << i << ": " << line;
      // C2 80 to C2 9F is the UTF-8 form of the C1 controls U+0080 to U+009F. The last case feeds
      // in C2 9B after a valid é.
      EXPECT_FALSE(byte == 0xC2 && i + 1 < line.size() &&
                   static_cast<unsigned char>(line[i + 1]) < 0xA0)
          << line;
    }
  }
}

// With no window, the four dialogs answer null with exit 0 and hiding answers null. Always-on-top
// and window drag fail with exit 1.
TEST_F(InvokeTest, WithoutAWindowDialogsAnswerNullAndWindowCommandsFail) {
  for (const char* dialog :
       {"pick_file", "pick_folder", "pick_storage_dir", "pick_folder_for_export"}) {
    expect(invoke({dialog}), 0, "null");
  }
  expect(invoke({"hide_window"}), 0, "null");
  expect(invoke({"set_always_on_top", R"({"enabled":true})"}), 1,
         R"("Could not change always-on-top: no window is available")");
  expect(invoke({"start_window_drag"}), 1,
         R"("Could not start window drag: no window is available")");
}

TEST_F(InvokeTest, OpeningGoesThroughTheDesktopOpener) {
  programs_.add("xdg-open");
  // A blank storageDir counts as unset, so xdg-open receives the default storage folder under
  // home.
  expect(invoke({"open_storage_folder", R"({"storageDir":"  "})"}), 0, "null");
  const auto calls = programs_.wait_for_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().arguments,
            std::vector<std::string>{(home() / "Tuckbox_Storage").string()});
}

}  // namespace
}  // namespace tuckbox
