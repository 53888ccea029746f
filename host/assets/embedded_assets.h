#pragma once
// The web document carried inside the program: Brotli-compressed files by path key, the digest
// of the script and the tray image. The data is generated at build time by embed_assets.cpp.

#include <cstddef>
#include <span>
#include <string_view>

namespace tuckbox {

struct EmbeddedAsset {
  std::string_view key;                   // "/index.html", "/assets/....js", ...
  std::span<const unsigned char> brotli;  // the file's bytes, Brotli-compressed
  std::size_t size = 0;                   // the file's uncompressed size
};

std::span<const EmbeddedAsset> embedded_assets();

// 'sha256-' + Base64 of the SHA-256 of the uncompressed script, in single quotes.
std::string_view embedded_script_digest();

// The logo rasterised to a 512x512 RGBA PNG.
std::span<const unsigned char> embedded_tray_icon_png();

}  // namespace tuckbox
