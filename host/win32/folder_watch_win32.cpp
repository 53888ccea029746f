/*
 * Watches one folder, but not its subfolders, for name, size and write changes, and reports them
 * on the thread that started the watch. start_folder_watch opens the folder for overlapped reads,
 * creates the stop and armed events and a message-only window that carries the FolderWatch
 * pointer, and then runs watch_changes on a thread. The worker posts kChangedMessage for each read
 * that completes, and the window procedure folds these posts into one quiet-timer callback through
 * ChangeBurst.
 */
#include "host/win32/folder_watch_win32.h"

#include <thread>

#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"

namespace tuckbox::win32 {

struct FolderWatch {
  HANDLE folder = INVALID_HANDLE_VALUE;
  HANDLE stop = nullptr;   // manual-reset event: the worker ends
  HANDLE armed = nullptr;  // set once the first read is issued (or could not be)
  HWND window = nullptr;   // message-only, on the starting thread
  ChangeBurst burst{0, 0};
  std::function<void()> changed;
  std::thread worker;
};

namespace {

constexpr const wchar_t* kWindowClass = L"TuckboxFolderWatch";
constexpr UINT kChangedMessage = WM_APP + 7;
constexpr UINT_PTR kQuietTimer = 1;
constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

Failure last_failure() { return fail(platform::system_error_text(platform::last_error_code())); }

LRESULT CALLBACK watch_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The pointer passed to CreateWindowExW is stored here so that later messages can find it.
  // Messages that arrive before this one find no pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* watch = reinterpret_cast<FolderWatch*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (watch && message == kChangedMessage) {
    // Each change pushes the report back, up to the burst's longest wait.
    SetTimer(hwnd, kQuietTimer, watch->burst.changed(static_cast<std::int64_t>(GetTickCount64())),
             nullptr);
    return 0;
  }
  if (watch && message == WM_TIMER && wparam == kQuietTimer) {
    // A window timer repeats until it is killed, so it is killed first to give one callback per
    // burst.
    KillTimer(hwnd, kQuietTimer);
    watch->burst.reported();
    if (watch->changed) watch->changed();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool register_window_class() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = watch_window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The worker: one overlapped read at a time, ended by the stop event.
void watch_changes(FolderWatch* watch) {
  // ReadDirectoryChangesW needs a DWORD-aligned buffer for its notification records.
  alignas(DWORD) char buffer[16 * 1024];
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Even without an event, armed is set so the starting thread does not sit out its full wait.
  if (!overlapped.hEvent) {
    SetEvent(watch->armed);
    return;
  }
  for (;;) {
    // The event is manual-reset and stays signalled after a completion, so it is cleared before
    // each new read.
    ResetEvent(overlapped.hEvent);
    const bool reading = ReadDirectoryChangesW(watch->folder, buffer, sizeof buffer, FALSE,
                                               kWatchedChanges, nullptr, &overlapped, nullptr);
    // Set after the first attempt whether or not that attempt succeeded; setting it again on later
    // loops changes nothing.
    SetEvent(watch->armed);
    if (!reading) break;
    const HANDLE waits[] = {watch->stop, overlapped.hEvent};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // Either the stop event fired or the wait failed. The pending read is cancelled and waited
    // for, because it would otherwise write into buffer and overlapped after they go out of scope.
    if (woke != WAIT_OBJECT_0 + 1) {
      CancelIo(watch->folder);
      DWORD ignored = 0;
      GetOverlappedResult(watch->folder, &overlapped, &ignored, TRUE);
      break;
    }
    DWORD received = 0;
    if (!GetOverlappedResult(watch->folder, &overlapped, &received, FALSE)) break;
    // What changed does not matter (an overflow, 0 bytes, included): the page lists the folder.
    PostMessageW(watch->window, kChangedMessage, 0, 0);
  }
  CloseHandle(overlapped.hEvent);
}

}  // namespace

// The order matters: the stop event ends the worker, and the join ensures nothing is posted after
// it; only then are the window and handles released. Each member is checked because a watch left
// half-built by a failed start also ends up here.
void FolderWatchDeleter::operator()(FolderWatch* watch) const {
  if (watch->stop) SetEvent(watch->stop);
  if (watch->worker.joinable()) watch->worker.join();
  if (watch->window) DestroyWindow(watch->window);
  if (watch->stop) CloseHandle(watch->stop);
  if (watch->armed) CloseHandle(watch->armed);
  if (watch->folder != INVALID_HANDLE_VALUE) CloseHandle(watch->folder);
  delete watch;
}

Result<FolderWatchHandle> start_folder_watch(const std::filesystem::path& folder, ChangeBurst burst,
                                             std::function<void()> changed) {
  FolderWatchHandle watch(new FolderWatch());
  watch->burst = burst;
  watch->changed = std::move(changed);
  watch->folder =
      CreateFileW(platform::system_path(folder).c_str(), FILE_LIST_DIRECTORY,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  // Each early return destroys the handle through its deleter, which closes whatever had been
  // created so far.
  if (watch->folder == INVALID_HANDLE_VALUE) return last_failure();
  watch->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!watch->stop) return last_failure();
  watch->armed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!watch->armed) return last_failure();
  if (!register_window_class()) return last_failure();
  watch->window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), watch.get());
  if (!watch->window) return last_failure();
  watch->worker = std::thread(watch_changes, watch.get());
  // Changes are only recorded once a read is under way: a file saved right after the watch
  // starts must not go unseen.
  WaitForSingleObject(watch->armed, 5000);
  return watch;
}

}  // namespace tuckbox::win32
