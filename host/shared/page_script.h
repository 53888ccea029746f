#pragma once
// What a shell puts into the page: the script interface injected before the document's own
// script, and the JSON text of values handed to the page inside evaluated scripts.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tuckbox {

// The platform the page is told, which also fixes how its requests travel:
// Linux: WebKit's script message channel window.webkit.messageHandlers.<kMessageChannel>, whose
//        postMessage promise carries the answer;
// Windows: window.chrome.webview.postMessage({ id, command, args }), answered by a web message
//        { [kReplyKey]: id, ok, value } (value is the answer, or the message text on failure).
enum class ShellPlatform { Linux, Windows };

inline constexpr const char* kMessageChannel = "tuckbox";
inline constexpr const char* kReplyKey = "tuckboxReply";

// The script that defines window.tuckboxShell = { platform, invoke(command, args),
// listen(event, handler) -> Promise<unlisten>, window: { startDragging() } }. Host events reach
// the listeners through __emit(event, payload); a handler gets { event, id, payload }.
std::string shell_interface_script(ShellPlatform platform);

// JSON text that is safe inside any script or markup: all non-ASCII (U+2028, U+2029 among it)
// as \u escapes, "</" as "<\/", invalid UTF-8 replaced by U+FFFD.
std::string json_for_page(const nlohmann::json& value);

// A script that calls window.tuckboxShell.<function>(arguments...) when the interface exists.
std::string call_shell_function(std::string_view function, const nlohmann::json& first);
std::string call_shell_function(std::string_view function, const nlohmann::json& first,
                                const nlohmann::json& second);

}  // namespace tuckbox
