#pragma once
// Start-up of the Linux shell: the web engine, the main window, the script bridge, the native
// drops and the tray, then the main loop until the tray's "Exit".

#include <webkit2/webkit2.h>

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

struct ShellOptions {
  // Started at login: the window waits hidden until the tray or a second start shows it.
  bool start_hidden = false;
  // Test build only: the view is created for WebDriver and the hooks below are called.
  bool controlled_by_automation = false;
  void (*prepare_context)(WebKitWebContext* context, Shell& shell) = nullptr;
  void (*after_window_created)(Shell& shell) = nullptr;
  void (*adjust_settings)(WebKitSettings* settings) = nullptr;
};

// Runs the program; answers the process exit status.
int run_shell(const ShellOptions& options);

}  // namespace tuckbox::gtk
