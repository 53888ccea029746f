// The toolbar's and the panels' own actions: always on top, the view mode, the settings and
// about panels, their links and folders, and hiding the window.
import { STORE_URL, SUPPORT_EMAIL } from '../core/constants.js';
import { VIEW_MODES } from '../core/state.js';
import { errorText } from '../core/host-interface.js';
import { openTarget } from './items.js';
import { COMMANDS, callHost } from '../core/host-commands.js';
import { isSortOrder, sortName } from '../core/sort.js';

// A failure of set_always_on_top is not reported: the flipped value stays in memory and the
// next save writes it.
export async function toggleAlwaysOnTop(app) {
  const settings = app.config.settings;
  settings.alwaysOnTop = !settings.alwaysOnTop;
  await callHost(app.host, COMMANDS.setAlwaysOnTop, { enabled: settings.alwaysOnTop });
  await app.commit();
}

export function nextViewMode(mode) {
  return VIEW_MODES[(VIEW_MODES.indexOf(mode) + 1) % VIEW_MODES.length];
}

export async function cycleViewMode(app) {
  app.config.settings.viewMode = nextViewMode(app.config.settings.viewMode);
  await app.commit();
}

/** The order the list is shown in; kept in the config (key `itemSort`) once the user sets it. */
export async function setItemSort(app, order) {
  if (!isSortOrder(order) || order === (app.config.settings.itemSort ?? 'placed')) return;
  app.config.settings.itemSort = order;
  await app.commit(`Sorted by ${sortName(order).toLowerCase()}.`);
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
    await callHost(app.host, command, args);
  } catch (e) {
    app.dialogs.alert(errorText(e));
  }
}

export function openConfigFolder(app) {
  return openFolder(app, COMMANDS.openConfigFolder, {});
}

export function openStorageFolder(app) {
  return openFolder(app, COMMANDS.openStorageFolder, { storageDir: app.config.settings.storageDir || '' });
}

export async function hideWindow(app) {
  try {
    await callHost(app.host, COMMANDS.hideWindow);
  } catch (e) {
    console.debug('hide_window failed', e);
  }
}
