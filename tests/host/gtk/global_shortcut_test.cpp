// The global shortcut in the real program on a private X server: synthetic key presses from
// xdotool show and hide the window, a combination another program holds is refused in plain
// words, and a Wayland session says that it cannot be done.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "shell_session.h"

namespace tuckbox::gtk::testing {
namespace {

using namespace std::chrono_literals;

// X11 whatever the session running the tests is.
const std::vector<std::pair<std::string, std::string>> kX11Session = {{"WAYLAND_DISPLAY", ""},
                                                                      {"XDG_SESSION_TYPE", "x11"}};

// The other program, started on the test's display; ended with the test.
class OtherProgram {
 public:
  explicit OtherProgram(const std::vector<std::string>& arguments = {}) {
    GSubprocessLauncher* launcher = new_launcher(static_cast<GSubprocessFlags>(
        G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    g_subprocess_launcher_setenv(launcher, "DISPLAY", virtual_display().c_str(), TRUE);
    std::vector<const gchar*> argv{TUCKBOX_OTHER_PROGRAM};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
    g_object_unref(launcher);
    if (!process_) return;
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    gchar* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
    ready_ = line && std::string(line) == "ready";
    g_free(line);
    g_object_unref(out);
  }
  ~OtherProgram() {
    if (!process_) return;
    g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  bool ready() const { return ready_; }

 private:
  GSubprocess* process_ = nullptr;
  bool ready_ = false;
};

std::string invoke(ShellSession& session, const std::string& call) {
  return session.value("return await tuckboxShell.invoke(" + call +
                       ").then(v => ['resolved', v], e => ['rejected', e])");
}

// The window's visibility and focus once they settle after a key press: "[visible,focused]".
std::string window_state(ShellSession& session, const std::string& expected) {
  std::string state;
  for (int attempt = 0; attempt < 30 && state != expected; ++attempt) {
    std::this_thread::sleep_for(100ms);
    const nlohmann::json window = session.window_state();
    state = nlohmann::json::array({window["visible"], window["focused"]}).dump();
  }
  return state;
}

void press(const std::string& keys) { run_on_display({"xdotool", "key", keys}); }

TEST(GlobalShortcut, HidesTheWindowInFrontAndBringsItBackFromBehindOrHidden) {
  ShellSession session(kX11Session);
  ASSERT_EQ(window_state(session, "[true,true]"), "[true,true]");
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: 'Ctrl+Alt+T'}"),
            R"(["resolved",null])");

  press("ctrl+alt+t");  // in front: hidden
  EXPECT_EQ(window_state(session, "[false,false]"), "[false,false]");
  press("ctrl+alt+t");  // hidden: shown and focused
  EXPECT_EQ(window_state(session, "[true,true]"), "[true,true]");

  // Another program has the focus: the shortcut brings the dock forward instead of hiding it.
  OtherProgram other;
  ASSERT_TRUE(other.ready());
  run_on_display({"xdotool", "search", "--name", "^other program$", "windowfocus", "--sync"});
  EXPECT_EQ(window_state(session, "[true,false]"), "[true,false]");
  press("ctrl+alt+t");
  EXPECT_EQ(window_state(session, "[true,true]"), "[true,true]");

  // NumLock and CapsLock on do not change the shortcut.
  press("Num_Lock");
  press("Caps_Lock");
  press("ctrl+alt+t");
  EXPECT_EQ(window_state(session, "[false,false]"), "[false,false]");
  press("Num_Lock");
  press("Caps_Lock");

  // Replaced: the old combination does nothing, the new one works; removed: neither.
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: 'Super+F9'}"),
            R"(["resolved",null])");
  press("ctrl+alt+t");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(window_state(session, "[false,false]"), "[false,false]");
  press("super+F9");
  EXPECT_EQ(window_state(session, "[true,true]"), "[true,true]");
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: ''}"), R"(["resolved",null])");
  press("super+F9");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(window_state(session, "[true,true]"), "[true,true]");
}

TEST(GlobalShortcut, ACombinationAnotherProgramHoldsIsRefusedAndTheOldOneStays) {
  OtherProgram holder({"--grab", "y"});
  ASSERT_TRUE(holder.ready());
  ShellSession session(kX11Session);
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: 'Alt+F8'}"), R"(["resolved",null])");
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: 'ctrl+alt+y'}"),
            R"(["rejected","Ctrl+Alt+Y is taken by another program"])");
  EXPECT_EQ(invoke(session, "'set_global_shortcut', {shortcut: 'Shift+Y'}"),
            R"(["rejected","\"Shift+Y\" needs Ctrl, Alt or Super"])");
  press("alt+F8");  // still in force
  EXPECT_EQ(window_state(session, "[false,false]"), "[false,false]");
}

TEST(GlobalShortcut, AWaylandSessionSaysItNeedsThePortal) {
  const std::vector<std::pair<std::string, std::string>> wayland = {
      {"XDG_SESSION_TYPE", "wayland"}};
  ShellSession session(wayland);
  const std::string answer = invoke(session, "'set_global_shortcut', {shortcut: 'Ctrl+Alt+T'}");
  EXPECT_EQ(
      answer.rfind(R"(["rejected","global shortcuts need the desktop's portal on Wayland)", 0), 0u)
      << answer;
}

}  // namespace
}  // namespace tuckbox::gtk::testing
