#pragma once
// The document host backed by the WebView2 control. Every WebView2 call of the program lives
// in webview2_host_win32.cpp; there is no WebView2 runtime under Wine, so the tests run it against
// the stand-in runtime in tests/windows/standin, and everything around it with a stand-in host.

#include "host/win32/document_host.h"
#include "host/win32/runtime_lookup_win32.h"

namespace tuckbox::win32 {

// Serves the embedded document at kDocumentOrigin, injects the script interface before the
// page's own script, passes the page's messages on, refuses new windows and navigation away.
Result<DocumentHost> create_webview2_host(const WebViewRuntime& runtime,
                                          const DocumentHostRequest& request);

}  // namespace tuckbox::win32
