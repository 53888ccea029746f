// Undo takes back each change: the dock is as it was and every file is back in its folder,
// through the transfer commands, never replacing anything.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as adding from '../../ui/src/dock/adding.js';
import * as categories from '../../ui/src/dock/categories.js';
import * as items from '../../ui/src/dock/items.js';
import * as sendOut from '../../ui/src/dock/send-out.js';
import * as toolbar from '../../ui/src/dock/toolbar.js';
import { changeStorageRoot, intake } from '../../ui/src/dock/intake.js';
import { moveGroupBy, moveItemBy } from '../../ui/src/dock/reorder.js';
import { handleCategoryDrop } from '../../ui/src/input/web-drop.js';
import { redo, undo } from '../../ui/src/core/undo.js';
import { moveManyToGroup, removeMany } from '../../ui/src/dock/many.js';
import { HISTORY_LIMIT } from '../../ui/src/core/history.js';
import { scriptedApp } from './ops-harness.mjs';
import { fakeFiles } from './fake-files.mjs';

const ops = { ...adding, ...categories, ...items, ...sendOut, ...toolbar };

const DOCK = {
  activeGroupId: 'files',
  groups: [
    {
      id: 'files',
      name: 'Files',
      items: [
        { id: 'report', label: 'report.pdf', target: 'C:\\Store\\Files\\report.pdf', stored: true },
        { id: 'site', label: 'example.com', target: 'https://example.com/', stored: false },
        { id: 'notes', label: 'notes.txt', target: 'D:\\Docs\\notes.txt', stored: false },
      ],
    },
    { id: 'apps', name: 'Apps', items: [] },
    { id: 'web', name: 'Web', items: [] },
  ],
  settings: { storageDir: 'C:\\Store' },
};
const FILES = ['C:\\Store\\Files\\report.pdf', 'D:\\Docs\\notes.txt', 'C:\\Desk\\a.txt',
  'C:\\Desk\\b.txt', 'C:\\Desk\\Folder'];

function dock({ config = {}, ...answers } = {}) {
  const disk = fakeFiles(FILES);
  const s = scriptedApp({
    config: { ...DOCK, ...config },
    commands: {
      ...disk.commands,
      pick_file: 'C:\\Desk\\a.txt',
      pick_folder: 'C:\\Desk\\Folder',
      copy_to_folder: 'C:\\Desk\\report.pdf',
    },
    ...answers,
  });
  return { ...s, disk };
}

// A drop of text lines on a category button of the page, which activates it before the take-in.
function dropOnCategory(app, groupId, text) {
  const button = { getAttribute: () => groupId, classList: { remove() {} } };
  button.closest = () => button;
  const event = {
    target: button,
    dataTransfer: { files: [], getData: (type) => (type === 'text/plain' ? text : '') },
    preventDefault() {},
    stopPropagation() {},
  };
  return handleCategoryDrop(app, event, button, {});
}

const snapshot = (s) => ({ config: JSON.stringify(s.app.config), files: s.disk.list() });

// [name, change, dialog answers, further check after the undo]
const CASES = [
  ['add category', (a) => ops.addGroup(a), { prompts: ['Work'] }],
  ['rename category', (a) => ops.renameGroup(a, 'apps'), { prompts: ['Tools'] }],
  ['delete category', (a) => ops.deleteGroup(a, 'files'), { confirms: [true] }],
  ['reorder categories', (a) => moveGroupBy(a, 'web', -1)],
  ['add file, moved into storage', (a) => ops.addFile(a)],
  ['add folder, moved into storage', (a) => ops.addFolder(a)],
  ['add web address', (a) => ops.addUrl(a), { prompts: ['https://a.example/', 'A'] }],
  ['add special item', (a) => ops.addSpecial(a), { prompts: ['3'] }],
  ['quick add of a local path', (a) => { a.transient.quickAddText = 'C:\\Desk\\b.txt'; return ops.quickAdd(a); }],
  ['take-in by a drop on a category', (a) => dropOnCategory(a, 'web', 'C:\\Desk\\a.txt\nhttps://x.example/')],
  ['take-in of two files and a link', (a) => intake(a, ['C:\\Desk\\a.txt', 'https://x.example/', 'C:\\Desk\\b.txt'], a.config.groups[1])],
  ['rename item', (a) => ops.renameItem(a, 'site'), { prompts: ['Site'] }],
  ['edit target', (a) => ops.editTarget(a, 'site'), { prompts: ['C:\\Store\\Files\\x.txt'] }],
  ['remove item', (a) => ops.removeItem(a, 'site'), { confirms: [true] }],
  ['reorder items', (a) => moveItemBy(a, 'notes', -1)],
  ['move a stored item to another category', (a) => ops.moveItemToGroup(a, 'report', 'apps')],
  ['move a linked file to another category', (a) => ops.moveItemToGroup(a, 'notes', 'apps')],
  ['move a link to another category', (a) => ops.moveItemToGroup(a, 'site', 'web')],
  ['move an item of another category', (a) => ops.moveItemToGroup(a, 'report', 'web'), { config: { activeGroupId: 'apps' } }],
  ['remove an item of another category', (a) => ops.removeItem(a, 'site'), { confirms: [true], config: { activeGroupId: 'apps' } }],
  ['move a stored item out', (a) => ops.moveOut(a, 'report', { toDesktop: true }), {},
    (s) => assert.deepEqual(s.callsOf('move_to_storage').map((args) => args.groupName), ['Files'])],
  ['move a linked file out', (a) => ops.moveOut(a, 'notes', { toDesktop: true })],
  ['change the storage folder', (a) => changeStorageRoot(a, 'E:\\New')],
  ['set the same storage folder written otherwise', (a) => changeStorageRoot(a, 'c:/store/')],
];

test('undo puts the dock and its files back as they were, saving once', async (t) => {
  for (const [name, change, answers, check] of CASES) {
    await t.test(name, async () => {
      const s = dock(answers);
      const before = snapshot(s);
      await change(s.app);
      assert.notDeepEqual(snapshot(s), before, 'the change changed something');
      const saves = s.callsOf('save_config').length;
      await undo(s.app);
      assert.deepEqual(snapshot(s), before);
      assert.equal(s.callsOf('save_config').length, saves + 1);
      assert.deepEqual(s.messages.alert, []);
      assert.match(s.status(), /^Undone: /);
      check?.(s);
    });
  }
});

test('a file whose name was taken meanwhile comes back numbered, replacing nothing', async () => {
  const s = dock();
  await intake(s.app, ['C:\\Desk\\a.txt', 'C:\\Desk\\b.txt']);
  s.disk.files.add('C:\\Desk\\a.txt');
  await undo(s.app);
  assert.ok(s.disk.files.has('C:\\Desk\\a.txt') && s.disk.files.has('C:\\Desk\\a (2).txt'));
  assert.ok(s.disk.files.has('C:\\Desk\\b.txt'));
  assert.match(s.status(), /came back as a \(2\)\.txt/);
  assert.equal(s.app.config.groups[0].items.length, 3);
});

test('a failing transfer leaves its item, is reported, and the rest still undoes', async () => {
  const s = dock();
  await intake(s.app, ['C:\\Desk\\a.txt', 'C:\\Desk\\b.txt'], s.app.config.groups[1]);
  s.disk.failing.add('C:\\Store\\Apps\\a.txt');
  await undo(s.app);
  assert.deepEqual(s.app.config.groups[1].items.map((item) => item.target), ['C:\\Store\\Apps\\a.txt']);
  assert.ok(s.disk.files.has('C:\\Desk\\b.txt') && s.disk.files.has('C:\\Store\\Apps\\a.txt'));
  assert.equal(s.messages.alert.length, 1);
  assert.match(s.messages.alert[0], /^Tuckbox could not move 1 item back\./);
  assert.match(s.messages.alert[0], /C:\\Store\\Apps\\a\.txt\nCould not move item out .*Access is denied/);
  assert.match(s.status(), /1 item could not be moved back/);
  assert.equal(s.app.config.activeGroupId, 'files');
});

test('a storage change whose moves partly failed cannot be undone and stays put', async () => {
  const s = dock();
  s.disk.files.delete('C:\\Store\\Files\\report.pdf');
  await changeStorageRoot(s.app, 'E:\\New');
  const after = snapshot(s);
  const saves = s.callsOf('save_config').length;
  await undo(s.app);
  await undo(s.app);
  assert.deepEqual(snapshot(s), after);
  assert.equal(s.callsOf('save_config').length, saves);
  assert.match(s.status(), /cannot be undone/);
});

test('steps undo newest first, the last ones kept, then nothing is left to undo', async () => {
  const total = HISTORY_LIMIT + 5;
  const s = dock({ prompts: Array.from({ length: total }, (_, i) => `Name ${i + 1}`) });
  for (let i = 0; i < total; i += 1) await ops.renameGroup(s.app, 'apps');
  await undo(s.app);
  assert.equal(s.group('apps').name, `Name ${total - 1}`);
  for (let i = 1; i < HISTORY_LIMIT; i += 1) await undo(s.app);
  assert.equal(s.group('apps').name, 'Name 5');
  const saves = s.callsOf('save_config').length;
  await undo(s.app);
  assert.equal(s.status(), 'Nothing to undo.');
  assert.equal(s.callsOf('save_config').length, saves);
});

test('export (a copy) leaves nothing to undo', async () => {
  const s = dock();
  await ops.exportCopy(s.app, 'report', { toDesktop: true });
  assert.match(s.status(), /^Exported /);
  await undo(s.app);
  assert.equal(s.status(), 'Nothing to undo.');
});

// A storage folder change whose files moved is not redone; the rest are, exactly, files
// included.
const NOT_REDONE = new Set(['change the storage folder']);

test('redo does again what undo took back, and undo takes it back again', async (t) => {
  for (const [name, change, answers] of CASES) {
    await t.test(name, async () => {
      const s = dock(answers);
      const before = snapshot(s);
      await change(s.app);
      const after = snapshot(s);
      await undo(s.app);
      const calls = s.calls.length;
      const saves = s.callsOf('save_config').length;
      await redo(s.app);
      if (NOT_REDONE.has(name)) {
        assert.equal(s.status(), 'Nothing to redo.');
        assert.deepEqual(snapshot(s), before);
        assert.equal(s.calls.length, calls);
        return;
      }
      assert.deepEqual(snapshot(s), after);
      assert.match(s.status(), /^Redone: /);
      assert.equal(s.callsOf('save_config').length, saves + 1);
      assert.deepEqual(s.calls.slice(calls).map((call) => call.command)
        .filter((c) => c !== 'move_to_storage' && c !== 'move_out_of_storage'), ['save_config']);
      assert.deepEqual(s.messages.alert, []);
      await undo(s.app);
      assert.deepEqual(snapshot(s), before);
      await redo(s.app);
      assert.deepEqual(snapshot(s), after);
      assert.equal(s.status(), `Redone: ${s.app.transient.history.steps[0].title}.`);
      await redo(s.app);
      assert.equal(s.status(), 'Nothing to redo.');
    });
  }
});

test('redo goes newest undo first, and a new change ends it', async () => {
  const s = dock({ prompts: ['One', 'Two', 'Three'] });
  await ops.renameGroup(s.app, 'apps');
  await ops.renameGroup(s.app, 'apps');
  await undo(s.app);
  await undo(s.app);
  assert.equal(s.group('apps').name, 'Apps');
  await redo(s.app);
  assert.equal(s.group('apps').name, 'One');
  await ops.renameGroup(s.app, 'web');
  await redo(s.app);
  assert.equal(s.status(), 'Nothing to redo.');
  assert.equal(s.group('apps').name, 'One');
});

test('several items removed or moved are redone as one step, their files in order', async () => {
  const s = dock({ confirms: [true, true] });
  const after = [];
  await removeMany(s.app, ['site', 'report']);
  after.push(snapshot(s));
  await undo(s.app);
  await redo(s.app);
  assert.deepEqual(snapshot(s), after[0]);
  await undo(s.app);
  await moveManyToGroup(s.app, ['site'], 'web', { confirm: false });
  const moved = snapshot(s);
  await undo(s.app);
  await redo(s.app);
  assert.deepEqual(snapshot(s), moved);
  await undo(s.app);
  await moveManyToGroup(s.app, ['notes', 'report', 'site'], 'apps', { confirm: false });
  const both = snapshot(s);
  await undo(s.app);
  const undone = snapshot(s);
  const sent = s.callsOf('move_to_storage').length;
  // The second file cannot move again: the first and the link are redone, it stays.
  s.disk.failing.add('D:\\Docs\\notes.txt');
  await redo(s.app);
  assert.deepEqual(s.callsOf('move_to_storage').slice(sent).map((args) => args.source),
    ['C:\\Store\\Files\\report.pdf', 'D:\\Docs\\notes.txt']);
  assert.equal(s.messages.alert.length, 1);
  assert.deepEqual(s.group('files').items.map((item) => item.id), ['notes']);
  assert.deepEqual(s.group('apps').items.map((item) => item.id), ['report', 'site']);
  await undo(s.app);
  assert.deepEqual(snapshot(s), undone);
  s.disk.failing.clear();
  await moveManyToGroup(s.app, ['notes', 'report', 'site'], 'apps', { confirm: false });
  await undo(s.app);
  await redo(s.app);
  assert.deepEqual(snapshot(s), both);
});

test('a file that cannot move again on redo stays with its item, and is reported', async () => {
  const s = dock();
  await ops.moveItemToGroup(s.app, 'notes', 'apps');
  await undo(s.app);
  const undone = snapshot(s);
  s.disk.failing.add('D:\\Docs\\notes.txt');
  await redo(s.app);
  assert.deepEqual(snapshot(s), undone);
  assert.equal(s.messages.alert.length, 1);
  assert.match(s.messages.alert[0], /^Tuckbox could not move 1 item again\. They stay where they are\.\n\nD:\\Docs\\notes\.txt\n/);
  assert.match(s.status(), /1 item could not be moved and stayed as before/);
  await undo(s.app);
  assert.equal(s.status(), 'Nothing to undo.');
  assert.deepEqual(snapshot(s), undone);
});

test('a take-in redone: a file that cannot go in again stays in its folder, without its item', async () => {
  const s = dock();
  await intake(s.app, ['C:\\Desk\\a.txt', 'C:\\Desk\\b.txt'], s.app.config.groups[1]);
  await undo(s.app);
  s.disk.failing.add('C:\\Desk\\a.txt');
  await redo(s.app);
  assert.deepEqual(s.group('apps').items.map((item) => item.target), ['C:\\Store\\Apps\\b.txt']);
  assert.ok(s.disk.files.has('C:\\Desk\\a.txt') && s.disk.files.has('C:\\Store\\Apps\\b.txt'));
  assert.equal(s.messages.alert.length, 1);
  assert.match(s.status(), /^Redone: .* 1 item could not be moved and stayed as before\.$/);
  // Its undo takes back only what the redo brought in.
  await undo(s.app);
  assert.deepEqual(s.group('apps').items, []);
  assert.ok(s.disk.files.has('C:\\Desk\\a.txt') && s.disk.files.has('C:\\Desk\\b.txt'));
});
