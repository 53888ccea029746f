/*
 * Runs GTK's file chooser as a blocking modal dialog for one local file or folder, and returns the
 * choice as path text so that a name that is not UTF-8 keeps its exact bytes.
 */
#include "host/gtk/file_dialogs.h"

#include <gtk/gtk.h>

#include "host/gtk/file_uris.h"

namespace tuckbox::gtk {

std::optional<std::string> show_file_dialog(const DialogRequest& request) {
  const bool folder = request.kind == DialogKind::PickFolder;
  // No owner window, no filters, no start folder, one item.
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      request.title.c_str(), nullptr,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, folder ? "_Select" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  std::optional<std::string> chosen;
  // gtk_dialog_run spins a nested main loop until a response arrives; Cancel, Escape or closing
  // the window all end with no path.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = path_text(filename);
      g_free(filename);
    }
  }
  // The dialog is destroyed on every path, including cancel, so nothing of it outlives the call.
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace tuckbox::gtk
