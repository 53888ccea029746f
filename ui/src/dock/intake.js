// Taking paths into the storage folder: single moves, dropped lists (with the duplicate-drop
// guard), changing the storage root with the managed items moved along, and bringing the dock
// in line with what the storage root holds.
import {
  classify,
  fileAddressToPath,
  isInStorage,
  isLocalPath,
  isManaged,
  labelFromTarget,
  normaliseForStorage,
  storageKey,
} from '../core/rules.js';
import { activeGroup } from '../core/state.js';
import { alertFailure, errorText } from '../core/host-interface.js';
import { remember, steps } from '../core/undo.js';
import { reattachRules } from '../panels/tidy/tidy-rules.js';
import { TRANSFERS_UNDER_WAY, mapInOrder } from '../core/pipeline.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

export const DROP_REPEAT_WINDOW_MS = 1200;
const FAILURE_SEPARATOR = '\n\n---\n\n';

function storageDirOf(app) {
  return app.config.settings.storageDir || '';
}

function groupNameOf(group) {
  return (group && group.name) || 'General';
}

// Moves one local path into the category's storage subfolder and answers with the new path.
// A failure reaches the caller.
export async function moveIntoStorage(app, path, group = activeGroup(app.config)) {
  return callHost(app.host, COMMANDS.moveToStorage, {
    source: path,
    storageDir: storageDirOf(app),
    groupName: groupNameOf(group),
  });
}

export function newItem(app, target, stored, label = labelFromTarget(target, app.platform)) {
  return { id: app.newId(), label, type: classify(target), target, stored, added: app.now() };
}

// The duplicate-drop guard. Runs synchronously, before anything waits, so that one drop
// reported by several hooks is taken in once. Answers the converted list, or null when the
// drop repeats the last one taken in.
export function acceptDrop(app, texts) {
  const converted = (Array.isArray(texts) ? texts : [])
    .map((text) => fileAddressToPath(text, app.platform))
    .filter((text) => text !== '');
  const key = converted.join('|');
  const t = app.transient;
  const now = app.now();
  if (key !== '' && key === t.lastDropKey && now - t.lastDropTime < DROP_REPEAT_WINDOW_MS) {
    return null;
  }
  t.lastDropKey = key;
  t.lastDropTime = now;
  return converted;
}

export function itemsMovedText(count, groupName) {
  return `${count} ${count === 1 ? 'item' : 'items'} moved into ${groupName} storage.`;
}

const links = (count) => `${count} ${count === 1 ? 'link' : 'links'}`;

// What a drop added: the files moved into storage, the links (addresses and other targets that
// stay where they are) added as they are.
export function intakeText(moved, linked, groupName) {
  if (linked === 0) return itemsMovedText(moved, groupName);
  if (moved === 0) return `Added ${links(linked)} to ${groupName}.`;
  return `${itemsMovedText(moved, groupName).slice(0, -1)}; added ${links(linked)}.`;
}

export function dropFailureAlert(failures) {
  const noun = failures.length === 1 ? 'dropped item' : 'dropped items';
  return `Tuckbox could not move ${failures.length} ${noun} into storage. ` +
    `Nothing was added for failed items.\n\n${failures.join(FAILURE_SEPARATOR)}`;
}

// Takes a dropped list into a category (the active one when none is given). A failed save
// stops it before its render, status text and alert, and reaches the caller. `activeBefore`
// is the category its undo makes active again (a drop on a category activates it first).
export async function intake(app, texts, group, { activeBefore } = {}) {
  const previousActiveId = activeBefore ?? app.config.activeGroupId;
  const accepted = acceptDrop(app, texts);
  if (!accepted || accepted.length === 0) return;
  const receiving = group || activeGroup(app.config);
  // The moves go out in order through the pipeline; each answer lands in its own place, so the
  // items are added in the order of the drop whatever the timing of the answers.
  const outcomes = await mapInOrder(accepted, TRANSFERS_UNDER_WAY, async (text) => {
    const path = fileAddressToPath(text, app.platform);
    if (path === '') return null;
    if (!isLocalPath(path, app.platform)) return { path, target: path, stored: false };
    try {
      return { path, target: await moveIntoStorage(app, path, receiving), stored: true };
    } catch (e) {
      return { path, failure: `${path}\n${errorText(e)}` };
    }
  });
  const failures = [];
  const taken = [];
  let added = 0;
  let moved = 0;
  for (const outcome of outcomes) {
    if (outcome === null) continue;
    if (outcome.failure) {
      failures.push(outcome.failure);
      continue;
    }
    const item = newItem(app, outcome.target, outcome.stored);
    receiving.items.push(item);
    taken.push({ id: item.id, from: outcome.stored ? outcome.path : null });
    added += 1;
    if (outcome.stored) moved += 1;
  }
  if (added > 0) {
    remember(app, steps.addItems(receiving, taken, previousActiveId,
      `taking in ${added === 1 ? '1 item' : `${added} items`} to ${receiving.name}`));
    app.config.activeGroupId = receiving.id;
    await app.commit(intakeText(moved, added - moved, receiving.name));
  }
  if (failures.length > 0) app.dialogs.alert(dropFailureAlert(failures));
}

function sameStorageRoot(a, b, platform) {
  return normaliseForStorage(a, platform) === normaliseForStorage(b, platform);
}

function storageChangedText(moved) {
  return `Storage changed. Moved ${moved} ${moved === 1 ? 'managed item' : 'managed items'}. ` +
    'Shell icons stayed in default cache.';
}

// Switches the storage root, moving every managed item along first. The root in the state
// changes only after the last move was tried, so other operations keep using the old one.
export async function changeStorageRoot(app, newText) {
  const root = String(newText ?? '').trim();
  if (root === '') return;
  const settings = app.config.settings;
  const oldRoot = settings.storageDir || '';
  if (sameStorageRoot(oldRoot, root, app.platform)) {
    remember(app, steps.storageText(settings.storageDir));
    settings.storageDir = root;
    await app.commit(`Storage already set to ${root}`);
    return;
  }
  // A folder that cannot be made or written is refused before anything moves.
  try {
    await callHost(app.host, COMMANDS.checkStorageDir, { storageDir: root });
  } catch (e) {
    app.refresh('Storage folder unchanged.');
    app.dialogs.alert(`Could not change the storage folder:\n${errorText(e)}\n\n` +
      `The storage folder stays ${oldRoot || 'the default one'}.`);
    return;
  }
  let moved = 0;
  const failures = [];
  const movedItems = [];
  for (const group of [...app.config.groups]) {
    for (const item of [...group.items]) {
      if (!isManaged(item, oldRoot, app.platform)) continue;
      try {
        const target = await callHost(app.host, COMMANDS.moveToStorage, {
          source: item.target,
          storageDir: root,
          groupName: groupNameOf(group),
        });
        movedItems.push({ itemId: item.id, from: item.target, stored: item.stored });
        item.target = target;
        item.type = classify(target);
        item.stored = true;
        moved += 1;
      } catch (e) {
        failures.push(`${item.label || item.target}: ${errorText(e)}`);
      }
    }
  }
  remember(app, steps.storageRoot(settings.storageDir, movedItems, failures.length));
  settings.storageDir = root;
  await app.commit(failures.length === 0
    ? storageChangedText(moved)
    : `Storage changed. Moved ${moved}; ${failures.length} item(s) need attention.`);
  if (failures.length > 0) {
    app.dialogs.alert('Storage folder changed, but some managed items could not be moved:\n\n' +
      failures.join(FAILURE_SEPARATOR));
  }
}

// "Browse" in the settings panel.
export async function browseStorage(app) {
  try {
    const picked = await callHost(app.host, COMMANDS.pickStorageDir);
    if (picked === null || picked === undefined || picked === '') return;
    await changeStorageRoot(app, picked);
  } catch (e) {
    alertFailure(app, 'Could not choose storage folder', e);
  }
}

// "Save Settings": the field's text becomes the storage root. Failures are not reported.
export async function saveSettings(app, fieldText) {
  app.config.settings.moveDroppedItemsToStorage = true;
  await changeStorageRoot(app, String(fieldText ?? '').trim());
}

// "Default": back to the default storage root. Failures are not reported.
export async function useDefaultStorage(app) {
  const root = await callHost(app.host, COMMANDS.getDefaultStorageDir);
  await changeStorageRoot(app, root);
}

export function syncSummaryText(added, removed) {
  const parts = [];
  if (added !== 0) parts.push(`added ${added}`);
  if (removed !== 0) parts.push(`removed ${removed} missing`);
  if (parts.length === 0) return 'Storage scan complete. No changes found.';
  return `Storage sync complete: ${parts.join(', ')}.`;
}

function sameName(a, b) {
  return String(a ?? '').toLowerCase() === String(b ?? '').toLowerCase();
}

async function runSync(app, reported) {
  const entries = (await callHost(app.host, COMMANDS.scanStorage, { storageDir: storageDirOf(app) })) || [];
  const config = app.config;
  const root = storageDirOf(app);
  const entryKeys = new Set(entries.map((entry) => storageKey(entry.path)));

  let removed = 0;
  for (const group of config.groups) {
    group.items = group.items.filter((item) => {
      const key = storageKey(item.target);
      const missing = (item.stored === true || isInStorage(item.target, root, app.platform)) &&
        isLocalPath(item.target, app.platform) && key !== '' && !entryKeys.has(key);
      if (!missing) return true;
      if (app.transient.selectedItemId === item.id) app.transient.selectedItemId = null;
      removed += 1;
      return false;
    });
  }

  const presentKeys = new Set();
  for (const group of config.groups) {
    for (const item of group.items) presentKeys.add(storageKey(item.target));
  }

  let added = 0;
  for (const entry of entries) {
    let receiving = config.groups.find((group) => sameName(group.name, entry.group));
    if (!receiving) {
      receiving = { id: app.newId(), name: entry.group, items: [] };
      config.groups.push(receiving);
    }
    const key = storageKey(entry.path);
    if (key === '' || presentKeys.has(key)) continue;
    const type = entry.kind === 'folder' ? 'folder' : classify(entry.path);
    const label = entry.name || labelFromTarget(entry.path, app.platform);
    receiving.items.push({ id: app.newId(), label, type, target: entry.path, stored: true, added: app.now() });
    presentKeys.add(key);
    added += 1;
  }

  // A category that came back takes the tidy rules it had when it was deleted.
  const reattached = reattachRules(config);

  const statusText = reported ? syncSummaryText(added, removed) : undefined;
  if (added > 0 || removed > 0 || reattached > 0) await app.commit(statusText);
  else if (reported) app.setStatus(statusText);
}

// Brings the dock in line with the storage root. Only one sync runs at a time; a request
// made meanwhile is dropped without a message.
export async function syncStorage(app, { reported = false } = {}) {
  if (app.transient.syncRunning) return;
  app.transient.syncRunning = true;
  try {
    await runSync(app, reported);
  } catch (e) {
    if (reported) alertFailure(app, 'Could not scan storage', e);
    else console.warn('Storage scan failed', e);
  } finally {
    app.transient.syncRunning = false;
  }
}
