#pragma once
// A watch of one folder through GIO's own file monitor (inotify on Linux), never by polling.
// A burst of changes is reported once, after the folder has been quiet for `quiet_ms`; the
// callback runs on the main loop.

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "services/base/result.h"

namespace tuckbox::gtk {

class FolderWatch {
 public:
  static Result<std::unique_ptr<FolderWatch>> start(const std::filesystem::path& folder,
                                                    guint quiet_ms, std::function<void()> changed);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  FolderWatch() = default;
  static void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self);
  static gboolean on_quiet(gpointer self);

  GFileMonitor* monitor_ = nullptr;
  guint quiet_ms_ = 0;
  guint pending_ = 0;
  std::function<void()> changed_;
};

}  // namespace tuckbox::gtk
