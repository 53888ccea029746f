// Start at login on Linux: the autostart entry in the redirected XDG_CONFIG_HOME, written,
// read back after other programs changed it, and removed; its Exec quoting as a table.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/bridge/command_bridge.h"
#include "services/login_start.h"
#include "services/platform/autostart_entry_posix.h"
#include "services/platform/login_start.h"
#include "tests/support/isolated_home.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

fs::path user_entry() {
  return testing::test_home() / ".config" / "autostart" / "com.velmora.tuckbox.desktop";
}
fs::path system_entry() {
  return fs::path(std::getenv("XDG_CONFIG_DIRS")) / "autostart" / "com.velmora.tuckbox.desktop";
}

class LoginStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(user_entry().parent_path());
    fs::remove_all(system_entry().parent_path());
  }
  static bool enabled() {
    const auto answer = get_start_at_login();
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer.ok() && answer.value();
  }
};

TEST(AutostartEntry, QuotesTheProgramAsTheExecKeyWantsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tuckbox", R"("/usr/bin/tuckbox")"},
      {"/opt/My Apps/tuckbox", R"("/opt/My Apps/tuckbox")"},
      {R"(/opt/a"b/tuckbox)", R"("/opt/a\\"b/tuckbox")"},
      {"/opt/$HOME/`x`/tuckbox", R"("/opt/\\$HOME/\\`x\\`/tuckbox")"},
      {R"(/opt/back\slash/tuckbox)", R"("/opt/back\\\\slash/tuckbox")"},
      {"/opt/100%/tuckbox", R"("/opt/100%%/tuckbox")"},
      {"/opt/new\nline/tuckbox", R"("/opt/new\nline/tuckbox")"},
      {"/opt/fotó 📷/tuckbox", R"("/opt/fotó 📷/tuckbox")"},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(platform::desktop_exec_argument(path), exec);
}

TEST(AutostartEntry, ReadsWhatOtherSettingsProgramsWrite) {
  const std::pair<const char*, bool> cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=tuckbox\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true\r\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
      {"# Hidden=true\n[Desktop Entry]\nExec=tuckbox\n", true},
      {"[Desktop Entry]\nExec=tuckbox\n[Desktop Action x]\nHidden=true\n", true},
      {"[Other]\nExec=tuckbox\n", false},
      {"", false},
  };
  for (const auto& [text, enabled] : cases) {
    EXPECT_EQ(platform::autostart_entry_enabled(text), enabled) << text;
  }
}

TEST_F(LoginStart, EnablingWritesTheEntryForThisProgramAndDisablingRemovesIt) {
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(set_start_at_login(true).ok());
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(read_file(user_entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tuckbox\n"
            "Exec=\"" +
                program +
                "\" --hidden\n"
                "Icon=com.velmora.tuckbox\n"
                "Terminal=false\n"
                "X-GNOME-Autostart-enabled=true\n");
  EXPECT_TRUE(enabled());
  EXPECT_FALSE(fs::exists(testing::test_home() / ".config" / "com.velmora.tuckbox"))
      << "the setting lives in the system's place, not beside the config";

  ASSERT_TRUE(set_start_at_login(false).ok());
  EXPECT_FALSE(fs::exists(user_entry()));
  EXPECT_FALSE(enabled());
  EXPECT_TRUE(set_start_at_login(false).ok()) << "already off is no failure";
}

TEST_F(LoginStart, AnEntryChangedElsewhereIsReadAsItIsNow) {
  write_file(user_entry(), "[Desktop Entry]\nExec=tuckbox\nX-GNOME-Autostart-enabled=false\n");
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(set_start_at_login(true).ok());
  EXPECT_TRUE(enabled());
  EXPECT_EQ(read_file(user_entry()).find("X-GNOME-Autostart-enabled=false"), std::string::npos);

  // An entry of the system's folders counts until the user's own one hides it.
  fs::remove(user_entry());
  write_file(system_entry(), "[Desktop Entry]\nExec=/usr/bin/tuckbox\n");
  EXPECT_TRUE(enabled());
  ASSERT_TRUE(set_start_at_login(false).ok());
  EXPECT_FALSE(enabled());
  EXPECT_EQ(read_file(user_entry()), "[Desktop Entry]\nHidden=true\n");
  EXPECT_TRUE(fs::exists(system_entry()));
}

TEST_F(LoginStart, CommandsAnswerTheStateAndFailWithTheirPrefix) {
  const CommandContext context;
  EXPECT_EQ(run_command("get_start_at_login", nlohmann::json::object(), context).value, false);
  EXPECT_TRUE(run_command("set_start_at_login", {{"enabled", true}}, context).ok);
  EXPECT_EQ(run_command("get_start_at_login", nlohmann::json::object(), context).value, true);
  EXPECT_FALSE(run_command("set_start_at_login", {{"enabled", "false"}}, context).ok);
  EXPECT_TRUE(fs::exists(user_entry()));

  // The autostart folder cannot be made: a file has its name.
  fs::remove_all(user_entry().parent_path());
  write_file(user_entry().parent_path(), "in the way");
  const auto refused = run_command("set_start_at_login", {{"enabled", true}}, context);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value.get<std::string>().rfind("Could not change the login start setting: ", 0),
            0u)
      << refused.value;
  fs::remove(user_entry().parent_path());
  fs::create_directories(user_entry());  // a folder where the entry should be
  const auto unreadable = run_command("get_start_at_login", nlohmann::json::object(), context);
  EXPECT_FALSE(unreadable.ok);
  EXPECT_EQ(
      unreadable.value.get<std::string>().rfind("Could not read the login start setting: ", 0), 0u)
      << unreadable.value;
}

// What the desktop's launchers make of an entry: GLib's own desktop-entry parser must accept it
// (it also looks the program up), and its Exec key, read and split as a launcher does, must
// name the program. Empty when the entry is refused.
std::string executable_glib_reads(const fs::path& entry) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  if (info == nullptr) return {};
  g_object_unref(info);
  GKeyFile* file = g_key_file_new();
  std::string program;
  if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) program = argv[0];
    g_strfreev(argv);
    g_free(exec);
  }
  g_key_file_free(file);
  return program;
}

TEST(AutostartEntry, LaunchersStartExactlyTheProgramOrTheEntryIsRefused) {
  const fs::path folder = testing::fresh_folder("programs");
  const char* written[] = {"plain",      "My Apps", R"(a"b)", "$HOME `x`",
                           R"(back\sl)", "fotó 📷",  "it's",   "semi;colon"};
  for (const char* name : written) {
    const fs::path program = folder / name / "tuckbox";
    fs::create_directories(program.parent_path());
    fs::copy_file("/bin/true", program);
    const auto text = platform::autostart_program_text(program);
    ASSERT_TRUE(text.ok()) << name << ": " << text.error();
    const fs::path entry =
        folder / (std::string("entry-") + std::to_string(&name - written) + ".desktop");
    write_file(entry,
               platform::autostart_entry_text("Tuckbox", "com.velmora.tuckbox", text.value()));
    EXPECT_EQ(executable_glib_reads(entry), program.string()) << name;
  }
  // What no entry can name faithfully is refused with the reason.
  const std::pair<const char*, const char*> refused[] = {
      {"/opt/100%/tuckbox", "holds a '%'"},
      {"/opt/new\nline/tuckbox", "control character"},
      {"/opt/caf\xe9/tuckbox", "not UTF-8"},
  };
  for (const auto& [path, reason] : refused) {
    const auto text = platform::autostart_program_text(path);
    ASSERT_FALSE(text.ok()) << path;
    EXPECT_NE(text.error().find(reason), std::string::npos) << text.error();
  }
}

// A program whose file is replaced while it runs (an upgrade) or removed: its /proc link.
TEST(AutostartEntry, TheProgramBehindTheRunningProcessSurvivesAnUpgrade) {
  const fs::path folder = testing::fresh_folder("running");
  const fs::path program = folder / "tuckbox";
  fs::copy_file("/bin/sleep", program);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(program.c_str(), "tuckbox", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const fs::path link = "/proc/" + std::to_string(child) + "/exe";
  while (fs::read_symlink(link) != program) ::usleep(1000);  // until the exec is done
  const auto as_is = platform::program_file_behind(link);
  EXPECT_TRUE(as_is.ok() && as_is.value() == program) << (as_is.ok() ? "" : as_is.error());

  // The package manager puts the new version in place: the new file is the one to start.
  fs::copy_file("/bin/true", folder / "new");
  fs::rename(folder / "new", program);
  EXPECT_EQ(fs::read_symlink(link).string(), program.string() + " (deleted)");
  const auto upgraded = platform::program_file_behind(link);
  EXPECT_TRUE(upgraded.ok() && upgraded.value() == program)
      << (upgraded.ok() ? upgraded.value().string() : upgraded.error());

  // Removed for good: nothing to start.
  fs::remove(program);
  const auto removed = platform::program_file_behind(link);
  ASSERT_FALSE(removed.ok());
  EXPECT_NE(removed.error().find("was removed"), std::string::npos) << removed.error();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(LoginStart, TheEntryGetsOrdinaryPermissionsAndALinkIsReplacedNotWrittenThrough) {
  // Left unreadable by something else: the new entry does not inherit that.
  write_file(user_entry(), "[Desktop Entry]\nHidden=true\n");
  fs::permissions(user_entry(), fs::perms::none);
  ASSERT_TRUE(set_start_at_login(true).ok());
  EXPECT_EQ(fs::status(user_entry()).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::group_read |
                                                        fs::perms::others_read);
  EXPECT_TRUE(enabled());

  // An entry that is a link to a file elsewhere (a dotfiles folder, a read-only place):
  // switching off replaces the link and leaves the file it pointed to alone.
  const fs::path elsewhere = testing::fresh_folder("dotfiles") / "tuckbox.desktop";
  const std::string theirs = "[Desktop Entry]\nType=Application\nExec=/usr/bin/tuckbox\n";
  write_file(elsewhere, theirs);
  fs::remove(user_entry());
  fs::create_symlink(elsewhere, user_entry());
  write_file(system_entry(), theirs);
  EXPECT_TRUE(enabled());
  ASSERT_TRUE(set_start_at_login(false).ok());
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(fs::is_symlink(user_entry()));
  EXPECT_EQ(read_file(user_entry()), "[Desktop Entry]\nHidden=true\n");
  EXPECT_EQ(read_file(elsewhere), theirs);
}

}  // namespace
}  // namespace tuckbox
