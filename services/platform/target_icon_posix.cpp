// Icons on the Linux desktop: a fresh thumbnail from the freedesktop cache for pictures, else
// the icon GIO names for the file (a .desktop file's own icon, a folder's, the content type's),
// looked up in the GTK icon theme. GtkIconTheme needs no display: without one (the command-line
// tool, the tests) it reads the default theme from the icon folders of the XDG data paths.

#include "services/platform/target_icon.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "services/platform/platform.h"

namespace tuckbox::platform {
namespace {

template <typename T>
struct GObjectFree {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

struct GFreeText {
  void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

GtkIconTheme* icon_theme() {
  if (gdk_screen_get_default() != nullptr) return gtk_icon_theme_get_default();
  static GtkIconTheme* const offscreen = [] {
    GtkIconTheme* theme = gtk_icon_theme_new();
    gtk_icon_theme_set_custom_theme(theme, "Adwaita");
    return theme;
  }();
  return offscreen;
}

// Scaled down to fit the icon size, keeping its proportions; smaller pictures stay as they are.
GObjectPtr<GdkPixbuf> fitted(GdkPixbuf* picture) {
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  const int longer = width > height ? width : height;
  if (longer <= kTargetIconSize) return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(picture)));
  const int scaled_width = width * kTargetIconSize / longer;
  const int scaled_height = height * kTargetIconSize / longer;
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_scale_simple(picture, scaled_width > 0 ? scaled_width : 1,
                                                       scaled_height > 0 ? scaled_height : 1,
                                                       GDK_INTERP_BILINEAR));
}

// The cached thumbnail of a picture when it was made from the file as it is now.
GObjectPtr<GdkPixbuf> fresh_thumbnail(GFile* file, const struct stat& status) {
  const GText uri(g_file_get_uri(file));
  const GText digest(g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.get(), -1));
  const std::string name = std::string(digest.get()) + ".png";
  const std::string modified = std::to_string(static_cast<long long>(status.st_mtime));
  for (const char* size : {"normal", "large"}) {
    const GText thumb_path(
        g_build_filename(g_get_user_cache_dir(), "thumbnails", size, name.c_str(), nullptr));
    GObjectPtr<GdkPixbuf> thumb(gdk_pixbuf_new_from_file(thumb_path.get(), nullptr));
    if (!thumb) continue;
    const char* made_from = gdk_pixbuf_get_option(thumb.get(), "tEXt::Thumb::MTime");
    if (made_from != nullptr && modified == made_from) return thumb;
  }
  return nullptr;
}

// What GIO says the file looks like; a .desktop file's own icon first.
GObjectPtr<GIcon> icon_of(GFile* file, const std::string& path_text_utf8,
                          std::string* content_type) {
  if (g_str_has_suffix(path_text_utf8.c_str(), ".desktop")) {
    GObjectPtr<GDesktopAppInfo> entry(g_desktop_app_info_new_from_filename(path_text_utf8.c_str()));
    if (entry) {
      if (GIcon* own = g_app_info_get_icon(G_APP_INFO(entry.get()))) {
        return GObjectPtr<GIcon>(G_ICON(g_object_ref(own)));
      }
    }
  }
  GObjectPtr<GFileInfo> info(g_file_query_info(
      file, G_FILE_ATTRIBUTE_STANDARD_ICON "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
      G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return nullptr;
  if (const char* type = g_file_info_get_content_type(info.get())) *content_type = type;
  GIcon* icon = g_file_info_get_icon(info.get());
  return icon != nullptr ? GObjectPtr<GIcon>(G_ICON(g_object_ref(icon))) : nullptr;
}

GObjectPtr<GdkPixbuf> themed(GIcon* icon) {
  GtkIconInfo* found = gtk_icon_theme_lookup_by_gicon(icon_theme(), icon, kTargetIconSize,
                                                      GTK_ICON_LOOKUP_FORCE_SIZE);
  if (found == nullptr) return nullptr;
  GObjectPtr<GdkPixbuf> picture(gtk_icon_info_load_icon(found, nullptr));
  g_object_unref(found);
  return picture;
}

Result<std::string> png_bytes(GdkPixbuf* picture) {
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(picture, &buffer, &size, "png", &error, nullptr)) {
    std::string message = error != nullptr ? error->message : "PNG encoding failed";
    g_clear_error(&error);
    return fail(message);
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace

Result<std::optional<std::string>> target_icon_png(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return fail(system_error_text(errno));
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  std::string content_type;
  GObjectPtr<GIcon> icon = icon_of(file.get(), path.string(), &content_type);

  GObjectPtr<GdkPixbuf> picture;
  if (S_ISREG(status.st_mode) && g_str_has_prefix(content_type.c_str(), "image/")) {
    picture = fresh_thumbnail(file.get(), status);
  }
  if (!picture && icon) picture = themed(icon.get());
  if (!picture) return std::optional<std::string>();
  GObjectPtr<GdkPixbuf> small = fitted(picture.get());
  return std::optional<std::string>(TRY(png_bytes(small.get())));
}

}  // namespace tuckbox::platform
