// The routing every shell backend shares: host commands, permitted and refused built-ins,
// unknown names; and the request and reply messages of the Windows transport.
#include "host/shared/page_requests.h"
#include "tuckbox_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox {
namespace {

using nlohmann::json;

struct RecordingBackend {
  std::vector<std::string> calls;
  ShellBackend backend() {
    ShellBackend shell;
    shell.window_operation = [this](std::string_view operation, const json& args) {
      calls.push_back("window " + std::string(operation) + " " + args.dump());
      return CommandAnswer{true, "done"};
    };
    shell.emit_event = [this](const std::string& event, const json& payload) {
      calls.push_back("emit " + event + " " + payload.dump());
    };
    return shell;
  }
};

TEST(PageRequests, RoutesEachKindOfName) {
  const struct {
    const char* name;
    json args;
    bool ok;
    nlohmann::ordered_json value;
    std::vector<std::string> calls;
  } cases[] = {
      {"plugin:window|start_dragging",
       {{"label", "main"}},
       true,
       "done",
       {R"(window start_dragging {"label":"main"})"}},
      {"plugin:window|is_visible", nullptr, true, "done", {"window is_visible {}"}},
      {"plugin:window|maximize",
       json::object(),
       false,
       "Command plugin:window|maximize not allowed by ACL",
       {}},
      {"plugin:process|exit",
       json::object(),
       false,
       "Command plugin:process|exit not allowed by ACL",
       {}},
      {"plugin:event|listen", {{"event", "e"}, {"handler", 3}}, true, 3, {}},
      {"plugin:event|listen",
       {{"event", "e"}},
       false,
       "invalid args `handler` for command `listen`: expected a listener id",
       {}},
      {"plugin:event|emit",
       {{"event", "ping"}, {"payload", {1, 2}}},
       true,
       nullptr,
       {"emit ping [1,2]"}},
      {"plugin:app|version", json::object(), true, TUCKBOX_VERSION, {}},
      {"plugin:app|identifier", json::object(), true, "com.velmora.tuckbox", {}},
      {"frobnicate", json::object(), false, "Command frobnicate not found", {}},
      {"plugin:window|Start_dragging",
       json::object(),
       false,
       "Command plugin:window|Start_dragging not found",
       {}},
      // A host command reaches the command table, which checks its arguments before running.
      {"save_config",
       json::object(),
       false,
       "invalid args `configJson` for command `save_config`: command save_config missing required "
       "key configJson",
       {}},
  };
  for (const auto& c : cases) {
    RecordingBackend recording;
    const CommandAnswer answer =
        answer_page_request(c.name, c.args, CommandContext{}, recording.backend());
    EXPECT_EQ(answer.ok, c.ok) << c.name;
    EXPECT_EQ(answer.value, c.value) << c.name;
    EXPECT_EQ(recording.calls, c.calls) << c.name;
  }
}

TEST(PageRequests, WindowOperationsWithoutAWindowAreRefused) {
  const CommandAnswer answer =
      answer_page_request("plugin:window|hide", json::object(), CommandContext{}, {});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "window not found");
}

TEST(PageRequests, ReadsRequestMessagesAndRejectsMalformedOnes) {
  const auto full =
      read_page_message({{"id", 4}, {"command", "scan_storage"}, {"args", {{"storageDir", ""}}}});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->id, 4);
  EXPECT_EQ(full->command, "scan_storage");
  EXPECT_EQ(full->args, json({{"storageDir", ""}}));
  const auto bare = read_page_message({{"command", "load_config"}});
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->id);
  EXPECT_EQ(bare->args, json::object());
  for (const json& malformed :
       {json(nullptr), json("load_config"), json({{"args", json::object()}}),
        json({{"command", 5}}), json({{"id", "1"}, {"command", "load_config"}})}) {
    EXPECT_FALSE(read_page_message(malformed)) << malformed.dump();
  }
}

TEST(PageRequests, RepliesCarryTheIdAndTheValueOrTheMessage) {
  EXPECT_EQ(
      reply_message(2, CommandAnswer{true, nlohmann::ordered_json{{"b", 1}, {"a", "\xC3\xA9"}}}),
      "{\"tuckboxReply\":2,\"ok\":true,\"value\":{\"b\":1,\"a\":\"\xC3\xA9\"}}");
  EXPECT_EQ(reply_message(3, CommandAnswer{false, "Command x not found"}),
            R"({"tuckboxReply":3,"ok":false,"value":"Command x not found"})");
  EXPECT_EQ(reply_message(9, CommandAnswer{true, nullptr}),
            R"({"tuckboxReply":9,"ok":true,"value":null})");
}

}  // namespace
}  // namespace tuckbox
