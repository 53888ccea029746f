#pragma once
// The Windows program: one STA main thread, the main window, the document host inside it and
// the page's requests, answered one at a time from a message posted to the main window (never
// inside a document event, where a dialog or a long command must not run).

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "host/shared/page_requests.h"
#include "host/win32/document_host.h"

namespace tuckbox::win32 {

struct AppOptions {
  // Called before any window exists (so a missing web engine shows no empty window); answers
  // what makes the document host once the main window exists. Either failure is fatal.
  std::function<Result<DocumentHostFactory>()> document_host;
  // The single-instance channel (single_instance_win32.h); empty: the released program's.
  std::wstring instance_name;
  // Started at login: the window waits hidden until the tray or a second start shows it.
  bool start_hidden = false;
  // Test build only: called after the main window and the document host exist.
  std::function<void(HWND window)> after_start;
};

// Runs the program; answers the process exit status.
int run_app(const AppOptions& options);

// Ends the event loop; run_app then removes what it made and answers 0.
void exit_app();

}  // namespace tuckbox::win32
