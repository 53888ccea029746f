// Native drops deliver text/uri-list; the page is given path texts.
#include <gtest/gtest.h>

#include "host/gtk/file_uris.h"

namespace tuckbox::gtk {
namespace {

// Percent escapes decode to raw bytes ("%20" becomes a space, "%23" a '#'), a "localhost" host
// counts as local, and a trailing slash is kept.
TEST(FileUri, LocalFileUrisBecomePathTexts) {
  const struct {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///home/ann/report.txt", "/home/ann/report.txt"},
      {"file:///tmp/a%20b/c%23d.txt", "/tmp/a b/c#d.txt"},
      {"file://localhost/srv/x", "/srv/x"},
      {"file:///tmp/%C3%BC%F0%9F%98%80.txt",
       "/tmp/\xC3\xBC\xF0\x9F\x98\x80.txt"},  // ü and an emoji kept
      {"file:///tmp/folder/", "/tmp/folder/"},
  };
  for (const auto& c : cases) {
    const auto path = path_from_file_uri(c.uri);
    ASSERT_TRUE(path.has_value()) << c.uri;
    EXPECT_EQ(*path, c.path) << c.uri;
  }
}

// A byte that is not valid UTF-8 becomes a fixed marker followed by its two hex digits, so "%FF"
// yields the marker then "FF"; valid text passes unchanged.
TEST(FileUri, BytesThatAreNotUtf8TakeTheLosslessForm) {
  EXPECT_EQ(path_from_file_uri("file:///tmp/bad%FFname"),
            "/tmp/bad\xEF\xBF\xBD"
            "FFname");
  EXPECT_EQ(path_text("a\xC3"),
            "a\xEF\xBF\xBD"
            "C3");
  EXPECT_EQ(path_text("plain"), "plain");
}

// Other schemes, other hosts, relative file URIs, non-URIs and the empty string all give no path.
TEST(FileUri, OtherUrisNameNoLocalPath) {
  for (const char* uri : {"https://example.com/a.txt", "file://otherhost/share/a.txt",
                          "mailto:a@b.c", "file:relative.txt", "not a uri", ""}) {
    EXPECT_FALSE(path_from_file_uri(uri).has_value()) << uri;
  }
}

// Lines starting with '#' and non-file URIs are dropped; the rest keep their order, duplicates
// included.
TEST(UriList, KeepsOrderAndDuplicatesAndSkipsCommentsAndNonFiles) {
  const auto paths = paths_from_uri_list(
      "# dragged from a file manager\r\n"
      "file:///b.txt\r\n"
      "https://example.com/\r\n"
      "file:///a.txt\r\n"
      "file:///b.txt\r\n");
  EXPECT_EQ(paths, (std::vector<std::string>{"/b.txt", "/a.txt", "/b.txt"}));
}

// Either CRLF or a bare LF ends an entry, a last line without a terminator still counts, and input
// holding no file URI gives an empty list.
TEST(UriList, AcceptsBareLineFeedsAndAnEmptyList) {
  EXPECT_EQ(paths_from_uri_list("file:///x\nfile:///y"), (std::vector<std::string>{"/x", "/y"}));
  EXPECT_TRUE(paths_from_uri_list("").empty());
  EXPECT_TRUE(paths_from_uri_list("https://example.com/\r\n").empty());
}

}  // namespace
}  // namespace tuckbox::gtk
