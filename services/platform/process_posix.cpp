// Starting what a launch asks for on a POSIX desktop (see desktop_start_posix.h): the opener
// (xdg-open, else gio open), a stored desktop entry's own application (desktop_entry_posix.h),
// the file manager's ShowItems call over D-Bus, or the settings program. Programs are started
// directly with an argument vector, detached by a double fork, and never waited for.
#include "services/platform/process.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "services/platform/desktop_entry_posix.h"
#include "services/platform/desktop_start_posix.h"
#include "services/platform/platform.h"

extern char** environ;

namespace tuckbox::platform {
namespace {

constexpr std::string_view kProgramNotFound = "program not found";
constexpr std::string_view kNulByte = "nul byte found in provided data";
constexpr int kShowItemsTimeoutMs = 4000;

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The program's full path from PATH. Empty entries would mean the current folder, which is
// never searched.
std::optional<fs::path> find_on_path(std::string_view name) {
  const char* path_variable = std::getenv("PATH");
  if (path_variable == nullptr) return std::nullopt;
  std::string_view rest = path_variable;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) {
      fs::path candidate = fs::path(std::string(entry)) / std::string(name);
      struct stat info {};
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

void write_code(int fd, int code) {
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &code, sizeof code);
}

// Runs `program` with `arguments` (argv[1..]) in a grandchild process, so that the started
// program is adopted by init (or the session's subreaper) and never becomes our zombie. The
// answer says whether exec succeeded: the grandchild reports a failure's errno through a
// close-on-exec pipe, and a successful exec closes the pipe without a word.
Status spawn_detached(const fs::path& program, const std::vector<std::string>& arguments) {
  // Everything the children need is prepared before fork: after it, only async-signal-safe
  // calls are allowed.
  std::vector<std::string> words;
  words.push_back(program.native());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const long open_max = ::sysconf(_SC_OPEN_MAX);
  const int descriptor_limit =
      open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(system_error_text(errno));

  const pid_t intermediate = ::fork();
  if (intermediate < 0) {
    const int code = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(system_error_text(code));
  }
  if (intermediate == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      write_code(report[1], errno);
      ::_exit(1);
    }
    if (grandchild == 0) {
      ::setsid();
      // Leave nothing of the host behind in the new program: default signal handling, an
      // empty signal mask, and only the standard descriptors (the report pipe closes on exec).
      struct sigaction default_action {};
      default_action.sa_handler = SIG_DFL;
      for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        ::sigaction(signal_number, &default_action, nullptr);
      }
      sigset_t empty_set;
      ::sigemptyset(&empty_set);
      ::sigprocmask(SIG_SETMASK, &empty_set, nullptr);
      if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < descriptor_limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
      ::execve(argv[0], argv.data(), environ);
      write_code(report[1], errno);
      ::_exit(127);
    }
    ::_exit(0);
  }

  ::close(report[1]);
  int status = 0;
  while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) return fail(system_error_text(code));
  return success();
}

// The desktop's default application for a path or address.
Status open_with_default_application(std::string target) {
  // A relative path that begins with a dash would read as an option to the opener.
  if (target.starts_with('-')) target.insert(0, "./");
  if (auto opener = find_on_path("xdg-open")) return spawn_detached(*opener, {target});
  if (auto gio = find_on_path("gio")) return spawn_detached(*gio, {"open", target});
  return fail(std::string(kProgramNotFound));
}

fs::path user_folder_path(UserFolder folder) {
  const fs::path home = known_folder(KnownFolder::Profile).value_or(fs::path("/"));
  GUserDirectory which = G_USER_DIRECTORY_DESKTOP;
  switch (folder) {
    case UserFolder::Home:
      return home;
    case UserFolder::Desktop:
      which = G_USER_DIRECTORY_DESKTOP;
      break;
    case UserFolder::Documents:
      which = G_USER_DIRECTORY_DOCUMENTS;
      break;
    case UserFolder::Downloads:
      which = G_USER_DIRECTORY_DOWNLOAD;
      break;
    case UserFolder::Music:
      which = G_USER_DIRECTORY_MUSIC;
      break;
    case UserFolder::Pictures:
      which = G_USER_DIRECTORY_PICTURES;
      break;
    case UserFolder::Videos:
      which = G_USER_DIRECTORY_VIDEOS;
      break;
    case UserFolder::Templates:
      which = G_USER_DIRECTORY_TEMPLATES;
      break;
  }
  const char* configured = g_get_user_special_dir(which);
  return configured != nullptr && *configured != '\0' ? fs::path(configured) : home;
}

// Only a bus that is known to exist is used: GLib would otherwise start a private bus daemon
// that outlives the program.
bool session_bus_configured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat info {};
  return ::stat((fs::path(runtime) / "bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The freedesktop file manager interface: shows the item's folder with the item selected.
bool show_item_in_file_manager(const fs::path& item) {
  if (!session_bus_configured()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  gchar* uri = g_filename_to_uri(item.c_str(), nullptr, &error);
  if (uri == nullptr) {
    g_clear_error(&error);
    g_object_unref(bus);
    return false;
  }
  const gchar* uris[] = {uri, nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, &error);
  g_free(uri);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

Status show_item_selected(const std::string& item_text) {
  std::error_code ignored;
  fs::path item = fs::absolute(path_from_text(item_text), ignored);
  if (item.empty()) item = path_from_text(item_text);
  if (!item.has_filename()) item = item.parent_path();  // "folder/" names the folder itself
  if (show_item_in_file_manager(item)) return success();
  const fs::path parent = item.has_parent_path() ? item.parent_path() : item;
  return open_with_default_application(parent.native());
}

Status open_settings() {
  for (const std::string& name : settings_program_names()) {
    if (auto program = find_on_path(name)) return spawn_detached(*program, {});
  }
  return fail(std::string(kProgramNotFound));
}

}  // namespace

std::string_view launch_failure_label(LaunchLabel label) {
  switch (label) {
    case LaunchLabel::ShellLocation:
      return "Could not open shell location";
    case LaunchLabel::ControlPanel:
      return "Could not open system settings";
    case LaunchLabel::Reveal:
      return "Could not show item in file manager";
    case LaunchLabel::Folder:
      return "Could not open folder in file manager";
    case LaunchLabel::File:
      return "Could not open file with its default application";
    case LaunchLabel::Link:
      break;
  }
  return "Could not open URL/mail link";
}

Status start_detached(const LaunchAction& launch) {
  if (has_nul(launch.target)) return fail(std::string(kNulByte));

  const DesktopStart start = plan_desktop_start(launch);
  switch (start.action) {
    case DesktopAction::OpenTarget: {
      // A path's text goes back to its bytes; an address is its own text.
      const fs::path target = path_from_text(start.target);
      if (launch.kind == LaunchKind::OpenFileOrLink && is_desktop_entry(target)) {
        return launch_desktop_entry(target);
      }
      return open_with_default_application(target.native());
    }
    case DesktopAction::OpenUserFolder:
      return open_with_default_application(user_folder_path(start.folder).native());
    case DesktopAction::ShowItemSelected:
      return show_item_selected(start.target);
    case DesktopAction::OpenSettings:
      return open_settings();
  }
  return fail(std::string(kProgramNotFound));
}

}  // namespace tuckbox::platform
