#pragma once
// A watch of one folder through GIO's own file monitor (inotify on Linux), never by polling.
// A burst of changes is reported once, when `burst` says (quiet for a while, or waiting too
// long already); the callback runs on the main loop.

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "host/shared/change_burst.h"
#include "services/base/result.h"

namespace tuckbox::gtk {

class FolderWatch {
 public:
  static Result<std::unique_ptr<FolderWatch>> start(const std::filesystem::path& folder,
                                                    ChangeBurst burst,
                                                    std::function<void()> changed);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  explicit FolderWatch(ChangeBurst burst) : burst_(burst) {}
  static void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self);
  static gboolean on_quiet(gpointer self);

  GFileMonitor* monitor_ = nullptr;
  ChangeBurst burst_;
  guint pending_ = 0;
  std::function<void()> changed_;
};

}  // namespace tuckbox::gtk
