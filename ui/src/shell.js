// The only module that talks to window.tuckboxShell, the script interface the native shell
// injects. In a plain browser (no shell) a stand-in refuses every call with a clear text, so
// the page still starts and renders.

const MISSING = 'The Tuckbox shell is not available in this page';

function missingShell() {
  const refuse = (what) => Promise.reject(`${MISSING} (${what})`);
  return {
    platform: 'windows',
    invoke: (command) => refuse(command),
    listen: (eventName) => refuse(`listen ${eventName}`),
    window: {
      startDragging: () => refuse('start dragging'),
      onDragDropEvent: () => refuse('drag and drop events'),
    },
  };
}

/** The message text of a rejected shell call: a string, or an Error's message. */
export function errorText(error) {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

// A call that throws at once becomes a rejected promise, like a refused one.
const settle = (call) => new Promise((resolve) => resolve(call()));

/** The doors to the shell: host commands, host events, window dragging and drag-drop events. */
export function connectShell(scope = globalThis) {
  const shell = scope.tuckboxShell ?? missingShell();
  const shellWindow = shell.window ?? missingShell().window;
  return {
    available: Boolean(scope.tuckboxShell),
    platform: shell.platform === 'linux' ? 'linux' : 'windows',
    host: { invoke: (command, args = {}) => settle(() => shell.invoke(command, args)) },
    listen: (eventName, handler) => settle(() => shell.listen(eventName, handler)),
    startWindowDrag: () => settle(() => shellWindow.startDragging()),
    onWindowDragDrop: (handler) => settle(() => shellWindow.onDragDropEvent(handler)),
  };
}
