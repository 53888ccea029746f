// The lookup rule of the embedded document and the embedded data itself.
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>

#include "host/assets/asset_table.h"

namespace tuckbox {
namespace {

// Reads a whole file into a string, using the returned length so any NUL bytes stay in. A failed
// read gives a marker text naming the path instead of stopping the test, so the byte comparison
// below fails with that path in its message.
std::string read_file(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
    return "<missing " + path + ">";
  std::string bytes(contents, length);
  g_free(contents);
  return bytes;
}

// Only the keys matter to the rule; the data is never read.
const EmbeddedAsset kTable[] = {
    {"/index.html", {}, 0},
    {"/about.html", {}, 0},
    {"/docs/index.html", {}, 0},
    {"/assets/app.js", {}, 0},
};

// The cases trace the fallback order. An exact key wins ("/assets/app.js"). Next comes the path
// with ".html" added ("/about" gives "/about.html"), then the path with "/index.html" added
// ("/docs" gives "/docs/index.html"). Anything else, including an empty path, a path in another
// case or one with a trailing slash, gets "/index.html".
TEST(AssetLookup, FollowsThePathThenHtmlThenIndexThenThePage) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"/assets/app.js", "/assets/app.js"},
      {"/about", "/about.html"},
      {"/about.html", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/missing.css", "/index.html"},
      {"/ASSETS/app.js", "/index.html"},  // keys are case-sensitive
      {"/assets/app.js/", "/index.html"},
  };
  // Every case must find something because kTable holds "/index.html". The ASSERT ends the test
  // before a null result is dereferenced.
  for (const auto& c : cases) {
    const auto* found = find_asset(kTable, c.path);
    ASSERT_NE(found, nullptr) << c.path;
    EXPECT_EQ(found->key, c.key) << c.path;
  }
}

// Without a "/index.html" key, a path that misses the exact, ".html" and "/index.html" forms
// yields nullptr, while an exact key still resolves.
TEST(AssetLookup, AnswersNothingOnlyWhenEvenThePageIsMissing) {
  const EmbeddedAsset without_page[] = {{"/a.js", {}, 0}};
  EXPECT_EQ(find_asset(without_page, "/b"), nullptr);
  EXPECT_EQ(find_asset(without_page, "/a"), nullptr);  // no "/a.html", no "/a/index.html"
  ASSERT_NE(find_asset(without_page, "/a.js"), nullptr);
}

// Content types go by extension: ".html", ".js" and ".css" get their text types, and any other
// kind, such as ".png", falls back to application/octet-stream.
TEST(AssetLookup, ContentTypesFollowTheFileKind) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/index-GVm8a0OC.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/index-Ai_IVA4-.css"), "text/css");
  EXPECT_EQ(content_type_for("/logo.png"), "application/octet-stream");
}

// TUCKBOX_UI_DIR is a build-time macro naming the folder of the built page, and each embedded
// entry is compared byte for byte with its file there.
TEST(EmbeddedDocument, HoldsTheThreeFilesAndEachDecompressesToTheBuiltFile) {
  const std::string ui = TUCKBOX_UI_DIR;
  const struct {
    const char* key;
    std::string file;
  } files[] = {
      {"/index.html", ui + "/index.html"},
      {"/assets/index-GVm8a0OC.js", ui + "/assets/index-GVm8a0OC.js"},
      {"/assets/index-Ai_IVA4-.css", ui + "/assets/index-Ai_IVA4-.css"},
  };
  // Exactly three entries are expected, so a build file added or dropped fails here first.
  ASSERT_EQ(embedded_assets().size(), 3u);
  for (const auto& f : files) {
    const auto* asset = find_asset(embedded_assets(), f.key);
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->key, f.key);
    // The stored data must be shorter than the recorded uncompressed size, which shows it is kept
    // compressed.
    EXPECT_LT(asset->brotli.size(), asset->size) << f.key << " is stored compressed";
    const auto bytes = decompress_asset(*asset);
    ASSERT_TRUE(bytes.has_value()) << f.key;
    const std::string built = read_file(f.file);
    // The bytes are compared as a boolean and the two sizes go into the message, so a failure
    // prints sizes rather than whole file contents.
    EXPECT_TRUE(*bytes == built) << f.key << ": served " << bytes->size()
                                 << " bytes, the built file has " << built.size();
  }
  // The root and unknown paths are answered with the page.
  EXPECT_EQ(find_asset(embedded_assets(), "/")->key, "/index.html");
  // "/settings" has no exact, ".html" or "/index.html" key, so it falls back to the page; the
  // "->key" dereference relies on the page being embedded.
  EXPECT_EQ(find_asset(embedded_assets(), "/settings")->key, "/index.html");
}

// Two damaged copies of the CSS entry must both be refused. One keeps only the first half of its
// compressed bytes, and the other claims one byte more than the data yields.
TEST(EmbeddedDocument, DamagedDataIsRefusedInsteadOfServed) {
  const auto* css = find_asset(embedded_assets(), "/assets/index-Ai_IVA4-.css");
  ASSERT_NE(css, nullptr);
  EmbeddedAsset truncated = *css;
  truncated.brotli = css->brotli.first(css->brotli.size() / 2);
  EXPECT_FALSE(decompress_asset(truncated).has_value());
  EmbeddedAsset wrong_size = *css;
  // The recorded size must match the output exactly, so a stream that decompresses cleanly is
  // still refused when the length is off by one.
  wrong_size.size = css->size + 1;
  EXPECT_FALSE(decompress_asset(wrong_size).has_value());
}

// The generator records the digest of the file given as the script, never of another asset,
// in the form a content security policy uses. Known SHA-256 values, Base64.
TEST(EmbeddedDocument, GeneratorRecordsTheScriptsSha256InPolicyForm) {
  const struct {
    const char* script;
    const char* digest;
  } cases[] = {
      {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
      {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
  };
  // Works in a fresh temporary folder so the generator's inputs and output stay apart from the
  // built assets.
  gchar* folder = g_dir_make_tmp("tuckbox-embed-XXXXXX", nullptr);
  ASSERT_NE(folder, nullptr);
  const std::string dir = folder;
  g_free(folder);
  // The page file is also passed as the tray icon; the check below reads only the digest line of
  // the output.
  const std::string page = dir + "/index.html", script = dir + "/app.js", out = dir + "/out.cpp";
  ASSERT_TRUE(g_file_set_contents(page.c_str(), "<!doctype html>", -1, nullptr));
  for (const auto& c : cases) {
    ASSERT_TRUE(g_file_set_contents(script.c_str(), c.script, -1, nullptr));
    // Each path is wrapped in single quotes because g_spawn_command_line_sync splits the line with
    // shell-style quoting, so a path with spaces stays one argument.
    const std::string command_line =
        std::string("'") + TUCKBOX_EMBED_ASSETS + "' '" + out + "' --asset '/index.html=" + page +
        "' --script '/app.js=" + script + "' --tray-icon '" + page + "'";
    gint status = -1;
    ASSERT_TRUE(
        g_spawn_command_line_sync(command_line.c_str(), nullptr, nullptr, &status, nullptr));
    // The spawn and the exit status are checked separately; g_spawn_check_wait_status fails on a
    // non-zero exit or a signal.
    ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << command_line;
    const std::string generated = read_file(out);
    // Searching for the exact generated function body means a digest of another file, or in
    // another form, does not match.
    EXPECT_NE(
        generated.find(std::string("embedded_script_digest() { return \"") + c.digest + "\"; }"),
        std::string::npos)
        << "script \"" << c.script << "\"";
  }
  // The files go first, since g_rmdir removes only an empty folder.
  for (const auto& file : {page, script, out}) g_remove(file.c_str());
  g_rmdir(dir.c_str());

  // 43 Base64 characters plus one '=' pad make the 44 characters that encode a 32-byte SHA-256
  // digest.
  EXPECT_TRUE(std::regex_match(std::string(embedded_script_digest()),
                               std::regex("'sha256-[A-Za-z0-9+/]{43}='")));
}

// After the 8-byte signature come the IHDR chunk's length and type, 4 bytes each. That puts the
// width at offset 16, the height at 20 and, after the bit depth at 24, the colour type at 25.
TEST(EmbeddedDocument, TrayImageIsA512SquarePng) {
  const auto png = embedded_tray_icon_png();
  ASSERT_GT(png.size(), 24u);
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
  // Reads four bytes as a big-endian unsigned value; for example, bytes 00 00 02 00 give 512.
  auto be32 = [&](size_t at) {
    return (unsigned{png[at]} << 24) | (unsigned{png[at + 1]} << 16) |
           (unsigned{png[at + 2]} << 8) | png[at + 3];
  };
  EXPECT_EQ(be32(16), 512u);  // IHDR width
  EXPECT_EQ(be32(20), 512u);  // IHDR height
  EXPECT_EQ(png[25], 6) << "colour type RGBA";
}

}  // namespace
}  // namespace tuckbox
