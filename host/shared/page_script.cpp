/*
 * Builds the JavaScript text that a shell injects into the page or evaluates in it.
 * shell_interface_script splices one transport snippet, chosen by platform, into a common body.
 * Each snippet defines post and transportReady, which invoke uses. The body also keeps the
 * page-side listener table that __emit feeds. json_for_page and call_shell_function let the host
 * call a window.tuckboxShell function with JSON arguments that can be placed inside a script.
 */
#include "host/shared/page_script.h"

namespace tuckbox {

namespace {

// Replies come from WebKit's script message channel: a value, or an Error whose message is the
// host's text. The page is promised the plain text, so errors are unwrapped here.
std::string webkit_transport() {
  // kMessageChannel is spliced after a dot, so it must be a valid JavaScript identifier.
  return R"JS(
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers ? handlers.)JS" +
         std::string(kMessageChannel) + R"JS( : undefined;
  const post = (message) => channel.postMessage(message);
  const transportReady = () => Boolean(channel);
)JS";
}

// WebView2 has one message stream each way: requests carry an id, the host's reply names it.
std::string webview2_transport() {
  // kReplyKey is spliced inside single quotes. Request ids start at 1. The listener drops any
  // message whose key does not name a waiting request, so stray or repeated replies do nothing. A
  // postMessage that throws removes its waiting entry before the promise is rejected.
  return R"JS(
  const webview = window.chrome && window.chrome.webview;
  const replyKey = ')JS" +
         std::string(kReplyKey) + R"JS(';
  const waiting = new Map();
  let nextRequestId = 1;
  if (webview) {
    webview.addEventListener('message', (event) => {
      const reply = event.data;
      if (reply === null || typeof reply !== 'object' || !waiting.has(reply[replyKey])) return;
      const request = waiting.get(reply[replyKey]);
      waiting.delete(reply[replyKey]);
      if (reply.ok) request.resolve(reply.value);
      else request.reject(reply.value);
    });
  }
  const post = (message) => new Promise((resolve, reject) => {
    const id = nextRequestId++;
    waiting.set(id, { resolve, reject });
    try {
      webview.postMessage({ id, command: message.command, args: message.args });
    } catch (error) {
      waiting.delete(id);
      reject(error);
    }
  });
  const transportReady = () => Boolean(webview);
)JS";
}

}  // namespace

std::string shell_interface_script(ShellPlatform platform) {
  // Every platform other than Windows gets the WebKit transport and is told "linux".
  const bool windows = platform == ShellPlatform::Windows;
  // The early return keeps the first interface when the script runs twice. invoke always rejects
  // with plain text, since messageOf unwraps an Error to its message. listen resolves with an
  // unlisten function. deliver walks a copy of the listener table, so a handler may unlisten while
  // an event is being delivered. The property is frozen and defined without writable or
  // configurable, so the page cannot replace it.
  return R"JS((() => {
  'use strict';
  if (window.tuckboxShell) return;)JS" +
         (windows ? webview2_transport() : webkit_transport()) + R"JS(
  const messageOf = (error) =>
    error !== null && typeof error === 'object' && 'message' in error ? String(error.message) : String(error);

  function invoke(command, args = {}) {
    if (!transportReady()) return Promise.reject('The shell message channel is not available');
    try {
      return post({ command: String(command), args: args === undefined ? {} : args })
        .catch((error) => { throw messageOf(error); });
    } catch (error) {
      return Promise.reject(messageOf(error));
    }
  }

  // Host events are delivered into the page (__emit); listening needs no round trip to the host.
  const listeners = new Map();
  let nextListenerId = 1;

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('The event handler must be a function');
    const id = nextListenerId++;
    listeners.set(id, { event: String(event), handler });
    return Promise.resolve(() => {
      listeners.delete(id);
      return Promise.resolve();
    });
  }

  function deliver(event, payload) {
    for (const [id, listener] of [...listeners]) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  const shellWindow = Object.freeze({
    startDragging: () => invoke('plugin:window|start_dragging', { label: 'main' }).then(() => undefined),
  });

  Object.defineProperty(window, 'tuckboxShell', {
    value: Object.freeze({
      platform: ')JS" +
         std::string(windows ? "windows" : "linux") + R"JS(',
      invoke,
      listen,
      window: shellWindow,
      __emit: (event, payload) => deliver(String(event), payload),
    }),
    enumerable: true,
  });
})();
)JS";
}

std::string json_for_page(const nlohmann::json& value) {
  const std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string safe;
  safe.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "</script>" comes out as "<\/script>".
    safe += text[i];
    // '<' only occurs inside strings, where "\/" is the same character as "/".
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') safe += '\\';
  }
  return safe;
}

std::string call_shell_function(std::string_view function, const nlohmann::json& first) {
  // The guard turns the script into a no-op when the interface is absent. The function name is
  // inserted unescaped, so it must be a plain property name. For example, ("__emit", "x") gives
  // window.tuckboxShell&&window.tuckboxShell.__emit("x");
  return "window.tuckboxShell&&window.tuckboxShell." + std::string(function) + "(" +
         json_for_page(first) + ");";
}

std::string call_shell_function(std::string_view function, const nlohmann::json& first,
                                const nlohmann::json& second) {
  return "window.tuckboxShell&&window.tuckboxShell." + std::string(function) + "(" +
         json_for_page(first) + "," + json_for_page(second) + ");";
}

}  // namespace tuckbox
