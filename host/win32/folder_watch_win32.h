#pragma once
// A watch of one folder through ReadDirectoryChangesW on a worker thread, never by polling. The
// worker only posts to a message-only window of the thread that started the watch; there a
// burst of changes is reported once, when `burst` says (quiet for a while, or waiting too long
// already).

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "host/shared/change_burst.h"
#include "services/base/result.h"

namespace tuckbox::win32 {

struct FolderWatch;
struct FolderWatchDeleter {
  void operator()(FolderWatch* watch) const;  // stops the worker and waits for it
};
using FolderWatchHandle = std::unique_ptr<FolderWatch, FolderWatchDeleter>;

// `changed` runs on the calling thread's message loop.
Result<FolderWatchHandle> start_folder_watch(const std::filesystem::path& folder, ChangeBurst burst,
                                             std::function<void()> changed);

}  // namespace tuckbox::win32
