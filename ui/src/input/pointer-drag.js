// Dragging an item card onto a category with the pointer, the click suppression right after
// such a drag, and moving the window by its top bar.
import { groupElementAt, groupElementOf } from './locate.js';
import { moveItemToGroup } from '../dock/items.js';
import { manyFor, moveManyToGroup } from '../dock/many.js';
import { connectHostInterface, errorText } from '../core/host-interface.js';
import { findGroup, findItem } from '../core/state.js';
import { canDragOut, isOutsideWindow, startDragOut } from './drag-out.js';
import { cleanDragState, clearDropTargets, markDropTarget, moveDragLabel, showItemDrag } from './drag-visuals.js';

export const DRAG_THRESHOLD_PX = 7;
export const CLICK_SUPPRESSION_MS = 650;
const ACTION_BUTTON_SELECTOR =
  '[data-rename-id], [data-reveal-id], [data-export-id], [data-putback-id], [data-move-id], [data-remove-id], ' +
  '[data-show-group-id]';

export const DRAG_STARTED_STATUS = 'Drag item onto a left category and release to move it.';
export const DRAG_NO_TARGET_STATUS = 'Drag item onto a category in the left pane, then release.';
export const MOVE_CANCELLED_STATUS = 'Move cancelled. Drop/release over a category in the left pane.';
export const ALREADY_THERE_STATUS = 'Item is already in that category.';

function report(error) {
  console.error('Tuckbox: moving the dragged item failed.', error);
}

export function isOnActionButton(element) {
  return Boolean(element && typeof element.closest === 'function' && element.closest(ACTION_BUTTON_SELECTOR));
}

// True while clicks on this item are swallowed after a drag of it.
export function isClickSuppressed(app, itemId) {
  const t = app.transient;
  return itemId === t.lastDraggedItemId && app.now() < t.suppressClickUntil;
}

// A press on a card: remembers the item; the drag starts only once the pointer travels.
export function pointerDown(app, event, card) {
  if (event.button !== 0) return;
  if (isOnActionButton(event.target)) return;
  const itemId = card.getAttribute('data-item-id');
  const found = findItem(app.config, itemId);
  if (!found) return;
  // A press on one of several selected cards drags all of them.
  const ids = manyFor(app, itemId, 'move');
  app.transient.pointerDrag = {
    itemId,
    ids,
    groupId: found.group.id,
    label: ids ? `${ids.length} items` : found.item.label,
    start: { x: event.clientX, y: event.clientY },
    last: { x: event.clientX, y: event.clientY },
    started: false,
    pointerId: event.pointerId,
    card,
  };
  try {
    card.setPointerCapture(event.pointerId);
  } catch {
    // Without capture the page-wide listeners still see the moves.
  }
}

function startDrag(app, drag, doc) {
  drag.started = true;
  showItemDrag(doc, drag.card, drag.label);
  app.setStatus(DRAG_STARTED_STATUS);
}

// Every pointer move on the page.
export function pointerMove(app, event, doc = globalThis.document) {
  const t = app.transient;
  t.lastPointer = { x: event.clientX, y: event.clientY };
  const hovered = groupElementOf(event.target);
  if (hovered) t.lastHoveredGroupId = hovered.getAttribute('data-group-id');

  const drag = t.pointerDrag;
  if (!drag) return;
  drag.last = { x: event.clientX, y: event.clientY };
  if (!drag.started) {
    const dx = Math.abs(drag.last.x - drag.start.x);
    const dy = Math.abs(drag.last.y - drag.start.y);
    if (dx <= DRAG_THRESHOLD_PX && dy <= DRAG_THRESHOLD_PX) return;
    startDrag(app, drag, doc);
  }

  event.preventDefault();
  if (leaveForAnotherProgram(app, drag, event, doc)) return;
  moveDragLabel(doc, event.clientX, event.clientY);
  clearDropTargets(doc);
  const target = groupElementAt(doc, event.clientX, event.clientY);
  if (target) {
    t.lastHoveredGroupId = target.getAttribute('data-group-id');
    markDropTarget(target, true);
    const nameElement = target.querySelector('.group-name');
    const name = nameElement ? nameElement.textContent : 'that category';
    app.setStatus(`Release to move item to ${name}.`);
  } else {
    app.setStatus(DRAG_NO_TARGET_STATUS);
  }
}

// Out of the window with an item another program can take: the host's drag carries it on.
function leaveForAnotherProgram(app, drag, event, doc) {
  const win = doc.defaultView;
  if (!win || !isOutsideWindow(win, event.clientX, event.clientY)) return false;
  const found = findItem(app.config, drag.itemId);
  if (!found || !canDragOut(found.item)) return false;
  const t = app.transient;
  t.pointerDrag = null;
  t.lastDraggedItemId = drag.itemId;
  t.suppressClickUntil = app.now() + CLICK_SUPPRESSION_MS;
  try {
    drag.card.releasePointerCapture(drag.pointerId);
  } catch {
    // Capture may already be gone; the system's drag takes the pointer anyway.
  }
  cleanDragState(doc);
  startDragOut(app, found.item);
  return true;
}

// Release: a press that never travelled was a click; a started drag moves the item to the
// category under the pointer. A release anywhere else cancels: a category crossed earlier (even
// during this drag) is no aim, since files would move where the user never let go.
export function pointerUp(app, event, doc = globalThis.document) {
  const t = app.transient;
  const drag = t.pointerDrag;
  if (!drag) return;
  t.pointerDrag = null;
  if (!drag.started) {
    cleanDragState(doc);
    return;
  }
  t.lastDraggedItemId = drag.itemId;
  t.suppressClickUntil = app.now() + CLICK_SUPPRESSION_MS;
  event.preventDefault();
  event.stopPropagation();

  const destinationElement = groupElementAt(doc, event.clientX, event.clientY);
  const destination = destinationElement
    ? findGroup(app.config, destinationElement.getAttribute('data-group-id'))
    : null;
  cleanDragState(doc);

  if (!destination) {
    app.setStatus(MOVE_CANCELLED_STATUS);
    return;
  }
  if (drag.ids) {
    moveManyToGroup(app, drag.ids, destination.id).catch(report);
    return;
  }
  const found = findItem(app.config, drag.itemId);
  if (found && found.group === destination) {
    app.setStatus(ALREADY_THERE_STATUS);
    return;
  }
  moveItemToGroup(app, drag.itemId, destination.id).catch(report);
}

export function pointerCancel(app, doc = globalThis.document) {
  app.transient.pointerDrag = null;
  cleanDragState(doc);
}

const NO_WINDOW_DRAG_SELECTOR = 'button, input, select, textarea';
// A refused drag whose press the page sees end within this time was a click, not a failure.
const PRESS_END_WAIT_MS = 150;
// Two presses on the top bar this close in time and place make a double click, also where the
// engine leaves a press's click count at zero.
export const DOUBLE_PRESS_MS = 400;
const DOUBLE_PRESS_PX = 4;

const onControl = (target) =>
  Boolean(target && typeof target.closest === 'function' && target.closest(NO_WINDOW_DRAG_SELECTOR));

// True for the second press of a double click on the top bar; remembers this press.
function isSecondPress(app, event) {
  const t = app.transient;
  const previous = t.lastBarPress;
  const now = app.now();
  const second = event.detail >= 2 || Boolean(previous && now - previous.at <= DOUBLE_PRESS_MS &&
    Math.abs(event.clientX - previous.x) <= DOUBLE_PRESS_PX &&
    Math.abs(event.clientY - previous.y) <= DOUBLE_PRESS_PX);
  t.lastBarPress = second ? null : { at: now, x: event.clientX, y: event.clientY };
  return second;
}

// Notes when the press ends (the button goes up) from now on.
function watchPressEnd(scope) {
  const press = { ended: false, stop() {} };
  if (!scope || typeof scope.addEventListener !== 'function') return press;
  const onUp = () => {
    press.ended = true;
  };
  scope.addEventListener('pointerup', onUp, true);
  scope.addEventListener('mouseup', onUp, true);
  press.stop = () => {
    scope.removeEventListener('pointerup', onUp, true);
    scope.removeEventListener('mouseup', onUp, true);
  };
  return press;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A primary press on the top bar (not on a control) moves the window through the script
// interface's window drag. The second press of a double click does not: the
// double click maximises or restores the window. A press that ends before the host could start
// the drag was a click, so its refusal is no failure.
export async function windowDrag(
  app,
  event,
  hostInterface = app.hostInterface ?? connectHostInterface(),
) {
  if (event.button !== 0) return;
  if (onControl(event.target)) return;
  event.preventDefault();
  if (isSecondPress(app, event)) return;
  const press = watchPressEnd(event.view ?? globalThis.window);
  try {
    await hostInterface.startWindowDrag();
  } catch (error) {
    if (!press.ended) await pause(PRESS_END_WAIT_MS);
    if (!press.ended) app.setStatus(`Window drag failed: ${errorText(error)}`);
  } finally {
    press.stop();
  }
}

// A double click on the top bar (not on a control): the shell's maximise toggle, silently.
export async function toggleMaximize(app, event, hostInterface = app.hostInterface ?? connectHostInterface()) {
  if (event.button !== 0 || onControl(event.target)) return;
  event.preventDefault();
  try {
    await hostInterface.toggleMaximize();
  } catch (error) {
    console.debug('Tuckbox: the window could not be maximised or restored.', errorText(error));
  }
}
