// The four file dialogs: one request each, the chosen path or nothing.

#include "services/dialog_commands.h"

namespace tuckbox {

namespace {

std::optional<std::string> show(const DialogFacility& dialogs, DialogKind kind, const char* title) {
  if (!dialogs.show) return std::nullopt;  // no dialogs here: the same as a cancel
  return dialogs.show(DialogRequest{kind, title});
}

}  // namespace

std::optional<std::string> pick_file(const DialogFacility& dialogs) {
  return show(dialogs, DialogKind::OpenFile, "Add file to Tuckbox");
}

std::optional<std::string> pick_folder(const DialogFacility& dialogs) {
  return show(dialogs, DialogKind::PickFolder, "Add folder to Tuckbox");
}

std::optional<std::string> pick_storage_dir(const DialogFacility& dialogs) {
  return show(dialogs, DialogKind::PickFolder, "Choose Tuckbox storage folder");
}

std::optional<std::string> pick_folder_for_export(const DialogFacility& dialogs) {
  return show(dialogs, DialogKind::PickFolder, "Choose where to place the Tuckbox item");
}

}  // namespace tuckbox
