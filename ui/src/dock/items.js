// The user's actions on items, apart from dragging: select, rename, edit the target, reveal,
// remove, move to another category, open. Each asks through the dialogs and ends in one commit.
import { classify, isInStorage, isLocalPath } from '../core/rules.js';
import { findGroup, findItem } from '../core/state.js';
import { alertFailure, errorText } from '../core/host-interface.js';
import { remember, steps } from '../core/undo.js';
import { NUMBERED_DEFAULT, moveToGroupMessage, parseNumberedAnswer } from '../screen/prompts.js';
import { moveIntoStorage } from './intake.js';
import { ask } from './ask.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

export function selectItem(app, itemId) {
  const t = app.transient;
  t.selectedItemId = itemId;
  // A plain click or arrow key ends a multiple selection: every card's mark changes.
  if (t.selectedItemIds?.size > 0) {
    t.selectedItemIds = new Set();
    app.refresh('Selected. Double-click to open/run, or right-click for actions.');
    return;
  }
  app.refreshSelection('Selected. Double-click to open/run, or right-click for actions.');
}

export async function renameItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  const label = await ask(app, 'Rename item:', found.item.label);
  if (label === null) return;
  remember(app, steps.renameItem(found.item, found.item.label));
  found.item.label = label;
  await app.commit();
}

export async function editTarget(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  const target = await ask(app, 'Edit target:', found.item.target);
  if (target === null) return;
  const item = found.item;
  remember(app, steps.editTarget(item, { target: item.target, type: item.type, stored: item.stored }));
  item.target = target;
  item.type = classify(target);
  item.stored = item.stored === true || isInStorage(target, app.config.settings.storageDir || '', app.platform);
  await app.commit();
}

// "Locate…" of a missing item: the file or folder is picked at its new place (a folder for a
// folder item), and the item points there: one undo step, saved.
export async function locateItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  const command = found.item.type === 'folder' ? COMMANDS.pickFolder : COMMANDS.pickFile;
  let picked;
  try {
    picked = await callHost(app.host, command);
  } catch (e) {
    app.dialogs.alert(`Could not locate "${found.item.label}":\n${errorText(e)}`);
    return;
  }
  if (typeof picked !== 'string' || picked === '') return;
  // Looked up again: the item may have gone while the dialog was open.
  const now = findItem(app.config, itemId);
  if (!now) return;
  const item = now.item;
  remember(app, steps.locateItem(item, { target: item.target, type: item.type, stored: item.stored }));
  item.target = picked;
  item.type = classify(picked);
  item.stored = isInStorage(picked, app.config.settings.storageDir || '', app.platform);
  app.transient.missingTargets?.delete(picked);
  await app.commit(`Located ${item.label}.`);
}

export async function revealItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    await callHost(app.host, COMMANDS.revealTarget, { target: found.item.target });
  } catch (e) {
    alertFailure(app, 'Could not reveal item', e);
  }
}

export function takeOut(config, itemId) {
  const found = findItem(config, itemId);
  if (found) found.group.items.splice(found.index, 1);
  return found;
}

export async function removeItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  const confirmed = await app.dialogs.confirm(
    `Remove "${found.item.label}" from Tuckbox? This does not delete the stored file/folder.`);
  if (!confirmed) return;
  const previousSelectedId = app.transient.selectedItemId;
  const taken = takeOut(app.config, itemId);
  if (!taken) return;
  remember(app, steps.removeItem(taken.item, taken.group, taken.index, previousSelectedId));
  app.transient.selectedItemId = null;
  await app.commit();
}

export async function moveItemNumbered(app, itemId) {
  if (!findItem(app.config, itemId)) return;
  const groups = app.config.groups;
  const answer = await app.dialogs.prompt(moveToGroupMessage(groups), NUMBERED_DEFAULT);
  const number = parseNumberedAnswer(answer, groups.length);
  if (number === null) return;
  const destination = groups[number - 1];
  if (!destination) return;
  await moveItemToGroup(app, itemId, destination.id);
}

export async function moveItemToGroup(app, itemId, groupId) {
  const found = findItem(app.config, itemId);
  const destination = findGroup(app.config, groupId);
  if (!found || !destination || found.group === destination) return;
  const item = found.item;
  let { target, stored } = item;
  const fileMoved = isLocalPath(target, app.platform);
  if (fileMoved) {
    try {
      target = await moveIntoStorage(app, target, destination);
      stored = true;
    } catch (e) {
      alertFailure(app, `Could not move "${item.label}" into ${destination.name} storage`, e);
      return;
    }
  }
  // Look again: the item may have been removed or moved while the file was moving.
  const taken = takeOut(app.config, itemId);
  if (taken) {
    remember(app, steps.moveItem(item, taken.group, taken.index, destination, fileMoved,
      app.config.activeGroupId));
  }
  destination.items.push({ ...item, target, stored, type: classify(target) });
  app.config.activeGroupId = destination.id;
  app.transient.selectedItemId = itemId;
  await app.commit(`Moved ${item.label} to ${destination.name}.`);
}

// Opens anything with a target: an item, or the about panel's store and support links.
export async function openTarget(app, { label, target }) {
  const name = label || target;
  app.refresh(`Opening ${name}...`);
  try {
    await callHost(app.host, COMMANDS.launchTarget, { target });
  } catch (e) {
    app.refresh(`Could not open ${name}.`);
    app.dialogs.alert(`Could not open:\n${target}\n\n${errorText(e)}`);
    return;
  }
  app.refresh(`Opened ${name}.`);
}

export async function openItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  await openTarget(app, found.item);
}
