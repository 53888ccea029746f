// Several items at once: the selection through the app record, then remove, move, move out and
// export of a multiple selection, each asked once and taken back by one undo.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  clearSelected,
  exportMany,
  manyFor,
  moveManyToGroup,
  moveOutMany,
  removeMany,
  selectAllShown,
  selectWithKeys,
} from '../../ui/src/dock/many.js';
import { selectItem } from '../../ui/src/dock/items.js';
import { moveItemBy } from '../../ui/src/dock/reorder.js';
import { setItemSort } from '../../ui/src/dock/toolbar.js';
import { undo } from '../../ui/src/core/undo.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

// Files: report (stored file), site (address), a.txt, b.txt, c.txt (stored files).
function dock() {
  const config = smallDock();
  for (const name of ['a', 'b', 'c']) {
    config.groups[0].items.push({ id: name, label: `${name}.txt`, target: `C:\\Store\\Files\\${name}.txt`, stored: true });
  }
  return config;
}
const ids = (s, group) => s.group(group).items.map((i) => i.id);
const selected = (s) => [...s.app.transient.selectedItemIds];

test('Ctrl/Shift clicks, Ctrl+A and Escape keep the selection in the transient state, with its count', () => {
  const s = scriptedApp({ config: dock() });
  selectItem(s.app, 'site');
  selectWithKeys(s.app, 'b', { shift: true });
  assert.deepEqual(selected(s), ['site', 'a', 'b']);
  assert.equal(s.status(), '3 selected');
  selectWithKeys(s.app, 'a', { ctrl: true });
  assert.deepEqual(selected(s), ['site', 'b']);
  assert.deepEqual(manyFor(s.app, 'b', 'remove'), ['site', 'b']);
  assert.equal(manyFor(s.app, 'b', 'rename'), null);
  assert.equal(manyFor(s.app, 'c', 'remove'), null, 'a card outside the selection acts alone');
  selectAllShown(s.app);
  assert.equal(s.status(), '5 selected');
  // A search that hides some: only the shown ones count for the actions.
  s.app.transient.searchText = '.txt';
  assert.deepEqual(manyFor(s.app, 'a', 'move'), ['a', 'b', 'c']);
  s.app.transient.searchText = '';
  selectItem(s.app, 'c');
  assert.deepEqual(selected(s), []);
  assert.equal(s.app.transient.selectedItemId, 'c');
  assert.ok(clearSelected(s.app));
  assert.equal(s.app.transient.selectedItemId, null);
  assert.ok(!clearSelected(s.app));
});

test('removing several asks once counting them, saves once, and one undo puts each back in place', async () => {
  const s = scriptedApp({ config: dock(), confirms: [false, true] });
  await removeMany(s.app, ['site', 'b']);
  assert.deepEqual(ids(s, 'files'), ['report', 'site', 'a', 'b', 'c'], 'declined: nothing removed');
  await removeMany(s.app, ['site', 'b']);
  assert.deepEqual(s.messages.confirm, Array(2).fill('Remove 2 items from Tuckbox? This does not delete the stored files/folders.'));
  assert.deepEqual(ids(s, 'files'), ['report', 'a', 'c']);
  assert.equal(s.savedConfigs().length, 1);
  assert.equal(s.status(), 'Removed 2 items.');
  await undo(s.app);
  assert.deepEqual(ids(s, 'files'), ['report', 'site', 'a', 'b', 'c']);
  assert.equal(s.status(), 'Undone: removing 2 items.');
  await undo(s.app);
  assert.equal(s.status(), 'Nothing to undo.');
});

test('moving several moves each file into the category storage, reports failures once, undoes as one', async () => {
  const s = scriptedApp({
    config: dock(),
    confirms: [true],
    commands: {
      move_to_storage: ({ source, groupName }) => {
        if (source.endsWith('b.txt')) throw 'The file is in use';
        return source.replace('\\Files\\', `\\${groupName}\\`);
      },
      move_out_of_storage: ({ source, destinationDir }) => `${destinationDir}\\${source.split('\\').pop()}`,
    },
  });
  await moveManyToGroup(s.app, ['site', 'a', 'b', 'c'], 'apps');
  assert.deepEqual(s.messages.confirm, ['Move 4 items to Apps?']);
  assert.deepEqual(s.group('apps').items.map((i) => [i.id, i.target, i.stored]), [
    ['site', 'https://example.com/', false],
    ['a', 'C:\\Store\\Apps\\a.txt', true],
    ['c', 'C:\\Store\\Apps\\c.txt', true],
  ]);
  assert.deepEqual(ids(s, 'files'), ['report', 'b']);
  assert.equal(s.savedConfigs().length, 1);
  assert.equal(s.app.config.activeGroupId, 'apps');
  assert.deepEqual(selected(s), ['site', 'a', 'c'], 'the moved items stay selected');
  assert.equal(s.messages.alert.length, 1);
  assert.match(s.messages.alert[0], /could not move into Apps storage 1 item[\s\S]*b\.txt\nThe file is in use/);

  await undo(s.app);
  assert.deepEqual(ids(s, 'files'), ['report', 'site', 'a', 'b', 'c']);
  assert.deepEqual(s.callsOf('move_out_of_storage').map((c) => [c.source, c.destinationDir]), [
    ['C:\\Store\\Apps\\c.txt', 'C:\\Store\\Files'],
    ['C:\\Store\\Apps\\a.txt', 'C:\\Store\\Files'],
  ]);
  assert.equal(s.app.config.activeGroupId, 'files');
});

test('move out and export of several: one destination, one confirmation, one undo step for the move', async () => {
  const s = scriptedApp({
    config: dock(),
    prompts: ['1', '1'],
    confirms: [true, true],
    commands: {
      get_desktop_dir: 'C:\\Desk',
      copy_to_folder: ({ source }) => `C:\\Desk\\${source.split('\\').pop()}`,
      move_out_of_storage: ({ source, destinationDir }) => `${destinationDir}\\${source.split('\\').pop()}`,
      move_to_storage: ({ source, groupName }) => `C:\\Store\\${groupName}\\${source.split('\\').pop()}`,
    },
  });
  await exportMany(s.app, ['a', 'c']);
  assert.equal(s.status(), 'Exported 2 items to C:\\Desk');
  assert.equal(s.savedConfigs().length, 0, 'export saves nothing');
  await moveOutMany(s.app, ['a', 'c']);
  assert.deepEqual(s.messages.confirm, ['Export copies of 2 items to C:\\Desk?', 'Move 2 items out to C:\\Desk?']);
  assert.deepEqual(ids(s, 'files'), ['report', 'site', 'b']);
  assert.equal(s.savedConfigs().length, 1);
  await undo(s.app);
  assert.deepEqual(ids(s, 'files'), ['report', 'site', 'a', 'b', 'c']);
  assert.deepEqual(s.callsOf('move_to_storage').map((c) => c.source), ['C:\\Desk\\c.txt', 'C:\\Desk\\a.txt']);
});

test('a sort shows the list sorted, is saved only once chosen, and stops moving items by hand', async () => {
  const s = scriptedApp({ config: dock() });
  await moveItemBy(s.app, 'a', -1);
  assert.deepEqual(ids(s, 'files'), ['report', 'a', 'site', 'b', 'c']);
  assert.ok(!('itemSort' in s.savedConfigs()[0].settings), 'not saved before the user sets it');
  await setItemSort(s.app, 'name');
  assert.equal(s.savedConfigs().at(-1).settings.itemSort, 'name');
  await moveItemBy(s.app, 'a', 1);
  assert.deepEqual(ids(s, 'files'), ['report', 'a', 'site', 'b', 'c'], 'the saved order stays');
  assert.match(s.status(), /As placed/);
  // Shift ranges follow the shown (sorted) order: a.txt, b.txt, c.txt, example.com, report.pdf.
  selectItem(s.app, 'b');
  selectWithKeys(s.app, 'site', { shift: true });
  assert.deepEqual(selected(s).sort(), ['b', 'c', 'site']);
});
