#pragma once
// A global shortcut as the user writes it ("Ctrl+Alt+T") and as each system registers it: the
// modifiers, the key's X11 keysym and its Windows virtual-key code. Pure, so both platforms test
// the same table. The shells only register what this reads.

#include <cstdint>
#include <string>
#include <string_view>

#include "services/base/result.h"

namespace tuckbox {

enum ShortcutModifier : unsigned {
  kShortcutCtrl = 1u << 0,
  kShortcutAlt = 1u << 1,
  kShortcutShift = 1u << 2,
  kShortcutSuper = 1u << 3,  // the Windows key
};

struct GlobalShortcut {
  unsigned modifiers = 0;  // ShortcutModifier bits
  std::string key;         // the key's own name: "T", "5", "F12", "Space", "PageUp"
  std::uint32_t x11_keysym = 0;
  std::uint32_t windows_virtual_key = 0;
};

// Modifier names are Ctrl (Control), Alt, Shift and Super (Win, Meta), in any case and order,
// joined to one key by "+". At least one of Ctrl, Alt or Super is needed: a key with Shift alone
// or with nothing would take a key away from typing. The failure says what is wrong.
Result<GlobalShortcut> parse_global_shortcut(std::string_view text);

// The text the parser reads back: "Ctrl+Alt+Shift+Super+Key", modifiers in that order.
std::string global_shortcut_text(const GlobalShortcut& shortcut);

// The refusal when another program holds the same keys: "Ctrl+Alt+T is taken by another program".
std::string shortcut_taken_message(const GlobalShortcut& shortcut);

// What the shortcut does to the main window: bring it forward unless it already is in front.
struct MainWindowState {
  bool visible = false;
  bool minimised = false;
  bool in_front = false;  // it has the keyboard focus
};
enum class ShortcutAction { Show, Hide };
ShortcutAction shortcut_action(const MainWindowState& state);

}  // namespace tuckbox
