// tuckbox-test.exe: the Windows program with a stand-in document host, for tests under Wine
// (which has no WebView2 runtime). Never shipped.
//
// TUCKBOX_TEST_REQUESTS names a UTF-8 file of page messages, one JSON object per line:
//   {"message": {"id": 1, "command": "plugin:app|version"}, "source": "https://..."}
// ("source" defaults to the document's address). All lines are delivered in one burst from one
// document event, as a page awaiting several answers would send them. Each reply the program
// posts back is appended as a line to TUCKBOX_TEST_REPLIES, and shown in the window; a reply
// posted while a document event is still being delivered is recorded as
// {"answeredInsideEvent": true}. Once every message with an id has its reply the program exits,
// unless TUCKBOX_TEST_STAY=1 (for looking at the window).
//
// A line {"newDocument": true} stands for a new document replacing the page (a reload): the
// requests above it belong to the old page, which is owed no replies.
//
// A line {"scriptDialog": {"kind": "alert"|"confirm"|"prompt", "message": "...", "defaultText":
// "..."}} stands for the page calling alert, confirm or prompt; the answer the program gives is
// recorded among the replies as {"scriptDialogAnswer": {"accepted": true, "text": "..."}}.
//
// TUCKBOX_TEST_CALLS names a file where the stand-in records, one per line, what the program
// asks of the document host besides messages: "resize L,T,R,B", "moved", "focused" and
// "script TEXT" for each script it runs in the page.
//
// Tests run many of these programs at once in one Wine session, so each gets a single-instance
// channel of its own unless TUCKBOX_TEST_INSTANCE names one ("released": the real program's).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/shared/start_arguments.h"
#include "host/win32/app_win32.h"
#include "host/win32/command_line_win32.h"
#include "host/win32/single_instance_win32.h"
#include "services/platform/wide_text_win32.h"

namespace {

using namespace tuckbox;
using namespace tuckbox::win32;

std::wstring environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

struct StandIn {
  HWND text = nullptr;
  DocumentEvents events;
  std::vector<nlohmann::json> lines;
  std::wstring replies_path;
  std::wstring calls_path;
  size_t expected = 0;
  size_t received = 0;
  bool delivering = false;
  bool stay = false;

  void show(const std::string& line) {
    if (!text) return;
    const std::wstring wide = platform::wide_from_utf8(line + "\r\n");
    const int end = GetWindowTextLengthW(text);
    SendMessageW(text, EM_SETSEL, end, end);
    SendMessageW(text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  }

  void record(const std::string& line) {
    std::ofstream out(std::filesystem::path(replies_path), std::ios::app | std::ios::binary);
    out << line << '\n';
  }

  void record_call(const std::string& call) const {
    if (calls_path.empty()) return;
    std::ofstream out(std::filesystem::path(calls_path), std::ios::app | std::ios::binary);
    out << call << '\n';
  }

  void open_script_dialog(const nlohmann::json& line) {
    ScriptDialogRequest request;
    const std::string kind = line.value("kind", "alert");
    request.kind = kind == "prompt"    ? ScriptDialogKind::Prompt
                   : kind == "confirm" ? ScriptDialogKind::Confirm
                                       : ScriptDialogKind::Alert;
    request.message = line.value("message", "");
    request.default_text = line.value("defaultText", "");
    show("page → " + kind + ": " + request.message);
    delivering = true;
    events.script_dialog(request, [this](const ScriptDialogAnswer& answer) {
      return reply(nlohmann::json{
          {"scriptDialogAnswer", {{"accepted", answer.accepted}, {"text", answer.text}}}}
                       .dump());
    });
    delivering = false;
  }

  void deliver_all() {
    for (const auto& line : lines) {
      if (line.contains("scriptDialog")) {
        open_script_dialog(line["scriptDialog"]);
        continue;
      }
      if (line.contains("newDocument")) {
        show("a new document replaces the page");
        events.document_replaced();
        continue;
      }
      const std::wstring source = line.contains("source")
                                      ? platform::wide_from_utf8(line["source"].get<std::string>())
                                      : kDocumentUri;
      const std::string message = line.value("message", nlohmann::json()).dump();
      show("page → " + message);
      delivering = true;
      events.page_message(message, source);
      delivering = false;
    }
  }

  Status reply(const std::string& json) {
    if (delivering) record(R"({"answeredInsideEvent":true})");
    record(json);
    show("host → " + json);
    if (++received == expected && !stay) exit_app();
    return success();
  }
};

Result<DocumentHost> make_stand_in(const std::shared_ptr<StandIn>& stand_in,
                                   const DocumentHostRequest& request) {
  stand_in->events = request.events;
  stand_in->text = CreateWindowExW(
      0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
      request.window, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!stand_in->text) return fail("Could not create the stand-in document");
  stand_in->show("Stand-in document host (tuckbox-test.exe)");

  const std::wstring requests_path = environment(L"TUCKBOX_TEST_REQUESTS");
  stand_in->replies_path = environment(L"TUCKBOX_TEST_REPLIES");
  stand_in->calls_path = environment(L"TUCKBOX_TEST_CALLS");
  stand_in->stay = environment(L"TUCKBOX_TEST_STAY") == L"1";
  std::ifstream in(std::filesystem::path(requests_path), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_discarded()) return fail("Unreadable test request line: " + line);
    const auto& message = parsed.value("message", nlohmann::json());
    if (parsed.contains("newDocument")) stand_in->expected = 0;  // the old page gets no answers
    if ((message.is_object() && message.contains("id")) || parsed.contains("scriptDialog"))
      ++stand_in->expected;
    stand_in->lines.push_back(std::move(parsed));
  }

  DocumentHost host;
  host.resize = [stand_in](const RECT& bounds) {
    stand_in->record_call("resize " + std::to_string(bounds.left) + "," +
                          std::to_string(bounds.top) + "," + std::to_string(bounds.right) + "," +
                          std::to_string(bounds.bottom));
    MoveWindow(stand_in->text, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
  };
  host.post_message = [stand_in](const std::string& json) { return stand_in->reply(json); };
  host.run_script = [stand_in](const std::string& script) {
    stand_in->record_call("script " + script);
    stand_in->show("script → " + script);
    return success();
  };
  host.moved = [stand_in] {
    stand_in->record_call("moved");
    return success();
  };
  host.focused = [stand_in] {
    stand_in->record_call("focused");
    return success();
  };
  host.close = [] {};
  return host;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  auto stand_in = std::make_shared<StandIn>();
  AppOptions options;
  options.start_hidden = starts_hidden(command_line_arguments());
  const std::wstring instance = environment(L"TUCKBOX_TEST_INSTANCE");
  options.instance_name =
      instance == L"released" ? default_instance_name()
      : instance.empty() ? default_instance_name() + L"." + std::to_wstring(GetCurrentProcessId())
                         : instance;
  options.document_host = [stand_in]() -> Result<DocumentHostFactory> {
    return DocumentHostFactory([stand_in](const DocumentHostRequest& request) {
      return make_stand_in(stand_in, request);
    });
  };
  // Delivered from the loop, as the engine would: after start-up, inside one event.
  options.after_start = [stand_in](HWND) {
    if (stand_in->lines.empty() && !stand_in->stay) {
      exit_app();
      return;
    }
    auto* timer_target = stand_in.get();
    static StandIn* pending = nullptr;
    pending = timer_target;
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      pending->deliver_all();
    });
  };
  return run_app(options);
}
