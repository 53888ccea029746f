// Every user action on categories and items, apart from dragging: each takes the app record,
// asks through its dialogs, changes the state and ends in one commit (save, render, status).
import { SPECIAL_ITEMS, STORE_URL, SUPPORT_EMAIL } from '../core/constants.js';
import { classify, isInStorage, isLocalPath, labelFromTarget } from '../core/rules.js';
import { activeGroup, findItem } from '../core/state.js';
import { errorText } from '../core/host-interface.js';
import { moveIntoStorage, newItem } from './intake.js';
import { remember, steps } from '../core/undo.js';
import { rememberDeletedGroup } from '../panels/tidy/tidy-rules.js';
import {
  NUMBERED_DEFAULT,
  destinationMessage,
  moveToGroupMessage,
  parseDestinationAnswer,
  parseNumberedAnswer,
  specialItemsMessage,
} from '../screen/prompts.js';

const VIEW_MODES = ['details', 'compact', 'icon'];

// A prompt answer that is missing or blank means "do nothing": answers null then.
async function ask(app, message, defaultValue) {
  const answer = await app.dialogs.prompt(message, defaultValue);
  if (answer === null || answer === undefined) return null;
  const text = String(answer).trim();
  return text === '' ? null : text;
}

function findGroup(config, groupId) {
  return config.groups.find((group) => group.id === groupId) || null;
}

// ---- Categories ----

export async function addGroup(app) {
  const name = await ask(app, 'New group name:', 'New Group');
  if (name === null) return;
  const group = { id: app.newId(), name, items: [] };
  remember(app, steps.addGroup(group, app.config.activeGroupId));
  app.config.groups.push(group);
  app.config.activeGroupId = group.id;
  await app.commit();
}

export async function renameGroup(app, groupId = activeGroup(app.config).id) {
  const group = findGroup(app.config, groupId);
  if (!group) return;
  const name = await ask(app, 'Rename group:', group.name);
  if (name === null) return;
  remember(app, steps.renameGroup(group, group.name));
  group.name = name;
  await app.commit();
}

export async function deleteGroup(app, groupId = activeGroup(app.config).id) {
  const config = app.config;
  if (config.groups.length <= 1) {
    app.dialogs.alert('Tuckbox needs at least one group.');
    return;
  }
  const group = findGroup(config, groupId);
  if (!group) return;
  const confirmed = await app.dialogs.confirm(
    `Delete group "${group.name}"? Items remain wherever they are stored on disk.`);
  if (!confirmed) return;
  const index = config.groups.indexOf(group);
  if (index < 0) return;
  if (config.groups.length <= 1) {
    app.dialogs.alert('Tuckbox needs at least one group.');
    return;
  }
  remember(app, steps.deleteGroup(group, index, config.activeGroupId, app.transient.selectedItemId));
  rememberDeletedGroup(config, group);
  config.groups.splice(index, 1);
  config.activeGroupId = config.groups[0].id;
  app.transient.selectedItemId = null;
  await app.commit();
}

export async function activateGroup(app, groupId) {
  if (!findGroup(app.config, groupId)) return;
  app.config.activeGroupId = groupId;
  app.transient.selectedItemId = null;
  await app.commit();
}

// A match found in another category: that category becomes active with the item selected.
export async function showInCategory(app, groupId, itemId) {
  const group = findGroup(app.config, groupId);
  if (!group || !group.items.some((item) => item.id === itemId)) return;
  app.config.activeGroupId = group.id;
  app.transient.selectedItemId = itemId;
  await app.commit();
}

// ---- Adding items ----

function rememberAdded(app, group, item, from = null) {
  remember(app, steps.addItems(group, [{ id: item.id, from }], app.config.activeGroupId,
    `adding ${item.label}`));
}

function addedText(label, group) {
  return `Added ${label} to ${group.name}.`;
}

// The local-path half of adding: a local path is moved into the category's storage first.
async function targetFor(app, text, group) {
  if (isLocalPath(text, app.platform)) {
    return { target: await moveIntoStorage(app, text, group), stored: true, from: text };
  }
  return { target: text, stored: false, from: null };
}

async function addPicked(app, command, noun) {
  try {
    const picked = await app.host.invoke(command);
    if (picked === null || picked === undefined || picked === '') return;
    const group = activeGroup(app.config);
    const { target, stored, from } = await targetFor(app, picked, group);
    const item = newItem(app, target, stored);
    rememberAdded(app, group, item, from);
    group.items.push(item);
    await app.commit(addedText(item.label, group));
  } catch (e) {
    app.dialogs.alert(`Could not add ${noun}:\n${errorText(e)}`);
  }
}

export function addFile(app) {
  return addPicked(app, 'pick_file', 'file');
}

export function addFolder(app) {
  return addPicked(app, 'pick_folder', 'folder');
}

export async function addUrl(app) {
  const target = await ask(app, 'Website URL:', 'https://');
  if (target === null) return;
  const label = await ask(app, 'Display name:', labelFromTarget(target, app.platform));
  if (label === null) return;
  const group = activeGroup(app.config);
  const item = newItem(app, target, false, label);
  rememberAdded(app, group, item);
  group.items.push(item);
  await app.commit();
}

export async function addSpecial(app) {
  const answer = await app.dialogs.prompt(specialItemsMessage(SPECIAL_ITEMS), NUMBERED_DEFAULT);
  const number = parseNumberedAnswer(answer, SPECIAL_ITEMS.length);
  if (number === null) return;
  const special = SPECIAL_ITEMS[number - 1];
  const group = activeGroup(app.config);
  const item = {
    id: app.newId(),
    label: special.label,
    type: special.type,
    target: special.target,
    stored: false,
  };
  rememberAdded(app, group, item);
  group.items.push(item);
  await app.commit();
}

export async function quickAdd(app) {
  const text = String(app.transient.quickAddText ?? '').trim();
  if (text === '') {
    app.setStatus('Paste a URL or local path into Quick Add first.');
    return;
  }
  try {
    const group = activeGroup(app.config);
    const { target, stored, from } = await targetFor(app, text, group);
    const item = newItem(app, target, stored);
    rememberAdded(app, group, item, from);
    group.items.push(item);
    app.transient.quickAddText = '';
    await app.commit(addedText(item.label, group));
  } catch (e) {
    app.dialogs.alert(`Could not add target:\n${errorText(e)}`);
  }
}

// ---- Items ----

export function selectItem(app, itemId) {
  app.transient.selectedItemId = itemId;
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

export async function revealItem(app, itemId) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    await app.host.invoke('reveal_target', { target: found.item.target });
  } catch (e) {
    app.dialogs.alert(`Could not reveal item:\n${errorText(e)}`);
  }
}

function takeOut(config, itemId) {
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
      app.dialogs.alert(
        `Could not move "${item.label}" into ${destination.name} storage:\n${errorText(e)}`);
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
    await app.host.invoke('launch_target', { target });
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

// The destination folder for export and move out: the desktop, or what the user picks when
// asked; null when the user gives none. Failures reach the caller.
async function findDestination(app, title, toDesktop) {
  if (toDesktop) return app.host.invoke('get_desktop_dir');
  const answer = await app.dialogs.prompt(destinationMessage(title), NUMBERED_DEFAULT);
  const choice = parseDestinationAnswer(answer);
  if (choice === 'desktop') return app.host.invoke('get_desktop_dir');
  if (choice === 'choose') return app.host.invoke('pick_folder_for_export');
  return null;
}

function hasValue(path) {
  return path !== null && path !== undefined && path !== '';
}

// Sends the item's target to a destination folder with a host command: answers { path } with
// the command's answer, or null when no destination was given.
async function sendItemOut(app, item, { title, command, toDesktop }) {
  const destination = await findDestination(app, title, toDesktop);
  if (!hasValue(destination)) return null;
  const path = await app.host.invoke(command, { source: item.target, destinationDir: destination });
  return { path };
}

export async function exportCopy(app, itemId, { toDesktop = false } = {}) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    const copied = await sendItemOut(app, found.item,
      { title: 'Export copy', command: 'copy_to_folder', toDesktop });
    if (copied === null) return;
    app.setStatus(`Exported ${found.item.label} to ${copied.path}`);
  } catch (e) {
    app.dialogs.alert(`Could not export item:\n${errorText(e)}`);
  }
}

export async function moveOut(app, itemId, { toDesktop = false } = {}) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    const movedTo = await sendItemOut(app, found.item,
      { title: 'Move out', command: 'move_out_of_storage', toDesktop });
    if (movedTo === null) return;
    const taken = takeOut(app.config, itemId);
    if (taken) {
      remember(app, steps.moveOut(taken.item, taken.group, taken.index, movedTo.path,
        app.config.settings.storageDir, app.platform));
    }
    app.transient.selectedItemId = null;
    await app.commit(`Moved ${found.item.label} out to ${movedTo.path}`);
  } catch (e) {
    app.dialogs.alert(`Could not move item out:\n${errorText(e)}`);
  }
}

// ---- Toolbar and panels ----

// A failure of set_always_on_top is not reported: the flipped value stays in memory and the
// next save writes it.
export async function toggleAlwaysOnTop(app) {
  const settings = app.config.settings;
  settings.alwaysOnTop = !settings.alwaysOnTop;
  await app.host.invoke('set_always_on_top', { enabled: settings.alwaysOnTop });
  await app.commit();
}

export function nextViewMode(mode) {
  return VIEW_MODES[(VIEW_MODES.indexOf(mode) + 1) % VIEW_MODES.length];
}

export async function cycleViewMode(app) {
  app.config.settings.viewMode = nextViewMode(app.config.settings.viewMode);
  await app.commit();
}

export async function toggleSettings(app) {
  const settings = app.config.settings;
  settings.showSettings = !settings.showSettings;
  if (settings.showSettings) settings.showAbout = false;
  await app.commit();
}

export async function toggleAbout(app) {
  const settings = app.config.settings;
  settings.showAbout = !settings.showAbout;
  if (settings.showAbout) settings.showSettings = false;
  await app.commit();
}

export async function closeAbout(app) {
  app.config.settings.showAbout = false;
  await app.commit();
}

export function openStorePage(app) {
  return openTarget(app, { target: STORE_URL });
}

export function writeToSupport(app) {
  return openTarget(app, { target: `mailto:${SUPPORT_EMAIL}` });
}

async function openFolder(app, command, args) {
  try {
    await app.host.invoke(command, args);
  } catch (e) {
    app.dialogs.alert(errorText(e));
  }
}

export function openConfigFolder(app) {
  return openFolder(app, 'open_config_folder', {});
}

export function openStorageFolder(app) {
  return openFolder(app, 'open_storage_folder', { storageDir: app.config.settings.storageDir || '' });
}

export async function hideWindow(app) {
  try {
    await app.host.invoke('hide_window');
  } catch (e) {
    console.debug('hide_window failed', e);
  }
}
