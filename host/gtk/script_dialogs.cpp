#include "host/gtk/script_dialogs.h"

#include <string>

#include "host/shared/app_description.h"

namespace tuckbox::gtk {
namespace {

// One dialog on screen; the page waits in alert/confirm/prompt until `script` is closed.
struct OpenDialog {
  WebKitScriptDialog* script = nullptr;  // owned reference
  WebKitScriptDialogType type = WEBKIT_SCRIPT_DIALOG_ALERT;
  GtkEntry* entry = nullptr;  // prompt only
  bool accepted = false;
  std::string text;  // the prompt's answer, read before its entry goes away
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  open->accepted = response == GTK_RESPONSE_OK;
  if (open->accepted && open->entry) open->text = gtk_entry_get_text(open->entry);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The one place the page gets its answer, however the dialog ends (button, Enter, Escape, or
// the dock window going away with it). A prompt closed without text answers null.
void on_destroy(GtkWidget*, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  if (open->type == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(open->script, open->accepted);
  if (open->type == WEBKIT_SCRIPT_DIALOG_PROMPT && open->accepted)
    webkit_script_dialog_prompt_set_text(open->script, open->text.c_str());
  webkit_script_dialog_close(open->script);
  webkit_script_dialog_unref(open->script);
  delete open;
}

GtkWidget* message_label(const char* message) {
  GtkWidget* label = gtk_label_new(message);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_width_chars(GTK_LABEL(label), 36);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_halign(label, GTK_ALIGN_FILL);
  return label;
}

GtkWidget* build_dialog(Shell& shell, OpenDialog& open) {
  GtkWidget* dialog = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_title(window, std::string(app_identity().product_name).c_str());
  gtk_window_set_transient_for(window, shell.window);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_destroy_with_parent(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);

  GtkWidget* body = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(body), 16);
  gtk_box_pack_start(GTK_BOX(body), message_label(webkit_script_dialog_get_message(open.script)),
                     FALSE, FALSE, 0);
  if (open.type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    open.entry = GTK_ENTRY(gtk_entry_new());
    gtk_entry_set_text(open.entry, webkit_script_dialog_prompt_get_default_text(open.script));
    gtk_entry_set_activates_default(open.entry, TRUE);
    gtk_entry_set_width_chars(open.entry, 40);
    gtk_box_pack_start(GTK_BOX(body), GTK_WIDGET(open.entry), FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), body, TRUE, TRUE, 0);

  if (open.type != WEBKIT_SCRIPT_DIALOG_ALERT)
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_show_all(body);

  // Enter answers OK: the focus starts on OK, or in the prompt's entry with its text selected so
  // that typing replaces it.
  if (open.entry) {
    gtk_widget_grab_focus(GTK_WIDGET(open.entry));
    gtk_editable_select_region(GTK_EDITABLE(open.entry), 0, -1);
  } else {
    gtk_widget_grab_focus(ok);
  }
  return dialog;
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script);
  // WebDriver answers WebKit's own boxes; "leave this page?" is never asked by the dock.
  if (webkit_web_view_is_controlled_by_automation(view) || !shell.window ||
      type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    return FALSE;

  auto* open = new OpenDialog;
  open->script = webkit_script_dialog_ref(script);
  open->type = type;
  GtkWidget* dialog = build_dialog(shell, *open);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), open);
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

}  // namespace

void show_script_dialogs_as_own(Shell& shell) {
  g_signal_connect(shell.view, "script-dialog", G_CALLBACK(on_script_dialog), &shell);
}

}  // namespace tuckbox::gtk
