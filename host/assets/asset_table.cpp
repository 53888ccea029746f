/*
 * Finds the embedded entry for a request path by trying a fixed series of keys, picks a content
 * type from the matched key's ending, and inflates an entry's Brotli data. A caller looks the
 * entry up first, then decompresses it and labels it by the key that matched, which may differ
 * from the requested path.
 */
#include "host/assets/asset_table.h"

#include <brotli/decode.h>

#include <string>

namespace tuckbox {
namespace {

// Linear scan by exact key; with duplicate keys the earliest entry wins.
const EmbeddedAsset* find_exact(std::span<const EmbeddedAsset> assets, std::string_view key) {
  for (const auto& asset : assets) {
    if (asset.key == key) return &asset;
  }
  return nullptr;
}

}  // namespace

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view path) {
  // For "/" the candidates are "/", "/.html" and "//index.html", so the root only resolves through
  // the final "/index.html" fallback.
  const std::string key(path);
  for (const auto& candidate :
       {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (const auto* asset = find_exact(assets, candidate)) return asset;
  }
  return nullptr;
}

std::string_view content_type_for(std::string_view key) {
  if (key.ends_with(".html")) return "text/html";
  if (key.ends_with(".js")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  return "application/octet-stream";
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  // The buffer is sized to the recorded length and decoded_size is in/out, so output longer than
  // that fails the decode and shorter output fails the size check below.
  std::string bytes(asset.size, '\0');
  size_t decoded_size = bytes.size();
  const auto outcome =
      BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &decoded_size,
                              reinterpret_cast<uint8_t*>(bytes.data()));
  if (outcome != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.size) return std::nullopt;
  return bytes;
}

}  // namespace tuckbox
