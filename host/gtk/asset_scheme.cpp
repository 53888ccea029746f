/*
 * Answers each request on the custom scheme from the embedded table. The path selects an entry,
 * the entry is decompressed, and the bytes are streamed to WebKit with status 200 and the entry's
 * content type. A missing or undecodable entry ends the request with an error instead.
 * Registration also marks the scheme as secure and CORS-enabled.
 */
#include "host/gtk/asset_scheme.h"

#include <string>

#include "host/assets/asset_table.h"
#include "host/shared/app_description.h"

namespace tuckbox::gtk {
namespace {

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null or empty path is treated as "/", which find_asset resolves through its "/index.html"
  // fallback.
  const EmbeddedAsset* asset = find_asset(embedded_assets(), path && *path ? path : "/");
  auto bytes = asset ? decompress_asset(*asset) : std::nullopt;
  if (!bytes) {
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the embedded document is damaged");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const auto size = static_cast<gint64>(bytes->size());
  // The string moves to the heap so the GBytes can point at its buffer without a copy; the free
  // function deletes it when the last reference to the bytes goes.
  auto* owned = new std::string(std::move(*bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); },
      owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  // The memory stream holds its own reference to the bytes, so this reference can be dropped at
  // once.
  g_bytes_unref(data);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  // The type comes from the matched key, not the requested path, so "/settings" served from
  // "/settings.html" is labelled text/html.
  webkit_uri_scheme_response_set_content_type(response,
                                              std::string(content_type_for(asset->key)).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, nullptr, nullptr);
  // Module scripts need a secure, CORS-enabled origin.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace tuckbox::gtk
