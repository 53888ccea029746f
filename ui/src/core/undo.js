// Undo: operations remember a step with what it takes to put things back, and undo() takes the
// newest step back. Files return through the same transfer commands that moved them; nothing is
// ever replaced or deleted on the way back. Redo does again what an undo took back (files moved
// between categories go through the same ordered transfers); a new change ends what can be redone.
import { classify, isInStorage } from './rules.js';
import { activeGroup, findItem } from './state.js';
import { errorText } from './host-interface.js';
import { newestStep, pushStep, takeNewestStep } from './history.js';
import { baseName, parentFolder } from './paths.js';
import { rememberDeletedGroup } from '../panels/tidy/tidy-rules.js';
import { TRANSFERS_UNDER_WAY, mapInOrder } from './pipeline.js';
import { COMMANDS, callHost } from './host-commands.js';

// How long the status line offers the "Undo" button after an undoable action.
export const UNDO_OFFER_MS = 6000;
const FAILURE_SEPARATOR = '\n\n---\n\n';

/** Records a step of a change the user made, and offers its undo in the status line. */
export function remember(app, step) {
  app.transient.redoSteps = [];
  record(app, step);
}

function record(app, step) {
  const t = app.transient;
  pushStep(t.history, step);
  t.undoOffer = true;
  const mark = (t.undoOfferMark ?? 0) + 1;
  t.undoOfferMark = mark;
  const timer = setTimeout(() => {
    if (t.undoOfferMark !== mark) return;
    t.undoOffer = false;
    app.showUndoOffer?.(false);
  }, UNDO_OFFER_MS);
  timer?.unref?.();
}

function endOffer(app) {
  app.transient.undoOffer = false;
  app.transient.undoOfferMark = (app.transient.undoOfferMark ?? 0) + 1;
}

const groupOf = (config, id) => config.groups.find((group) => group.id === id) || null;
const itemsWord = (count) => (count === 1 ? '1 item' : `${count} items`);

function restoreActive(config, groupId) {
  if (groupOf(config, groupId)) config.activeGroupId = groupId;
  else if (!groupOf(config, config.activeGroupId)) config.activeGroupId = config.groups[0].id;
}

function insertAt(list, index, value) {
  list.splice(Math.min(Math.max(index, 0), list.length), 0, value);
}

function moveWithin(list, value, index) {
  const from = list.indexOf(value);
  if (from < 0) return;
  list.splice(from, 1);
  insertAt(list, index, value);
}

// One file transfer of an undo. Answers the new path, or null after recording the failure;
// a name that came back numbered is noted for the status line.
async function transfer(app, outcome, command, args, wantedName) {
  try {
    const path = await callHost(app.host, command, args);
    const name = baseName(path, app.platform);
    if (name !== wantedName) outcome.renamed.push(name);
    return path;
  } catch (e) {
    outcome.failures.push(`${args.source}\n${errorText(e)}`);
    return null;
  }
}

// Moves a file back into the folder it was taken from. Automatic tidying leaves it there until
// it changes: the user just took it back.
async function backToFolder(app, outcome, source, originalPath) {
  const path = await transfer(app, outcome, COMMANDS.moveOutOfStorage,
    { source, destinationDir: parentFolder(originalPath, app.platform) }, baseName(originalPath, app.platform));
  if (path !== null) {
    app.transient.putBackPaths.add(path);
    outcome.back?.set(source, path);
  }
  return path;
}

const INVERSES = {
  'add-group'(app, step) {
    const groups = app.config.groups;
    const group = groupOf(app.config, step.groupId);
    if (group && groups.length > 1) groups.splice(groups.indexOf(group), 1);
    restoreActive(app.config, step.previousActiveId);
  },

  'rename-group'(app, step) {
    const group = groupOf(app.config, step.groupId);
    if (group) group.name = step.oldName;
  },

  'delete-group'(app, step) {
    if (!groupOf(app.config, step.group.id)) insertAt(app.config.groups, step.index, step.group);
    restoreActive(app.config, step.previousActiveId);
    app.transient.selectedItemId = step.previousSelectedId;
  },

  'reorder-group'(app, step) {
    const group = groupOf(app.config, step.groupId);
    if (group) moveWithin(app.config.groups, group, step.fromIndex);
  },

  async 'add-items'(app, step, outcome) {
    const present = step.items.filter(({ id }) => findItem(app.config, id));
    const moved = await mapInOrder(present, TRANSFERS_UNDER_WAY, async ({ id, from }) => {
      if (!from) return true;
      // Looked up when its turn comes: the target is the one the item has now.
      const found = findItem(app.config, id);
      return found !== null && (await backToFolder(app, outcome, found.item.target, from)) !== null;
    });
    const taken = new Set(present.filter((_, index) => moved[index]).map(({ id }) => id));
    // Items may have gone or moved while their files were moving: filter wherever they are now.
    for (const group of app.config.groups) {
      if (group.items.some((item) => taken.has(item.id))) {
        group.items = group.items.filter((item) => !taken.has(item.id));
      }
    }
    if (taken.has(app.transient.selectedItemId)) app.transient.selectedItemId = null;
    restoreActive(app.config, step.previousActiveId);
  },

  'rename-item'(app, step) {
    const found = findItem(app.config, step.itemId);
    if (found) found.item.label = step.oldLabel;
  },

  'edit-target'(app, step) {
    const found = findItem(app.config, step.itemId);
    if (found) Object.assign(found.item, step.old);
  },

  'remove-item'(app, step) {
    if (findItem(app.config, step.item.id)) return;
    const group = groupOf(app.config, step.groupId) || activeGroup(app.config);
    insertAt(group.items, step.index, step.item);
    app.transient.selectedItemId = step.item.id;
  },

  'reorder-item'(app, step) {
    const found = findItem(app.config, step.itemId);
    if (found) moveWithin(found.group.items, found.item, step.fromIndex);
  },

  async 'move-item'(app, step, outcome) {
    const found = findItem(app.config, step.itemId);
    if (!found) return;
    let fields = step.old;
    if (step.fileMoved) {
      const path = await backToFolder(app, outcome, found.item.target, step.old.target);
      if (path === null) return;
      fields = { target: path, type: classify(path), stored: step.old.stored };
    }
    const now = findItem(app.config, step.itemId);
    if (!now) return;
    now.group.items.splice(now.index, 1);
    const group = groupOf(app.config, step.fromGroupId) || activeGroup(app.config);
    insertAt(group.items, step.fromIndex, { ...now.item, ...fields });
    restoreActive(app.config, step.previousActiveId);
    app.transient.selectedItemId = step.itemId;
  },

  async 'move-out'(app, step, outcome) {
    if (findItem(app.config, step.item.id)) return;
    const group = groupOf(app.config, step.groupId) || activeGroup(app.config);
    const wanted = baseName(step.item.target, app.platform);
    // A stored file goes back into its category folder; a linked one to the folder it came from.
    const path = step.wasStored
      ? await transfer(app, outcome, COMMANDS.moveToStorage, {
        source: step.movedTo,
        storageDir: app.config.settings.storageDir || '',
        groupName: group.name || 'General',
      }, wanted)
      : await backToFolder(app, outcome, step.movedTo, step.item.target);
    if (path === null) return;
    insertAt(group.items, step.index, { ...step.item, target: path, type: classify(path) });
    app.transient.selectedItemId = step.item.id;
  },

  async 'storage-root'(app, step, outcome) {
    await mapInOrder(step.moved, TRANSFERS_UNDER_WAY, async ({ itemId, from, stored }) => {
      const found = findItem(app.config, itemId);
      if (!found) return;
      const path = await backToFolder(app, outcome, found.item.target, from);
      if (path === null) return;
      Object.assign(found.item, { target: path, type: classify(path), stored });
    });
    app.config.settings.storageDir = step.oldRoot;
  },

  'storage-text'(app, step) {
    app.config.settings.storageDir = step.oldRoot;
  },

  // Several items changed by one action: their steps taken back newest first, so every item
  // returns to the place it was taken from.
  async many(app, step, outcome) {
    for (const part of [...step.steps].reverse()) await INVERSES[part.kind](app, part, outcome);
    app.transient.selectedItemIds = new Set();
  },

  'restore-layout'(app, step) {
    const { showSettings, showAbout } = app.config.settings;
    app.config = step.previous;
    Object.assign(app.config.settings, { showSettings, showAbout });
    app.transient.selectedItemId = null;
  },
};

// Redo, per kind: `capture(app, step)` runs just before the undo and keeps what the change had
// made (null: it cannot be redone exactly); `move(app, step, made, outcome, back)` moves its
// files again, where it has any (`back`: where the undo put each file back, by its stored path); `again(app, step, made, moved)` makes the dock change again. Kinds
// missing here cannot be redone: undoing them ends what can be redone.
const itemPlace = (app, itemId) => {
  const found = findItem(app.config, itemId);
  return found ? { groupId: found.group.id, index: found.index, fields: { ...found.item } } : null;
};

const REDOS = {
  'add-group': {
    capture: (app, step) => {
      const group = groupOf(app.config, step.groupId);
      return group ? { group, index: app.config.groups.indexOf(group), activeId: app.config.activeGroupId } : null;
    },
    again(app, step, made) {
      if (!groupOf(app.config, made.group.id)) insertAt(app.config.groups, made.index, made.group);
      restoreActive(app.config, made.activeId);
    },
  },
  'rename-group': {
    capture: (app, step) => groupOf(app.config, step.groupId)?.name ?? null,
    again(app, step, name) {
      const group = groupOf(app.config, step.groupId);
      if (group) group.name = name;
    },
  },
  'delete-group': {
    capture: () => true,
    again(app, step) {
      const group = groupOf(app.config, step.group.id);
      if (!group || app.config.groups.length <= 1) return;
      rememberDeletedGroup(app.config, group);
      app.config.groups.splice(app.config.groups.indexOf(group), 1);
      restoreActive(app.config, app.config.activeGroupId);
      app.transient.selectedItemId = null;
    },
  },
  'reorder-group': {
    capture: (app, step) => {
      const group = groupOf(app.config, step.groupId);
      return group ? app.config.groups.indexOf(group) : null;
    },
    again(app, step, index) {
      const group = groupOf(app.config, step.groupId);
      if (group) moveWithin(app.config.groups, group, index);
    },
  },
  // Files taken into storage go in again from the folders the undo put them back in.
  'add-items': {
    capture(app, step) {
      const from = new Map(step.items.map((entry) => [entry.id, entry.from]));
      const places = step.items.map(({ id }) => findItem(app.config, id)).filter(Boolean)
        .map((found) => ({ item: found.item, from: from.get(found.item.id), groupId: found.group.id, index: found.index }))
        .sort((a, b) => a.index - b.index);
      return { places, activeId: app.config.activeGroupId };
    },
    move: (app, step, made, outcome, back) => mapInOrder(made.places, TRANSFERS_UNDER_WAY, async ({ item, from, groupId }) => {
      if (!from) return null;
      const source = back.get(item.target);
      const group = groupOf(app.config, groupId);
      if (!source || !group || findItem(app.config, item.id)) return false;
      const path = await transfer(app, outcome, COMMANDS.moveToStorage, {
        source, storageDir: app.config.settings.storageDir || '', groupName: group.name || 'General',
      }, baseName(item.target, app.platform));
      if (path === null) return false;
      app.transient.putBackPaths.delete(source);
      return { path, from: source };
    }),
    again(app, step, made, moved) {
      const items = [];
      made.places.forEach(({ item, groupId, index }, at) => {
        const group = groupOf(app.config, groupId);
        const file = moved[at];
        if (file === false || !group || findItem(app.config, item.id)) return;
        insertAt(group.items, index, file ? { ...item, target: file.path, type: classify(file.path) } : item);
        items.push({ id: item.id, from: file ? file.from : null });
      });
      restoreActive(app.config, made.activeId);
      // Its undo takes the files back to where they came from this time.
      return items.length > 0 ? { ...step, items } : null;
    },
  },
  'rename-item': {
    capture: (app, step) => findItem(app.config, step.itemId)?.item.label ?? null,
    again(app, step, label) {
      const found = findItem(app.config, step.itemId);
      if (found) found.item.label = label;
    },
  },
  'edit-target': {
    capture: (app, step) => {
      const found = findItem(app.config, step.itemId);
      return found ? Object.fromEntries(Object.keys(step.old).map((key) => [key, found.item[key]])) : null;
    },
    again(app, step, fields) {
      const found = findItem(app.config, step.itemId);
      if (found) Object.assign(found.item, fields);
    },
  },
  'remove-item': {
    capture: () => true,
    again(app, step) {
      const found = findItem(app.config, step.item.id);
      if (!found) return;
      found.group.items.splice(found.index, 1);
      if (app.transient.selectedItemId === step.item.id) app.transient.selectedItemId = null;
    },
  },
  'reorder-item': {
    capture: (app, step) => findItem(app.config, step.itemId)?.index ?? null,
    again(app, step, index) {
      const found = findItem(app.config, step.itemId);
      if (found) moveWithin(found.group.items, found.item, index);
    },
  },
  // A file moved with it goes into the new category's storage folder again.
  'move-item': {
    capture(app, step) {
      const place = itemPlace(app, step.itemId);
      return place && { ...place, activeId: app.config.activeGroupId };
    },
    async move(app, step, made, outcome) {
      if (!step.fileMoved) return null;
      const found = findItem(app.config, step.itemId);
      const group = groupOf(app.config, made.groupId);
      if (!found || !group) return false;
      const from = found.item.target;
      const path = await transfer(app, outcome, COMMANDS.moveToStorage, {
        source: from,
        storageDir: app.config.settings.storageDir || '',
        groupName: group.name || 'General',
      }, baseName(made.fields.target, app.platform));
      if (path === null) return false;
      app.transient.putBackPaths.delete(from);
      return { path, old: { target: from, type: found.item.type, stored: found.item.stored } };
    },
    again(app, step, made, moved) {
      const found = findItem(app.config, step.itemId);
      const group = groupOf(app.config, made.groupId);
      if (moved === false || !found || !group) return null;
      const fields = moved ? { target: moved.path, type: classify(moved.path), stored: true } : {};
      found.group.items.splice(found.index, 1);
      insertAt(group.items, made.index, { ...found.item, ...fields });
      restoreActive(app.config, made.activeId);
      app.transient.selectedItemId = step.itemId;
      // Its undo brings the file back to where it is now.
      return moved ? { ...step, old: moved.old } : step;
    },
  },
  // Out again to the folder it was moved out to.
  'move-out': {
    capture: () => true,
    async move(app, step, made, outcome) {
      const found = findItem(app.config, step.item.id);
      if (!found) return false;
      const from = found.item.target;
      const path = await transfer(app, outcome, COMMANDS.moveOutOfStorage,
        { source: from, destinationDir: parentFolder(step.movedTo, app.platform) }, baseName(step.movedTo, app.platform));
      if (path === null) return false;
      app.transient.putBackPaths.delete(from);
      return path;
    },
    again(app, step, made, path) {
      const found = findItem(app.config, step.item.id);
      if (path === false || !found) return null;
      found.group.items.splice(found.index, 1);
      if (app.transient.selectedItemId === step.item.id) app.transient.selectedItemId = null;
      // Its undo brings the file back to where it was just now.
      return { ...step, item: found.item, groupId: found.group.id, index: found.index, movedTo: path };
    },
  },
  'storage-text': {
    capture: (app) => app.config.settings.storageDir,
    again(app, step, root) {
      app.config.settings.storageDir = root;
    },
  },
  'restore-layout': {
    capture: (app) => app.config,
    again(app, step, restored) {
      const previous = app.config;
      const { showSettings, showAbout } = previous.settings;
      app.config = restored;
      Object.assign(app.config.settings, { showSettings, showAbout });
      app.transient.selectedItemId = null;
      // Undone again by going back to the dock in place before the redo.
      return { ...step, previous };
    },
  },
  // Several items at once: redone only when every part can be, in the order first done.
  many: {
    capture(app, step) {
      const made = [];
      for (const part of step.steps) {
        const one = captureRedo(app, part);
        if (one === null) return null;
        made.push(one);
      }
      return made;
    },
    // Their files first, in order, through the same pipeline as the first time.
    move: (app, step, made, outcome, back) => mapInOrder(step.steps, TRANSFERS_UNDER_WAY,
      (part, index) => REDOS[part.kind].move?.(app, part, made[index], outcome, back) ?? null),
    again(app, step, made, moved) {
      // Items that went to one place go back in the order of the places they had there; an
      // item whose file could not move stays as it is, and out of the step.
      const order = step.steps.map((part, index) => index)
        .sort((a, b) => (made[a].index ?? 0) - (made[b].index ?? 0));
      const done = [];
      for (const index of order) {
        const part = step.steps[index];
        done[index] = redoneStep(part, REDOS[part.kind].again(app, part, made[index], moved[index]));
      }
      app.transient.selectedItemIds = new Set();
      const parts = done.filter(Boolean);
      return parts.length > 0 ? { ...step, steps: parts } : null;
    },
  },
};

// The step a redo leaves to be undone: `again` answers it, null for none, nothing for the same.
const redoneStep = (step, again) => (again === undefined ? step : again);

// What redoing `step` takes, read before it is undone; null when it cannot be redone exactly.
function captureRedo(app, step) {
  const made = REDOS[step.kind]?.capture(app, step);
  return made === null || made === undefined ? null : made;
}

export function undoneText(step, { renamed, failures }) {
  let text = `Undone: ${step.title}.`;
  if (renamed.length > 0) {
    text += ` The name was taken, so it came back as ${renamed.join(', ')}.`;
  }
  if (failures.length > 0) {
    text += ` ${itemsWord(failures.length)} could not be moved back and stayed as before.`;
  }
  return text;
}

export function redoneText(step, { renamed, failures }) {
  let text = `Redone: ${step.title}.`;
  if (renamed.length > 0) text += ` The name was taken, so it went in as ${renamed.join(', ')}.`;
  if (failures.length > 0) text += ` ${itemsWord(failures.length)} could not be moved and stayed as before.`;
  return text;
}

export function redoFailureAlert(failures) {
  return `Tuckbox could not move ${itemsWord(failures.length)} again. ` +
    `They stay where they are.\n\n${failures.join(FAILURE_SEPARATOR)}`;
}

export function undoFailureAlert(failures) {
  return `Tuckbox could not move ${itemsWord(failures.length)} back. ` +
    `They stay where they are.\n\n${failures.join(FAILURE_SEPARATOR)}`;
}

/**
 * Takes back the newest step: its files first (each failure leaves that item as it is), then
 * the dock, saved once. One undo runs at a time; a request made meanwhile is dropped.
 */
export async function undo(app) {
  const t = app.transient;
  if (t.undoRunning) return;
  const step = newestStep(t.history);
  if (!step) {
    app.setStatus('Nothing to undo.');
    return;
  }
  if (step.kind === 'barrier') {
    app.setStatus(step.message);
    return;
  }
  takeNewestStep(t.history);
  endOffer(app);
  t.undoRunning = true;
  try {
    const outcome = { renamed: [], failures: [], back: new Map() };
    const made = captureRedo(app, step);
    await INVERSES[step.kind](app, step, outcome);
    t.redoSteps = made === null ? [] : [{ step, made, back: outcome.back }, ...t.redoSteps];
    await app.commit(undoneText(step, outcome));
    if (outcome.failures.length > 0) app.dialogs.alert(undoFailureAlert(outcome.failures));
  } finally {
    t.undoRunning = false;
  }
}

/**
 * Does again what the newest undo took back, and offers its undo again; saved once. Shares
 * undo's one-at-a-time rule.
 */
export async function redo(app) {
  const t = app.transient;
  if (t.undoRunning) return;
  const next = t.redoSteps?.[0];
  if (!next) {
    app.setStatus('Nothing to redo.');
    return;
  }
  t.redoSteps = t.redoSteps.slice(1);
  t.undoRunning = true;
  try {
    const { step, made, back } = next;
    const outcome = { renamed: [], failures: [] };
    const moved = await REDOS[step.kind].move?.(app, step, made, outcome, back);
    const again = redoneStep(step, REDOS[step.kind].again(app, step, made, moved));
    if (again) record(app, again);
    await app.commit(redoneText(step, outcome));
    if (outcome.failures.length > 0) app.dialogs.alert(redoFailureAlert(outcome.failures));
  } finally {
    t.undoRunning = false;
  }
}

// ---- The steps, built where the operations change things ----

export const steps = {
  addGroup: (group, previousActiveId) =>
    ({ kind: 'add-group', title: `adding group ${group.name}`, groupId: group.id, previousActiveId }),
  renameGroup: (group, oldName) =>
    ({ kind: 'rename-group', title: `renaming group ${oldName}`, groupId: group.id, oldName }),
  deleteGroup: (group, index, previousActiveId, previousSelectedId) => ({
    kind: 'delete-group', title: `deleting group ${group.name}`, group, index, previousActiveId,
    previousSelectedId,
  }),
  reorderGroup: (group, fromIndex) =>
    ({ kind: 'reorder-group', title: `moving group ${group.name}`, groupId: group.id, fromIndex }),
  // items: [{ id, from }] where `from` is the path a file was moved into storage from.
  addItems: (group, items, previousActiveId, title) =>
    ({ kind: 'add-items', title, groupId: group.id, items, previousActiveId }),
  renameItem: (item, oldLabel) =>
    ({ kind: 'rename-item', title: `renaming ${oldLabel}`, itemId: item.id, oldLabel }),
  editTarget: (item, old) =>
    ({ kind: 'edit-target', title: `editing the target of ${item.label}`, itemId: item.id, old }),
  locateItem: (item, old) =>
    ({ kind: 'edit-target', title: `locating ${item.label}`, itemId: item.id, old }),
  removeItem: (item, group, index, previousSelectedId) => ({
    kind: 'remove-item', title: `removing ${item.label}`, item, groupId: group.id, index,
    previousSelectedId,
  }),
  reorderItem: (item, fromIndex) =>
    ({ kind: 'reorder-item', title: `moving ${item.label}`, itemId: item.id, fromIndex }),
  moveItem: (item, fromGroup, fromIndex, destination, fileMoved, previousActiveId) => ({
    kind: 'move-item', title: `moving ${item.label} to ${destination.name}`, itemId: item.id,
    fromGroupId: fromGroup.id, fromIndex, fileMoved, previousActiveId,
    old: { target: item.target, type: item.type, stored: item.stored },
  }),
  moveOut: (item, group, index, movedTo, storageDir, platform) => ({
    kind: 'move-out', title: `moving ${item.label} out`, item, groupId: group.id, index, movedTo,
    wasStored: item.stored === true || isInStorage(item.target, storageDir || '', platform),
  }),
  // moved: [{ itemId, from, stored }]; a migration with failures cannot be reversed safely.
  storageRoot: (oldRoot, moved, failed) => (failed > 0
    ? { kind: 'barrier', message: 'Changing the storage folder cannot be undone: some items were not moved.' }
    : { kind: 'storage-root', title: 'changing the storage folder', oldRoot, moved }),
  storageText: (oldRoot) =>
    ({ kind: 'storage-text', title: 'changing the storage folder', oldRoot }),
  // One action on several items (removed, moved, moved out): their steps, in the order done.
  many: (title, parts) => ({ kind: 'many', title, steps: parts }),
  // previous: the whole dock state before the restore, no longer used by anything else.
  restoreLayout: (previous, when) =>
    ({ kind: 'restore-layout', title: `restoring the layout of ${when}`, previous }),
};
