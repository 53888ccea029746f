/*
 * Starts ".desktop" launchers through GIO's desktop app info, the way desktop launchers do. When
 * GIO refuses a file, why_not_an_application loads it again as a key file and turns the first
 * check that fails into the reason given in the failure.
 */
#include "services/platform/desktop_entry_posix.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>
#include <system_error>

#include "services/base/text.h"
#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

namespace fs = std::filesystem;

// Takes over the error and frees it; a null error or message gives "unknown error".
std::string take_message(GError* error) {
  std::string text =
      error != nullptr && error->message != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

std::string key_text(GKeyFile* entry, const char* key) {
  // A missing key yields null and so an empty string; the lookup's own error is not asked for.
  gchar* value = g_key_file_get_string(entry, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
  std::string text = value != nullptr ? value : "";
  g_free(value);
  return text;
}

// Why GIO takes no application from the entry, read from the entry itself.
std::string why_not_an_application(const fs::path& path) {
  GKeyFile* entry = g_key_file_new();
  GError* error = nullptr;
  std::string reason;
  // The checks run in order, and the first one that fails gives the reason. A non-empty TryExec is
  // taken as the cause before Exec is looked at.
  if (!g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, &error)) {
    reason = "it is not a valid desktop entry (" + take_message(error) + ")";
  } else if (const std::string type = key_text(entry, G_KEY_FILE_DESKTOP_KEY_TYPE);
             type != G_KEY_FILE_DESKTOP_TYPE_APPLICATION) {
    reason = type.empty() ? "it names no application (no Type=Application)"
                          : "it is a launcher of type " + type + ", not an application";
  } else if (const std::string try_exec = key_text(entry, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
             !try_exec.empty()) {
    reason = "its program " + try_exec + " is not installed";
  } else if (const std::string exec = key_text(entry, G_KEY_FILE_DESKTOP_KEY_EXEC); exec.empty()) {
    reason = "it has no Exec line";
  } else {
    reason = "its program is not installed (Exec=" + exec + ")";
  }
  g_key_file_unref(entry);
  return reason;
}

}  // namespace

bool is_desktop_entry(const fs::path& path) {
  std::error_code error;
  // The lower-cased name lets ".DESKTOP" count too. is_regular_file follows links, and its
  // error_code overload turns a failure into false rather than an exception.
  return lower_case(path.filename().string()).ends_with(".desktop") &&
         fs::is_regular_file(path, error);
}

Status launch_desktop_entry(const fs::path& path) {
  std::error_code ignored;
  // If the absolute path cannot be formed, it comes back empty, and the path as given is used
  // instead.
  fs::path absolute = fs::absolute(path, ignored);
  if (absolute.empty()) absolute = path;
  const std::string named = "the launcher " + path_text(absolute) + " cannot run: ";
  GDesktopAppInfo* application = g_desktop_app_info_new_from_filename(absolute.c_str());
  if (application == nullptr) return fail(named + why_not_an_application(absolute));
  GError* error = nullptr;
  // Launched with no file list and no launch context. The app info is released before the result
  // is examined, and the error is still owned here.
  const gboolean started = g_app_info_launch(G_APP_INFO(application), nullptr, nullptr, &error);
  g_object_unref(application);
  if (!started) return fail(named + take_message(error));
  return success();
}

}  // namespace tuckbox::platform
