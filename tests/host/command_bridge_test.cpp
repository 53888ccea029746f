/*
 * Tests for is_host_command and run_command: exact name matching, which missing key is named,
 * strict type checks, the shape of answers, and how dialogs, window callbacks and shortcut setting
 * pass through a CommandContext. Each test goes through run, which uses an empty context unless
 * one is given, and checks refusals with expect_failure. Tests built on CommandBridgeAtHome read
 * or write config and home folders, so they skip unless testing::home_is_isolated reports an
 * isolated home.
 */
#include "host/bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// KnowsEveryCommandByItsExactName requires is_host_command to accept each of these names.
const std::vector<std::string> kCommandNames{"load_config",
                                             "save_config",
                                             "open_config_folder",
                                             "get_default_storage_dir",
                                             "get_desktop_dir",
                                             "move_to_storage",
                                             "copy_to_folder",
                                             "move_out_of_storage",
                                             "scan_storage",
                                             "launch_target",
                                             "reveal_target",
                                             "open_storage_folder",
                                             "pick_file",
                                             "pick_folder",
                                             "pick_storage_dir",
                                             "pick_folder_for_export",
                                             "hide_window",
                                             "set_always_on_top",
                                             "start_window_drag",
                                             "get_target_icon",
                                             "list_config_snapshots",
                                             "read_config_snapshot",
                                             "set_global_shortcut",
                                             "get_start_at_login",
                                             "set_start_at_login",
                                             "list_desktop",
                                             "watch_desktop",
                                             "check_storage_dir",
                                             "start_drag_out",
                                             "check_targets"};

// An empty context has no dialog or window callbacks; tests that need them pass their own.
CommandAnswer run(std::string_view name, const json& args, const CommandContext& context = {}) {
  return run_command(name, args, context);
}

void expect_failure(const CommandAnswer& answer, const std::string& message) {
  EXPECT_FALSE(answer.ok);
  // The whole answer value must equal the message as a JSON string, so a message with extra or
  // missing text fails.
  EXPECT_EQ(answer.value, nlohmann::ordered_json(message));
}

TEST(CommandBridge, KnowsEveryCommandByItsExactName) {
  for (const std::string& name : kCommandNames) EXPECT_TRUE(is_host_command(name)) << name;
  // Near misses in case, spacing, naming style or a trailing newline must all be refused, each
  // answered as "Command <name> not found"; for the empty name that gives "Command  not found"
  // with two spaces.
  for (const char* name : {"", "Load_config", "load_config ", " load_config", "loadConfig",
                           "plugin:window|start_dragging", "save_config\n"}) {
    EXPECT_FALSE(is_host_command(name)) << name;
    expect_failure(run(name, json::object()), "Command " + std::string(name) + " not found");
  }
}

struct MissingKeyCase {
  std::string command;
  json args;
  std::string reported_key;  // the first key, in the command's own order, that is missing
};

TEST(CommandBridge, NamesTheFirstMissingKeyInTableOrder) {
  // The reported key follows the command's own order, not the order of the given arguments:
  // move_to_storage with only groupName and storageDir still names source. Keys match exactly, so
  // destination_dir does not count as destinationDir.
  const MissingKeyCase cases[] = {
      {"save_config", json::object(), "configJson"},
      {"move_to_storage", json::object(), "source"},
      {"move_to_storage", {{"source", "/x"}}, "storageDir"},
      {"move_to_storage", {{"source", "/x"}, {"storageDir", ""}}, "groupName"},
      {"move_to_storage", {{"groupName", "g"}, {"storageDir", ""}}, "source"},
      {"copy_to_folder", json::object(), "source"},
      {"copy_to_folder", {{"source", "/x"}, {"destination_dir", "/y"}}, "destinationDir"},
      {"move_out_of_storage", {{"destinationDir", "/y"}}, "source"},
      {"move_out_of_storage", {{"source", "/x"}}, "destinationDir"},
      {"scan_storage", json::object(), "storageDir"},
      {"check_storage_dir", json::object(), "storageDir"},
      {"read_config_snapshot", {{"Name", "x"}}, "name"},
      {"launch_target", json::object(), "target"},
      {"reveal_target", {{"Target", "/x"}}, "target"},
      {"open_storage_folder", json::object(), "storageDir"},
      {"set_always_on_top", json::object(), "enabled"},
      {"watch_desktop", json::object(), "enabled"},
      {"check_targets", {{"path", json::array()}}, "paths"},
      // Arguments that are not an object have no keys at all.
      {"launch_target", json::array({"/x"}), "target"},
  };
  for (const MissingKeyCase& c : cases) {
    // For save_config with no arguments this expects "invalid args `configJson` for command
    // `save_config`: command save_config missing required key configJson".
    expect_failure(run(c.command, c.args), "invalid args `" + c.reported_key + "` for command `" +
                                               c.command + "`: command " + c.command +
                                               " missing required key " + c.reported_key);
  }
}

// No argument is coerced: every non-string JSON type is refused for a string key with its type
// named, and the text "true" or the number 1 is refused for a boolean.
TEST(CommandBridge, ConvertsNothingBetweenTypes) {
  const std::vector<std::pair<json, std::string>> not_strings{{5, "number"},
                                                              {1.5, "number"},
                                                              {true, "boolean"},
                                                              {nullptr, "null"},
                                                              {json::array({"x"}), "array"},
                                                              {json::object(), "object"}};
  for (const auto& [value, type] : not_strings) {
    expect_failure(run("save_config", {{"configJson", value}}),
                   "invalid args `configJson` for command `save_config`: invalid type: " + type +
                       ", expected a string");
  }
  expect_failure(run("set_always_on_top", {{"enabled", "true"}}),
                 "invalid args `enabled` for command `set_always_on_top`: invalid type: string, "
                 "expected a boolean");
  expect_failure(run("set_always_on_top", {{"enabled", 1}}),
                 "invalid args `enabled` for command `set_always_on_top`: invalid type: number, "
                 "expected a boolean");
  // A list of paths: an array, and every element a string (the first stray one is named).
  expect_failure(run("check_targets", {{"paths", "/x"}}),
                 "invalid args `paths` for command `check_targets`: invalid type: string, "
                 "expected a sequence of strings");
  // The check stops at the first element that is not a string, so the null at index 2 is named and
  // the 5 at index 3 is not.
  expect_failure(run("check_targets", {{"paths", json::array({"/x", "/y", nullptr, 5})}}),
                 "invalid args `paths` for command `check_targets`: invalid type: null at index "
                 "2, expected a string");
}

TEST(CommandBridge, AnswersTargetChecksAsBooleansInOrder) {
  // The current folder surely exists; the empty path answers false, and a repeated path is
  // answered again in its own place, so the answers keep the list's order and length.
  const fs::path here = fs::absolute(fs::current_path());
  const auto answer =
      run("check_targets", {{"paths", json::array({here.string(), (here / "no such entry").string(),
                                                   "", here.string()})}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, nlohmann::ordered_json::parse("[true, false, false, true]"));
  // An empty list is accepted and answers an empty array rather than a refusal.
  EXPECT_EQ(run("check_targets", {{"paths", json::array()}}).value,
            nlohmann::ordered_json::array());
}

// Commands that read or write the user's config and folders.
class CommandBridgeAtHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping, rather than failing, keeps these tests away from a real user's files when
    // isolation is unavailable.
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's files";
  }
};

// A refused request must not reach its callback, and a misnamed key must not overwrite the config:
// after the refused save, load_config still gives "kept".
TEST_F(CommandBridgeAtHome, ARejectedRequestRunsNothing) {
  int calls = 0;
  CommandContext context;
  context.window.set_always_on_top = [&](bool) {
    ++calls;
    return success();
  };
  EXPECT_FALSE(run("set_always_on_top", {{"enabled", "true"}}, context).ok);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(run("save_config", {{"configJson", "kept"}}).ok);
  EXPECT_FALSE(run("save_config", {{"config_json", "lost"}}).ok);
  EXPECT_EQ(run("load_config", json::object()).value, "kept");
}

// Unused keys are ignored whatever their type, even null; load_config takes no keys, so its
// configJson of 5 is never checked. A successful save answers null.
TEST_F(CommandBridgeAtHome, IgnoresKeysACommandDoesNotUse) {
  const CommandAnswer saved =
      run("save_config", {{"configJson", "{}"}, {"extra", 1}, {"target", nullptr}});
  EXPECT_TRUE(saved.ok);
  EXPECT_TRUE(saved.value.is_null());
  const CommandAnswer loaded = run("load_config", {{"configJson", 5}});
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, "{}");
}

TEST(CommandBridge, PassesCommandMessagesOnUnchanged) {
  // A whitespace-only target is refused as "Empty target", and a missing one with the path
  // appended, exactly as the command words it.
  expect_failure(run("launch_target", {{"target", " \t "}}), "Empty target");
  expect_failure(run("reveal_target", {{"target", "/no/such/thing"}}),
                 "Target does not exist or is not a recognized URL: /no/such/thing");
}

TEST_F(CommandBridgeAtHome, AnswersPathsAsStrings) {
  // The default storage folder is a fixed folder name inside the isolated documents folder,
  // answered as a plain string.
  const CommandAnswer storage = run("get_default_storage_dir", json::object());
  ASSERT_TRUE(storage.ok);
  EXPECT_EQ(storage.value, (testing::documents_folder() / "Tuckbox_Storage").string());
  const CommandAnswer desktop = run("get_desktop_dir", json::object());
  ASSERT_TRUE(desktop.ok);
  EXPECT_EQ(desktop.value, testing::desktop_folder().string());
}

TEST_F(CommandBridgeAtHome, ListsStorageEntriesWithKeysInRecordOrder) {
  // The group is the name of the folder directly under the storage root, here Files.
  const fs::path root = testing::fresh_folder("scan") / "root";
  testing::write_file(root / "Files" / "a.txt", "a");
  // An empty storageDir is accepted by the bridge; a blank one means the default folder.
  const CommandAnswer blank = run("scan_storage", {{"storageDir", ""}});
  EXPECT_TRUE(blank.ok);
  EXPECT_TRUE(blank.value.is_array());

  const CommandAnswer listed = run("scan_storage", {{"storageDir", root.string()}});
  ASSERT_TRUE(listed.ok) << listed.value.dump();
  // The expected path is passed through json so that it is escaped exactly as dump escapes it.
  const std::string path = json((root / "Files" / "a.txt").string()).dump();
  // Comparing dumped text also checks key order: group, name, path, kind.
  EXPECT_EQ(listed.value.dump(),
            R"([{"group":"Files","name":"a.txt","path":)" + path + R"(,"kind":"file"}])");
}

// The desktop is emptied first so the listing holds exactly the one file written.
TEST_F(CommandBridgeAtHome, ListsTheDesktopWithSizesAndTimesAsNumbers) {
  const fs::path desk = testing::desktop_folder();
  fs::remove_all(desk);
  testing::write_file(desk / "a.txt", "abc");
  const CommandAnswer listed = run("list_desktop", json{{"storageDir", ""}});
  ASSERT_TRUE(listed.ok) << listed.value.dump();
  ASSERT_EQ(listed.value.size(), 1u);
  const auto& entry = listed.value[0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : entry.items()) keys.push_back(key);
  // Key order is part of the answer; size is the byte count, 3 for "abc", and times are integers.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "path", "kind", "size", "modified",
                                            "contentModified", "storage"}));
  EXPECT_EQ(entry["path"], (desk / "a.txt").string());
  EXPECT_EQ(entry["size"], 3);
  EXPECT_TRUE(entry["modified"].is_number_integer());
}

struct DialogCase {
  std::string command;
  DialogKind kind;
  std::string title;
};

// Each dialog command must call show exactly once with its own kind and title, and answer the
// chosen path unchanged, non-ASCII UTF-8 bytes included.
TEST(CommandBridge, EachDialogCommandAsksForItsOwnDialog) {
  const DialogCase cases[] = {
      {"pick_file", DialogKind::OpenFile, "Add file to Tuckbox"},
      {"pick_folder", DialogKind::PickFolder, "Add folder to Tuckbox"},
      {"pick_storage_dir", DialogKind::PickFolder, "Choose Tuckbox storage folder"},
      {"pick_folder_for_export", DialogKind::PickFolder, "Choose where to place the Tuckbox item"},
  };
  for (const DialogCase& c : cases) {
    std::vector<DialogRequest> asked;
    CommandContext context;
    context.dialogs.show = [&](const DialogRequest& request) -> std::optional<std::string> {
      asked.push_back(request);
      return "/home/u/Pictures/\xC3\xBCn\xC3\xAF code.png";
    };
    const CommandAnswer chosen = run(c.command, json::object(), context);
    EXPECT_TRUE(chosen.ok) << c.command;
    EXPECT_EQ(chosen.value, "/home/u/Pictures/\xC3\xBCn\xC3\xAF code.png") << c.command;
    ASSERT_EQ(asked.size(), 1u) << c.command;
    EXPECT_EQ(asked[0].kind, c.kind) << c.command;
    EXPECT_EQ(asked[0].title, c.title) << c.command;

    // A cancel, or no dialogs at all, answers null: never a rejection.
    context.dialogs.show = [](const DialogRequest&) { return std::optional<std::string>(); };
    // Both a show that returns nothing and a context with no show at all must answer null with ok
    // true.
    for (const CommandContext& cancelling : {context, CommandContext{}}) {
      const CommandAnswer cancelled = run(c.command, json::object(), cancelling);
      EXPECT_TRUE(cancelled.ok) << c.command;
      EXPECT_TRUE(cancelled.value.is_null()) << c.command;
    }
  }
}

// Window callbacks run in call order; a start_drag failure is wrapped as "Could not start window
// drag: " plus its own message.
TEST(CommandBridge, HandsTheWindowToTheWindowCommands) {
  std::vector<std::string> log;
  CommandContext context;
  context.window.hide_main_window = [&] { log.push_back("hide"); };
  context.window.set_always_on_top = [&](bool enabled) {
    log.push_back(enabled ? "on top" : "not on top");
    return success();
  };
  context.window.start_drag = [&]() -> Status { return fail("refused"); };

  const CommandAnswer hidden = run("hide_window", json::object(), context);
  EXPECT_TRUE(hidden.ok);
  EXPECT_TRUE(hidden.value.is_null());
  const CommandAnswer on_top = run("set_always_on_top", {{"enabled", false}}, context);
  EXPECT_TRUE(on_top.ok);
  EXPECT_TRUE(on_top.value.is_null());
  expect_failure(run("start_window_drag", json::object(), context),
                 "Could not start window drag: refused");
  EXPECT_EQ(log, (std::vector<std::string>{"hide", "not on top"}));

  // Without a window hiding still succeeds.
  EXPECT_TRUE(run("hide_window", json::object()).ok);
}

// An empty shortcut reaches the window as no shortcut, logged as "". "alt+ctrl+t" arrives
// normalised as Ctrl+Alt+T with key T, which this callback refuses with shortcut_taken_message.
TEST(CommandBridge, HandsTheParsedShortcutToTheWindowAndItsRefusalAsItIs) {
  std::vector<std::string> asked;  // "" for a removal
  CommandContext context;
  context.window.set_global_shortcut =
      [&](const std::optional<GlobalShortcut>& shortcut) -> Status {
    asked.push_back(shortcut ? global_shortcut_text(*shortcut) : "");
    if (shortcut && shortcut->key == "T") return fail(shortcut_taken_message(*shortcut));
    return success();
  };
  EXPECT_TRUE(run("set_global_shortcut", {{"shortcut", ""}}, context).value.is_null());
  expect_failure(run("set_global_shortcut", {{"shortcut", "alt+ctrl+t"}}, context),
                 "Ctrl+Alt+T is taken by another program");
  // A text the parser refuses never reaches the window.
  expect_failure(run("set_global_shortcut", {{"shortcut", "Shift+Y"}}, context),
                 "\"Shift+Y\" needs Ctrl, Alt or Super");
  // "Shift+Y" is refused by the parser before the callback, so only two requests were logged.
  EXPECT_EQ(asked, (std::vector<std::string>{"", "Ctrl+Alt+T"}));
  // tuckbox-invoke has no window to grab keys for.
  expect_failure(run("set_global_shortcut", {{"shortcut", "Ctrl+Alt+T"}}),
                 "global shortcuts need the program's window");
}

}  // namespace
}  // namespace tuckbox
