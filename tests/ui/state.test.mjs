import test from 'node:test';
import assert from 'node:assert/strict';
import {
  activeGroup,
  defaultConfig,
  drawDefaultItemIds,
  findItem,
  normalizeConfig,
  serializeConfig,
} from '../../ui/src/core/state.js';
import { createApp } from '../../ui/src/core/app.js';

function idSource(prefix = 'id') {
  let n = 0;
  return () => `${prefix}-${++n}`;
}

function normalize(value) {
  const newId = idSource('new');
  return normalizeConfig(value, newId, defaultConfig(drawDefaultItemIds(idSource('d'))));
}

const DEFAULT_TEXT = `{
  "activeGroupId": "system",
  "groups": [
    {
      "id": "system",
      "name": "System",
      "items": [
        {
          "id": "d-1",
          "label": "This PC",
          "type": "shell",
          "target": "shell:MyComputerFolder",
          "stored": false
        },
        {
          "id": "d-2",
          "label": "Recycle Bin",
          "type": "shell",
          "target": "shell:RecycleBinFolder",
          "stored": false
        },
        {
          "id": "d-3",
          "label": "User Folder",
          "type": "shell",
          "target": "shell:Profile",
          "stored": false
        },
        {
          "id": "d-4",
          "label": "Desktop",
          "type": "shell",
          "target": "shell:Desktop",
          "stored": false
        },
        {
          "id": "d-5",
          "label": "Downloads",
          "type": "shell",
          "target": "shell:Downloads",
          "stored": false
        },
        {
          "id": "d-6",
          "label": "Documents",
          "type": "shell",
          "target": "shell:Personal",
          "stored": false
        },
        {
          "id": "d-7",
          "label": "Settings",
          "type": "settings",
          "target": "ms-settings:",
          "stored": false
        },
        {
          "id": "d-8",
          "label": "Control Panel",
          "type": "folder",
          "target": "control",
          "stored": false
        }
      ]
    },
    {
      "id": "files",
      "name": "Files",
      "items": []
    },
    {
      "id": "apps",
      "name": "Apps",
      "items": []
    },
    {
      "id": "web",
      "name": "Web",
      "items": [
        {
          "id": "d-9",
          "label": "Velmora Store",
          "type": "url",
          "target": "https://velmora.example/tuckbox",
          "stored": false
        }
      ]
    },
    {
      "id": "projects",
      "name": "Projects",
      "items": []
    }
  ],
  "settings": {
    "alwaysOnTop": false,
    "viewMode": "details",
    "storageDir": "",
    "moveDroppedItemsToStorage": true,
    "showSettings": false,
    "showAbout": false
  }
}`;

test('the normalised default state serialises byte for byte', () => {
  assert.equal(serializeConfig(normalize(null)), DEFAULT_TEXT);
  assert.equal(serializeConfig(normalize({})), DEFAULT_TEXT);
  assert.equal(serializeConfig(normalize({ groups: [] })), DEFAULT_TEXT);
  assert.equal(serializeConfig(normalize({ groups: 'none', settings: 7 })), DEFAULT_TEXT);
});

test('a loaded file keeps unknown keys and key order; added keys go last', () => {
  const loaded = JSON.parse(`{
    "zeta": {"nested": [1, {"b": null}]},
    "settings": {"compactMode": true, "viewMode": "icon", "extra": {"a": []}, "alwaysOnTop": true},
    "groups": [
      {"name": "Work \\"A\\"", "custom": true, "id": "g1",
       "items": [
         {"target": "C:\\\\x\\\\a.pdf", "label": "a", "id": "i1", "note": "n", "type": "url", "stored": true},
         {"label": "L", "target": "https://x.example/\\u00e9\\u2028"}
       ]}
    ],
    "activeGroupId": "g1"
  }`);
  const expected = `{
  "activeGroupId": "g1",
  "groups": [
    {
      "name": "Work \\"A\\"",
      "custom": true,
      "id": "g1",
      "items": [
        {
          "target": "C:\\\\x\\\\a.pdf",
          "label": "a",
          "id": "i1",
          "note": "n",
          "type": "file",
          "stored": true
        },
        {
          "label": "L",
          "target": "https://x.example/\u00e9\u2028",
          "id": "new-1",
          "type": "url",
          "stored": false
        }
      ]
    }
  ],
  "settings": {
    "alwaysOnTop": true,
    "viewMode": "icon",
    "storageDir": "",
    "moveDroppedItemsToStorage": true,
    "showSettings": false,
    "showAbout": false,
    "compactMode": true,
    "extra": {
      "a": []
    }
  },
  "zeta": {
    "nested": [
      1,
      {
        "b": null
      }
    ]
  }
}`;
  assert.equal(serializeConfig(normalize(loaded)), expected);
});

test('normalisation of loaded states', () => {
  const group = (extra = {}) => ({ id: 'g', name: 'G', items: [], ...extra });
  const cases = [
    {
      name: 'compactMode without viewMode starts compact',
      value: { settings: { compactMode: true } },
      check: (c) => assert.equal(c.settings.viewMode, 'compact'),
    },
    {
      name: 'compactMode with an empty or null viewMode starts compact',
      value: { settings: { compactMode: 1, viewMode: '' } },
      check: (c) => assert.equal(c.settings.viewMode, 'compact'),
    },
    {
      name: 'compactMode null viewMode',
      value: { settings: { compactMode: 'yes', viewMode: null } },
      check: (c) => assert.equal(c.settings.viewMode, 'compact'),
    },
    {
      name: 'compactMode with viewMode icon stays icon',
      value: { settings: { compactMode: true, viewMode: 'icon' } },
      check: (c) => {
        assert.equal(c.settings.viewMode, 'icon');
        assert.equal(c.settings.compactMode, true);
      },
    },
    {
      name: 'compactMode false, 0 or empty text does not migrate',
      value: { settings: { compactMode: 0 } },
      check: (c) => {
        assert.equal(c.settings.viewMode, 'details');
        assert.equal(c.settings.compactMode, 0);
      },
    },
    {
      name: 'unknown viewMode becomes details',
      value: { settings: { viewMode: 'grid' } },
      check: (c) => assert.equal(c.settings.viewMode, 'details'),
    },
    {
      name: 'panels are closed at every load',
      value: { settings: { showSettings: true, showAbout: true } },
      check: (c) => {
        assert.equal(c.settings.showSettings, false);
        assert.equal(c.settings.showAbout, false);
      },
    },
    {
      name: 'missing activeGroupId makes the first category active',
      value: { groups: [group({ id: 'first' }), group({ id: 'second' })] },
      check: (c) => assert.equal(c.activeGroupId, 'first'),
    },
    {
      name: 'activeGroupId naming no category makes the first active',
      value: { activeGroupId: 'gone', groups: [group({ id: 'first' })] },
      check: (c) => assert.equal(c.activeGroupId, 'first'),
    },
    {
      name: 'a valid activeGroupId stays',
      value: { activeGroupId: 'second', groups: [group({ id: 'first' }), group({ id: 'second' })] },
      check: (c) => assert.equal(c.activeGroupId, 'second'),
    },
    {
      name: 'missing or non-list items become an empty list',
      value: { groups: [{ id: 'a', name: 'A' }, { id: 'b', name: 'B', items: { x: 1 } }] },
      check: (c) => {
        assert.deepEqual(c.groups[0].items, []);
        assert.deepEqual(c.groups[1].items, []);
        assert.deepEqual(Object.keys(c.groups[0]), ['id', 'name', 'items']);
      },
    },
    {
      name: 'an item without id or with an empty id gets a new one',
      value: { groups: [group({ items: [{ label: 'a', target: 'C:\\a.txt' }, { id: '', target: 'x' }] })] },
      check: (c) => {
        assert.equal(c.groups[0].items[0].id, 'new-1');
        assert.equal(c.groups[0].items[1].id, 'new-2');
      },
    },
    {
      name: 'a stale type is derived again from the target',
      value: { groups: [group({ items: [{ id: 'i', type: 'file', target: 'https://example.com/x' }] })] },
      check: (c) => assert.equal(c.groups[0].items[0].type, 'url'),
    },
    {
      name: 'an empty target is classified by its label, else by empty text',
      value: {
        groups: [
          group({
            items: [
              { id: 'a', label: 'tool.exe', target: '' },
              { id: 'b', label: '', target: '' },
              { id: 'c' },
            ],
          }),
        ],
      },
      check: (c) => assert.deepEqual(c.groups[0].items.map((i) => i.type), ['app', 'folder', 'folder']),
    },
    {
      name: 'stored is added when absent and kept otherwise',
      value: { groups: [group({ items: [{ id: 'a', target: 'x' }, { id: 'b', target: 'x', stored: true }] })] },
      check: (c) => assert.deepEqual(c.groups[0].items.map((i) => i.stored), [false, true]),
    },
    {
      name: 'settings missing keys take defaults; unknown keys stay',
      value: { settings: { storageDir: 'D:\\S', hue: 'blue' } },
      check: (c) =>
        assert.deepEqual(c.settings, {
          alwaysOnTop: false,
          viewMode: 'details',
          storageDir: 'D:\\S',
          moveDroppedItemsToStorage: true,
          showSettings: false,
          showAbout: false,
          hue: 'blue',
        }),
    },
    {
      name: 'duplicate ids and odd names are taken as they come',
      value: { groups: [group({ id: 'x', name: '' }), group({ id: 'x', name: 42 })] },
      check: (c) => assert.deepEqual(c.groups.map((g) => g.name), ['', 42]),
    },
  ];
  for (const { name, value, check } of cases) {
    const config = normalize(value);
    try {
      check(config);
    } catch (error) {
      error.message = `${name}: ${error.message}`;
      throw error;
    }
  }
});

test('normalisation does not change the value it was given', () => {
  const value = { settings: { showSettings: true }, groups: [{ id: 'g', name: 'G', items: [{ target: 'x' }] }] };
  const before = structuredClone(value);
  normalize(value);
  assert.deepEqual(value, before);
});

test('normalisation refuses a config, category or item that is not an object', () => {
  assert.throws(() => normalize([1, 2]));
  assert.throws(() => normalize('text'));
  assert.throws(() => normalize({ groups: [null] }));
  assert.throws(() => normalize({ groups: ['System'] }));
  assert.throws(() => normalize({ groups: [{ id: 'g', name: 'G', items: [42] }] }));
});

test('every default copy of one run carries the same item ids', () => {
  const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'];
  const app = createApp({ host: { invoke: async () => {} }, dialogs: {}, newId: idSource('run') });
  const first = app.defaultConfig();
  const second = app.defaultConfig();
  assert.notEqual(first, second);
  assert.deepEqual(first, second);
  assert.equal(new Set(first.groups.flatMap((g) => g.items.map((i) => i.id))).size, 9);
  first.groups[0].items.pop();
  assert.equal(second.groups[0].items.length, 8);
  assert.deepEqual(
    defaultConfig(ids).groups.flatMap((g) => g.items.map((i) => i.id)),
    ids,
  );
});

test('active category and item lookup', () => {
  const config = normalize({
    activeGroupId: 'b',
    groups: [
      { id: 'a', name: 'A', items: [{ id: 'dup', label: 'first' }, { id: 'x', label: 'x' }] },
      { id: 'b', name: 'B', items: [{ id: 'y', label: 'y' }, { id: 'dup', label: 'second' }] },
    ],
  });
  assert.equal(activeGroup(config).name, 'B');
  config.activeGroupId = 'gone';
  assert.equal(activeGroup(config).name, 'A');

  const found = findItem(config, 'dup');
  assert.equal(found.item.label, 'first');
  assert.equal(found.group.id, 'a');
  assert.equal(found.index, 0);
  const second = findItem(config, 'y');
  assert.equal(second.group.id, 'b');
  assert.equal(second.index, 0);
  assert.equal(findItem(config, 'nope'), null);
});

// An app record whose host and view write into one log.
function loggedApp(invoke) {
  const log = [];
  const app = createApp({
    host: { invoke: async (command, args) => { log.push(command); return invoke(command, args); } },
    dialogs: {},
    view: { render: () => log.push('render'), showStatus: (text) => log.push(`status:${text}`) },
    newId: idSource('s'),
  });
  return { app, log };
}

test('commit saves the whole state, then renders, then shows the status text', async () => {
  const saved = [];
  const { app, log } = loggedApp((command, args) => saved.push(args.configJson));
  app.config.settings.storageDir = 'C:\\S';
  await app.commit('Done.');
  assert.deepEqual(log, ['save_config', 'render', 'status:Done.']);
  assert.deepEqual(saved, [serializeConfig(app.config)]);
  assert.equal(app.transient.statusText, 'Done.');

  log.length = 0;
  await app.commit();
  assert.deepEqual(log, ['save_config', 'render'], 'without a text the status line is left alone');
  app.refresh('Selected.');
  assert.deepEqual(log.slice(2), ['render', 'status:Selected.'], 'refresh never saves');
});

test('a failed save reaches the caller and nothing is shown; the change stays for the next save', async () => {
  let fail = true;
  const { app, log } = loggedApp(() => (fail ? Promise.reject('Could not save Tuckbox config: disk full') : null));
  app.config.settings.viewMode = 'icon';
  await assert.rejects(app.commit('Done.'), (error) => error === 'Could not save Tuckbox config: disk full');
  assert.deepEqual(log, ['save_config']);
  assert.equal(app.transient.statusText, 'Ready.');
  fail = false;
  await app.commit();
  assert.equal(app.config.settings.viewMode, 'icon');
});

test('transient values are never saved', async () => {
  const saved = [];
  const { app } = loggedApp((command, args) => saved.push(args.configJson));
  Object.assign(app.transient, {
    selectedItemId: 'picked-item',
    searchText: 'typed-search',
    quickAddText: 'typed-quick-add',
    lastDropKey: 'C:\\dropped-key',
  });
  await app.commit('shown-status');
  assert.deepEqual(Object.keys(JSON.parse(saved[0])), ['activeGroupId', 'groups', 'settings']);
  for (const text of ['picked-item', 'typed-search', 'typed-quick-add', 'dropped-key', 'shown-status']) {
    assert.ok(!saved[0].includes(text), text);
  }
});
