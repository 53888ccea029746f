// The Windows program. Its one argument, from the login entry, starts it hidden in the tray.
#include <windows.h>

#include "host/shared/start_arguments.h"
#include "host/win32/app_win32.h"
#include "host/win32/command_line_win32.h"
#include "host/win32/runtime_lookup_win32.h"
#include "host/win32/webview2_host_win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace tuckbox::win32;
  AppOptions options;
  options.start_hidden = tuckbox::starts_hidden(command_line_arguments());
  options.document_host = []() -> tuckbox::Result<DocumentHostFactory> {
    auto runtime = find_webview_runtime(program_folder());
    if (!runtime) return tuckbox::fail(runtime.error());
    return DocumentHostFactory([found = runtime.value()](const DocumentHostRequest& request) {
      return create_webview2_host(found, request);
    });
  };
  return run_app(options);
}
