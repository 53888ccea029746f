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

const std::vector<std::string> kCommandNames{
    "load_config",         "save_config",       "open_config_folder", "get_default_storage_dir",
    "get_desktop_dir",     "move_to_storage",   "copy_to_folder",     "move_out_of_storage",
    "scan_storage",        "launch_target",     "reveal_target",      "open_storage_folder",
    "pick_file",           "pick_folder",       "pick_storage_dir",   "pick_folder_for_export",
    "hide_window",         "set_always_on_top", "start_window_drag"};

CommandAnswer run(std::string_view name, const json& args, const CommandContext& context = {}) {
  return run_command(name, args, context);
}

void expect_failure(const CommandAnswer& answer, const std::string& message) {
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, nlohmann::ordered_json(message));
}

TEST(CommandBridge, KnowsExactlyTheNineteenCommands) {
  for (const std::string& name : kCommandNames) EXPECT_TRUE(is_host_command(name)) << name;
  for (const char* name : {"", "Load_config", "load_config ", " load_config", "loadConfig",
                           "plugin:window|start_dragging", "save_config\n"}) {
    EXPECT_FALSE(is_host_command(name)) << name;
    expect_failure(run(name, json::object()), "Command " + std::string(name) + " not found");
  }
}

TEST(CommandBridge, NamesTheFirstMissingKeyInTableOrder) {
  const std::vector<std::pair<std::string, json>> cases{
      {"save_config", json::object()},
      {"move_to_storage", json::object()},
      {"copy_to_folder", json::object()},
      {"move_out_of_storage", json::object()},
      {"scan_storage", json::object()},
      {"launch_target", json::object()},
      {"reveal_target", json::object()},
      {"open_storage_folder", json::object()},
      {"set_always_on_top", json::object()},
  };
  const std::vector<std::string> first_keys{"configJson", "source", "source",  "source", "storageDir",
                                            "target",     "target", "storageDir", "enabled"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, args] = cases[i];
    const std::string& key = first_keys[i];
    expect_failure(run(name, args), "invalid args `" + key + "` for command `" + name +
                                        "`: command " + name + " missing required key " + key);
  }
  // Later keys are reported once the earlier ones are present.
  expect_failure(run("move_to_storage", {{"source", "/x"}, {"storageDir", ""}}),
                 "invalid args `groupName` for command `move_to_storage`: command "
                 "move_to_storage missing required key groupName");
  expect_failure(run("copy_to_folder", {{"source", "/x"}, {"destination_dir", "/y"}}),
                 "invalid args `destinationDir` for command `copy_to_folder`: command "
                 "copy_to_folder missing required key destinationDir");
}

TEST(CommandBridge, ConvertsNothingBetweenTypes) {
  const std::vector<std::pair<json, std::string>> not_strings{
      {5, "number"}, {1.5, "number"}, {true, "boolean"}, {nullptr, "null"},
      {json::array({"x"}), "array"}, {json::object(), "object"}};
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
}

// Commands that read or write the user's config and folders.
class CommandBridgeAtHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::home_is_isolated()) GTEST_SKIP() << "would touch the real user's files";
  }
};

TEST_F(CommandBridgeAtHome, ARejectedRequestRunsNothing) {
  int calls = 0;
  CommandContext context;
  context.window.set_always_on_top = [&](bool) -> std::optional<std::string> {
    ++calls;
    return std::nullopt;
  };
  EXPECT_FALSE(run("set_always_on_top", {{"enabled", "true"}}, context).ok);
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(run("save_config", {{"configJson", "kept"}}).ok);
  EXPECT_FALSE(run("save_config", {{"config_json", "lost"}}).ok);
  EXPECT_EQ(run("load_config", json::object()).value, "kept");
}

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
  expect_failure(run("launch_target", {{"target", " \t "}}), "Empty target");
  expect_failure(run("reveal_target", {{"target", "/no/such/thing"}}),
                 "Target does not exist or is not a recognized URL: /no/such/thing");
}

TEST_F(CommandBridgeAtHome, AnswersPathsAsStrings) {
  const CommandAnswer storage = run("get_default_storage_dir", json::object());
  ASSERT_TRUE(storage.ok);
  EXPECT_EQ(storage.value, (testing::documents_folder() / "Tuckbox_Storage").string());
  const CommandAnswer desktop = run("get_desktop_dir", json::object());
  ASSERT_TRUE(desktop.ok);
  EXPECT_EQ(desktop.value, testing::desktop_folder().string());
}

TEST_F(CommandBridgeAtHome, ListsStorageEntriesWithKeysInRecordOrder) {
  const fs::path root = testing::fresh_folder("scan") / "root";
  testing::write_file(root / "Files" / "a.txt", "a");
  // An empty storageDir is accepted by the bridge; a blank one means the default folder.
  const CommandAnswer blank = run("scan_storage", {{"storageDir", ""}});
  EXPECT_TRUE(blank.ok);
  EXPECT_TRUE(blank.value.is_array());

  const CommandAnswer listed = run("scan_storage", {{"storageDir", root.string()}});
  ASSERT_TRUE(listed.ok) << listed.value.dump();
  const std::string path = json((root / "Files" / "a.txt").string()).dump();
  EXPECT_EQ(listed.value.dump(),
            R"([{"group":"Files","name":"a.txt","path":)" + path + R"(,"kind":"file"}])");
}

TEST(CommandBridge, HandsTheContextToDialogAndWindowCommands) {
  std::vector<std::string> log;
  CommandContext context;
  context.dialogs.show = [&](const DialogRequest& request) -> std::optional<std::string> {
    log.push_back("dialog");
    if (request.kind == DialogKind::OpenFile) return std::string("/chosen/file.txt");
    return std::nullopt;  // cancelled
  };
  context.app.hide_main_window = [&] { log.push_back("hide"); };
  context.window.set_always_on_top = [&](bool enabled) -> std::optional<std::string> {
    log.push_back(enabled ? "on top" : "not on top");
    return std::nullopt;
  };
  context.window.start_drag = [&]() -> std::optional<std::string> { return "refused"; };

  EXPECT_EQ(run("pick_file", json::object(), context).value, "/chosen/file.txt");
  const CommandAnswer cancelled = run("pick_folder", json::object(), context);
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  const CommandAnswer hidden = run("hide_window", json::object(), context);
  EXPECT_TRUE(hidden.ok);
  EXPECT_TRUE(hidden.value.is_null());
  EXPECT_TRUE(run("set_always_on_top", {{"enabled", false}}, context).ok);
  const CommandAnswer drag = run("start_window_drag", json::object(), context);
  EXPECT_FALSE(drag.ok);
  EXPECT_TRUE(drag.value.get<std::string>().ends_with(": refused")) << drag.value.dump();
  EXPECT_EQ(log, (std::vector<std::string>{"dialog", "dialog", "hide", "not on top"}));

  // Without facilities the dialogs answer null and hiding still succeeds.
  EXPECT_TRUE(run("pick_storage_dir", json::object()).value.is_null());
  EXPECT_TRUE(run("hide_window", json::object()).ok);
}

}  // namespace
}  // namespace tuckbox
