// The only module that talks to window.tuckboxShell, the script interface that the native host
// injects into the page. In a plain browser (no host) a stand-in refuses every call with a clear
// text, so the page still starts and renders.

const MISSING = 'The Tuckbox host is not available in this page';

function missingInterface() {
  const refuse = (what) => Promise.reject(`${MISSING} (${what})`);
  return {
    platform: 'windows',
    invoke: (command) => refuse(command),
    listen: (eventName) => refuse(`listen ${eventName}`),
    window: { startDragging: () => refuse('start dragging') },
  };
}

/** The message text of a rejected host call: a string, or an Error's message. */
export function errorText(error) {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

/**
 * The alert of a failed action: what failed, a colon, a line break and the error's text (the
 * host's message as it gave it).
 */
export function alertFailure(app, what, error) {
  app.dialogs.alert(`${what}:\n${errorText(error)}`);
}

// A call that throws at once becomes a rejected promise, like a refused one.
const settle = (call) => new Promise((resolve) => resolve(call()));

/** The doors to the host: commands, host events and window dragging. */
export function connectHostInterface(scope = globalThis) {
  const injected = scope.tuckboxShell ?? missingInterface();
  const injectedWindow = injected.window ?? missingInterface().window;
  return {
    available: Boolean(scope.tuckboxShell),
    platform: injected.platform === 'linux' ? 'linux' : 'windows',
    host: { invoke: (command, args = {}) => settle(() => injected.invoke(command, args)) },
    listen: (eventName, handler) => settle(() => injected.listen(eventName, handler)),
    startWindowDrag: () => settle(() => injectedWindow.startDragging()),
    // The shell's own maximise toggle (what a double click on a title bar does).
    toggleMaximize: () => settle(() => injected.invoke('plugin:window|internal_toggle_maximize', {})),
  };
}
