#pragma once
// The document inside the main window, seen from the program: a plain record of callbacks. The
// WebView2 control (webview2_host_win32.cpp) is one such host; the test build has a stand-in
// that needs no web engine. Every callback runs on the main thread.

#include <windows.h>

#include <functional>
#include <string>

#include "host/win32/script_dialogs_win32.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

// The fixed secure origin the embedded document is served from.
inline constexpr const wchar_t* kDocumentOrigin = L"https://tuckbox.localhost/";
inline constexpr const wchar_t* kDocumentUri = L"https://tuckbox.localhost/index.html";

// What the program asks of the document.
struct DocumentHost {
  std::function<void(const RECT& bounds)> resize;               // the main window's client area
  std::function<Status(const std::string& json)> post_message;  // a web message to the page
  std::function<Status(const std::string& script)> run_script;  // fire and forget
  std::function<Status()> moved;    // the window moved: popups and menus follow it
  std::function<Status()> focused;  // the window took the keyboard focus: the page gets it
  // The window was hidden or minimised (false: the page may be throttled) or shown (true).
  std::function<void(bool shown)> shown;
  // Restarts the web engine so that a newer installed one takes over (the page comes back from
  // the saved config).
  std::function<void()> restart_engine;
  std::function<void()> close;
};

// What the document tells the program.
struct DocumentEvents {
  // A message the page posted (JSON text) and the address of the page that posted it.
  std::function<void(const std::string& json, const std::wstring& source)> page_message;
  // A new document is taking the page's place (a reload, a recovery): the old page's request
  // ids mean nothing to it, so answers still owed to the old page must not reach it.
  std::function<void()> document_replaced;
  // The document's own windows exist (drop targets can be put on them).
  std::function<void()> content_created;
  // The page called alert, confirm or prompt and waits (not the engine's own dialog). The
  // program shows it later, from its queue, and replies once.
  std::function<void(const ScriptDialogRequest& request, ScriptDialogReply reply)> script_dialog;
  // A newer web engine is installed and waits for a restart (true), or has taken over (false).
  std::function<void(bool waiting)> engine_update;
  // One of the engine's processes ended and the document is being brought back (reloaded, or
  // the engine started again).
  std::function<void()> recovering;
  // Creating the document failed; the text says what failed and why.
  std::function<void(const std::string& message)> failed;
};

struct DocumentHostRequest {
  HWND window = nullptr;
  std::wstring user_data_folder;
  DocumentEvents events;
};

// Starts creating a document host in the window; creation may finish later (events.failed
// reports a failure that comes after the call returned).
using DocumentHostFactory = std::function<Result<DocumentHost>(const DocumentHostRequest&)>;

}  // namespace tuckbox::win32
