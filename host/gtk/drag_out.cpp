#include "host/gtk/drag_out.h"

#include <string>

#include "services/platform/platform.h"

namespace tuckbox::gtk {
namespace {

enum TargetInfo : guint { kUriList = 1, kText = 2 };

// The drag's source widget and what it carries; one drag at a time, kept for the process.
struct DragOut {
  GtkWidget* source = nullptr;  // invisible: the web view's own drag handlers stay out of it
  DragOutItem item;
};

DragOut& drag_out() {
  static DragOut state;
  return state;
}

std::string uri_of(const DragOutItem& item) {
  if (item.kind == DragOutItem::Kind::Address) return item.text;
  const std::string bytes = platform::path_from_text(item.text).string();
  gchar* uri = g_filename_to_uri(bytes.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

void provide_data(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint,
                  gpointer) {
  const DragOutItem& item = drag_out().item;
  if (info == kText) {
    gtk_selection_data_set_text(selection, item.text.c_str(), -1);
    return;
  }
  std::string uri = uri_of(item);
  if (uri.empty()) return;  // the receiver gets no data and ends the drop
  gchar* uris[] = {uri.data(), nullptr};
  gtk_selection_data_set_uris(selection, uris);
}

GtkWidget* source_widget() {
  DragOut& state = drag_out();
  if (!state.source) {
    state.source = gtk_invisible_new();
    g_object_ref_sink(state.source);
    g_signal_connect(state.source, "drag-data-get", G_CALLBACK(provide_data), nullptr);
  }
  return state.source;
}

const char* icon_name(const DragOutItem& item) {
  if (item.kind == DragOutItem::Kind::Address) return "text-html";
  return platform::path_kind(platform::path_from_text(item.text)) == platform::PathKind::Folder
             ? "folder"
             : "text-x-generic";
}

}  // namespace

bool primary_button_is_down(GtkWidget* widget) {
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (!gdk_window) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

Status start_drag_out(Shell& shell, const DragOutItem& item) {
  if (!shell.window || !gtk_widget_get_visible(GTK_WIDGET(shell.window)))
    return fail("the window is not visible");
  // The page asks after the pointer left the window with the button held; a drag started after
  // the release would hang on the pointer until the next click.
  if (!primary_button_is_down(GTK_WIDGET(shell.view)))
    return fail("the primary button is not pressed");

  GtkWidget* source = source_widget();
  drag_out().item = item;
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, kUriList);
  if (item.kind == DragOutItem::Kind::Address) gtk_target_list_add_text_targets(targets, kText);
  GdkDragContext* context = gtk_drag_begin_with_coordinates(
      source, targets, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK),
      GDK_BUTTON_PRIMARY, nullptr, -1, -1);
  gtk_target_list_unref(targets);
  if (!context) return fail("the system refused the drag");
  gtk_drag_set_icon_name(context, icon_name(item), 0, 0);
  return success();
}

bool is_drag_out(GdkDragContext* context) {
  const DragOut& state = drag_out();
  return state.source && gtk_drag_get_source_widget(context) == state.source;
}

}  // namespace tuckbox::gtk
