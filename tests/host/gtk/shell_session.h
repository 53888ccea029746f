#pragma once
// Runs the real program (its test build) on a private X server with a private home, and talks
// to its page through script lines (see host/gtk/test_automation.cpp).

#include <gio/gio.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tuckbox::gtk::testing {

// A launcher whose children are ended when the test process ends, even when it is killed.
GSubprocessLauncher* new_launcher(GSubprocessFlags flags);

// One Xvfb for the whole test process, started on first use; its display text (":N").
const std::string& virtual_display();

// A command run to completion with DISPLAY set; its standard output.
std::string run_on_display(const std::vector<std::string>& argv);

class ShellSession {
 public:
  // Starts the program with a fresh home (and these variables and arguments besides) and waits
  // for the first render.
  explicit ShellSession(
      const std::vector<std::pair<std::string, std::string>>& extra_environment = {},
      const std::vector<std::string>& arguments = {});
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // Runs the body of an async function in the page; "RESULT <json>" or "ERROR <message>".
  std::string script(const std::string& body);
  // The same, for scripts that must resolve: their JSON result.
  std::string value(const std::string& body);
  // The two halves of script(), for a script that waits on something the test does meanwhile;
  // send() answers false when the program no longer reads.
  bool send(const std::string& body);
  std::string answer();

  // The main window's state as the program itself sees it (not asked of the page):
  // {"visible","minimized","maximized","focused","alwaysOnTop"}.
  nlohmann::json window_state();

  const std::filesystem::path& home() const { return home_; }
  // The program's process id, to find its web processes by.
  std::string process_id() const;
  std::filesystem::path config_file() const;
  // Ends the program by closing its standard input; its exit status.
  int finish();
  // Ends the program at once, for a test that cannot let its pending script finish.
  void kill();

 private:
  std::filesystem::path home_;
  GSubprocess* process_ = nullptr;
  GDataInputStream* output_ = nullptr;
  GOutputStream* input_ = nullptr;
};

}  // namespace tuckbox::gtk::testing
