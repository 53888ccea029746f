// The start-up sequence: load and normalise the state (or fall back to the default categories),
// fill in the default storage folder, render, save, sync silently, then install the drop hook.
import { installDropHook } from '../input/native-drop.js';
import { syncStorage } from '../dock/intake.js';
import { COMMANDS, callHost } from './host-commands.js';

// Start-up phases for the start-up benchmark (scripts/bench-startup.sh).
const mark = (name) => globalThis.performance?.mark?.(name);

const isEmpty = (value) => value === undefined || value === null || value === '';

/** A stored config text as the dock state: blank gives the default; throws on bad JSON. */
export function stateFromText(app, text) {
  const raw = text == null ? '' : String(text);
  return raw.trim() === '' ? app.defaultConfig() : app.normalize(JSON.parse(raw));
}

async function loadState(app) {
  return stateFromText(app, await callHost(app.host, COMMANDS.loadConfig));
}

async function defaultStorageDir(app) {
  const answer = await callHost(app.host, COMMANDS.getDefaultStorageDir);
  return answer == null ? '' : String(answer);
}

export async function runStartup(app, steps = { syncStorage, installDropHook }) {
  let loaded;
  try {
    loaded = await loadState(app);
  } catch (error) {
    console.error('Tuckbox: could not load the config; using the default categories.', error);
  }
  mark('tuckbox-config-loaded');

  if (loaded) {
    app.config = loaded;
    if (isEmpty(app.config.settings.storageDir)) {
      try {
        app.config.settings.storageDir = await defaultStorageDir(app);
      } catch (error) {
        console.error('Tuckbox: could not find the default storage folder.', error);
      }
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

  // The first screen does not wait for the save (a durable write): what it shows is the same
  // either way, and a failed start-up save is only logged. Everything after it does wait, so
  // the saves of later changes come after this one.
  mark('tuckbox-render-start');
  app.render();
  if (loaded) {
    try {
      await app.save();
    } catch (error) {
      console.error('Tuckbox: could not save the config.', error);
    }
  }

  try {
    await steps.syncStorage(app, { reported: false });
  } catch (error) {
    console.warn('Storage scan failed', error);
  }
  try {
    await steps.installDropHook(app);
  } catch (error) {
    console.error('Tuckbox: installing the drop hook failed.', error);
  }
}
