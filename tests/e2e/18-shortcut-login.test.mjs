// The settings panel's desktop section in the real window: "Start Tuckbox when I log in" writes
// the autostart entry and shows a change made elsewhere; a shortcut recorded from the keyboard
// then hides and shows the window when pressed on the X server, also after a restart.

import { KEY, assert, fs, journey, path } from './lib/journey.mjs';
import { xdotool } from './lib/native-drag.mjs';

journey('global shortcut and start at login', async (j) => {
  await j.start();
  const entry = path.join(j.paths.home, '.config', 'autostart', 'com.velmora.tuckbox.desktop');
  const focusDock = () => xdotool(j.paths.env, ['search', '--onlyvisible', '--name', '^Tuckbox$', 'windowfocus', '--sync']);
  const waitVisible = (wanted) => j.eventually(async () => assert.equal(j.windowState()?.visible, wanted));

  await j.step('the panel shows what the system says: not started at login, no shortcut', async () => {
    await j.click('#settingsBtn');
    await j.waitFor('the login state', () => document.getElementById('startAtLoginBox')?.disabled === false);
    assert.equal(await j.exec(() => document.getElementById('startAtLoginBox').checked), false);
    assert.equal(await j.exec(() => document.getElementById('shortcutRecordBtn').textContent), 'Off');
  });

  await j.step('ticking the box writes the autostart entry, not the config', async () => {
    await j.click('#startAtLoginBox');
    await j.waitStatus('Tuckbox will start when you log in.');
    assert.match(fs.readFileSync(entry, 'utf8'), /^Exec="\/.*\/tuckbox-test" --hidden$/m);
    assert.equal('globalShortcut' in j.config(), false);
    assert.equal(JSON.stringify(j.config()).includes('login'), false);
  });

  await j.step('an entry switched off elsewhere shows as off when the panel opens again', async () => {
    fs.writeFileSync(entry, '[Desktop Entry]\nExec=tuckbox\nX-GNOME-Autostart-enabled=false\n');
    await j.click('#settingsBtn');
    await j.click('#settingsBtn');
    await j.waitFor('the box unticked', () => document.getElementById('startAtLoginBox')?.checked === false);
  });

  await j.step('Ctrl+Alt+K pressed while recording becomes the shortcut', async () => {
    await j.click('#shortcutRecordBtn');
    await j.waitFor('recording', () => document.getElementById('shortcutRecordBtn').classList.contains('recording'));
    await j.press(KEY.CONTROL, KEY.ALT, 'k');
    await j.waitStatus('Global shortcut set: Ctrl+Alt+K shows or hides Tuckbox.');
    assert.equal(j.config().globalShortcut, 'Ctrl+Alt+K');
  });

  await j.step('pressed on the X server it hides the dock in front, and brings it back', async () => {
    focusDock();
    xdotool(j.paths.env, ['key', 'ctrl+alt+k']);
    await waitVisible(false);
    xdotool(j.paths.env, ['key', 'ctrl+alt+k']);
    await waitVisible(true);
  });

  await j.step('after a restart the saved shortcut works at once', async () => {
    await j.restart();
    focusDock();
    xdotool(j.paths.env, ['key', 'ctrl+alt+k']);
    await waitVisible(false);
    xdotool(j.paths.env, ['key', 'ctrl+alt+k']);
    await waitVisible(true);
  });

  await j.step('Clear removes the shortcut and its config key', async () => {
    await j.click('#settingsBtn');
    await j.click('#shortcutClearBtn');
    await j.waitStatus('Global shortcut cleared.');
    assert.equal('globalShortcut' in j.config(), false);
    xdotool(j.paths.env, ['key', 'ctrl+alt+k']);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(j.windowState()?.visible, true);
  });
});
