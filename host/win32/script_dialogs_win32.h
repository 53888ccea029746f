#pragma once
// The page's alert, confirm and prompt as the program's own dialog: titled "Tuckbox", owned by
// and centred on the owner window, light or dark as the user's app theme, Enter for OK and
// Escape for Cancel, the prompt's text selected. Modal: it runs its own message loop, so it
// must never be shown from inside a web view event handler.

#include <windows.h>

#include <functional>
#include <string>

#include "services/base/result.h"

namespace tuckbox::win32 {

enum class ScriptDialogKind { Alert, Confirm, Prompt };

struct ScriptDialogRequest {
  ScriptDialogKind kind = ScriptDialogKind::Alert;
  std::string message;
  std::string default_text;  // prompt only
};

// What the page gets: an accepted confirm is true, an accepted prompt its text; a prompt or
// confirm not accepted gives null or false. An alert gives nothing either way.
struct ScriptDialogAnswer {
  bool accepted = false;
  std::string text;  // accepted prompt only
};

// Hands the answer back to the page; called once.
using ScriptDialogReply = std::function<Status(const ScriptDialogAnswer&)>;

ScriptDialogAnswer show_script_dialog(HWND owner, const ScriptDialogRequest& request);

// The user's choice for apps (AppsUseLightTheme is 0); light when the setting is missing.
bool apps_use_dark_theme();

}  // namespace tuckbox::win32
