// Start at login on Linux: the autostart entry in the redirected XDG_CONFIG_HOME, written,
// read back after other programs changed it, and removed; its Exec quoting as a table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
                "\"\n"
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

}  // namespace
}  // namespace tuckbox
