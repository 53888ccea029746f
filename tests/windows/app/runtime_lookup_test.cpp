// Finding the WebView2 runtime: only through the loader beside the program, called with the user
// data folder; never through a registered runtime's internal DLL. A stand-in DLL plays both.
#include "host/win32/runtime_lookup_win32.h"

#include <shlobj.h>
#include <unknwn.h>

#include <gtest/gtest.h>

#include "tests/windows/support/windows_test_support.h"

namespace tuckbox::win32 {
namespace {

using windows_test::TempFolder;
namespace fs = std::filesystem;

constexpr const wchar_t* kClientState =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

fs::path stand_in_dll() {
  return windows_test::executable_folder() / L"tuckbox-runtime-stand-in.dll";
}

// The per-user install location of the runtime, removed again at the end.
class RegisteredRuntime {
 public:
  explicit RegisteredRuntime(const std::wstring& location) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kClientState, 0, nullptr, 0,
                              KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"EBWebView", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(location.c_str()),
                             static_cast<DWORD>((location.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ~RegisteredRuntime() { RegDeleteKeyExW(HKEY_CURRENT_USER, kClientState, KEY_WOW64_32KEY, 0); }
};

// A dummy handler: the stand-in only looks whether one was passed. (A COM interface has no
// virtual destructor; this one lives on the stack.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct NoHandler : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};
#pragma GCC diagnostic pop

std::string recorded_call(const WebViewRuntime& runtime, const std::wstring& user_data,
                          const TempFolder& temp) {
  const fs::path record = temp / L"record.txt";
  SetEnvironmentVariableW(L"TUCKBOX_RUNTIME_RECORD", record.c_str());
  NoHandler handler;
  EXPECT_EQ(start_webview_environment(runtime, user_data, &handler), S_FALSE);
  return windows_test::read_file(record).value_or("(not called)");
}

// One test: the cases share the per-user registry value.
TEST(RuntimeLookup, OnlyTheLoaderBesideTheProgramIsUsedAndCalledWithTheUserDataFolder) {
  TempFolder program;  // stands for the program's folder
  TempFolder installed;
  TempFolder temp;
  const std::wstring user_data = L"C:\\users\\\u00e9l\u00e8ve\\AppData\\Local\\com.velmora.tuckbox";
  const std::string user_data_utf8 =
      "C:\\users\\\xC3\xA9l\xC3\xA8ve\\AppData\\Local\\com.velmora.tuckbox";
  const std::string no_loader =
      "WebView2Loader.dll is missing beside tuckbox.exe or damaged, unpack or install Tuckbox "
      "again";

  // Nothing anywhere.
  auto none = find_webview_runtime(program.path().wstring());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), no_loader);

  // An installed runtime's internal DLL, named by the registry, is never called directly: the
  // loader alone knows how to reach it.
  fs::create_directories(installed / L"EBWebView" / L"x64");
  ASSERT_TRUE(CopyFileW(stand_in_dll().c_str(),
                        (installed / L"EBWebView\\x64\\EmbeddedBrowserWebView.dll").c_str(),
                        FALSE));
  RegisteredRuntime registered(installed.path().wstring());
  auto internal = find_webview_runtime(program.path().wstring());
  ASSERT_FALSE(internal);
  EXPECT_EQ(internal.error(), no_loader);

  // WebView2Loader.dll beside the program.
  ASSERT_TRUE(CopyFileW(stand_in_dll().c_str(), (program / L"WebView2Loader.dll").c_str(), FALSE));
  auto loader = find_webview_runtime(program.path().wstring());
  ASSERT_TRUE(loader) << loader.error();
  EXPECT_EQ(recorded_call(loader.value(), user_data, temp),
            "loader|(null)|" + user_data_utf8 + "|null|object");
}

TEST(RuntimeLookup, UserDataFolderIsThePerUserLocalFolderNamedByTheIdentifier) {
  auto folder = user_data_folder();
  ASSERT_TRUE(folder) << folder.error();
  wchar_t local[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)));
  EXPECT_EQ(folder.value(), std::wstring(local) + L"\\com.velmora.tuckbox");
  EXPECT_TRUE(fs::is_directory(folder.value()));
}

}  // namespace
}  // namespace tuckbox::win32
