// The icon command against a fixture icon theme and thumbnail cache in the test home: each
// kind of target must come back as the picture made for it, recognised by its colour.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/target_icon.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::test_home;
using testing::write_file;

using Rgb = std::array<std::uint8_t, 3>;
// Each kind of target gets its own solid colour, so the centre pixel of the answer tells which
// picture was chosen.
constexpr Rgb kTextIcon{200, 0, 0};
constexpr Rgb kFolderIcon{0, 200, 0};
constexpr Rgb kPictureIcon{120, 0, 120};
constexpr Rgb kAppIcon{200, 200, 0};
constexpr Rgb kThumbnail{0, 0, 200};

// A solid square PNG; `options` are PNG text keys and values.
void write_png(const fs::path& path, Rgb colour, int size,
               const std::vector<std::pair<std::string, std::string>>& options = {}) {
  fs::create_directories(path.parent_path());
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  // gdk_pixbuf_fill takes one 0xRRGGBBAA word, so {200, 0, 0} becomes 0xC80000FF, which is fully
  // opaque.
  gdk_pixbuf_fill(picture, (guint32(colour[0]) << 24) | (guint32(colour[1]) << 16) |
                               (guint32(colour[2]) << 8) | 0xff);
  std::vector<char*> keys;
  std::vector<char*> values;
  for (const auto& [key, value] : options) {
    keys.push_back(const_cast<char*>(key.c_str()));
    values.push_back(const_cast<char*>(value.c_str()));
  }
  // gdk_pixbuf_savev reads keys and values as null-terminated arrays, so both end with a null even
  // when there are no options.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  ASSERT_TRUE(gdk_pixbuf_savev(picture, path.c_str(), "png", keys.data(), values.data(), nullptr));
  g_object_unref(picture);
}

// The default theme, as the user's data folder gives it (searched before the system's).
void write_fixture_theme() {
  // The theme lives in the process's shared test home, so it is written once per process and later
  // calls return at once.
  static bool written = false;
  if (written) return;
  written = true;
  // The theme sits in the user's data folder so the lookup finds these fixed 48-pixel icons before
  // any system copy.
  const fs::path theme = test_home() / ".local/share/icons/Adwaita";
  write_file(theme / "index.theme",
             "[Icon Theme]\nName=Adwaita\nDirectories=48x48/mimetypes,48x48/apps\n"
             "[48x48/mimetypes]\nSize=48\nContext=MimeTypes\nType=Fixed\n"
             "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
  write_png(theme / "48x48/mimetypes/text-plain.png", kTextIcon, 48);
  write_png(theme / "48x48/mimetypes/image-png.png", kPictureIcon, 48);
  // GIO names a folder "inode-directory" first, then "folder".
  write_png(theme / "48x48/mimetypes/inode-directory.png", kFolderIcon, 48);
  // The file name matches the Icon= key of the desktop entry case below.
  write_png(theme / "48x48/apps/tuckbox-fixture-app.png", kAppIcon, 48);
}

std::string uri_of(const fs::path& path) {
  char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text(uri);
  g_free(uri);
  return text;
}

void write_thumbnail(const fs::path& picture, long long made_from_mtime) {
  const std::string uri = uri_of(picture);
  // Follows the freedesktop thumbnail layout: the file is named by the MD5 of the picture's URI,
  // and its Thumb::URI and Thumb::MTime text keys tie it to the source. A reader treats it as
  // fresh only when MTime equals the source's modification time.
  char* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1);
  write_png(test_home() / ".cache/thumbnails/normal" / (std::string(digest) + ".png"), kThumbnail,
            128,
            {{"tEXt::Thumb::URI", uri}, {"tEXt::Thumb::MTime", std::to_string(made_from_mtime)}});
  g_free(digest);
}

// Gives the modification time in whole seconds, the unit that Thumb::MTime is compared in.
long long mtime_of(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return static_cast<long long>(status.st_mtime);
}

// The colour in the middle of the answered picture, and its longer side.
struct Seen {
  Rgb centre{};
  int size = 0;
};

// Parses a PNG data URL. A wrong prefix is reported but decoding still goes on, and a picture that
// fails to load leaves a zero colour and size.
Seen decode(const std::string& data_url) {
  const std::string prefix = "data:image/png;base64,";
  EXPECT_TRUE(data_url.starts_with(prefix)) << data_url.substr(0, 40);
  gsize length = 0;
  guchar* bytes = g_base64_decode(data_url.c_str() + prefix.size(), &length);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  EXPECT_TRUE(gdk_pixbuf_loader_write(loader, bytes, length, nullptr));
  EXPECT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  g_free(bytes);
  Seen seen;
  if (GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader)) {
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    // This is the byte offset of the middle pixel: for a 48-pixel square with four channels and a
    // 192-byte row, it is 24 * 192 + 24 * 4 = 4704.
    const guchar* pixel = gdk_pixbuf_get_pixels(picture) +
                          (height / 2) * gdk_pixbuf_get_rowstride(picture) +
                          (width / 2) * gdk_pixbuf_get_n_channels(picture);
    seen = {{pixel[0], pixel[1], pixel[2]}, width > height ? width : height};
  }
  g_object_unref(loader);
  return seen;
}

struct Case {
  const char* what;
  std::function<std::string(const fs::path& folder)> target;  // makes the target, gives its text
  std::optional<Rgb> picture;                                 // nothing: no icon, or an error
  std::string error = {};
};

TEST(TargetIcon, AnswersThePictureOfEachKindOfTarget) {
  write_fixture_theme();
  const std::vector<Case> cases = {
      {"a text file",
       [](const fs::path& dir) {
         write_file(dir / "1920x1080 notes.txt", "plain words\n");
         return (dir / "1920x1080 notes.txt").string();
       },
       kTextIcon},
      {"a folder",
       [](const fs::path& dir) {
         fs::create_directories(dir / "Client folder");
         return (dir / "Client folder").string();
       },
       kFolderIcon},
      {"a picture with a fresh thumbnail",
       [](const fs::path& dir) {
         // The picture is 300 pixels wide, far bigger than any icon, and its colour differs from
         // every fixture colour.
         write_png(dir / "wallpaper.png", {1, 2, 3}, 300);
         write_thumbnail(dir / "wallpaper.png", mtime_of(dir / "wallpaper.png"));
         return (dir / "wallpaper.png").string();
       },
       kThumbnail},
      {"a picture whose thumbnail is stale",
       [](const fs::path& dir) {
         write_png(dir / "changed.png", {1, 2, 3}, 300);
         // A recorded MTime 100 seconds older than the file makes the thumbnail stale, so the
         // answer falls back to the theme's image-png icon.
         write_thumbnail(dir / "changed.png", mtime_of(dir / "changed.png") - 100);
         return (dir / "changed.png").string();
       },
       kPictureIcon},
      {"an application's desktop entry",
       [](const fs::path& dir) {
         write_file(dir / "fixture.desktop",
                    "[Desktop Entry]\nType=Application\nName=Fixture\nExec=true\n"
                    "Icon=tuckbox-fixture-app\n");
         return (dir / "fixture.desktop").string();
       },
       kAppIcon},
      {"a missing target", [](const fs::path& dir) { return (dir / "gone.txt").string(); },
       std::nullopt, "Could not read the icon: No such file or directory (os error 2)"},
      {"a web link", [](const fs::path&) { return std::string("https://example.com/a.png"); },
       std::nullopt},
      {"a mail address", [](const fs::path&) { return std::string("mailto:help@example.com"); },
       std::nullopt},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // Each case gets a new folder for its target, so no case sees another case's files.
    const auto answer = get_target_icon(each.target(fresh_folder("icon")));
    // A case with an error text expects the command itself to fail with exactly that message; only
    // the missing target has one.
    if (!each.error.empty()) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error(), each.error);
      continue;
    }
    ASSERT_TRUE(answer) << answer.error();
    // With no colour and no error, the command succeeds but gives no picture, as for the web link
    // and the mail address.
    if (!each.picture) {
      EXPECT_FALSE(answer.value().has_value());
      continue;
    }
    ASSERT_TRUE(answer.value().has_value());
    const Seen seen = decode(*answer.value());
    EXPECT_EQ(seen.centre, *each.picture);
    EXPECT_GT(seen.size, 0);
    // The thumbnail is written at 128 pixels, so this bound also checks that thumbnails are scaled
    // down to icon size.
    EXPECT_LE(seen.size, 48);
  }
}

}  // namespace
}  // namespace tuckbox
