/*
 * Tests how the launcher classifies targets and how its plans become Windows programs. plan_launch
 * trims a target and classifies it into a LaunchPlan holding a platform action and a failure
 * label. windows_start maps that action to a program and arguments, so one table checks both
 * steps. launch_failure_label gives each platform's wording, and start_process puts the label in
 * front of a start failure. windows_command_line quotes the arguments, and a local parser reads
 * the line back to prove the quoting round-trips.
 */
#include "services/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/platform/windows_start.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using platform::windows_command_line;
using platform::windows_start;

// The first rundll32 argument in every link and file plan below.
constexpr const char* kHandler = "url.dll,FileProtocolHandler";
// Start of the refusal for a target that is neither on disk nor a recognised link; the trimmed
// target follows it.
constexpr const char* kNotRecognised = "Target does not exist or is not a recognized URL: ";

using platform::LaunchLabel;
// The failure labels in this desktop's words (checked word for word below).
std::string label(LaunchLabel which) { return std::string(platform::launch_failure_label(which)); }

TEST(LaunchFailureLabels, SpeakTheWordsOfTheDesktop) {
  // The wording differs by platform, except for the link label, which both share.
  const std::pair<LaunchLabel, const char*> words[] = {
#ifdef _WIN32
      {LaunchLabel::ShellLocation, "Could not open Windows shell location"},
      {LaunchLabel::ControlPanel, "Could not open Control Panel"},
      {LaunchLabel::Reveal, "Could not reveal item in Explorer"},
      {LaunchLabel::Folder, "Could not open folder in File Explorer"},
      {LaunchLabel::File, "Could not open file with Windows default app"},
#else
      {LaunchLabel::ShellLocation, "Could not open shell location"},
      {LaunchLabel::ControlPanel, "Could not open system settings"},
      {LaunchLabel::Reveal, "Could not show item in file manager"},
      {LaunchLabel::Folder, "Could not open folder in file manager"},
      {LaunchLabel::File, "Could not open file with its default application"},
#endif
      {LaunchLabel::Link, "Could not open URL/mail link"},
  };
  for (const auto& [which, text] : words) EXPECT_EQ(label(which), text);
}

// Runs each test inside a folder holding a few objects, so relative targets resolve there.
class LaunchPlanTest : public ::testing::Test {
 protected:
  // Changing the working directory makes relative targets such as notes.txt resolve in the fresh
  // folder, and TearDown restores it. A folder named ms-settings and a file named control exist
  // here so the tests can show where the existence check falls in the order.
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = testing::fresh_folder("launch");
    fs::create_directories(folder_ / "My Folder");
    fs::create_directories(folder_ / "ms-settings");
    testing::write_file(folder_ / "notes.txt", "n");
    testing::write_file(folder_ / "control", "a file that happens to be called control");
    testing::write_file(folder_ / "a", "a");
    fs::current_path(folder_);
  }
  void TearDown() override { fs::current_path(previous_); }

  fs::path previous_;
  fs::path folder_;
};

// A target, and what Windows is asked to start for it.
struct PlanCase {
  std::string target;
  std::string program;
  std::vector<std::string> arguments;
  std::string label;
};

// Plans the target with the given on-disk mode, maps the action to a Windows program, and compares
// the program, arguments and label.
void expect_plan(const PlanCase& c, OnDisk on_disk) {
  SCOPED_TRACE("target: " + c.target);
  Result<LaunchPlan> plan = plan_launch(c.target, on_disk);
  ASSERT_TRUE(plan.ok()) << plan.error();
  const platform::WindowsStart start = windows_start(plan.value().action);
  EXPECT_EQ(start.program, c.program);
  EXPECT_EQ(start.arguments, c.arguments);
  EXPECT_EQ(plan.value().failure_label, c.label);
}

TEST_F(LaunchPlanTest, ClassifiesTargetsInOrder) {
  const std::string folder = (folder_ / "My Folder").string();
  const std::string file = (folder_ / "notes.txt").string();
  const std::string url = label(LaunchLabel::Link);
  const std::string shell = label(LaunchLabel::ShellLocation);
  const std::string control = label(LaunchLabel::ControlPanel);
  const std::string in_folder = label(LaunchLabel::Folder);
  const std::string with_app = label(LaunchLabel::File);
  // Links keep their inner spaces and letter case and need not exist on disk. A folder keeps its
  // trailing slash. A file opens through the same handler as a link but carries the file label.
  const PlanCase cases[] = {
      {"  https://example.com/a b \t", "rundll32.exe", {kHandler, "https://example.com/a b"}, url},
      {"HTTP://EXAMPLE.COM/X", "rundll32.exe", {kHandler, "HTTP://EXAMPLE.COM/X"}, url},
      {"\xE3\x80\x80mailto:a@b.example\xC2\xA0",
       "rundll32.exe",
       {kHandler, "mailto:a@b.example"},
       url},
      {"file:///nowhere/at/all.txt", "rundll32.exe", {kHandler, "file:///nowhere/at/all.txt"}, url},
      {"ms-settings:", "rundll32.exe", {kHandler, "ms-settings:"}, url},
      {"MS-Settings:display", "rundll32.exe", {kHandler, "MS-Settings:display"}, url},
      {"shell:Downloads", "explorer.exe", {"shell:Downloads"}, shell},
      {" Shell:My Pictures ", "explorer.exe", {"Shell:My Pictures"}, shell},
      {"shell:", "explorer.exe", {"shell:"}, shell},
      // Control Panel comes before the existence test, so the file "control" here is ignored.
      {"control", "control.exe", {}, control},
      {" CONTROL.exe\t", "control.exe", {}, control},
      {folder, "explorer.exe", {folder}, in_folder},
      {folder + "/", "explorer.exe", {folder + "/"}, in_folder},
      {"  " + file + " ", "rundll32.exe", {kHandler, file}, with_app},
      {"notes.txt", "rundll32.exe", {kHandler, "notes.txt"}, with_app},
      // The existence test comes before the scheme test.
      {"ms-settings", "explorer.exe", {"ms-settings"}, in_folder},
  };
  // OnDisk::Open opens what exists instead of revealing it.
  for (const PlanCase& c : cases) expect_plan(c, OnDisk::Open);
}

// Revealing shares the classification: only what is on disk is shown selected instead.
TEST_F(LaunchPlanTest, RevealShowsWhatIsOnDiskAndOtherwiseLaunches) {
  const std::string folder = (folder_ / "My Folder").string();
  const std::string file = (folder_ / "notes.txt").string();
  const std::string reveal = label(LaunchLabel::Reveal);
  // A file or folder becomes explorer.exe with "/select," joined to the path as one argument.
  // Other kinds plan exactly as they do when opening.
  const PlanCase cases[] = {
      {" " + file + "\t", "explorer.exe", {"/select," + file}, reveal},
      {folder, "explorer.exe", {"/select," + folder}, reveal},
      {"ms-settings", "explorer.exe", {"/select,ms-settings"}, reveal},
      {"shell:Downloads", "explorer.exe", {"shell:Downloads"}, label(LaunchLabel::ShellLocation)},
      {"control", "control.exe", {}, label(LaunchLabel::ControlPanel)},
      {" https://example.com ",
       "rundll32.exe",
       {kHandler, "https://example.com"},
       label(LaunchLabel::Link)},
  };
  for (const PlanCase& c : cases) expect_plan(c, OnDisk::Reveal);
  // A missing file cannot be revealed and gets the same not-recognised refusal.
  Result<LaunchPlan> missing = plan_launch("gone.txt", OnDisk::Reveal);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), std::string(kNotRecognised) + "gone.txt");
}

TEST_F(LaunchPlanTest, RefusesEmptyAndUnrecognisedTargets) {
  // Bare words, a host without a scheme, a malformed "http:/", the ftp scheme, control with
  // arguments and a missing folder are all refused. Whitespace-only input counts as empty.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Empty target"},
      {" \t\r\n\xE2\x80\x83 ", "Empty target"},
      {"notepad", std::string(kNotRecognised) + "notepad"},
      {"  example.com ", std::string(kNotRecognised) + "example.com"},
      {"http:/example.com", std::string(kNotRecognised) + "http:/example.com"},
      {"ftp://example.com", std::string(kNotRecognised) + "ftp://example.com"},
      {"control /name Microsoft.Mouse",
       std::string(kNotRecognised) + "control /name Microsoft.Mouse"},
      {"missing-folder/", std::string(kNotRecognised) + "missing-folder/"},
      // A NUL cuts nothing short: "a" exists here, "a<NUL>b" does not.
      {std::string("a\0b", 3), std::string(kNotRecognised) + std::string("a\0b", 3)},
  };
  for (const auto& [target, message] : cases) {
    // Called with the target alone, so the on-disk mode takes its default.
    Result<LaunchPlan> plan = plan_launch(target);
    ASSERT_FALSE(plan.ok()) << "target: " << target;
    EXPECT_EQ(plan.error(), message);
  }
}

TEST_F(LaunchPlanTest, LaunchTargetReportsClassificationFailuresUnchanged) {
  // launch_target passes planning errors through unchanged, with no failure label in front.
  Status launched = launch_target("   ");
  ASSERT_FALSE(launched.ok());
  EXPECT_EQ(launched.error(), "Empty target");
  launched = launch_target("no such thing");
  ASSERT_FALSE(launched.ok());
  EXPECT_EQ(launched.error(), std::string(kNotRecognised) + "no such thing");
}

TEST(StartProcess, PutsTheLabelInFrontOfTheStartFailure) {
  // The six-byte target carries a NUL, which start_process reports as a failure. The message is
  // the plan's label, ": ", then that failure.
  const LaunchPlan plan{{platform::LaunchKind::Reveal, std::string("C:\\a\0b", 6)},
                        "Could not reveal item in Explorer"};
  Status started = start_process(plan);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "Could not reveal item in Explorer: nul byte found in provided data");
}

// The command line as CommandLineToArgvW and the C runtime read it back, for checking that the
// quoting round-trips.
std::vector<std::string> parse_windows_command_line(const std::string& line) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  // The program name ends at the closing quote; no escapes inside it.
  if (line[pos] == '"') {
    const std::size_t end = line.find('"', 1);
    words.push_back(line.substr(1, end - 1));
    pos = end + 1;
  }
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (pos < line.size() && (quoted || (line[pos] != ' ' && line[pos] != '\t'))) {
      // Counts a run of backslashes: 2n of them before a quote give n backslashes and the quote
      // toggles quoting, while 2n+1 give n backslashes and a literal quote. For example, a\\\"b
      // has three before the quote and reads as a\"b.
      std::size_t backslashes = 0;
      while (pos < line.size() && line[pos] == '\\') {
        ++backslashes;
        ++pos;
      }
      if (pos < line.size() && line[pos] == '"') {
        word.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word.push_back('"');
        } else if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
          word.push_back('"');
          ++pos;
        } else {
          quoted = !quoted;
        }
        ++pos;
      } else {
        // Backslashes not followed by a quote are kept as they are.
        word.append(backslashes, '\\');
        if (pos < line.size() && (quoted || (line[pos] != ' ' && line[pos] != '\t'))) {
          word.push_back(line[pos]);
          ++pos;
        }
      }
    }
    // An empty quoted pair still pushes a word, so an empty argument reads back as "".
    words.push_back(word);
  }
  return words;
}

TEST(WindowsCommandLine, QuotesByTheStandardRules) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, R"("control.exe")"},
      {{"shell:Downloads"}, R"("control.exe" shell:Downloads)"},
      {{"shell:My Pictures"}, R"("control.exe" "shell:My Pictures")"},
      {{""}, R"("control.exe" "")"},
      {{"tab\there"}, "\"control.exe\" \"tab\there\""},
      {{R"(C:\Folder\)"}, R"("control.exe" C:\Folder\)"},
      {{R"(C:\My Folder\)"}, R"("control.exe" "C:\My Folder\\")"},
      {{R"(C:\My Folder\\)"}, R"("control.exe" "C:\My Folder\\\\")"},
      {{R"(say "hi")"}, R"("control.exe" "say \"hi\"")"},
      {{R"(a\"b)"}, R"("control.exe" a\\\"b)"},
      {{R"(/select,C:\A B\f.txt)"}, R"("control.exe" "/select,C:\A B\f.txt")"},
      {{"url.dll,FileProtocolHandler", "https://x.example/?a=1&b=2|3^%<>"},
       R"("control.exe" url.dll,FileProtocolHandler https://x.example/?a=1&b=2|3^%<>)"},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(windows_command_line("control.exe", arguments), expected);
  }
}

TEST(WindowsCommandLine, RoundTripsThroughTheWindowsParser) {
  // Hard cases for the quoting: empty and blank arguments, trailing and doubled backslashes next
  // to spaces, embedded quotes, a path starting with two backslashes, and multibyte UTF-8.
  const std::vector<std::string> arguments{"",
                                           " ",
                                           "plain",
                                           "two words",
                                           R"(trailing\)",
                                           R"(trailing space\ )",
                                           R"(spaced trailing\\ \)",
                                           R"("quoted")",
                                           R"(\"mixed\\")",
                                           "\t",
                                           R"(C:\Program Files\App\)",
                                           R"(\\server\share\dir)",
                                           "\xC3\xBC\xE6\x97\xA5 \xF0\x9F\x93\xA6"};
  const std::string line = windows_command_line("explorer.exe", arguments);
  std::vector<std::string> expected{"explorer.exe"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  // Parsing must give the program name followed by every argument unchanged.
  EXPECT_EQ(parse_windows_command_line(line), expected) << line;
}

}  // namespace
}  // namespace tuckbox
