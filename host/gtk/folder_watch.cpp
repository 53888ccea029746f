/*
 * Watches one folder with a GIO directory monitor and turns each burst of change signals into one
 * callback. Every change replaces the single pending main-loop timeout with one of the length
 * ChangeBurst picks, and only that timeout's firing runs the callback.
 */
#include "host/gtk/folder_watch.h"

#include <string>

namespace tuckbox::gtk {

Result<std::unique_ptr<FolderWatch>> FolderWatch::start(const std::filesystem::path& folder,
                                                        ChangeBurst burst,
                                                        std::function<void()> changed) {
  GFile* file = g_file_new_for_path(folder.c_str());
  GError* error = nullptr;
  GFileMonitor* monitor =
      g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  g_object_unref(file);
  if (!monitor) {
    std::string message = error ? error->message : "the folder cannot be watched";
    g_clear_error(&error);
    return fail(std::move(message));
  }
  std::unique_ptr<FolderWatch> watch(new FolderWatch(burst));
  watch->monitor_ = monitor;
  watch->changed_ = std::move(changed);
  g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), watch.get());
  return watch;
}

FolderWatch::~FolderWatch() {
  if (pending_ != 0) g_source_remove(pending_);
  if (monitor_) {
    g_file_monitor_cancel(monitor_);
    g_signal_handlers_disconnect_by_data(monitor_, this);
    g_object_unref(monitor_);
  }
}

void FolderWatch::on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self) {
  auto* watch = static_cast<FolderWatch*>(self);
  // Each change pushes the report back, up to the burst's longest wait.
  const guint delay = watch->burst_.changed(g_get_monotonic_time() / 1000);
  // At most one timeout is ever pending: the earlier one is dropped before the new delay starts.
  if (watch->pending_ != 0) g_source_remove(watch->pending_);
  watch->pending_ = g_timeout_add(delay, on_quiet, watch);
}

gboolean FolderWatch::on_quiet(gpointer self) {
  auto* watch = static_cast<FolderWatch*>(self);
  // Cleared first, since returning G_SOURCE_REMOVE removes the source itself and the destructor
  // must not remove it a second time.
  watch->pending_ = 0;
  watch->burst_.reported();
  watch->changed_();
  return G_SOURCE_REMOVE;
}

}  // namespace tuckbox::gtk
