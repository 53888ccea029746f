// Listing and restoring saved layouts (the host's config snapshots). A restore reads the text as
// start-up does, replaces the dock state, saves once and can be undone.
import { alertFailure } from '../../core/host-interface.js';
import { layoutSummary, layoutTime, restoredConfig } from './saved-layouts-markup.js';
import { stateFromText } from '../../core/startup.js';
import { remember, steps } from '../../core/undo.js';
import { COMMANDS, callHost } from '../../core/host-commands.js';

/** Asks the host for the saved layouts, newest first, and shows them. */
export async function loadSavedLayouts(app) {
  try {
    const list = await callHost(app.host, COMMANDS.listConfigSnapshots);
    app.transient.savedLayouts = Array.isArray(list) ? list : [];
  } catch (e) {
    alertFailure(app, 'Could not list saved layouts', e);
    return;
  }
  app.refresh();
}

const listed = (app, name) => (app.transient.savedLayouts || []).find((each) => each.name === name);

/** A layout's "Restore": the confirmation in the panel says what changes and waits for the answer. */
export function askRestoreLayout(app, name) {
  if (!listed(app, name)) return;
  app.transient.restoreAsk = { name, withSettings: false };
  app.refresh();
}

/** The confirmation's tick box, kept across renders. */
export function tickRestoreSettings(app, checked) {
  if (app.transient.restoreAsk) app.transient.restoreAsk.withSettings = Boolean(checked);
}

/** The confirmation's "Restore". */
export function confirmRestoreLayout(app) {
  const ask = app.transient.restoreAsk;
  if (!ask) return Promise.resolve();
  return restoreLayout(app, ask.name, { withSettings: ask.withSettings });
}

export function cancelRestoreLayout(app) {
  if (app.transient.restoreAsk === null) return;
  app.transient.restoreAsk = null;
  app.refresh('Layout not restored.');
}

/**
 * Replaces the categories and items by a saved layout's; its tidy rules and shortcut come too
 * when `withSettings`. One undo step; the watch and the shortcut follow the result (commit).
 */
export async function restoreLayout(app, name, { withSettings = false } = {}) {
  app.transient.restoreAsk = null;
  const snapshot = listed(app, name);
  if (!snapshot) return;
  let restored;
  try {
    const text = await callHost(app.host, COMMANDS.readConfigSnapshot, { name });
    restored = restoredConfig((raw) => stateFromText(app, raw), text, app.config, { withSettings });
  } catch (e) {
    app.refresh();
    alertFailure(app, 'Could not restore saved layout', e);
    return;
  }
  const when = layoutTime(snapshot.time);
  remember(app, steps.restoreLayout(app.config, when));
  app.config = restored;
  app.transient.selectedItemId = null;
  const also = withSettings ? ', with its tidy rules and shortcut' : '';
  await app.commit(`Restored the layout of ${when} (${layoutSummary(snapshot)}${also}).`);
  // The restore itself is now the newest saved layout.
  await loadSavedLayouts(app);
}
