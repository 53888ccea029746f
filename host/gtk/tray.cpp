/*
 * Puts the program in the desktop's tray. create_tray fills one heap Tray with the shared tray
 * actions and a GTK menu built from the shared entry table. It then asks the session bus whether
 * the StatusNotifierWatcher name has an owner. If it does, the menu goes to an AppIndicator whose
 * image is a PNG written to the user runtime folder; otherwise a GtkStatusIcon pops the menu up
 * itself. Menu items and icon clicks reach the window through the actions stored in the Tray, so
 * those must be set before the menu is built; remove_tray releases whatever was made, deletes the
 * image file and frees the Tray.
 */
#include "host/gtk/tray.h"

#include <glib/gstdio.h>
#include <unistd.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "host/assets/embedded_assets.h"
#include "host/shared/app_description.h"
#include "host/shared/tray_menu.h"
#include "host/gtk/page_events.h"
#include "host/gtk/window_operations.h"

namespace tuckbox::gtk {

// Owned by the Shell through shell.tray; after create_tray at most one of status_icon and
// indicator is set.
struct Tray {
  TrayActions actions;
  GtkMenu* menu = nullptr;
  GtkStatusIcon* status_icon = nullptr;
  AppIndicator* indicator = nullptr;
  std::string indicator_icon_file;  // AppIndicator takes its image from a file
};

namespace {

// The item's id arrives as object data set in build_menu, and the shell pointer given at connect
// time leads to the stored actions.
void on_menu_entry(GtkMenuItem* item, gpointer data) {
  const auto& shell = *static_cast<Shell*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "tuckbox-menu-id"));
  run_tray_entry(shell.tray->actions, id);
}

GtkMenu* build_menu(Shell& shell) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& entry : tray_menu_entries()) {
    // The label is copied into a std::string because a string_view need not end in a null
    // character.
    GtkWidget* item = gtk_menu_item_new_with_label(std::string(entry.label).c_str());
    // The table's ids are literals: they outlive the menu.
    g_object_set_data(G_OBJECT(item), "tuckbox-menu-id", const_cast<char*>(entry.id.data()));
    g_signal_connect(item, "activate", G_CALLBACK(on_menu_entry), &shell);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    // The open item is kept on the menu so the AppIndicator can make it the middle-click target.
    if (entry.id == "open") g_object_set_data(G_OBJECT(menu), "tuckbox-open-item", item);
  }
  gtk_widget_show_all(menu);
  // The new menu is floating; sinking it gives the Tray its own reference, which remove_tray
  // drops.
  return GTK_MENU(g_object_ref_sink(menu));
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

gboolean on_status_icon_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // A left release both shows the window and opens the menu, and a right release only opens the
  // menu. Other buttons do nothing but are still consumed by the TRUE below.
  if (event->button == GDK_BUTTON_PRIMARY) shell.tray->actions.show_window();
  if (event->button == GDK_BUTTON_PRIMARY || event->button == GDK_BUTTON_SECONDARY) {
    gtk_menu_popup_at_pointer(shell.tray->menu, reinterpret_cast<GdkEvent*>(event));
  }
  return TRUE;
}

void create_status_icon(Shell& shell, GdkPixbuf* logo) {
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(logo);
  gtk_status_icon_set_tooltip_text(icon, "Tuckbox");
  gtk_status_icon_set_title(icon, "Tuckbox");
  gtk_status_icon_set_name(icon, std::string(app_identity().identifier).c_str());
  g_signal_connect(icon, "button-release-event", G_CALLBACK(on_status_icon_release), &shell);
  gtk_status_icon_set_visible(icon, TRUE);
  shell.tray->status_icon = icon;
}

G_GNUC_END_IGNORE_DEPRECATIONS

bool status_notifier_host_present() {
  // Any failure on the way, including no session bus, answers false, so the status icon is used
  // instead.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  bool present = false;
  // Waits at most 500 ms for the bus daemon's answer, so a stalled bus holds up tray creation for
  // at most half a second.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
  if (reply) {
    gboolean has_owner = FALSE;
    g_variant_get(reply, "(b)", &has_owner);
    present = has_owner;
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return present;
}

Status create_indicator(Shell& shell, GdkPixbuf* logo) {
  // The process id keeps two running copies from writing the same file; for example, pid 4242
  // gives a name ending in -4242.png.
  gchar* file = g_strdup_printf("%s/tuckbox-tray-%d.png", g_get_user_runtime_dir(),
                                static_cast<int>(getpid()));
  // The path is kept before the save so remove_tray deletes the file even when the write fails
  // part-way.
  shell.tray->indicator_icon_file = file;
  g_free(file);
  GError* error = nullptr;
  if (!gdk_pixbuf_save(logo, shell.tray->indicator_icon_file.c_str(), "png", &error, nullptr)) {
    std::string message = error ? error->message : "the tray image could not be written";
    g_clear_error(&error);
    return fail(std::move(message));
  }
  AppIndicator* indicator = app_indicator_new(std::string(app_identity().identifier).c_str(),
                                              shell.tray->indicator_icon_file.c_str(),
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_title(indicator, "Tuckbox");
  app_indicator_set_menu(indicator, shell.tray->menu);
  // A middle click on the indicator activates the menu's open item, in place of the left click the
  // host does not report.
  app_indicator_set_secondary_activate_target(
      indicator, GTK_WIDGET(g_object_get_data(G_OBJECT(shell.tray->menu), "tuckbox-open-item")));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  shell.tray->indicator = indicator;
  return success();
}

}  // namespace

// Decodes the embedded PNG with a loader. The pixbuf belongs to the loader, so it gets its own
// reference before the loader is released, and the caller owns that reference. Any write or close
// failure answers null.
GdkPixbuf* load_logo_pixbuf() {
  const auto png = embedded_tray_icon_png();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    // Closed on the failure path too, because a loader must be closed before it is released.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

Status create_tray(Shell& shell, GdkPixbuf* logo) {
  // A null logo fails before anything is allocated, which leaves shell.tray null.
  if (!logo) return fail("the tray image could not be decoded");
  shell.tray = new Tray{};
  Shell* target = &shell;
  TrayShell can;
  // Each action captures the shell's address, so the Shell must outlive the tray.
  can.show_window = [target] { show_main_window(*target); };
  can.hide_window = [target] { hide_main_window(*target); };
  can.emit_event = [target](const char* event, const nlohmann::json& payload) {
    emit_event(*target, event, payload);
  };
  can.quit = [] { gtk_main_quit(); };
  shell.tray->actions = tray_actions(can);
  shell.tray->menu = build_menu(shell);
  // A failed indicator leaves the Tray and its menu in place; remove_tray still frees them.
  if (status_notifier_host_present()) return create_indicator(shell, logo);
  create_status_icon(shell, logo);
  return success();
}

// Returns at once when no tray exists. It releases only the members that are set, then clears the
// pointer so a second call also returns at once.
void remove_tray(Shell& shell) {
  if (!shell.tray) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (shell.tray->status_icon) {
    gtk_status_icon_set_visible(shell.tray->status_icon, FALSE);
    g_object_unref(shell.tray->status_icon);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (shell.tray->indicator) g_object_unref(shell.tray->indicator);
  // Only the indicator path sets this name.
  if (!shell.tray->indicator_icon_file.empty()) g_remove(shell.tray->indicator_icon_file.c_str());
  if (shell.tray->menu) g_object_unref(shell.tray->menu);
  delete shell.tray;
  shell.tray = nullptr;
}

}  // namespace tuckbox::gtk
