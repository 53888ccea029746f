// Native drops: the two small actions every native report ends in, and the four hooks that
// connect the host interface's drag-and-drop sources to them. One drop may arrive through
// several hooks; the duplicate-drop guard of the intake takes it in once.
import { intake } from '../dock/intake.js';
import { groupForPosition, groupUnderPosition } from './locate.js';
import { connectHostInterface } from '../core/host-interface.js';
import { wordsFor } from '../core/platform-words.js';
import { setDragging } from './drag-visuals.js';

export const NO_PATHS_STATUS = wordsFor('windows').noPathsStatus;
export const HOOKS_READY_STATUS = wordsFor('windows').hooksReadyStatus;
export const HOOKS_FAILED_STATUS =
  'Native drag/drop did not initialize. Use + File or + Folder and send the runtime message.';

function report(error) {
  console.error('Tuckbox: a drop could not be taken in.', error);
}

// The drop action: the payload's paths go into the category found from its position.
export async function dropAction(app, payload, scope = globalThis) {
  setDragging(false, scope);
  const paths = payload && Array.isArray(payload.paths) ? payload.paths : [];
  if (paths.length === 0) {
    app.setStatus(wordsFor(app.platform).noPathsStatus);
    return;
  }
  const position = payload ? payload.position : undefined;
  await intake(app, paths, groupForPosition(app, position, scope));
}

// The hover action: keeps the drag highlight and the last hovered category up to date.
export function hoverAction(app, payload, scope = globalThis) {
  const kind = payload ? payload.kind ?? payload.type : undefined;
  if (kind === 'enter' || kind === 'over') {
    setDragging(true, scope);
    if (payload.position) {
      const group = groupUnderPosition(app, payload.position, scope);
      if (group) app.transient.lastHoveredGroupId = group.id;
    }
  } else if (kind === 'leave' || kind === 'cancel') {
    setDragging(false, scope);
  }
}

function shellDragDropHandler(app, scope) {
  return (event) => {
    hoverAction(app, event, scope);
    const kind = event ? event.kind ?? event.type : undefined;
    if (kind === 'drop') dropAction(app, event, scope).catch(report);
  };
}

function notOffered(what) {
  return Promise.reject(new Error(`${what} not offered by this host`));
}

const HOOKS = [
  {
    name: 'window drag-drop events',
    log: 'error',
    install: (app, hostInterface, scope) => hostInterface.onWindowDragDrop(shellDragDropHandler(app, scope)),
  },
  {
    name: 'webview drag-drop events',
    log: 'debug',
    install: (app, hostInterface, scope) => (typeof hostInterface.onWebviewDragDrop === 'function'
      ? hostInterface.onWebviewDragDrop(shellDragDropHandler(app, scope))
      : notOffered('The webview drag-drop stream is')),
  },
  {
    name: 'host drop events',
    log: 'error',
    install: async (app, hostInterface, scope) => {
      await hostInterface.listen('tuckbox-files-dropped', (event) => {
        dropAction(app, (event && event.payload) || {}, scope).catch(report);
      });
      await hostInterface.listen('tuckbox-files-dragging', (event) => {
        setDragging(event && event.payload === true, scope);
      });
    },
  },
  {
    name: 'file-drop events',
    log: 'debug',
    install: (app, hostInterface, scope) => (typeof hostInterface.onFileDrop === 'function'
      ? hostInterface.onFileDrop({
        drop: (paths) => {
          if (Array.isArray(paths)) dropAction(app, { paths }, scope).catch(report);
        },
        hover: (position) => hoverAction(app, { kind: 'over', position }, scope),
        cancel: () => setDragging(false, scope),
      })
      : notOffered('The older file-drop events are')),
  },
];

// Installs the hooks in order; each that fails writes a console line and the next is tried.
// Answers the number of hooks installed.
export async function installDropHooks(
  app,
  hostInterface = app.hostInterface ?? connectHostInterface(),
  scope = globalThis,
) {
  let installed = 0;
  for (const hook of HOOKS) {
    try {
      await hook.install(app, hostInterface, scope);
      installed += 1;
    } catch (error) {
      console[hook.log](`Tuckbox: ${hook.name} unavailable.`, error);
    }
  }
  app.setStatus(installed > 0 ? wordsFor(app.platform).hooksReadyStatus : HOOKS_FAILED_STATUS);
  return installed;
}
