// Adding items: a picked file or folder, a website, a special item, and Quick Add's text. A
// local path is moved into the category's storage first.
import { SPECIAL_ITEMS } from '../core/constants.js';
import { isLocalPath, labelFromTarget } from '../core/rules.js';
import { activeGroup } from '../core/state.js';
import { alertFailure } from '../core/host-interface.js';
import { remember, steps } from '../core/undo.js';
import { NUMBERED_DEFAULT, parseNumberedAnswer, specialItemsMessage } from '../screen/prompts.js';
import { moveIntoStorage, newItem } from './intake.js';
import { ask } from './ask.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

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
    const picked = await callHost(app.host, command);
    if (picked === null || picked === undefined || picked === '') return;
    const group = activeGroup(app.config);
    const { target, stored, from } = await targetFor(app, picked, group);
    const item = newItem(app, target, stored);
    rememberAdded(app, group, item, from);
    group.items.push(item);
    await app.commit(addedText(item.label, group));
  } catch (e) {
    alertFailure(app, `Could not add ${noun}`, e);
  }
}

export function addFile(app) {
  return addPicked(app, COMMANDS.pickFile, 'file');
}

export function addFolder(app) {
  return addPicked(app, COMMANDS.pickFolder, 'folder');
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
    added: app.now(),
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
    alertFailure(app, 'Could not add target', e);
  }
}
