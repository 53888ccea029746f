// Category operations, the order save → render → status, and adding items.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { activateGroup, addGroup, deleteGroup, renameGroup } from '../../ui/src/dock/categories.js';
import { addFile, addFolder, addSpecial, addUrl, quickAdd } from '../../ui/src/dock/adding.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const kinds = (log) => log.map((entry) => entry.split(':')[0]);

test('add category: trimmed name, becomes active, saved before render', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: ['  Work  '] });
  await addGroup(s.app);
  assert.deepEqual(s.messages.prompt, [{ message: 'New group name:', defaultValue: 'New Group' }]);
  const added = s.app.config.groups[2];
  assert.deepEqual({ ...added, id: 'new' }, { id: 'new', name: 'Work', items: [] });
  assert.match(added.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.equal(s.app.config.activeGroupId, added.id);
  assert.deepEqual(kinds(s.log), ['prompt', 'invoke', 'render']);
  assert.deepEqual(Object.keys(s.savedConfigs()[0].groups[2]), ['id', 'name', 'items']);
});

test('blank or cancelled answers change nothing', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: ['   ', null, ''] });
  await addGroup(s.app);
  await renameGroup(s.app, 'files');
  await addUrl(s.app);
  assert.equal(s.app.config.groups.length, 2);
  assert.equal(s.group('files').name, 'Files');
  assert.equal(s.calls.length, 0);
});

test('rename category: the old name is the default; the answer is trimmed', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: [' Docs '] });
  await renameGroup(s.app, 'apps');
  assert.deepEqual(s.messages.prompt, [{ message: 'Rename group:', defaultValue: 'Apps' }]);
  assert.equal(s.group('apps').name, 'Docs');
});

test('deleting the last category is refused; deleting another makes the first active', async () => {
  const only = scriptedApp({ config: smallDock({ groups: [{ id: 'one', name: 'One', items: [] }], activeGroupId: 'one' }) });
  await deleteGroup(only.app, 'one');
  assert.deepEqual(only.messages.alert, ['Tuckbox needs at least one group.']);
  assert.deepEqual(only.messages.confirm, []);
  assert.equal(only.app.config.groups.length, 1);

  const s = scriptedApp({ config: smallDock(), confirms: [false, true] });
  s.app.transient.selectedItemId = 'report';
  await deleteGroup(s.app, 'files');
  assert.equal(s.app.config.groups.length, 2, 'declined');
  await deleteGroup(s.app, 'files');
  assert.deepEqual(s.messages.confirm, Array(2).fill(
    'Delete group "Files"? Items remain wherever they are stored on disk.'));
  assert.deepEqual(s.app.config.groups.map((g) => g.id), ['apps']);
  assert.equal(s.app.config.activeGroupId, 'apps');
  assert.equal(s.app.transient.selectedItemId, null);
  assert.deepEqual(s.callsOf('move_to_storage'), []);
});

test('activate category clears the selection; a failing save stops the render and reaches the caller', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { save_config: () => { throw 'disk full'; } } });
  s.app.transient.selectedItemId = 'report';
  await assert.rejects(activateGroup(s.app, 'apps'), (e) => e === 'disk full');
  assert.equal(s.app.config.activeGroupId, 'apps', 'the change stays in memory');
  assert.equal(s.app.transient.selectedItemId, null);
  assert.ok(!s.log.includes('render'));
});

test('add file moves a local path into storage; add folder links a non-local answer', async () => {
  const s = scriptedApp({
    config: smallDock({ activeGroupId: 'apps' }),
    commands: {
      pick_file: 'C:\\Users\\me\\Desktop\\Setup.EXE',
      pick_folder: 'shell:Downloads',
      move_to_storage: 'C:\\Store\\Apps\\Setup.EXE',
    },
  });
  await addFile(s.app);
  assert.deepEqual(s.callsOf('move_to_storage'), [{ source: 'C:\\Users\\me\\Desktop\\Setup.EXE', storageDir: 'C:\\Store', groupName: 'Apps' }]);
  const [file] = s.group('apps').items;
  assert.deepEqual([file.label, file.type, file.target, file.stored], ['Setup.EXE', 'app', 'C:\\Store\\Apps\\Setup.EXE', true]);
  assert.equal(s.status(), 'Added Setup.EXE to Apps.');
  assert.deepEqual(kinds(s.log).slice(-3), ['invoke', 'render', 'status']);

  await addFolder(s.app);
  const folder = s.group('apps').items[1];
  assert.deepEqual([folder.label, folder.type, folder.stored], ['shell:Downloads', 'shell', false]);
  assert.equal(s.callsOf('move_to_storage').length, 1);
});

test('add file: cancel is quiet; dialog, move and save failures alert with their texts', async () => {
  const cancelled = scriptedApp({ config: smallDock(), commands: { pick_file: null } });
  await addFile(cancelled.app);
  assert.deepEqual(cancelled.messages.alert, []);
  assert.equal(cancelled.calls.length, 1);

  const cases = [
    [{ pick_folder: () => { throw 'Dialog failed'; } }, 'Could not add folder:\nDialog failed'],
    [{ pick_folder: 'C:\\x', move_to_storage: () => { throw 'Could not move item: busy'; } }, 'Could not add folder:\nCould not move item: busy'],
    [{ pick_folder: 'C:\\x', move_to_storage: 'C:\\Store\\Files\\x', save_config: () => { throw 'no save'; } }, 'Could not add folder:\nno save'],
  ];
  for (const [commands, alert] of cases) {
    const s = scriptedApp({ config: smallDock(), commands });
    await addFolder(s.app);
    assert.deepEqual(s.messages.alert, [alert]);
    assert.ok(!s.log.includes('render'));
  }
});

test('add web address: two prompts, the label from the target as default, no move, no status', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: [' https://www.Example.org/a ', '  Example  '] });
  await addUrl(s.app);
  assert.deepEqual(s.messages.prompt, [
    { message: 'Website URL:', defaultValue: 'https://' },
    { message: 'Display name:', defaultValue: 'example.org' },
  ]);
  const item = s.group('files').items[2];
  assert.deepEqual([item.label, item.type, item.target, item.stored], ['Example', 'url', 'https://www.Example.org/a', false]);
  assert.equal(s.status(), 'Ready.');

  const local = scriptedApp({ config: smallDock(), prompts: ['C:\\Desk\\a.txt', 'a'] });
  await addUrl(local.app);
  assert.equal(local.callsOf('move_to_storage').length, 0, 'a typed local path stays a link');
});

test('add special item: only whole numbers 1 to 10 add, with the row type', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: ['0', '11', '1.5', 'two', null, ' 9 ', '10'] });
  for (let i = 0; i < 7; i += 1) await addSpecial(s.app);
  assert.equal(s.messages.prompt[0].defaultValue, '1');
  assert.ok(s.messages.prompt[0].message.startsWith('Add special item:\n\n1. This PC\n'));
  const added = s.group('files').items.slice(2);
  assert.deepEqual(added.map((i) => [i.label, i.type, i.target, i.stored]), [
    ['Control Panel', 'shell', 'control', false],
    ['Windows Settings', 'settings', 'ms-settings:', false],
  ]);
  assert.equal(s.callsOf('save_config').length, 2);
});

test('quick add: empty text, a moved path, a kept text after a failed move', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: 'C:\\Store\\Files\\b.txt' } });
  s.app.transient.quickAddText = '   ';
  await quickAdd(s.app);
  assert.equal(s.status(), 'Paste a URL or local path into Quick Add first.');
  assert.equal(s.calls.length, 0);

  s.app.transient.quickAddText = ' D:/in/b.txt ';
  await quickAdd(s.app);
  assert.deepEqual(s.callsOf('move_to_storage')[0].source, 'D:/in/b.txt');
  assert.equal(s.app.transient.quickAddText, '');
  assert.equal(s.status(), 'Added b.txt to Files.');

  const failing = scriptedApp({ config: smallDock(), commands: { move_to_storage: () => { throw 'Source does not exist: C:\\gone'; } } });
  failing.app.transient.quickAddText = 'C:\\gone';
  await quickAdd(failing.app);
  assert.deepEqual(failing.messages.alert, ['Could not add target:\nSource does not exist: C:\\gone']);
  assert.equal(failing.app.transient.quickAddText, 'C:\\gone');
  assert.equal(failing.group('files').items.length, 2);
});
