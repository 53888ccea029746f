// Sending an item's target out of the dock: a copy exported to a folder, or the file moved out
// of storage (and the item with it).
import { findItem } from '../core/state.js';
import { alertFailure } from '../core/host-interface.js';
import { remember, steps } from '../core/undo.js';
import { NUMBERED_DEFAULT, destinationMessage, parseDestinationAnswer } from '../screen/prompts.js';
import { takeOut } from './items.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

// The destination folder for export and move out: the desktop, or what the user picks when
// asked; null when the user gives none. Failures reach the caller.
export async function findDestination(app, title, toDesktop) {
  if (toDesktop) return callHost(app.host, COMMANDS.getDesktopDir);
  const answer = await app.dialogs.prompt(destinationMessage(title), NUMBERED_DEFAULT);
  const choice = parseDestinationAnswer(answer);
  if (choice === 'desktop') return callHost(app.host, COMMANDS.getDesktopDir);
  if (choice === 'choose') return callHost(app.host, COMMANDS.pickFolderForExport);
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
  const path = await callHost(app.host, command, { source: item.target, destinationDir: destination });
  return { path };
}

export async function exportCopy(app, itemId, { toDesktop = false } = {}) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    const copied = await sendItemOut(app, found.item,
      { title: 'Export copy', command: COMMANDS.copyToFolder, toDesktop });
    if (copied === null) return;
    app.setStatus(`Exported ${found.item.label} to ${copied.path}`);
  } catch (e) {
    alertFailure(app, 'Could not export item', e);
  }
}

export async function moveOut(app, itemId, { toDesktop = false } = {}) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  try {
    const movedTo = await sendItemOut(app, found.item,
      { title: 'Move out', command: COMMANDS.moveOutOfStorage, toDesktop });
    if (movedTo === null) return;
    const taken = takeOut(app.config, itemId);
    if (taken) {
      remember(app, steps.moveOut(taken.item, taken.group, taken.index, movedTo.path,
        app.config.settings.storageDir, app.platform));
    }
    app.transient.selectedItemId = null;
    await app.commit(`Moved ${found.item.label} out to ${movedTo.path}`);
  } catch (e) {
    alertFailure(app, 'Could not move item out', e);
  }
}
