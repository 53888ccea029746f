// tuckbox-test-inspect.exe: what scripts/test-windows-installer.sh asks of Windows inside the
// Wine prefix, one request per run, answers on standard output (UTF-8), status 0 when found.
//   shortcut PATH.lnk    target=, arguments=, icon=PATH,N, appid= (the AppUserModelID)
//   version PATH.exe     fixed=a.b.c.d, FileVersion=, ProductVersion= of the version block
//   close-box TITLE      waits (30 s) for a message box of that title, prints its text, OKs it
//   wait-window CLASS    waits (30 s) for a top-level window of that class
//   click-through TITLE  waits (30 s) for a window whose title begins so, then presses its default
//                        button whenever it is enabled, until the window has been gone for 3 s
#include <windows.h>
#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size > 0 ? size - 1 : 0));
  return out;
}

void line(const char* key, const std::wstring& value) {
  std::printf("%s=%s\n", key, utf8(value).c_str());
}

int shortcut(const wchar_t* path) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return 1;
  IPersistFile* file = nullptr;
  link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (!file || FAILED(file->Load(path, STGM_READ))) return 1;
  wchar_t text[MAX_PATH * 2]{};
  link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
  line("target", text);
  text[0] = 0;
  link->GetArguments(text, MAX_PATH * 2);
  line("arguments", text);
  int index = 0;
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH * 2, &index);
  line("icon", std::wstring(text) + L"," + std::to_wstring(index));
  IPropertyStore* store = nullptr;
  std::wstring app_id;
  if (SUCCEEDED(link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&store)))) {
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(store->GetValue(PKEY_AppUserModel_ID, &value)) && value.vt == VT_LPWSTR)
      app_id = value.pwszVal;
    PropVariantClear(&value);
    store->Release();
  }
  line("appid", app_id);
  file->Release();
  link->Release();
  return 0;
}

std::wstring version_string(const std::vector<BYTE>& block, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT size = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &size))
    return {};
  return value;
}

int version(const wchar_t* path) {
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  if (!size) return 1;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, 0, size, block.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return 1;
  std::printf("fixed=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
              HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  line("FileVersion", version_string(block, L"FileVersion"));
  line("ProductVersion", version_string(block, L"ProductVersion"));
  return 0;
}

template <typename Found>
bool wait_for(Found found, int seconds = 30) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (found()) return true;
    Sleep(100);
  }
  return false;
}

int close_box(const wchar_t* title) {
  HWND box = nullptr;
  if (!wait_for([&] { return (box = FindWindowW(L"#32770", title)) != nullptr; })) return 1;
  Sleep(300);  // the box fills in its text
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t buffer[4096];
        const int length = GetWindowTextW(child, buffer, 4096);
        reinterpret_cast<std::wstring*>(data)->append(buffer, static_cast<size_t>(length));
        reinterpret_cast<std::wstring*>(data)->append(L"\n");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  std::printf("%s", utf8(text).c_str());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}

// The visible top-level window whose title begins with `title` (NSIS ends its captions with a
// space).
HWND window_titled(const wchar_t* title) {
  struct Search {
    std::wstring title;
    HWND found = nullptr;
  } search{title};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t text[256]{};
        GetWindowTextW(window, text, 256);
        if (IsWindowVisible(window) && std::wstring(text).starts_with(s.title)) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int click_through(const wchar_t* title) {
  if (!wait_for([&] { return window_titled(title) != nullptr; })) return 1;
  int gone = 0;
  while (gone < 30) {
    HWND window = window_titled(title);
    if (!window) {
      ++gone;
      Sleep(100);
      continue;
    }
    gone = 0;
    HWND next = GetDlgItem(window, IDOK);
    if (next && IsWindowEnabled(next) && IsWindowVisible(next)) {
      PostMessageW(next, BM_CLICK, 0, 0);
      Sleep(1500);
    } else {
      Sleep(200);
    }
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring request = argv[1];
  if (request == L"shortcut") return shortcut(argv[2]);
  if (request == L"version") return version(argv[2]);
  if (request == L"close-box") return close_box(argv[2]);
  if (request == L"wait-window")
    return wait_for([&] { return FindWindowW(argv[2], nullptr) != nullptr; }) ? 0 : 1;
  if (request == L"click-through") return click_through(argv[2]);
  return 2;
}
