/*
 * Starts one Xvfb per test process, runs the program under test on it, and drives the program's
 * page through a line protocol on the child's standard input and output. virtual_display starts
 * the server the first time any caller needs DISPLAY and arranges its shutdown at exit. Every
 * child is started through new_launcher, so it receives SIGTERM when the test process dies. A
 * ShellSession creates a throwaway home with XDG folders, starts the program and blocks until the
 * page reports ready; script writes one line and reads one line, so send and answer must
 * alternate. finish closes standard input, which ends the program, and the destructor then deletes
 * the home.
 */
#include "shell_session.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace tuckbox::gtk::testing {
namespace {

// Set only by virtual_display's one-time initialiser; null before Xvfb starts and again after
// stop_xvfb.
GSubprocess* xvfb = nullptr;

void stop_xvfb() {
  if (!xvfb) return;
  // Waiting after SIGTERM reaps the server before the test process itself exits.
  g_subprocess_send_signal(xvfb, SIGTERM);
  g_subprocess_wait(xvfb, nullptr, nullptr);
  g_clear_object(&xvfb);
}

std::filesystem::path make_temporary_home() {
  // g_mkdtemp replaces the trailing XXXXXX in place, so this string's own buffer becomes the
  // created folder's path.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tuckbox-gtk-test-XXXXXX").string();
  if (!g_mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

// Runs in the child before exec: the child receives SIGTERM when its parent ends, even if the
// parent is killed and cannot clean up.
void end_with_parent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace

GSubprocessLauncher* new_launcher(GSubprocessFlags flags) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(flags);
  g_subprocess_launcher_set_child_setup(launcher, end_with_parent, nullptr, nullptr);
  return launcher;
}

const std::string& virtual_display() {
  // A function-local static is initialised once, on the first call; if the initialiser throws, the
  // next call tries again.
  static const std::string display = [] {
    GError* error = nullptr;
    // -displayfd 1: the server writes the display number it chose to our pipe once it is ready.
    GSubprocessLauncher* launcher = new_launcher(static_cast<GSubprocessFlags>(
        G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    xvfb = g_subprocess_launcher_spawn(launcher, &error, "Xvfb", "-displayfd", "1", "-screen", "0",
                                       "1280x800x24", "-nolisten", "tcp", nullptr);
    g_object_unref(launcher);
    if (!xvfb) throw std::runtime_error(std::string("cannot start Xvfb: ") + error->message);
    // Registered only after a successful spawn, so stop_xvfb always has a server to stop.
    std::atexit(stop_xvfb);
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(xvfb));
    // Blocks until Xvfb writes its display number, for example "99", which becomes the text ":99".
    gchar* number = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
    g_object_unref(out);
    if (!number) throw std::runtime_error("Xvfb did not report its display");
    std::string text = ":" + std::string(number);
    g_free(number);
    return text;
  }();
  return display;
}

std::string run_on_display(const std::vector<std::string>& argv) {
  GSubprocessLauncher* launcher = new_launcher(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  g_subprocess_launcher_setenv(launcher, "DISPLAY", virtual_display().c_str(), TRUE);
  std::vector<const gchar*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
  g_object_unref(launcher);
  if (!process) {
    ADD_FAILURE() << "cannot run " << argv[0] << ": " << error->message;
    g_clear_error(&error);
    return {};
  }
  gchar* out = nullptr;
  // Reads all of standard output and waits for the command to end; its exit status is not checked.
  g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  g_object_unref(process);
  return text;
}

ShellSession::ShellSession(
    const std::vector<std::pair<std::string, std::string>>& extra_environment,
    const std::vector<std::string>& arguments)
    : home_(make_temporary_home()) {
  std::signal(SIGPIPE, SIG_IGN);  // a program that has ended must fail a write, not end the test
  for (const char* sub : {"config", "data", "cache", "runtime", "Documents"}) {
    std::filesystem::create_directories(home_ / sub);
  }
  // XDG_RUNTIME_DIR is expected to be accessible by its owner alone, mode 0700.
  std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
  GSubprocessLauncher* launcher = new_launcher(static_cast<GSubprocessFlags>(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
  const struct {
    const char* name;
    std::string value;
  } environment[] = {
      {"DISPLAY", virtual_display()},
      {"HOME", home_.string()},
      {"XDG_CONFIG_HOME", (home_ / "config").string()},
      {"XDG_DATA_HOME", (home_ / "data").string()},
      {"XDG_CACHE_HOME", (home_ / "cache").string()},
      {"XDG_RUNTIME_DIR", (home_ / "runtime").string()},
      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
      {"TUCKBOX_TEST_SCRIPTS", "1"},
  };
  for (const auto& variable : environment) {
    g_subprocess_launcher_setenv(launcher, variable.name, variable.value.c_str(), TRUE);
  }
  // These are set after the fixed variables, so a variable with the same name overrides the fixed
  // value.
  for (const auto& [name, value] : extra_environment) {
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  }
  GError* error = nullptr;
  std::vector<const gchar*> argv{TUCKBOX_TEST_PROGRAM};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  if (!process_)
    throw std::runtime_error(std::string("cannot start the program: ") + error->message);
  output_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
  input_ = g_subprocess_get_stdin_pipe(process_);
  // Polls every 25 ms, at most 400 times (about 10 seconds), for the page's ready flag; any answer
  // other than the JSON string "1" throws.
  const std::string ready = script(
      "for (let i = 0; i < 400 && document.documentElement.dataset.tuckboxReady !== '1'; i++)"
      " await new Promise(r => setTimeout(r, 25));"
      " return document.documentElement.dataset.tuckboxReady ?? null;");
  if (ready != "RESULT \"1\"") throw std::runtime_error("the document did not render: " + ready);
}

ShellSession::~ShellSession() {
  if (process_) {
    finish();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::string ShellSession::process_id() const {
  const gchar* id = process_ ? g_subprocess_get_identifier(process_) : nullptr;
  return id ? id : "";
}

std::string ShellSession::script(const std::string& body) {
  // When the write fails, nothing is read, because no answer will come.
  if (!send(body)) return "ERROR stdin closed";
  return answer();
}

bool ShellSession::send(const std::string& body) {
  std::string line = body;
  // The program reads one script per line, so line breaks inside the body become spaces.
  for (auto& c : line) {
    if (c == '\n') c = ' ';
  }
  line += '\n';
  if (!g_output_stream_write_all(input_, line.data(), line.size(), nullptr, nullptr, nullptr))
    return false;
  g_output_stream_flush(input_, nullptr, nullptr);
  return true;
}

std::string ShellSession::answer() {
  gchar* answer = g_data_input_stream_read_line_utf8(output_, nullptr, nullptr, nullptr);
  // A null line means the stream ended or failed, which is reported as an ERROR answer.
  std::string text = answer ? answer : "ERROR the program ended";
  g_free(answer);
  return text;
}

nlohmann::json ShellSession::window_state() {
  // The third argument false makes a parse error yield a discarded value instead of throwing; an
  // empty text from a failed value() gives that discarded value too.
  return nlohmann::json::parse(value("#window"), nullptr, false);
}

std::string ShellSession::value(const std::string& body) {
  const std::string answer = script(body);
  if (answer.rfind("RESULT ", 0) != 0) {
    ADD_FAILURE() << "script failed: " << answer << "\n  script: " << body;
    return {};
  }
  // substr(7) drops exactly the seven-character "RESULT " prefix, leaving the JSON.
  return answer.substr(7);
}

std::filesystem::path ShellSession::config_file() const {
  return home_ / "config" / "com.velmora.tuckbox" / "tuckbox.json";
}

int ShellSession::finish() {
  if (!process_) return -1;
  // Closing standard input tells the program to end; the wait then blocks until it exits, and a
  // signal-ended program reports -1.
  g_output_stream_close(input_, nullptr, nullptr);
  g_subprocess_wait(process_, nullptr, nullptr);
  const int status =
      g_subprocess_get_if_exited(process_) ? g_subprocess_get_exit_status(process_) : -1;
  g_clear_object(&output_);
  g_clear_object(&process_);
  return status;
}

void ShellSession::kill() {
  if (!process_) return;
  // force_exit ends the program at once; finish then reaps it and releases the streams.
  g_subprocess_force_exit(process_);
  finish();
}

}  // namespace tuckbox::gtk::testing
