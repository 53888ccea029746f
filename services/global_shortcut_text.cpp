/*
 * Reads a shortcut text such as "ctrl + alt + t" into modifier bits plus one key with its X11
 * keysym and Windows virtual-key code, and writes it back in a fixed order. parse_global_shortcut
 * splits on '+', trims each part, and tries it first as a modifier and then as a key through
 * key_named. key_named computes letters, digits and F-keys and looks other names up in kNamedKeys.
 * Refusals quote the input through quoted, which bounds and sanitises it. shortcut_action picks
 * what the shortcut does from the window's state.
 */
#include "services/global_shortcut_text.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "services/base/text.h"

namespace tuckbox {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint32_t keysym;
  std::uint32_t virtual_key;
};

// Keys with a name of their own; letters, digits and F1-F24 are computed. Punctuation is left
// out: its place differs between keyboard layouts, so the same text would mean different keys.
constexpr std::array<NamedKey, 14> kNamedKeys{{
    {"Space", 0x0020, 0x20},
    {"Enter", 0xff0d, 0x0d},
    {"Tab", 0xff09, 0x09},
    {"Backspace", 0xff08, 0x08},
    {"Insert", 0xff63, 0x2d},
    {"Delete", 0xffff, 0x2e},
    {"Home", 0xff50, 0x24},
    {"End", 0xff57, 0x23},
    {"PageUp", 0xff55, 0x21},
    {"PageDown", 0xff56, 0x22},
    {"Left", 0xff51, 0x25},
    {"Up", 0xff52, 0x26},
    {"Right", 0xff53, 0x27},
    {"Down", 0xff54, 0x28},
}};

struct NamedModifier {
  std::string_view name;
  unsigned bit;
};
constexpr std::array<NamedModifier, 7> kModifiers{{
    {"Ctrl", kShortcutCtrl},
    {"Control", kShortcutCtrl},
    {"Alt", kShortcutAlt},
    {"Shift", kShortcutShift},
    {"Super", kShortcutSuper},
    {"Win", kShortcutSuper},
    {"Meta", kShortcutSuper},
}};

// Compares byte by byte with case folded. It is used for every key and modifier name, so "pageup"
// and "CONTROL" match.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Only spaces and tabs are trimmed, so " Ctrl + T " splits into "Ctrl" and "T".
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<GlobalShortcut> key_named(std::string_view name) {
  GlobalShortcut key;
  // A letter is stored upper case. The keysym is its lower-case character code and the virtual key
  // its upper-case one: "t" gives key "T", keysym 0x74, virtual key 0x54.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    key.key = std::string(1, upper);
    key.x11_keysym = static_cast<std::uint32_t>(upper - 'A' + 'a');
    key.windows_virtual_key = static_cast<std::uint32_t>(upper);
    return key;
  }
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))) {
    key.key = std::string(name);
    key.x11_keysym = key.windows_virtual_key = static_cast<std::uint32_t>(name[0]);
    return key;
  }
  // Only names of 2 or 3 characters starting with F reach here, since a lone "F" is taken as the
  // letter above. Any non-digit after the F refuses the name outright, without trying the table.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      number = number * 10 + (c - '0');
    }
    // A leading zero is refused, so "F05" and "F0" fail, and only 1 to 24 pass. For example, "F12"
    // gives keysym 0xffbe + 11 = 0xffc9 and virtual key 0x70 + 11 = 0x7b.
    if (name[1] == '0' || number < 1 || number > 24) return std::nullopt;
    key.key = "F" + std::to_string(number);
    key.x11_keysym = 0xffbe + static_cast<std::uint32_t>(number - 1);
    key.windows_virtual_key = 0x70 + static_cast<std::uint32_t>(number - 1);
    return key;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (same_letters(named.name, name)) {
      key.key = std::string(named.name);
      key.x11_keysym = named.keysym;
      key.windows_virtual_key = named.virtual_key;
      return key;
    }
  }
  return std::nullopt;
}

// The input as a message may quote it: at most kQuotedLength characters, each control
// character or byte that is no UTF-8 shown as '?', and "..." where it was cut. A refused
// input may be anything the page sent (100 KB, a NUL, a newline).
constexpr std::size_t kQuotedLength = 40;

// Gives the length a UTF-8 lead byte announces, or 0 for a continuation byte or an invalid lead,
// which quoted then shows as one '?'.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xe0) == 0xc0) return 2;
  if ((lead & 0xf0) == 0xe0) return 3;
  if ((lead & 0xf8) == 0xf0) return 4;
  return 0;
}

std::string quoted(std::string_view text) {
  std::string shown = "\"";
  std::size_t characters = 0;
  std::size_t at = 0;
  // Each pass consumes one character or one bad byte and counts it toward the limit, so a 100 KB
  // input stops after 40 shown characters.
  for (; at < text.size() && characters < kQuotedLength; ++characters) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8_length(lead);
    const bool whole =
        length > 0 && at + length <= text.size() && is_valid_utf8(text.substr(at, length));
    // C0 and C1 controls (U+0080-U+009F is C2 80-9F) are not shown as they are.
    const bool control = lead < 0x20 || lead == 0x7f ||
                         (whole && lead == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0);
    if (whole && !control) {
      shown.append(text.substr(at, length));
    } else {
      shown += '?';
    }
    at += whole ? length : 1;
  }
  // Anything left unread is marked as cut: a 41-character input shows 40 characters and then
  // "...".
  if (at < text.size()) shown += "...";
  return shown + "\"";
}

std::optional<unsigned> modifier_named(std::string_view name) {
  for (const NamedModifier& modifier : kModifiers) {
    if (same_letters(modifier.name, name)) return modifier.bit;
  }
  return std::nullopt;
}

}  // namespace

Result<GlobalShortcut> parse_global_shortcut(std::string_view text) {
  unsigned modifiers = 0;
  std::optional<GlobalShortcut> key;
  std::string_view rest = text;
  for (;;) {
    const std::size_t plus = rest.find('+');
    const std::string_view part = trimmed(rest.substr(0, plus));
    // An empty part comes from an empty text, a doubled "+" or a "+" at either end, so "+" itself
    // can never be the key.
    if (part.empty()) return fail(quoted(text) + " is not a shortcut");
    if (const auto modifier = modifier_named(part)) {
      // Modifiers must come before the key. Naming the same modifier twice just sets its bit
      // again.
      if (key) return fail("a modifier comes before the key: " + quoted(text));
      modifiers |= *modifier;
    } else if (auto named = key_named(part)) {
      if (key) return fail("a shortcut has one key: " + quoted(text));
      key = std::move(named);
    } else {
      return fail("unknown key " + quoted(part));
    }
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (!key) return fail(quoted(text) + " has no key besides its modifiers");
  // Shift does not count here: "Shift+T" is refused while "Super+T" is accepted.
  if ((modifiers & (kShortcutCtrl | kShortcutAlt | kShortcutSuper)) == 0) {
    return fail(quoted(text) + " needs Ctrl, Alt or Super");
  }
  key->modifiers = modifiers;
  return *std::move(key);
}

std::string global_shortcut_text(const GlobalShortcut& shortcut) {
  std::string text;
  for (const auto& [bit, name] : {std::pair{kShortcutCtrl, "Ctrl"},
                                  {kShortcutAlt, "Alt"},
                                  {kShortcutShift, "Shift"},
                                  {kShortcutSuper, "Super"}}) {
    // The order is fixed whatever the input's order, so "shift+control+f5" comes back as
    // "Ctrl+Shift+F5".
    if (shortcut.modifiers & bit) text += std::string(name) + "+";
  }
  return text + shortcut.key;
}

std::string shortcut_taken_message(const GlobalShortcut& shortcut) {
  return global_shortcut_text(shortcut) + " is taken by another program";
}

// Hide only when the window is visible, not minimised and in front. Any other state, such as
// visible but behind another window, shows it.
ShortcutAction shortcut_action(const MainWindowState& state) {
  return state.visible && !state.minimised && state.in_front ? ShortcutAction::Hide
                                                             : ShortcutAction::Show;
}

}  // namespace tuckbox
