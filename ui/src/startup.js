// The start-up sequence: load and normalise the state (or fall back to the default categories),
// fill in the default storage folder, save, render, sync silently, then install the drop hooks.
import { installDropHooks } from './drop-hooks.js';
import { syncStorage } from './intake.js';

const isEmpty = (value) => value === undefined || value === null || value === '';

/** A stored config text as the dock state: blank gives the default; throws on bad JSON. */
export function stateFromText(app, text) {
  const raw = text == null ? '' : String(text);
  return raw.trim() === '' ? app.defaultConfig() : app.normalize(JSON.parse(raw));
}

async function loadState(app) {
  return stateFromText(app, await app.host.invoke('load_config'));
}

async function defaultStorageDir(app) {
  const answer = await app.host.invoke('get_default_storage_dir');
  return answer == null ? '' : String(answer);
}

export async function runStartup(app, steps = { syncStorage, installDropHooks }) {
  let loaded;
  try {
    loaded = await loadState(app);
  } catch (error) {
    console.error('Tuckbox: could not load the config; using the default categories.', error);
  }

  if (loaded) {
    app.config = loaded;
    if (isEmpty(app.config.settings.storageDir)) {
      try {
        app.config.settings.storageDir = await defaultStorageDir(app);
      } catch (error) {
        console.error('Tuckbox: could not find the default storage folder.', error);
      }
    }
    try {
      await app.save();
    } catch (error) {
      console.error('Tuckbox: could not save the config.', error);
    }
  } else {
    // The stored text stays untouched until the next change is saved.
    app.config = app.defaultConfig();
    try {
      app.config.settings.storageDir = await defaultStorageDir(app);
    } catch {
      // Left empty: the storage line shows it as not set.
    }
  }

  app.render();

  try {
    await steps.syncStorage(app, { reported: false });
  } catch (error) {
    console.warn('Storage scan failed', error);
  }
  try {
    await steps.installDropHooks(app);
  } catch (error) {
    console.error('Tuckbox: installing the drop hooks failed.', error);
  }
}
