#pragma once
// Page → native: every invoke of the page arrives on one script message channel and is answered
// through its reply, one request at a time on the main thread.

#include "host/gtk/shell.h"

namespace tuckbox::gtk {

// Registers the channel on the view's content manager and injects the script interface.
void attach_script_bridge(Shell& shell, WebKitUserContentManager* content_manager);

}  // namespace tuckbox::gtk
