// The settings panel's desktop section: the global shortcut that shows or hides the dock
// (recorded from a key press, saved as the top-level config key `globalShortcut` only once the
// user sets one) and "Start Tuckbox when I log in", which lives in the system's own place and is
// read from there whenever the panel opens.
import { errorText } from '../../core/host-interface.js';
import { readShortcutPress } from '../../input/shortcut-keys.js';
import { savedShortcut } from './desktop-markup.js';
import { shortcutRefusal } from './host-settings.js';
import { COMMANDS, callHost } from '../../core/host-commands.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the action failed.', error));
}

/** Registers the saved shortcut with the host (at start); a refusal is said, never swallowed. */
export async function applySavedShortcut(app) {
  await app.hostSettings.apply();
}

/** Waits for the next key press as the new shortcut; the one in force pauses meanwhile. */
export async function startRecording(app) {
  if (app.transient.shortcutRecording) return;
  app.transient.shortcutRecording = true;
  app.transient.shortcutNote = '';
  app.refresh('Press the new shortcut; Escape cancels.');
  await app.hostSettings.apply();
}

/** Ends recording without a change; the saved shortcut is back in force. */
export async function cancelRecording(app, statusText = 'Shortcut unchanged.') {
  if (!app.transient.shortcutRecording) return;
  app.transient.shortcutRecording = false;
  app.transient.shortcutNote = ''; // what a press lacked no longer matters
  app.refresh(statusText);
  await app.hostSettings.apply();
}

async function useShortcut(app, text) {
  const refusal = await app.hostSettings.tryShortcut(text);
  if (refusal !== null) {
    app.transient.shortcutNote = shortcutRefusal(text, refusal);
    app.refresh(app.transient.shortcutNote);
    await app.hostSettings.apply(); // the one before back in force
    return;
  }
  app.transient.shortcutNote = '';
  app.config.globalShortcut = text;
  await app.commit(`Global shortcut set: ${text} shows or hides Tuckbox.`);
}

/** A key press while recording (`event`: key, code and the modifier flags). */
export async function recordShortcutPress(app, event) {
  if (!app.transient.shortcutRecording) return;
  const meaning = readShortcutPress(event, app.platform);
  if (meaning.kind === 'wait') return;
  if (meaning.kind === 'cancel') {
    await cancelRecording(app);
    return;
  }
  if (meaning.kind === 'invalid') {
    app.transient.shortcutNote = meaning.message;
    app.refresh(meaning.message);
    return;
  }
  app.transient.shortcutRecording = false;
  await useShortcut(app, meaning.text);
}

/** Removes the shortcut and its config key. */
export async function clearShortcut(app) {
  app.transient.shortcutRecording = false;
  if (savedShortcut(app.config) === '' && !Object.hasOwn(app.config, 'globalShortcut')) {
    app.refresh();
    return;
  }
  const refusal = await app.hostSettings.tryShortcut('');
  if (refusal !== null) {
    app.refresh(`Could not clear the global shortcut: ${errorText(refusal)}`);
    return;
  }
  delete app.config.globalShortcut;
  app.transient.shortcutNote = '';
  await app.commit('Global shortcut cleared.');
}

/** Asks the system whether Tuckbox starts at login; null (and the reason shown) when it cannot say. */
export async function readStartAtLogin(app) {
  try {
    app.transient.startAtLogin = (await callHost(app.host, COMMANDS.getStartAtLogin)) === true;
    return null;
  } catch (error) {
    app.transient.startAtLogin = null;
    return errorText(error);
  }
}

export async function setStartAtLogin(app, enabled) {
  let failure = null;
  let otherCopy = null; // the installed program the entry names, when this copy runs from elsewhere
  try {
    const answer = await callHost(app.host, COMMANDS.setStartAtLogin, { enabled });
    if (typeof answer === 'string') otherCopy = answer;
  } catch (error) {
    failure = errorText(error);
  }
  const unreadable = await readStartAtLogin(app);
  const on = otherCopy
    ? `Tuckbox will start when you log in: the installed copy, ${otherCopy}, not this one.`
    : 'Tuckbox will start when you log in.';
  const status = failure ?? unreadable ??
    (app.transient.startAtLogin ? on : 'Tuckbox will not start when you log in.');
  app.refresh(status);
}

/**
 * Page-wide listeners of the section (installed once): key presses while recording come first,
 * before the dock's own keys; a press elsewhere ends recording. `rendered(root)` goes after each
 * render: the panel just opened reads the login state afresh.
 */
export function installDesktopSettings(app, scope = globalThis) {
  const doc = scope.document;
  let panelOpen = false;

  scope.addEventListener('keydown', (event) => {
    if (!app.transient.shortcutRecording) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (!event.repeat) run(recordShortcutPress(app, event));
  }, { capture: true });

  doc.addEventListener('pointerdown', (event) => {
    if (app.transient.shortcutRecording && !event.target?.closest?.('#shortcutRecordBtn')) run(cancelRecording(app));
  }, { capture: true });

  doc.addEventListener('click', (event) => {
    const button = event.target?.closest?.('#shortcutRecordBtn, #shortcutClearBtn');
    if (!button) return;
    run(button.id === 'shortcutRecordBtn' ? startRecording(app) : clearShortcut(app));
  });

  doc.addEventListener('change', (event) => {
    if (event.target?.id === 'startAtLoginBox') run(setStartAtLogin(app, event.target.checked));
  });

  return {
    rendered(root) {
      const open = Boolean(root.querySelector('#startAtLoginBox'));
      if (open && !panelOpen) {
        run(readStartAtLogin(app).then((unreadable) => app.refresh(unreadable ?? undefined)));
      }
      panelOpen = open;
      if (app.transient.shortcutRecording) root.querySelector('#shortcutRecordBtn')?.focus({ preventScroll: true });
    },
  };
}
