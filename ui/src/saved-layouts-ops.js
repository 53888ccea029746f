// Listing and restoring saved layouts (the host's config snapshots). A restore reads the text as
// start-up does, replaces the dock state, saves once and can be undone.
import { errorText } from './host-interface.js';
import { layoutSummary, layoutTime, restoredConfig } from './saved-layouts.js';
import { stateFromText } from './startup.js';
import { remember, steps } from './undo.js';

/** Asks the host for the saved layouts, newest first, and shows them. */
export async function loadSavedLayouts(app) {
  try {
    const list = await app.host.invoke('list_config_snapshots');
    app.transient.savedLayouts = Array.isArray(list) ? list : [];
  } catch (e) {
    app.dialogs.alert(`Could not list saved layouts:\n${errorText(e)}`);
    return;
  }
  app.refresh();
}

export async function restoreLayout(app, name) {
  const snapshot = (app.transient.savedLayouts || []).find((each) => each.name === name);
  if (!snapshot) return;
  let restored;
  try {
    const text = await app.host.invoke('read_config_snapshot', { name });
    restored = restoredConfig((raw) => stateFromText(app, raw), text, app.config);
  } catch (e) {
    app.dialogs.alert(`Could not restore saved layout:\n${errorText(e)}`);
    return;
  }
  const when = layoutTime(snapshot.time);
  remember(app, steps.restoreLayout(app.config, when));
  app.config = restored;
  app.transient.selectedItemId = null;
  await app.commit(`Restored the layout of ${when} (${layoutSummary(snapshot)}).`);
  // The restore itself is now the newest saved layout.
  await loadSavedLayouts(app);
}
