// The global shortcut's text as both systems read it: modifiers, the key's keysym and virtual-key
// code, what is refused, and the text written back.
#include <gtest/gtest.h>

#include "services/global_shortcut_text.h"

namespace tuckbox {
namespace {

TEST(GlobalShortcutText, ReadsModifiersAndKeysForBothSystems) {
  // One row per input: the modifier bits, the X11 keysym and the Windows virtual-key code it must
  // map to, and the text written back.
  struct Case {
    const char* text;
    unsigned modifiers;
    std::uint32_t keysym;
    std::uint32_t virtual_key;
    const char* written;
  };
  // Modifier names ignore case and accept aliases (Control, Win, Meta), spaces around "+" are
  // allowed, and a repeated modifier counts once. The written form puts Ctrl first and Super last
  // and spells key names in a fixed case.
  const Case cases[] = {
      {"Ctrl+Alt+T", kShortcutCtrl | kShortcutAlt, 0x74, 0x54, "Ctrl+Alt+T"},
      {"alt + ctrl + t", kShortcutCtrl | kShortcutAlt, 0x74, 0x54, "Ctrl+Alt+T"},
      {"Control+Shift+z", kShortcutCtrl | kShortcutShift, 0x7a, 0x5a, "Ctrl+Shift+Z"},
      {"Win+Space", kShortcutSuper, 0x20, 0x20, "Super+Space"},
      {"Meta+Alt+0", kShortcutSuper | kShortcutAlt, 0x30, 0x30, "Alt+Super+0"},
      {"Super+F1", kShortcutSuper, 0xffbe, 0x70, "Super+F1"},
      {"Ctrl+f24", kShortcutCtrl, 0xffd5, 0x87, "Ctrl+F24"},
      {"Ctrl+Alt+pageup", kShortcutCtrl | kShortcutAlt, 0xff55, 0x21, "Ctrl+Alt+PageUp"},
      {"Alt+Delete", kShortcutAlt, 0xffff, 0x2e, "Alt+Delete"},
      {"Ctrl+Down", kShortcutCtrl, 0xff54, 0x28, "Ctrl+Down"},
      {"Ctrl+Ctrl+Enter", kShortcutCtrl, 0xff0d, 0x0d, "Ctrl+Enter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_global_shortcut(c.text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value().modifiers, c.modifiers);
    EXPECT_EQ(parsed.value().x11_keysym, c.keysym);
    EXPECT_EQ(parsed.value().windows_virtual_key, c.virtual_key);
    const std::string written = global_shortcut_text(parsed.value());
    EXPECT_EQ(written, c.written);
    // Writing is stable: parsing the written text and writing it again gives the same string.
    EXPECT_EQ(global_shortcut_text(parse_global_shortcut(written).value()), written);
  }
}

TEST(GlobalShortcutText, RefusesWhatCannotBeAShortcut) {
  // Each row gives a fragment the error must contain. Shift alone is not enough, a modifier after
  // the key is refused, and function keys run only from F1 to F24.
  const std::pair<const char*, const char*> cases[] = {
      {"T", "needs Ctrl, Alt or Super"},
      {"Shift+T", "needs Ctrl, Alt or Super"},
      {"Ctrl+Alt", "has no key besides its modifiers"},
      {"Ctrl+A+B", "a shortcut has one key"},
      {"Ctrl+T+Alt", "a modifier comes before the key"},
      {"Ctrl+Hyper", "unknown key \"Hyper\""},
      {"Ctrl+F25", "unknown key \"F25\""},
      {"Ctrl+F0", "unknown key \"F0\""},
      {"Ctrl+-", "unknown key \"-\""},
      {"Ctrl++", "is not a shortcut"},
      {"", "is not a shortcut"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    const auto parsed = parse_global_shortcut(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(error), std::string::npos) << parsed.error();
  }
}

// The input is whatever the page sent: a message quotes a short, printable form of it.
TEST(GlobalShortcutText, RefusalsQuoteAShortPrintableFormOfTheInput) {
  // A 100 KiB input is quoted as its first 40 characters plus "...", and unprintable characters
  // show as "?". Readable non-ASCII letters are kept. With sixty "+" signs the whole input is
  // quoted and cut the same way: "Ctrl" plus 36 "+" makes 40 characters.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(100 * 1024, 'x'), "unknown key \"" + std::string(40, 'x') + "...\""},
      {std::string("Ctrl+\0T", 7), "unknown key \"?T\""},
      {"Ctrl+A\nB", "unknown key \"A?B\""},
      {"Shift+T\x7f", "unknown key \"T?\""},
      {"Ctrl+\xff\xfe", "unknown key \"??\""},
      {"Ctrl+\xc2\x85", "unknown key \"?\""},
      {"Ctrl+Füße+", "unknown key \"Füße\""},
      {"Ctrl+" + std::string(60, '+'), "\"Ctrl" + std::string(36, '+') + "...\" is not a shortcut"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(error);
    const auto parsed = parse_global_shortcut(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), error);
  }
}

TEST(GlobalShortcutText, HidesOnlyAWindowThatIsInFront) {
  // Only a window that is visible, not minimised and in front gets Hide. A minimised window gets
  // Show even when marked in front, and unnamed fields default to false.
  const std::pair<MainWindowState, ShortcutAction> cases[] = {
      {{.visible = false}, ShortcutAction::Show},
      {{.visible = true, .minimised = true, .in_front = true}, ShortcutAction::Show},
      {{.visible = true, .in_front = false}, ShortcutAction::Show},
      {{.visible = true, .in_front = true}, ShortcutAction::Hide},
  };
  for (const auto& [state, action] : cases) EXPECT_EQ(shortcut_action(state), action);
}

}  // namespace
}  // namespace tuckbox
