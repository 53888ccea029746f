#include "host/gtk/file_uris.h"

#include <glib.h>

#include <memory>

#include "services/base/utf8.h"

namespace tuckbox::gtk {

// The same lossless form as the services' path text, so that a dropped or chosen file whose
// name is not UTF-8 can be moved and opened by its exact bytes.
std::string path_text(std::string_view path_bytes) { return utf8::lossless_text(path_bytes); }

std::optional<std::string> path_from_file_uri(std::string_view uri) {
  const std::string uri_text(uri);
  gchar* hostname = nullptr;
  gchar* filename = g_filename_from_uri(uri_text.c_str(), &hostname, nullptr);
  const std::unique_ptr<gchar, decltype(&g_free)> owned_host(hostname, g_free);
  if (!filename) return std::nullopt;
  const std::string bytes(filename);
  g_free(filename);
  const bool local = hostname == nullptr || *hostname == '\0' ||
                     g_ascii_strcasecmp(hostname, "localhost") == 0 ||
                     g_ascii_strcasecmp(hostname, g_get_host_name()) == 0;
  if (!local) return std::nullopt;
  return path_text(bytes);
}

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  const std::string text(uri_list);
  gchar** uris = g_uri_list_extract_uris(text.c_str());
  for (gchar** uri = uris; uri && *uri; ++uri) {
    if (auto path = path_from_file_uri(*uri)) paths.push_back(std::move(*path));
  }
  g_strfreev(uris);
  return paths;
}

}  // namespace tuckbox::gtk
