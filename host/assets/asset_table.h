#pragma once
// Answering a request for a path from the embedded assets.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/assets/embedded_assets.h"

namespace tuckbox {

// The entry for a path: the path itself, else path + ".html", else path + "/index.html",
// else "/index.html". Null only when the table has no "/index.html" either.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view path);

// text/html, text/javascript or text/css from the key's extension; other kinds are served as
// application/octet-stream.
std::string_view content_type_for(std::string_view key);

// The entry's original bytes, or nothing when the stored data does not decompress to its size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace tuckbox
