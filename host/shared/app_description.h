#pragma once
// The program's fixed description, the same for every shell backend: identity, the main window's
// record and the permission set for the shell's built-in operations. Plain data, decided when the
// program is built.

#include <span>
#include <string_view>

namespace tuckbox {

struct AppIdentity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
};

struct WindowRecord {
  std::string_view label;
  std::string_view title;  // the content is the page at kDocumentUri
  int width = 0;           // logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool decorated = true;
  bool resizable = true;
  bool centred = true;
  bool visible = true;
  bool focused = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
};

// One built-in operation of the shell ("plugin:<area>|<operation>") and whether the main
// window's document may call it.
struct BuiltinOperation {
  std::string_view name;
  bool granted = false;
};

const AppIdentity& app_identity();
const WindowRecord& main_window_record();
std::span<const BuiltinOperation> builtin_operations();

}  // namespace tuckbox
