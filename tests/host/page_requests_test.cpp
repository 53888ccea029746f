// The routing every shell backend shares: host commands, permitted and refused built-ins,
// unknown names; and the request and reply messages of the Windows transport.
#include "host/shared/page_requests.h"
#include "tuckbox_version.h"

#include "host/shared/app_description.h"
#include "host/shared/permissions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox {
namespace {

using nlohmann::json;

// A window that records what it was asked and answers fixed states.
struct RecordingBackend {
  // Each hook call appends one label here, in call order, so a case can check both which hooks ran
  // and that none ran beyond them.
  std::vector<std::string> calls;
  ShellBackend backend() {
    ShellBackend shell;
    WindowHooks& w = shell.window;
    // Builds a hook that only records a fixed label. Every hook captures this, so the
    // RecordingBackend must outlive the ShellBackend it returns.
    auto record = [this](const char* what) { return [this, what] { calls.emplace_back(what); }; };
    w.exists = [] { return true; };
    // Always fails, yet still records the call: the start_dragging case expects the refusal text
    // and the recorded call together.
    w.start_dragging = [this]() -> Status {
      calls.emplace_back("start_dragging");
      return fail("the primary button is not pressed");
    };
    w.set_always_on_top = [this](bool on) {
      calls.push_back(on ? "on top" : "not on top");
      return success();
    };
    w.show = record("show");
    w.hide = record("hide");
    w.unminimize = record("unminimize");
    w.toggle_maximize = record("toggle_maximize");
    w.title = [] { return std::string("Tuckbox"); };
    // A non-integer scale, so the scale_factor case shows the value comes back as given.
    w.scale_factor = [] { return 1.5; };
    w.inner_size = [] { return WindowSize{300, 200}; };
    w.outer_size = [] { return WindowSize{310, 210}; };
    // A negative x, so the inner_position case sees a signed position come back unchanged as
    // {"x":-5,"y":7}.
    w.position = [] { return WindowPoint{-5, 7}; };
    w.is_visible = [] { return true; };
    w.is_minimized = [] { return false; };
    w.is_maximized = [] { return false; };
    w.is_focused = [] { return true; };
    w.is_decorated = [] { return false; };
    w.is_resizable = [] { return true; };
    w.is_always_on_top = [] { return true; };
    // Records the event name with its payload's compact dump, so the emit case expects exactly
    // "emit ping [1,2]".
    shell.emit_event = [this](const std::string& event, const json& payload) {
      calls.push_back("emit " + event + " " + payload.dump());
    };
    return shell;
  }
};

// One table covers every routing outcome. A bad argument type fails with no hook called, so
// arguments are checked first. A known but ungranted name gets the ACL refusal. An unknown name,
// or one differing only in letter case, gets "not found".
TEST(PageRequests, RoutesEachKindOfName) {
  const struct {
    const char* name;
    json args;
    bool ok;
    // Holds the reply value when ok is true and the failure text when it is false.
    nlohmann::ordered_json value;
    std::vector<std::string> calls;
  } cases[] = {
      {"plugin:window|start_dragging",
       {{"label", "main"}},
       false,
       "the primary button is not pressed",
       {"start_dragging"}},
      {"plugin:window|set_always_on_top", {{"value", true}}, true, nullptr, {"on top"}},
      {"plugin:window|set_always_on_top",
       {{"value", "yes"}},
       false,
       "invalid args `value` for command `set_always_on_top`: expected a boolean",
       {}},
      {"plugin:window|hide", json::object(), true, nullptr, {"hide"}},
      {"plugin:window|internal_toggle_maximize", nullptr, true, nullptr, {"toggle_maximize"}},
      {"plugin:window|is_visible", nullptr, true, true, {}},
      {"plugin:window|title", nullptr, true, "Tuckbox", {}},
      {"plugin:window|scale_factor", nullptr, true, 1.5, {}},
      {"plugin:window|outer_size", nullptr, true, {{"width", 310}, {"height", 210}}, {}},
      {"plugin:window|inner_position", nullptr, true, {{"x", -5}, {"y", 7}}, {}},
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
    // A fresh recorder per case, so one case's calls never show up in the next.
    RecordingBackend recording;
    const CommandAnswer answer =
        answer_page_request(c.name, c.args, CommandContext{}, recording.backend());
    EXPECT_EQ(answer.ok, c.ok) << c.name;
    EXPECT_EQ(answer.value, c.value) << c.name;
    EXPECT_EQ(recording.calls, c.calls) << c.name;
  }
}

// The permission set and the window's table are two lists: every granted window operation must
// have its row, or the page would hear "not found" for something it is allowed.
TEST(PageRequests, EveryGrantedWindowOperationIsAnswered) {
  // Counts the granted window operations checked. The fixed total below changes whenever a grant
  // is added to or removed from the permission set.
  int granted = 0;
  for (const auto& operation : builtin_operations()) {
    if (!operation.granted || !operation.name.starts_with("plugin:window|")) continue;
    ++granted;
    RecordingBackend recording;
    // Every operation gets {"value": false}, so those that need a boolean get a valid one and the
    // rest are given an argument they do not read.
    const CommandAnswer answer = answer_page_request(operation.name, {{"value", false}},
                                                     CommandContext{}, recording.backend());
    // A refusal for another reason passes, such as start_dragging failing because no button is
    // held. Only the "not found" text marks a missing table row.
    if (!answer.ok) {
      EXPECT_NE(failure_text(answer), not_found_message(operation.name));
    }
  }
  EXPECT_EQ(granted, 19);
}

// An empty ShellBackend has no window hooks, so even a granted operation is refused with "window
// not found".
TEST(PageRequests, WindowOperationsWithoutAWindowAreRefused) {
  const CommandAnswer answer =
      answer_page_request("plugin:window|hide", json::object(), CommandContext{}, {});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "window not found");
}

// A request needs a string command and may have an integer id and an args value. A missing id
// stays empty, and missing args become an empty object.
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
  // In order: not an object, a bare string, no command, a numeric command, and an id given as a
  // string.
  for (const json& malformed :
       {json(nullptr), json("load_config"), json({{"args", json::object()}}),
        json({{"command", 5}}), json({{"id", "1"}, {"command", "load_config"}})}) {
    EXPECT_FALSE(read_page_message(malformed)) << malformed.dump();
  }
}

TEST(PageRequests, RepliesCarryTheIdAndTheValueOrTheMessage) {
  // The reply keeps the value's own key order, b before a, and writes the non-ASCII bytes as they
  // are instead of escaping them.
  EXPECT_EQ(
      reply_message(2, CommandAnswer{true, nlohmann::ordered_json{{"b", 1}, {"a", "\xC3\xA9"}}}),
      "{\"tuckboxReply\":2,\"ok\":true,\"value\":{\"b\":1,\"a\":\"\xC3\xA9\"}}");
  EXPECT_EQ(reply_message(3, CommandAnswer{false, "Command x not found"}),
            R"({"tuckboxReply":3,"ok":false,"value":"Command x not found"})");
  // A null value is still written out as null rather than left out.
  EXPECT_EQ(reply_message(9, CommandAnswer{true, nullptr}),
            R"({"tuckboxReply":9,"ok":true,"value":null})");
}

}  // namespace
}  // namespace tuckbox
