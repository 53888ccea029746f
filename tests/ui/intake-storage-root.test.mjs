// Changing the storage root and the three settings buttons.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { browseStorage, changeStorageRoot, saveSettings, useDefaultStorage } from '../../ui/src/dock/intake.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

test('the same root written differently moves nothing and says so', async () => {
  for (const written of ['c:/store/', '  C:\\STORE\\\\ ', 'C:\\Store']) {
    const s = scriptedApp({ config: smallDock() });
    await changeStorageRoot(s.app, written);
    assert.equal(s.callsOf('move_to_storage').length, 0);
    assert.equal(s.app.config.settings.storageDir, written.trim());
    assert.equal(s.status(), `Storage already set to ${written.trim()}`);
    assert.equal(s.savedConfigs()[0].settings.storageDir, written.trim());
  }
});

test('blank text does nothing', async () => {
  const s = scriptedApp({ config: smallDock() });
  await changeStorageRoot(s.app, '   ');
  assert.deepEqual(s.calls, []);
});

test('zero managed items uses the plural', async () => {
  const config = smallDock();
  config.groups[0].items = [{ id: 'site', label: 'site', target: 'https://example.com/', stored: true }];
  const s = scriptedApp({ config });
  await changeStorageRoot(s.app, 'E:\\New');
  assert.equal(s.status(), 'Storage changed. Moved 0 managed items. Shell icons stayed in default cache.');
  assert.equal(s.app.config.settings.storageDir, 'E:\\New');
});

test('managed items move to the new root; the root switches only after the last move', async () => {
  const config = smallDock();
  config.groups[1].items.push(
    { id: 'tool', label: 'tool.exe', target: 'C:\\Store\\Apps\\tool.exe', stored: false },
    { id: 'here', label: '', target: 'D:\\Elsewhere\\kept.txt', stored: true },
    { id: 'shell', label: 'Desktop', target: 'shell:Desktop', stored: true },
    { id: 'outside', label: 'outside', target: 'D:\\outside.txt', stored: false },
  );
  const rootsSeen = [];
  const s = scriptedApp({
    config,
    commands: {
      move_to_storage: (args) => {
        rootsSeen.push(s.app.config.settings.storageDir);
        if (args.source.startsWith('D:')) throw 'Could not move item: The device is not ready. (os error 21)';
        return `${args.storageDir}\\${args.groupName}\\${args.source.split('\\').pop()}`;
      },
    },
  });
  await changeStorageRoot(s.app, ' E:\\New ');

  assert.deepEqual(s.callsOf('move_to_storage'), [
    { source: 'C:\\Store\\Files\\report.pdf', storageDir: 'E:\\New', groupName: 'Files' },
    { source: 'C:\\Store\\Apps\\tool.exe', storageDir: 'E:\\New', groupName: 'Apps' },
    { source: 'D:\\Elsewhere\\kept.txt', storageDir: 'E:\\New', groupName: 'Apps' },
  ]);
  assert.deepEqual(rootsSeen, ['C:\\Store', 'C:\\Store', 'C:\\Store']);
  const tool = s.group('apps').items[0];
  assert.deepEqual([tool.target, tool.type, tool.stored], ['E:\\New\\Apps\\tool.exe', 'app', true]);
  const kept = s.group('apps').items[1];
  assert.deepEqual([kept.target, kept.stored], ['D:\\Elsewhere\\kept.txt', true], 'a failed move leaves the item');
  assert.equal(s.app.config.settings.storageDir, 'E:\\New');
  assert.equal(s.status(), 'Storage changed. Moved 2; 1 item(s) need attention.');
  assert.deepEqual(s.messages.alert, [
    'Storage folder changed, but some managed items could not be moved:\n\n' +
      'D:\\Elsewhere\\kept.txt: Could not move item: The device is not ready. (os error 21)',
  ]);
  assert.deepEqual(s.log.slice(-4).map((e) => e.split(':')[0]), ['invoke', 'render', 'status', 'alert']);
});

test('one moved item uses the singular', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: () => 'E:\\N\\Files\\report.pdf' } });
  await changeStorageRoot(s.app, 'E:\\N');
  assert.equal(s.status(), 'Storage changed. Moved 1 managed item. Shell icons stayed in default cache.');
});

test('Browse: cancel is quiet, an answer changes the root, a failing save is alerted', async () => {
  const cancelled = scriptedApp({ config: smallDock(), commands: { pick_storage_dir: null } });
  await browseStorage(cancelled.app);
  assert.equal(cancelled.calls.length, 1);
  assert.deepEqual(cancelled.messages.alert, []);

  const failing = scriptedApp({
    config: smallDock(),
    commands: {
      pick_storage_dir: 'C:\\store',
      save_config: () => { throw 'Could not save Tuckbox config: denied'; },
    },
  });
  await browseStorage(failing.app);
  assert.deepEqual(failing.messages.alert, ['Could not choose storage folder:\nCould not save Tuckbox config: denied']);
});

test('Save Settings sets the move flag and takes the field text; Default asks the host', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { get_default_storage_dir: 'C:\\Store\\' } });
  s.app.config.settings.moveDroppedItemsToStorage = false;
  await saveSettings(s.app, '  c:\\store  ');
  assert.equal(s.app.config.settings.moveDroppedItemsToStorage, true);
  assert.equal(s.status(), 'Storage already set to c:\\store');
  await useDefaultStorage(s.app);
  assert.equal(s.status(), 'Storage already set to C:\\Store\\');
});

test('a storage folder the host cannot make or write is refused by name, from every button, keeping the old one', async () => {
  const refusal = 'Could not use storage folder /proc/tuckbox-store: No such file or directory (os error 2)';
  const commands = {
    check_storage_dir: ({ storageDir }) => { if (storageDir.startsWith('/proc/')) throw refusal; return storageDir; },
    pick_storage_dir: '/proc/tuckbox-store',
    get_default_storage_dir: '/proc/tuckbox-store/default',
  };
  for (const press of [
    (app) => saveSettings(app, ' /proc/tuckbox-store '),
    (app) => browseStorage(app),
    (app) => useDefaultStorage(app),
  ]) {
    const s = scriptedApp({ config: smallDock(), commands, platform: 'linux' });
    await press(s.app);
    assert.equal(s.app.config.settings.storageDir, 'C:\\Store');
    assert.deepEqual(s.callsOf('move_to_storage'), []);
    assert.deepEqual(s.savedConfigs(), []);
    assert.equal(s.status(), 'Storage folder unchanged.');
    assert.equal(s.messages.alert.length, 1);
    assert.match(s.messages.alert[0], /^Could not change the storage folder:\nCould not use storage folder \/proc\/tuckbox-store/);
    assert.match(s.messages.alert[0], /The storage folder stays C:\\Store\.$/);
    assert.equal(s.app.transient.history.steps.length, 0, 'nothing to undo');
  }
});
