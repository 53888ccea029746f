// A card dragged out of the window goes to the program under the pointer: the host takes over
// with the system's own drag (copy or link only, so nothing leaves storage), handing over the
// file or folder, or a web item's address. Inside the window the card drag stays a move between
// categories; items the system cannot hand over (shell locations, settings pages) stay inside.
import { errorText } from '../core/host-interface.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

export const DRAG_OUT_STATUS = 'Drop onto another program to give it a copy or a link; the item stays here.';
const DRAG_OUT_FAILED = 'Drag out failed: ';
const DRAGGABLE_TYPES = new Set(['file', 'folder', 'app', 'url']);

/** True for an item whose target another program can take: a file, a folder or a web address. */
export function canDragOut(item) {
  return Boolean(item && DRAGGABLE_TYPES.has(item.type) && typeof item.target === 'string' && item.target !== '');
}

/** True when the point (viewport coordinates) lies outside the page's visible area. */
export function isOutsideWindow(win, x, y) {
  return x < 0 || y < 0 || x >= win.innerWidth || y >= win.innerHeight;
}

/**
 * Hands the item to the host's drag; the page's own drag ends here without a move. The host
 * answers once its drag has begun (or, on Windows, ended); a refusal shows in the status line.
 */
export function startDragOut(app, item) {
  app.setStatus(DRAG_OUT_STATUS);
  return callHost(app.host, COMMANDS.startDragOut, { target: item.target }).catch((error) => {
    app.setStatus(DRAG_OUT_FAILED + errorText(error));
  });
}
