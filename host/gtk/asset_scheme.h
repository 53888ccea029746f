#pragma once
// Serves the embedded document under tuckbox://localhost/: decompressed, with its content type
// and without a content security policy.

#include <webkit2/webkit2.h>

namespace tuckbox::gtk {

// The custom scheme the document is served from, and the document's address.
inline constexpr const char* kAssetScheme = "tuckbox";
inline constexpr const char* kDocumentOrigin = "tuckbox://localhost/";
inline constexpr const char* kDocumentUri = "tuckbox://localhost/index.html";

void register_asset_scheme(WebKitWebContext* context);

}  // namespace tuckbox::gtk
