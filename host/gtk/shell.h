#pragma once
// The running shell: the main window, its web view and what the handlers remember between
// events. One instance lives for the whole process; every handler runs on the main thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "host/shared/desktop_watch.h"
#include "host/shared/engine_failures.h"
#include "host/shared/page_requests.h"
#include "host/shared/request_queue.h"
#include "services/facilities.h"

namespace tuckbox::gtk {

// The last button press on the web view, kept so a move drag can start from the real press.
struct PointerPress {
  bool seen = false;
  guint button = 0;
  double x_root = 0;
  double y_root = 0;
  guint32 time = 0;
};

// An external drag over the web view that offers a URI list, from its first motion to its leave
// or drop. The shell claims its drop when its URIs name local files; otherwise it is the engine's.
struct FileDrag {
  bool active = false;        // such a drag is over the view
  bool decided = false;       // its text/uri-list data has arrived
  bool claimed = false;       // ... and names files: the shell takes the drop, not the engine
  bool drop_pending = false;  // dropped before the data arrived
  std::vector<std::string> paths;
  int x = 0;  // last position, logical pixels in the view
  int y = 0;
  guint leave_source = 0;  // deferred leave: GTK reports a leave right before every drop
};

struct Tray;

struct Shell {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  PointerPress last_press;
  bool always_on_top = false;
  CommandContext commands;  // what every host command gets, built once with the script bridge
  ShellBackend backend;     // what the built-in operations get, built with it
  RequestQueue requests;
  FileDrag drag;
  Tray* tray = nullptr;
  std::optional<DesktopWatch> desktop_watch;  // made with the script bridge
  // The engine's web process ended and the document was loaded again: the new page is told
  // once it asks for something (it listens by then); a request the old page left is not its own.
  EngineFailures engine_failures;
  unsigned page_number = 0;
  bool recovery_untold = false;
  std::optional<std::string> failure;  // the program ends with this message
};

}  // namespace tuckbox::gtk
