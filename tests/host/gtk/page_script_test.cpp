// The script interface injected into the page, run in JavaScriptCore against stand-ins for
// WebKit's message channel and WebView2's message stream; the JSON handed to the page; the
// permission set.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "host/shared/page_requests.h"
#include "host/shared/page_script.h"
#include "host/shared/permissions.h"

namespace tuckbox {
namespace {

// WebKit's channel as the page sees it: replies with a value, or rejects with an Error.
constexpr const char* kFakeChannel = R"JS(
var window = globalThis;
var posted = [];
var out = {};
window.webkit = { messageHandlers: { tuckbox: { postMessage(message) {
  posted.push(message);
  if (message.command === 'fails') return Promise.reject(new Error('Could not start window drag: the primary button is not pressed'));
  return Promise.resolve({ answered: message.command });
} } } };
)JS";

class PageScript : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = jsc_context_new();
    run(kFakeChannel);
    run(shell_interface_script(ShellPlatform::Linux));
  }
  void TearDown() override { g_object_unref(context_); }

  // Evaluates and answers the JSON of the result; promise reactions have run by then.
  std::string run(const std::string& code) {
    JSCValue* value =
        jsc_context_evaluate(context_, code.c_str(), static_cast<gssize>(code.size()));
    if (JSCException* exception = jsc_context_get_exception(context_)) {
      ADD_FAILURE() << jsc_exception_get_message(exception) << " in: " << code;
      jsc_context_clear_exception(context_);
    }
    gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    std::string text = json ? json : "undefined";
    g_free(json);
    g_object_unref(value);
    return text;
  }

  JSCContext* context_ = nullptr;
};

TEST_F(PageScript, OffersTheLinuxInterface) {
  EXPECT_EQ(run("tuckboxShell.platform"), "\"linux\"");
  EXPECT_EQ(run("[typeof tuckboxShell.invoke, typeof tuckboxShell.listen, typeof "
                "tuckboxShell.window.startDragging, typeof tuckboxShell.__emit]"),
            R"(["function","function","function","function"])");
  // One stream of drops: the host events. No second door for the same drop.
  EXPECT_EQ(run("[Object.keys(tuckboxShell.window), 'onDragDropEvent' in tuckboxShell.window,"
                " '__dragDrop' in tuckboxShell]"),
            R"([["startDragging"],false,false])");
  // The page cannot replace the interface it was given.
  run("try { window.tuckboxShell = null; } catch (e) {}");
  EXPECT_EQ(run("typeof tuckboxShell"), "\"object\"");
}

TEST_F(PageScript, InvokeSendsNameAndArgsAndResolvesWithTheAnswer) {
  run("tuckboxShell.invoke('move_to_storage', { source: '/a', storageDir: '', groupName: 'Files' "
      "}).then(v => out.value = v)");
  EXPECT_EQ(run("out.value"), R"({"answered":"move_to_storage"})");
  EXPECT_EQ(
      run("posted[0]"),
      R"({"command":"move_to_storage","args":{"source":"/a","storageDir":"","groupName":"Files"}})");
  run("tuckboxShell.invoke('load_config')");
  EXPECT_EQ(run("posted[1].args"), "{}");
}

TEST_F(PageScript, InvokeRejectsWithThePlainMessageText) {
  run("tuckboxShell.invoke('fails').catch(e => { out.error = e; out.type = typeof e; })");
  EXPECT_EQ(run("out.error"), "\"Could not start window drag: the primary button is not pressed\"");
  EXPECT_EQ(run("out.type"), "\"string\"");
  // Arguments that cannot be sent reject as well instead of throwing.
  run("window.webkit.messageHandlers.tuckbox.postMessage = () => { throw new TypeError('not "
      "serialisable'); };"
      "tuckboxShell.invoke('x', { f() {} }).catch(e => out.thrown = e)");
  EXPECT_EQ(run("out.thrown"), "\"not serialisable\"");
}

TEST_F(PageScript, StartDraggingAsksTheShellAndPassesARefusalOn) {
  run("tuckboxShell.window.startDragging().then(v => out.started = v === undefined)");
  EXPECT_EQ(run("out.started"), "true");
  EXPECT_EQ(run("posted[0].command"), "\"plugin:window|start_dragging\"");
}

TEST_F(PageScript, HostEventsReachTheirListenersUntilUnlistened) {
  run("out.got = []; tuckboxShell.listen('tuckbox-files-dropped', e => out.got.push(e)).then(u => "
      "out.unlisten = u)");
  // Listening is the page's own business: nothing goes to the host.
  EXPECT_EQ(run("posted.length"), "0");
  EXPECT_EQ(run("typeof out.unlisten"), "\"function\"");
  run("tuckboxShell.listen('tuckbox-files-dragging', () => { throw new Error('a broken listener'); "
      "})");

  run(call_shell_function("__emit", "tuckbox-files-dropped", {{"paths", {"/a", "/a"}}}));
  run(call_shell_function("__emit", "tuckbox-files-dragging",
                          true));  // the throwing listener stays contained
  run(call_shell_function("__emit", "other-event", 1));
  EXPECT_EQ(run("out.got.map(e => [e.event, e.payload])"),
            R"([["tuckbox-files-dropped",{"paths":["/a","/a"]}]])");

  run("out.unlisten().then(() => out.unlistened = true)");
  EXPECT_EQ(run("out.unlistened"), "true");
  EXPECT_EQ(run("posted.length"), "0");
  run(call_shell_function("__emit", "tuckbox-files-dropped", {{"paths", nlohmann::json::array()}}));
  EXPECT_EQ(run("out.got.length"), "1");
  // A handler that is not a function is refused at once.
  run("tuckboxShell.listen('x', 5).catch(e => out.refused = e)");
  EXPECT_EQ(run("out.refused"), "\"The event handler must be a function\"");
}

// WebView2's stream as the page sees it: posted requests are kept; the test delivers the host's
// replies, in any order, through the message listener.
constexpr const char* kFakeWebView = R"JS(
var window = globalThis;
var posted = [];
var out = {};
var messageListeners = [];
window.chrome = { webview: {
  postMessage(message) { posted.push(message); },
  addEventListener(type, listener) { if (type === 'message') messageListeners.push(listener); },
} };
function hostReplies(text) { for (const listener of messageListeners) listener({ data: JSON.parse(text) }); }
)JS";

class WindowsPageScript : public PageScript {
 protected:
  void SetUp() override {
    context_ = jsc_context_new();
    run(kFakeWebView);
    run(shell_interface_script(ShellPlatform::Windows));
  }
  void reply(long long id, const CommandAnswer& answer) {
    run("hostReplies(" + nlohmann::json(reply_message(id, answer)).dump() + ")");
  }
};

TEST_F(WindowsPageScript, RepliesFindTheirRequestsByIdInAnyOrder) {
  EXPECT_EQ(run("tuckboxShell.platform"), "\"windows\"");
  run("tuckboxShell.invoke('load_config').then(v => out.first = v);"
      "tuckboxShell.invoke('fails', { a: 1 }).catch(e => { out.error = e; out.type = typeof e; })");
  EXPECT_EQ(
      run("posted"),
      R"([{"id":1,"command":"load_config","args":{}},{"id":2,"command":"fails","args":{"a":1}}])");
  reply(2, CommandAnswer{false, "Could not start window drag: the primary button is not pressed"});
  reply(7, CommandAnswer{true, "nobody asked"});  // unknown ids and foreign messages are ignored
  run("hostReplies('{\"other\":1}')");
  EXPECT_EQ(run("out.first"), "undefined");
  reply(1, CommandAnswer{true, {{"path", "C:\\Dock"}}});
  EXPECT_EQ(run("out.first"), R"({"path":"C:\\Dock"})");
  EXPECT_EQ(run("[out.error, out.type]"),
            R"(["Could not start window drag: the primary button is not pressed","string"])");
  reply(1, CommandAnswer{true, "again"});  // a request is answered once
  EXPECT_EQ(run("out.first"), R"({"path":"C:\\Dock"})");
}

TEST_F(PageScript, JsonForThePageCannotBreakOutAndReadsBackUnchanged) {
  const nlohmann::json value = {
      {"path", "/tmp/</script><b>\u2028\u2029 \xF0\x9F\x98\x80 \"q\" \\"}};
  const std::string text = json_for_page(value);
  EXPECT_EQ(text.find("</"), std::string::npos);
  for (unsigned char c : text) EXPECT_LT(c, 0x80) << text;  // U+2028/U+2029 included
  EXPECT_NE(text.find("\\u2028"), std::string::npos);
  EXPECT_EQ(run("JSON.stringify(" + text + ")"), run("JSON.stringify(" + value.dump() + ")"));
  EXPECT_EQ(json_for_page("bad \xFF byte"), "\"bad \\ufffd byte\"");
}

TEST(Permissions, GrantsTheDocumentsOperationsAndRefusesOtherBuiltins) {
  const struct {
    const char* name;
    BuiltinAccess access;
  } cases[] = {
      {"plugin:window|start_dragging", BuiltinAccess::Granted},
      {"plugin:window|set_always_on_top", BuiltinAccess::Granted},
      {"plugin:window|show", BuiltinAccess::Granted},
      {"plugin:window|hide", BuiltinAccess::Granted},
      {"plugin:window|unminimize", BuiltinAccess::Granted},
      {"plugin:window|is_visible", BuiltinAccess::Granted},
      {"plugin:window|scale_factor", BuiltinAccess::Granted},
      {"plugin:event|listen", BuiltinAccess::Granted},
      {"plugin:event|unlisten", BuiltinAccess::Granted},
      {"plugin:window|maximize", BuiltinAccess::Refused},
      {"plugin:window|minimize", BuiltinAccess::Refused},
      {"plugin:window|close", BuiltinAccess::Refused},
      {"plugin:window|set_size", BuiltinAccess::Refused},
      {"plugin:link|open_url", BuiltinAccess::Refused},  // the link plugin grants nothing
      {"plugin:process|exit", BuiltinAccess::Refused},
      {"plugin:window|Start_dragging", BuiltinAccess::Unknown},
      {"plugin:nothing|here", BuiltinAccess::Unknown},
      {"load_config", BuiltinAccess::Unknown},  // host commands are not built-ins
  };
  for (const auto& c : cases) EXPECT_EQ(builtin_access(c.name), c.access) << c.name;
  EXPECT_EQ(not_allowed_message("plugin:window|maximize"),
            "Command plugin:window|maximize not allowed by ACL");
  EXPECT_EQ(not_found_message("frobnicate"), "Command frobnicate not found");
}

}  // namespace
}  // namespace tuckbox
