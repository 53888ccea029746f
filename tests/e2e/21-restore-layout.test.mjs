// Restoring a saved layout in the real window: the panel asks once, saying what changes;
// Escape keeps everything; restored with the tick box, the layout's tidy rules and shortcut come
// too and are in force at once (the desktop is watched, the keys are grabbed); Ctrl+Z takes the
// whole restore back and with it the watch and the shortcut. A file tidied meanwhile and taken
// back with Ctrl+Z stays on the desktop while the watch runs.

import { KEY, assert, fs, journey, path, sleep } from './lib/journey.mjs';
import { xdotool } from './lib/native-drag.mjs';

const SNAPSHOT = 'tuckbox-2026-12-15T14-02-00Z.json';

journey('restore a saved layout: asked once, settings only when ticked, one undo', async (j) => {
  j.paths.env.TUCKBOX_TEST_TIDY_QUIET_MS = '1000';
  const desk = (name) => path.join(j.paths.desktop, name);
  // A layout saved earlier: two categories, three items, automatic tidying of .log files and
  // its own shortcut.
  fs.mkdirSync(path.join(j.paths.configDir, 'tuckbox-snapshots'), { recursive: true });
  fs.writeFileSync(path.join(j.paths.configDir, 'tuckbox-snapshots', SNAPSHOT), JSON.stringify({
    activeGroupId: 'old-files',
    groups: [
      { id: 'old-files', name: 'Old Files', items: [
        { id: 'o1', label: 'plan', target: '/nowhere/plan.txt', stored: false },
        { id: 'o2', label: 'list', target: '/nowhere/list.txt', stored: false },
      ] },
      { id: 'old-web', name: 'Old Web', items: [
        { id: 'o3', label: 'example.com', target: 'https://example.com/', stored: false },
      ] },
    ],
    settings: { storageDir: '/nowhere/else', viewMode: 'icon' },
    tidy: { rules: [{ id: 'logs', match: 'extensions', value: '.log', groupId: 'old-files' }], automatic: true },
    globalShortcut: 'Ctrl+Alt+J',
  }, null, 2));
  await j.start();
  const before = j.config();
  const focusDock = () => xdotool(j.paths.env, ['search', '--onlyvisible', '--name', '^Tuckbox$', 'windowfocus', '--sync']);
  const waitVisible = (wanted) => j.eventually(async () => assert.equal(j.windowState()?.visible, wanted));

  await j.step('"Restore" asks in the panel what changes, with the focus on its button', async () => {
    await j.click('#settingsBtn');
    await j.click('#savedLayoutsBtn');
    await j.click(`[data-restore-layout="${SNAPSHOT}"]`);
    await j.waitFor('the question', () => document.querySelector('.restore-ask[role="alertdialog"]') !== null);
    assert.match(await j.exec(() => document.getElementById('restoreAskText').textContent),
      /^Restore the layout of 2026-12-1[56] \d\d:02: 2 categories, 3 items\?$/);
    assert.match(await j.exec(() => document.getElementById('restoreAskNote').textContent),
      /replace the 5 categories, 9 items of now; no file is moved\. The tidy rules, the shortcut and .Start Tuckbox when I log in. stay as they are\./);
    assert.equal(await j.exec(() => document.activeElement.id), 'restoreConfirmBtn');
    await j.screenshot('restore-confirmation');
  });

  await j.step('Escape answers no: nothing changes', async () => {
    await j.press(KEY.ESCAPE);
    await j.waitStatus('Layout not restored.');
    assert.deepEqual(j.config().groups, before.groups);
  });

  await j.step('ticked, the layout comes with its tidy rules and shortcut; the storage folder stays', async () => {
    await j.click(`[data-restore-layout="${SNAPSHOT}"]`);
    await j.click('#restoreSettingsBox');
    await j.click('#restoreConfirmBtn');
    await j.waitFor('restored', () => /^Restored the layout of .+ \(2 categories, 3 items, with its tidy rules and shortcut\)\.$/
      .test(document.getElementById('statusText').textContent));
    const config = j.config();
    assert.deepEqual(config.groups.map((g) => g.name), ['Old Files', 'Old Web']);
    assert.equal(config.tidy.automatic, true);
    assert.equal(config.globalShortcut, 'Ctrl+Alt+J');
    assert.equal(config.settings.storageDir, before.settings.storageDir);
    assert.equal(config.settings.viewMode, before.settings.viewMode);
  });

  await j.step('the restored settings are in force: the desktop is watched, the keys hide the dock', async () => {
    await sleep(500);
    fs.writeFileSync(desk('build.log'), 'new');
    await j.waitStatus('1 item moved into Old Files storage.', 15000);
    assert.equal(fs.existsSync(desk('build.log')), false);
    focusDock();
    xdotool(j.paths.env, ['key', 'ctrl+alt+j']);
    await waitVisible(false);
    xdotool(j.paths.env, ['key', 'ctrl+alt+j']);
    await waitVisible(true);
  });

  await j.step('Ctrl+Z after the tidy, then Ctrl+Z again: the old dock, no watch, no shortcut', async () => {
    await j.exec(() => document.activeElement?.blur());
    await j.press(KEY.CONTROL, 'z'); // the automatic tidy
    await j.waitFor('tidy undone', () => document.getElementById('statusText').textContent.startsWith('Undone: tidying'));
    assert.equal(fs.existsSync(desk('build.log')), true);
    // Still watched, but the file the user took back stays until it changes.
    await sleep(3000);
    assert.equal(fs.existsSync(desk('build.log')), true, 'taken again after its undo');
    await j.press(KEY.CONTROL, 'z'); // the restore
    await j.waitFor('restore undone', () => document.getElementById('statusText').textContent.startsWith('Undone: restoring the layout'));
    const config = j.config();
    assert.deepEqual(config.groups.map((g) => g.name), before.groups.map((g) => g.name));
    assert.equal('tidy' in config, false);
    assert.equal('globalShortcut' in config, false);

    fs.writeFileSync(desk('later.log'), 'not watched');
    await sleep(3000);
    assert.equal(fs.existsSync(desk('later.log')), true, 'the watch stopped with the undo');
    focusDock();
    xdotool(j.paths.env, ['key', 'ctrl+alt+j']);
    await sleep(500);
    assert.equal(j.windowState()?.visible, true, 'the shortcut is released');
  });
});
