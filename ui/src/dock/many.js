// Acting on several items at once: the multiple selection (Ctrl/Shift clicks, Ctrl+A, Escape)
// and the card actions that apply to all of it (move to a category, move out, export, remove).
// Each of those asks once, counting the items, and is one undo step.
import { READY_STATUS } from '../core/constants.js';
import { findGroup } from '../core/state.js';
import { classify, isLocalPath } from '../core/rules.js';
import { errorText } from '../core/host-interface.js';
import { COMMANDS, callHost } from '../core/host-commands.js';
import { remember, steps } from '../core/undo.js';
import { mapInOrder } from '../core/pipeline.js';
import {
  appliesToMany,
  clearSelection,
  clickSelection,
  selectAll,
  selectedAmong,
  selectedCountText,
} from '../core/selection.js';
import { navigableItems } from '../screen/markup.js';
import { NUMBERED_DEFAULT, moveToGroupMessage, parseNumberedAnswer } from '../screen/prompts.js';
import { moveIntoStorage } from './intake.js';
import { takeOut } from './items.js';
import { findDestination } from './send-out.js';

// File transfers sent ahead of their answers (the host runs them one at a time, in order).
const TRANSFERS_UNDER_WAY = 32;
const SELECTED_STATUS = 'Selected. Double-click to open/run, or right-click for actions.';
const itemsWord = (count) => (count === 1 ? '1 item' : `${count} items`);
const FAILURE_SEPARATOR = '\n\n---\n\n';

const shownIds = (app) => navigableItems(app).map((item) => item.id);

/** The ids of the selected items on screen when several are selected, else null. */
export function manySelected(app) {
  const t = app.transient;
  if (!t.selectedItemIds || t.selectedItemIds.size < 2) return null;
  const ids = selectedAmong(t, shownIds(app));
  return ids.length > 1 ? ids : null;
}

/** The selected items `action` applies to when `itemId` is one of several selected, else null. */
export function manyFor(app, itemId, action) {
  if (!appliesToMany(action)) return null;
  const ids = manySelected(app);
  return ids && ids.includes(itemId) ? ids : null;
}

function showSelectionChange(app, { selectedItemId, selectedItemIds }) {
  const t = app.transient;
  const wasMany = t.selectedItemIds?.size > 0;
  t.selectedItemId = selectedItemId;
  t.selectedItemIds = selectedItemIds;
  const count = selectedItemIds.size;
  if (!wasMany && count === 0) app.refreshSelection(selectedItemId ? SELECTED_STATUS : undefined);
  else app.refresh(count > 0 ? selectedCountText(count) : SELECTED_STATUS);
}

/** A click on a card with Ctrl and/or Shift held. */
export function selectWithKeys(app, itemId, keys) {
  showSelectionChange(app, clickSelection(app.transient, shownIds(app), itemId, keys));
}

/** Ctrl+A: every card on screen. */
export function selectAllShown(app) {
  showSelectionChange(app, selectAll(app.transient, shownIds(app)));
}

/** Escape: nothing selected. True when something was. */
export function clearSelected(app) {
  const t = app.transient;
  if (t.selectedItemId == null && !(t.selectedItemIds?.size > 0)) return false;
  Object.assign(t, clearSelection());
  app.refresh(READY_STATUS);
  return true;
}

// After an action on several: these ids selected (none when they left the screen).
function endSelection(app, ids = new Set()) {
  Object.assign(app.transient, selectAll({ selectedItemId: null }, [...ids]));
}

function failureAlert(verb, failures) {
  return `Tuckbox could not ${verb} ${itemsWord(failures.length)}. ` +
    `They stay where they are.\n\n${failures.join(FAILURE_SEPARATOR)}`;
}

// Where each of `ids` is now ({ item, group }), in the order of `ids`; the missing left out. One
// pass over the dock, not one per item: a selection can hold thousands.
function placesOf(config, ids) {
  const wanted = new Set(ids);
  const places = new Map();
  for (const group of config.groups) {
    for (const item of group.items) {
      if (wanted.has(item.id) && !places.has(item.id)) places.set(item.id, { item, group });
    }
  }
  return ids.map((id) => places.get(id)).filter(Boolean);
}

/** Removes every one of `ids` after one confirmation that counts them; one undo step. */
export async function removeMany(app, ids) {
  const present = placesOf(app.config, ids).map(({ item }) => item.id);
  if (present.length === 0) return;
  const confirmed = await app.dialogs.confirm(
    `Remove ${itemsWord(present.length)} from Tuckbox? This does not delete the stored files/folders.`);
  if (!confirmed) return;
  const previousSelectedId = app.transient.selectedItemId;
  const removed = [];
  for (const id of present) {
    const taken = takeOut(app.config, id);
    if (taken) removed.push(steps.removeItem(taken.item, taken.group, taken.index, previousSelectedId));
  }
  if (removed.length === 0) return;
  remember(app, steps.many(`removing ${itemsWord(removed.length)}`, removed));
  endSelection(app);
  await app.commit(`Removed ${itemsWord(removed.length)}.`);
}

/**
 * Moves every one of `ids` to the category `groupId` (files into its storage folder, in the
 * order shown) after one confirmation that counts them; one undo step. Items already there stay.
 */
export async function moveManyToGroup(app, ids, groupId, { confirm = true } = {}) {
  const destination = findGroup(app.config, groupId);
  if (!destination) return;
  const moving = placesOf(app.config, ids).filter((found) => found.group !== destination);
  if (moving.length === 0) {
    app.setStatus('The items are already in that category.');
    return;
  }
  if (confirm && !(await app.dialogs.confirm(`Move ${itemsWord(moving.length)} to ${destination.name}?`))) return;
  const failures = [];
  const answers = await mapInOrder(moving, TRANSFERS_UNDER_WAY, async ({ item }) => {
    if (!isLocalPath(item.target, app.platform)) return { target: item.target, stored: item.stored, fileMoved: false };
    try {
      return { target: await moveIntoStorage(app, item.target, destination), stored: true, fileMoved: true };
    } catch (e) {
      failures.push(`${item.label}\n${errorText(e)}`);
      return null;
    }
  });
  const previousActiveId = app.config.activeGroupId;
  const answerOf = new Map();
  moving.forEach(({ item }, index) => {
    if (answers[index]) answerOf.set(item.id, answers[index]);
  });
  // Taken out of their categories wherever they are now (they may have been removed or moved
  // while the files were moving), each category in one pass: a step per item with the place it
  // had when taken, in list order, so an undo that puts them back newest first restores them.
  const moved = [];
  const taken = new Map();
  for (const group of app.config.groups) {
    if (group === destination || !group.items.some((item) => answerOf.has(item.id))) continue;
    const kept = [];
    for (const item of group.items) {
      if (!answerOf.has(item.id) || taken.has(item.id)) {
        kept.push(item);
        continue;
      }
      moved.push(steps.moveItem(item, group, kept.length, destination, answerOf.get(item.id).fileMoved, previousActiveId));
      taken.set(item.id, item);
    }
    group.items = kept;
  }
  const movedIds = new Set();
  for (const { item } of moving) {
    const now = taken.get(item.id);
    if (!now) continue;
    const answer = answerOf.get(item.id);
    destination.items.push({ ...now, target: answer.target, stored: answer.stored, type: classify(answer.target) });
    movedIds.add(item.id);
  }
  if (moved.length > 0) {
    remember(app, steps.many(`moving ${itemsWord(moved.length)} to ${destination.name}`, moved));
    app.config.activeGroupId = destination.id;
    endSelection(app, movedIds);
    await app.commit(`Moved ${itemsWord(moved.length)} to ${destination.name}.`);
  }
  if (failures.length > 0) app.dialogs.alert(failureAlert(`move into ${destination.name} storage`, failures));
}

/** "Move" on one of several selected: the category is asked once for all of them. */
export async function moveManyNumbered(app, ids) {
  const groups = app.config.groups;
  const answer = await app.dialogs.prompt(moveToGroupMessage(groups), NUMBERED_DEFAULT);
  const number = parseNumberedAnswer(answer, groups.length);
  if (number === null || !groups[number - 1]) return;
  await moveManyToGroup(app, ids, groups[number - 1].id);
}

// Sends every one of `ids` to one destination folder with `command`, after the destination
// and one confirmation. Answers [{ item, path }] of the ones sent, or null when not asked to.
async function sendManyOut(app, ids, { title, command, toDesktop, question }) {
  const items = placesOf(app.config, ids).map(({ item }) => item);
  if (items.length === 0) return null;
  let destination;
  try {
    destination = await findDestination(app, title, toDesktop);
  } catch (e) {
    app.dialogs.alert(`Could not ${title.toLowerCase()}:\n${errorText(e)}`);
    return null;
  }
  if (destination === null || destination === undefined || destination === '') return null;
  if (!(await app.dialogs.confirm(question(itemsWord(items.length), destination)))) return null;
  const failures = [];
  const paths = await mapInOrder(items, TRANSFERS_UNDER_WAY, async (item) => {
    try {
      return await callHost(app.host, command, { source: item.target, destinationDir: destination });
    } catch (e) {
      failures.push(`${item.label}\n${errorText(e)}`);
      return null;
    }
  });
  const sent = items.map((item, index) => ({ item, path: paths[index] })).filter(({ path }) => path !== null);
  return { sent, failures, destination };
}

export async function exportMany(app, ids, { toDesktop = false } = {}) {
  const outcome = await sendManyOut(app, ids, {
    title: 'Export copy', command: COMMANDS.copyToFolder, toDesktop,
    question: (count, folder) => `Export copies of ${count} to ${folder}?`,
  });
  if (!outcome) return;
  if (outcome.sent.length > 0) app.setStatus(`Exported ${itemsWord(outcome.sent.length)} to ${outcome.destination}`);
  if (outcome.failures.length > 0) app.dialogs.alert(failureAlert('export', outcome.failures));
}

export async function moveOutMany(app, ids, { toDesktop = false } = {}) {
  const outcome = await sendManyOut(app, ids, {
    title: 'Move out', command: COMMANDS.moveOutOfStorage, toDesktop,
    question: (count, folder) => `Move ${count} out to ${folder}?`,
  });
  if (!outcome) return;
  const moved = [];
  for (const { item, path } of outcome.sent) {
    const taken = takeOut(app.config, item.id);
    if (taken) {
      moved.push(steps.moveOut(taken.item, taken.group, taken.index, path,
        app.config.settings.storageDir, app.platform));
    }
  }
  if (moved.length > 0) {
    remember(app, steps.many(`moving ${itemsWord(moved.length)} out`, moved));
    endSelection(app);
    await app.commit(`Moved ${itemsWord(moved.length)} out to ${outcome.destination}`);
  }
  if (outcome.failures.length > 0) app.dialogs.alert(failureAlert('move out', outcome.failures));
}
