#pragma once
// Serves the embedded document under tuckbox://localhost/: decompressed, with its content type
// and without a content security policy.

#include <webkit2/webkit2.h>

namespace tuckbox::gtk {

void register_asset_scheme(WebKitWebContext* context);

}  // namespace tuckbox::gtk
