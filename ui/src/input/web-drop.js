// Drops that the web engine itself delivers to the page: an item id carried in the drop data,
// dropped files with usable paths, or dropped text lines. The document never starts a drag
// that carries an item id (card drags are cancelled), but a drop that carries one still moves
// that item.
import { intake } from '../dock/intake.js';
import { groupElementOf } from './locate.js';
import { moveItemToGroup } from '../dock/items.js';
import { startsWithDrivePath } from '../core/rules.js';
import { activeGroup, findGroup } from '../core/state.js';
import { markDropTarget, setDragging } from './drag-visuals.js';
import { wordsFor } from '../core/platform-words.js';

const ITEM_ID_TYPE = 'application/x-tuckbox-item-id';
export const BROWSER_LAYER_STATUS = wordsFor('windows').browserLayerStatus;

function groupOfElement(app, element) {
  const button = groupElementOf(element);
  return button ? findGroup(app.config, button.getAttribute('data-group-id')) : null;
}

function readData(dataTransfer, type) {
  try {
    return dataTransfer ? dataTransfer.getData(type) || '' : '';
  } catch {
    return '';
  }
}

// Paths of dropped files: the full path when the engine gives one, else a name that is itself
// a drive path.
export function droppedFilePaths(files) {
  const paths = [];
  for (const file of Array.from(files || [])) {
    if (typeof file.path === 'string' && file.path !== '') paths.push(file.path);
    else if (startsWithDrivePath(file.name)) paths.push(file.name);
  }
  return paths;
}

// Lines of dropped text: trimmed, without empty lines and "#" comment lines.
export function droppedTextLines(text) {
  return String(text || '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#'));
}

// Handles a drop of the web engine into the given category, or, without one, into the category
// holding the drop's target element, else the active category. `activeBefore` is the category
// that was active before the drop, for its undo.
export async function handleWebDrop(app, event, group = null, scope = globalThis,
  activeBefore = app.config.activeGroupId) {
  event.preventDefault();
  event.stopPropagation();
  setDragging(false, scope);
  const data = event.dataTransfer;
  const receiving = group || groupOfElement(app, event.target) || activeGroup(app.config);

  const itemId = readData(data, ITEM_ID_TYPE);
  if (itemId) {
    await moveItemToGroup(app, itemId, receiving.id);
    return;
  }

  const paths = droppedFilePaths(data ? data.files : null);
  if (paths.length > 0) {
    await intake(app, paths, receiving, { activeBefore });
    return;
  }

  const lines = droppedTextLines(readData(data, 'text/uri-list') || readData(data, 'text/plain'));
  if (lines.length > 0) {
    await intake(app, lines, receiving, { activeBefore });
    return;
  }

  app.setStatus(wordsFor(app.platform).browserLayerStatus);
}

// A drop on a category: an item id moves that item here; anything else is taken in here, and
// the category becomes the active one in memory first.
export async function handleCategoryDrop(app, event, button, scope = globalThis) {
  event.preventDefault();
  event.stopPropagation();
  markDropTarget(button, false);
  setDragging(false, scope);
  const group = findGroup(app.config, button.getAttribute('data-group-id'));
  const itemId = readData(event.dataTransfer, ITEM_ID_TYPE);
  if (itemId) {
    if (group) await moveItemToGroup(app, itemId, group.id);
    return;
  }
  const activeBefore = app.config.activeGroupId;
  if (group) app.config.activeGroupId = group.id;
  await handleWebDrop(app, event, group, scope, activeBefore);
}
