// The page's alert, confirm and prompt in the real program: the program's own dialog window,
// owned by and centred on the dock, answered with real key presses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell_session.h"

namespace tuckbox::gtk::testing {
namespace {

struct XWindow {
  unsigned long id = 0;
  unsigned long transient_for = 0;  // 0: owned by no window
  int x = 0, y = 0, width = 0, height = 0;
  std::string state;  // _NET_WM_STATE
};

int field(const std::string& text, const char* key) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(std::string("\\b") + key + "=(-?\\d+)"))
             ? std::stoi(match[1])
             : -1;
}

// The visible windows titled "Tuckbox": the dock and, while one is open, the dialog.
std::vector<XWindow> tuckbox_windows() {
  std::vector<XWindow> windows;
  const std::string ids =
      run_on_display({"xdotool", "search", "--onlyvisible", "--name", "^Tuckbox$"});
  std::istringstream lines(ids);
  for (std::string id; std::getline(lines, id);) {
    if (id.empty()) continue;
    XWindow window;
    window.id = std::stoul(id);
    const std::string geometry = run_on_display({"xdotool", "getwindowgeometry", "--shell", id});
    window.x = field(geometry, "X");
    window.y = field(geometry, "Y");
    window.width = field(geometry, "WIDTH");
    window.height = field(geometry, "HEIGHT");
    const std::string owner = run_on_display({"xprop", "-id", id, "WM_TRANSIENT_FOR"});
    std::smatch match;
    if (std::regex_search(owner, match, std::regex("window id # (0x[0-9a-fA-F]+)")))
      window.transient_for = std::stoul(match[1], nullptr, 16);
    window.state = run_on_display({"xprop", "-id", id, "_NET_WM_STATE"});
    windows.push_back(window);
  }
  return windows;
}

// Waits until `count` windows titled "Tuckbox" are visible.
std::vector<XWindow> wait_for_windows(size_t count) {
  std::vector<XWindow> windows = tuckbox_windows();
  for (int attempt = 0; attempt < 50 && windows.size() != count; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    windows = tuckbox_windows();
  }
  return windows;
}

TEST(ScriptDialogs, AreTheProgramsOwnDialogsAndGiveThePageItsAnswers) {
  ShellSession session;
  const auto alone = wait_for_windows(1);
  ASSERT_EQ(alone.size(), 1u);
  const XWindow dock = alone[0];
  ASSERT_EQ(dock.width, 990);

  const struct {
    const char* call;
    std::vector<std::vector<std::string>> keys;  // xdotool commands, in order
    const char* answer;                          // the call's value as the page got it
  } cases[] = {
      {"confirm('Delete group \"Files\"? Items remain wherever they are stored on disk.')",
       {{"key", "Return"}},
       "true"},
      {"confirm('Remove \"notes.txt\" from Tuckbox?')", {{"key", "Escape"}}, "false"},
      // The default text is selected: typing replaces it.
      {"prompt('Move to group:\\n\\n1. System\\n2. Files\\n\\nEnter number:', '1')",
       {{"type", "2"}, {"key", "Return"}},
       "\"2\""},
      {"prompt('Rename item:', 'report (2).txt')", {{"key", "Return"}}, "\"report (2).txt\""},
      {"prompt('Rename group:', 'Files')", {{"type", "Work"}, {"key", "Escape"}}, "null"},
      {"alert('Could not open:\\nC:\\\\missing.txt\\n\\nprogram not found')",
       {{"key", "Return"}},
       "\"undefined\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // The script is held inside the call until the dialog is answered; its result is the answer.
    session.send(std::string("const a = ") + c.call + "; return a === undefined ? 'undefined' : a");
    const auto windows = wait_for_windows(2);
    if (windows.size() != 2u) session.kill();  // nothing would answer the waiting script
    ASSERT_EQ(windows.size(), 2u) << "no dialog titled Tuckbox appeared";
    const XWindow& dialog = windows[0].id == dock.id ? windows[1] : windows[0];
    EXPECT_EQ(dialog.transient_for, dock.id);
    EXPECT_NE(dialog.state.find("_NET_WM_STATE_MODAL"), std::string::npos) << dialog.state;
    EXPECT_LE(std::abs((dialog.x + dialog.width / 2) - (dock.x + dock.width / 2)), 2);
    EXPECT_LE(std::abs((dialog.y + dialog.height / 2) - (dock.y + dock.height / 2)), 2);
    EXPECT_LT(dialog.width, dock.width);

    run_on_display({"xdotool", "windowfocus", "--sync", std::to_string(dialog.id)});
    for (auto keys : c.keys) {
      keys.insert(keys.begin(), "xdotool");
      run_on_display(keys);
    }
    const bool closed = wait_for_windows(1).size() == 1u;
    if (!closed) session.kill();
    ASSERT_TRUE(closed) << "the dialog is still open";
    EXPECT_EQ(session.answer(), std::string("RESULT ") + c.answer);
  }
}

}  // namespace
}  // namespace tuckbox::gtk::testing
