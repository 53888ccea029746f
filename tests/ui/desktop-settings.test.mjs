// The settings panel's desktop section: recording the global shortcut from key presses,
// registering it with the host, saving it only once set, clearing it, and start at login read
// from and written to the host.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keyNameFromCode, readShortcutPress } from '../../ui/src/input/shortcut-keys.js';
import {
  applySavedShortcut,
  clearShortcut,
  recordShortcutPress,
  setStartAtLogin,
  startRecording,
} from '../../ui/src/panels/desktop/desktop-wiring.js';
import { desktopSettingsMarkup } from '../../ui/src/panels/desktop/desktop-markup.js';
import { serializeConfig } from '../../ui/src/core/state.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const press = (code, key, modifiers = {}) => ({
  code, key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...modifiers,
});

test('a key press reads as the physical key with its modifiers, or says what is missing', () => {
  const cases = [
    [press('KeyT', 't', { ctrlKey: true, altKey: true }), 'windows', { kind: 'shortcut', text: 'Ctrl+Alt+T' }],
    // The layout's character does not matter: the physical key does.
    [press('KeyZ', 'y', { ctrlKey: true, shiftKey: true }), 'linux', { kind: 'shortcut', text: 'Ctrl+Shift+Z' }],
    [press('Digit1', '!', { altKey: true, shiftKey: true }), 'linux', { kind: 'shortcut', text: 'Alt+Shift+1' }],
    [press('F12', 'F12', { metaKey: true }), 'windows', { kind: 'shortcut', text: 'Win+F12' }],
    [press('Space', ' ', { metaKey: true, ctrlKey: true }), 'linux', { kind: 'shortcut', text: 'Ctrl+Super+Space' }],
    [press('ArrowUp', 'ArrowUp', { altKey: true }), 'linux', { kind: 'shortcut', text: 'Alt+Up' }],
    [press('Escape', 'Escape', { ctrlKey: true }), 'linux', { kind: 'cancel' }],
    [press('ControlLeft', 'Control', { ctrlKey: true }), 'linux', { kind: 'wait' }],
    [press('AltRight', 'AltGraph'), 'linux', { kind: 'wait' }],
  ];
  for (const [event, platform, expected] of cases) assert.deepEqual(readShortcutPress(event, platform), expected, event.code);

  assert.match(readShortcutPress(press('KeyT', 'T', { shiftKey: true }), 'linux').message, /needs Ctrl, Alt or Super/);
  assert.match(readShortcutPress(press('KeyT', 't'), 'windows').message, /needs Ctrl, Alt or Win/);
  assert.equal(readShortcutPress(press('Minus', '-', { ctrlKey: true }), 'linux').kind, 'invalid');
  assert.deepEqual(['F24', 'F25', 'Numpad1', 'KeyA'].map(keyNameFromCode), ['F24', null, null, 'A']);
});

test('recording: the pressed shortcut is registered, then saved as the last top-level key', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { set_global_shortcut: null } });
  assert.equal(serializeConfig(s.app.config).includes('globalShortcut'), false);
  await startRecording(s.app);
  assert.deepEqual(s.callsOf('set_global_shortcut'), [], 'nothing to pause when none is set');
  await recordShortcutPress(s.app, press('ControlLeft', 'Control', { ctrlKey: true }));
  await recordShortcutPress(s.app, press('KeyT', 'T', { shiftKey: true }));
  assert.equal(s.app.transient.shortcutRecording, true, 'a refused press keeps recording');
  assert.match(s.app.transient.shortcutNote, /needs Ctrl, Alt or Win/);
  assert.equal(s.callsOf('save_config').length, 0);

  await recordShortcutPress(s.app, press('KeyT', 't', { ctrlKey: true, altKey: true }));
  assert.deepEqual(s.callsOf('set_global_shortcut'), [{ shortcut: 'Ctrl+Alt+T' }]);
  const saved = s.savedConfigs();
  assert.equal(saved.length, 1);
  assert.equal(saved[0].globalShortcut, 'Ctrl+Alt+T');
  assert.equal(Object.keys(saved[0]).at(-1), 'globalShortcut');
  assert.equal(s.app.transient.shortcutRecording, false);
  assert.match(s.status(), /Ctrl\+Alt\+T shows or hides Tuckbox/);
});

test('a shortcut the host refuses is said in the panel and the status line, and not saved', async () => {
  const refusal = 'Ctrl+Alt+T is taken by another program';
  const s = scriptedApp({
    config: { ...smallDock(), globalShortcut: 'Alt+F9' },
    commands: { set_global_shortcut: ({ shortcut }) => { if (shortcut === 'Ctrl+Alt+T') throw refusal; return null; } },
  });
  await applySavedShortcut(s.app);
  s.calls.length = 0;
  await startRecording(s.app);
  await recordShortcutPress(s.app, press('KeyT', 't', { ctrlKey: true, altKey: true }));
  // Paused while recording, the old one is back after the refusal.
  assert.deepEqual(s.callsOf('set_global_shortcut').map((c) => c.shortcut), ['', 'Ctrl+Alt+T', 'Alt+F9']);
  assert.equal(s.callsOf('save_config').length, 0);
  assert.equal(s.app.config.globalShortcut, 'Alt+F9');
  const note = `Global shortcut Ctrl+Alt+T is not active: ${refusal}`;
  assert.equal(s.app.transient.shortcutNote, note);
  assert.equal(s.status(), note);
  s.app.config.settings.showSettings = true;
  assert.match(desktopSettingsMarkup(s.app), /taken by another program/);

  // Escape while recording changes nothing and puts the saved one back.
  await startRecording(s.app);
  await recordShortcutPress(s.app, press('Escape', 'Escape'));
  assert.deepEqual(s.callsOf('set_global_shortcut').map((c) => c.shortcut).slice(3), ['', 'Alt+F9']);
  assert.equal(s.app.transient.shortcutRecording, false);
});

test('start-up registers the saved shortcut and reports a refusal; Clear removes the key', async () => {
  const none = scriptedApp({ config: smallDock() });
  await applySavedShortcut(none.app);
  assert.deepEqual(none.calls, [], 'nothing is asked when none is set');

  const wayland = 'global shortcuts need the desktop\'s portal on Wayland';
  const s = scriptedApp({
    config: { ...smallDock(), globalShortcut: 'Super+Space' },
    commands: { set_global_shortcut: ({ shortcut }) => { if (shortcut) throw wayland; return null; } },
  });
  await applySavedShortcut(s.app);
  assert.equal(s.status(), `Global shortcut Super+Space is not active: ${wayland}`);

  await clearShortcut(s.app);
  assert.deepEqual(s.callsOf('set_global_shortcut').at(-1), { shortcut: '' });
  assert.equal('globalShortcut' in s.savedConfigs()[0], false);
  assert.equal(s.app.transient.shortcutNote, '');
  assert.equal(s.status(), 'Global shortcut cleared.');
});

test('start at login: written through the host, then shown as the host reads it back', async () => {
  let stored = false;
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      set_start_at_login: ({ enabled }) => { stored = enabled; return null; },
      get_start_at_login: () => stored,
    },
  });
  await setStartAtLogin(s.app, true);
  assert.equal(s.app.transient.startAtLogin, true);
  assert.equal(s.status(), 'Tuckbox will start when you log in.');
  assert.equal(s.callsOf('save_config').length, 0, 'the system keeps it, not the config');

  // Started from the zip while an installed copy exists: the entry names that copy, and says so.
  const installed = 'C:\\Users\\a\\AppData\\Local\\Programs\\Tuckbox\\tuckbox.exe';
  const zipCopy = scriptedApp({
    config: smallDock(),
    commands: { set_start_at_login: installed, get_start_at_login: true },
  });
  await setStartAtLogin(zipCopy.app, true);
  assert.equal(zipCopy.status(), `Tuckbox will start when you log in: the installed copy, ${installed}, not this one.`);

  // A refusal is shown and the box follows the real state.
  const refused = scriptedApp({
    config: smallDock(),
    commands: {
      set_start_at_login: () => { throw 'Could not change the login start setting: Permission denied (os error 13)'; },
      get_start_at_login: false,
    },
  });
  await setStartAtLogin(refused.app, true);
  assert.equal(refused.app.transient.startAtLogin, false);
  assert.equal(refused.status(), 'Could not change the login start setting: Permission denied (os error 13)');

  refused.app.transient.startAtLogin = null;
  assert.match(desktopSettingsMarkup(refused.app), /id="startAtLoginBox" disabled/);
});
