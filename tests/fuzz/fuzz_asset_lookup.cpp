// The asset lookup: any request path finds an entry of a table that has "/index.html", and
// decompressing stored data that is not what it claims to be gives nothing, never a crash.
// Input: the request path, a NUL, then bytes taken as an entry's compressed data.

#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets/asset_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view path = input.substr(0, split);
  const std::string_view stored =
      split == input.npos ? std::string_view() : input.substr(split + 1);

  static const std::vector<unsigned char> kPage = [] {
    const std::string page = "<p>";
    std::vector<unsigned char> compressed(BrotliEncoderMaxCompressedSize(page.size()));
    std::size_t length = compressed.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                          page.size(), reinterpret_cast<const std::uint8_t*>(page.data()), &length,
                          compressed.data());
    compressed.resize(length);
    return compressed;
  }();
  const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
  const tuckbox::EmbeddedAsset table[] = {
      {"/index.html", kPage, 3},
      {"/assets/app.js", {bytes, stored.size()}, stored.size() % 4096},
      {"/assets/app.css", {bytes, stored.size()}, 0},
  };
  const tuckbox::EmbeddedAsset* found = tuckbox::find_asset(table, path);
  if (found == nullptr) std::abort();
  (void)tuckbox::content_type_for(found->key);
  (void)tuckbox::content_type_for(path);
  if (const auto page = tuckbox::decompress_asset(table[0]); !page || *page != "<p>") std::abort();
  if (const auto other = tuckbox::decompress_asset(table[1]);
      other && other->size() != table[1].size) {
    std::abort();
  }
  (void)tuckbox::decompress_asset(table[2]);
  return 0;
}
