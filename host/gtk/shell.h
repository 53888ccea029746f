#pragma once
// The running shell: the main window, its web view and what the handlers remember between
// events. One instance lives for the whole process; every handler runs on the main thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// A request from the page waiting for its turn; requests are answered one at a time.
struct PageRequest {
  std::string command;
  nlohmann::json args;
  WebKitScriptMessageReply* reply = nullptr;  // owned reference
  JSCContext* context = nullptr;              // owned reference: makes the reply's value
};

// An external drag of files over the web view, from its first motion to its leave or drop.
struct FileDrag {
  bool active = false;        // a drag is over the view
  bool announced = false;     // "enter" was sent for it
  bool has_paths = false;     // its text/uri-list data has arrived
  bool drop_pending = false;  // dropped before the data arrived
  std::vector<std::string> paths;
  int x = 0;  // last position, logical pixels in the view
  int y = 0;
  guint leave_source = 0;  // deferred leave: GTK reports a leave right before every drop
};

struct Tray;
class FolderWatch;

struct Shell {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  PointerPress last_press;
  bool always_on_top = false;
  CommandContext commands;  // what every host command gets, built once with the script bridge
  std::deque<PageRequest> requests;
  bool answering = false;
  FileDrag drag;
  Tray* tray = nullptr;
  FolderWatch* desktop_watch = nullptr;  // while automatic tidying is on
};

}  // namespace tuckbox::gtk
