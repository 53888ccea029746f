#include "host/gtk/file_uris.h"

#include <glib.h>

#include <memory>

namespace tuckbox::gtk {

std::string path_text(std::string_view path_bytes) {
  gchar* valid = g_utf8_make_valid(path_bytes.data(), static_cast<gssize>(path_bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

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
