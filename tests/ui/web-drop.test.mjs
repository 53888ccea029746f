// Drops that the web engine delivers: an item id in the drop data moves that item; files with
// usable paths and text lines are taken in; anything else only explains itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BROWSER_LAYER_STATUS, handleCategoryDrop, handleWebDrop } from '../../ui/src/input/web-drop.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const ITEM_ID = 'application/x-tuckbox-item-id';
const storeMove = (args) => `C:\\Store\\${args.groupName}\\${args.source.split('\\').pop()}`;

// A category button as the page has it: an element inside it finds it through closest().
function categoryButton(groupId) {
  const classes = new Set(['group', 'drop-target']);
  const button = {
    getAttribute: (name) => (name === 'data-group-id' ? groupId : null),
    classList: { remove: (name) => classes.delete(name), contains: (name) => classes.has(name) },
  };
  button.closest = () => button;
  return button;
}

function dropEvent({ data = {}, files = [], target = null } = {}) {
  const event = {
    target,
    cancelled: false,
    stopped: false,
    dataTransfer: { files, getData: (type) => data[type] ?? '' },
    preventDefault() { event.cancelled = true; },
    stopPropagation() { event.stopped = true; },
  };
  return event;
}

const labels = (s, groupId) => s.group(groupId).items.map((item) => item.label);

test('drops on the frame and on a category', async (t) => {
  const cases = [
    {
      name: 'an item id moves that item to the category under the drop',
      drop: { data: { [ITEM_ID]: 'site' }, target: categoryButton('apps') },
      files: ['report.pdf'], apps: ['example.com'], active: 'apps', moves: [],
    },
    {
      name: 'an item id dropped on a category moves it there, before any file of the drop',
      on: 'apps',
      drop: { data: { [ITEM_ID]: 'site' }, files: [{ name: 'x', path: 'C:\\Desk\\x.txt' }] },
      files: ['report.pdf'], apps: ['example.com'], active: 'apps', moves: [],
    },
    {
      name: 'files with paths, and names that are drive paths, go into the receiving category',
      on: 'apps',
      drop: {
        files: [{ name: 'a.txt', path: 'C:\\Desk\\a.txt' }, { name: 'D:\\b.txt' }, { name: 'c.txt' }],
        data: { 'text/plain': 'https://ignored.example/' },
      },
      files: ['report.pdf', 'example.com'], apps: ['a.txt', 'b.txt'], active: 'apps',
      moves: ['C:\\Desk\\a.txt', 'D:\\b.txt'],
    },
    {
      name: 'without files: the uri-list lines, trimmed, without comments and empty lines',
      drop: { data: { 'text/uri-list': '# from a browser\r\nhttps://one.example/\n\n  https://two.example/ ' } },
      files: ['report.pdf', 'example.com', 'one.example', 'two.example'], apps: [], active: 'files',
      moves: [],
    },
    {
      name: 'plain text lines when the uri-list is empty',
      drop: { data: { 'text/plain': 'C:\\Desk\\note.txt' }, target: categoryButton('apps') },
      files: ['report.pdf', 'example.com'], apps: ['note.txt'], active: 'apps',
      moves: ['C:\\Desk\\note.txt'],
    },
    {
      name: 'nothing usable: only the explaining status; a category drop activates it in memory',
      on: 'apps',
      drop: { files: [{ name: 'photo.jpg' }], data: { 'text/plain': '#only a comment' } },
      files: ['report.pdf', 'example.com'], apps: [], active: 'apps', moves: [],
      status: BROWSER_LAYER_STATUS, saves: 0,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: storeMove } });
      const event = dropEvent(c.drop);
      if (c.on) {
        const button = categoryButton(c.on);
        await handleCategoryDrop(s.app, event, button, {});
        assert.equal(button.classList.contains('drop-target'), false);
      } else {
        await handleWebDrop(s.app, event, null, {});
      }
      assert.ok(event.cancelled && event.stopped, 'the drop goes no further');
      assert.deepEqual(labels(s, 'files'), c.files);
      assert.deepEqual(labels(s, 'apps'), c.apps);
      assert.equal(s.app.config.activeGroupId, c.active);
      assert.deepEqual(s.callsOf('move_to_storage').map((args) => args.source), c.moves);
      if (c.status) assert.equal(s.status(), c.status);
      if (c.saves !== undefined) assert.equal(s.savedConfigs().length, c.saves);
    });
  }
});
