// Start at login on Windows, in the private Wine prefix: the Run key's value written with the
// quoted program path and the argument that starts it hidden, read back, switched off elsewhere
// (StartupApproved), and removed.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "services/login_start.h"
#include "services/platform/login_start.h"

namespace tuckbox {
namespace {

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApproved =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The value's text, or "(none)".
std::wstring run_value() {
  wchar_t data[2048];
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, kRun, L"Tuckbox", RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS) {
    return L"(none)";
  }
  return data;
}

void set_approved(BYTE first) {
  BYTE state[12]{first};
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, kApproved, L"Tuckbox", REG_BINARY, state, sizeof state),
      ERROR_SUCCESS);
}

// Only a throwaway profile's Run key may be changed (scripts/test-windows.sh's private prefix).
class LoginStartWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* throwaway = std::getenv("TUCKBOX_THROWAWAY_PROFILE");
    if (!throwaway || std::string(throwaway) != "1") {
      GTEST_SKIP() << "changes the user's Run key: only in a throwaway profile";
    }
  }
};

bool enabled() {
  const auto answer = get_start_at_login();
  EXPECT_TRUE(answer.ok()) << answer.error();
  return answer.ok() && answer.value();
}

TEST_F(LoginStartWindows, RunKeyValueIsWrittenReadAndRemoved) {
  ASSERT_TRUE(set_start_at_login(false).ok());
  EXPECT_FALSE(enabled());
  EXPECT_EQ(run_value(), L"(none)");

  const auto answer = set_start_at_login(true);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), std::nullopt) << "the running program is the one started";
  wchar_t program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  EXPECT_EQ(run_value(), L"\"" + std::wstring(program, length) + L"\" --hidden");
  EXPECT_TRUE(enabled());

  ASSERT_TRUE(set_start_at_login(false).ok());
  EXPECT_EQ(run_value(), L"(none)");
  EXPECT_FALSE(enabled());
}

TEST_F(LoginStartWindows, ASwitchOffFromTaskManagerCountsAndEnablingLiftsIt) {
  ASSERT_TRUE(set_start_at_login(true).ok());
  set_approved(0x03);  // what Task Manager writes for "Disabled"
  EXPECT_FALSE(enabled());
  set_approved(0x02);  // and for "Enabled"
  EXPECT_TRUE(enabled());

  set_approved(0x03);
  ASSERT_TRUE(set_start_at_login(true).ok());
  EXPECT_TRUE(enabled());
  DWORD size = 0;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kApproved, L"Tuckbox", RRF_RT_REG_BINARY, nullptr,
                         nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(set_start_at_login(false).ok());
}

// Started from elsewhere (the zip) while the installer's copy exists: the entry names the
// installed program, and the answer says which one that is. An entry whose folder has no
// program any more counts as no install.
TEST_F(LoginStartWindows, WithAnInstalledCopyTheEntryNamesItAndSaysSo) {
  constexpr const wchar_t* kUninstall =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tuckbox";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path folder =
      std::filesystem::path(temp) /
      (L"tuckbox-installed-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::wstring location = folder.wstring();
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, kUninstall, L"InstallLocation", REG_SZ, location.c_str(),
                      static_cast<DWORD>((location.size() + 1) * sizeof(wchar_t))),
      ERROR_SUCCESS);
  wchar_t program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  const std::wstring running(program, length);

  ASSERT_TRUE(set_start_at_login(true).ok());
  EXPECT_EQ(run_value(), L"\"" + running + L"\" --hidden")
      << "no program in the folder: no install";

  { std::ofstream(folder / L"tuckbox.exe") << "MZ"; }
  const auto answer = set_start_at_login(true);
  ASSERT_TRUE(answer.ok()) << answer.error();
  const std::wstring installed = (folder / L"tuckbox.exe").wstring();
  EXPECT_EQ(run_value(), L"\"" + installed + L"\" --hidden");
  ASSERT_TRUE(answer.value().has_value());
  EXPECT_EQ(std::filesystem::path(std::u8string(answer.value()->begin(), answer.value()->end())),
            folder / L"tuckbox.exe");

  ASSERT_TRUE(set_start_at_login(false).ok());
  RegDeleteTreeW(HKEY_CURRENT_USER, kUninstall);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tuckbox
