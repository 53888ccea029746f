// First start on a clean profile: the default dock on screen, the storage root created, the
// config file written in its exact format; a restart brings back the same dock and the same text.

import { assert, fs, journey } from './lib/journey.mjs';
import { UUID_V4 } from './lib/screen.mjs';

const DEFAULT_GROUPS = [
  ['system', 'System'],
  ['files', 'Files'],
  ['apps', 'Apps'],
  ['web', 'Web'],
  ['projects', 'Projects'],
];

const SYSTEM_ITEMS = [
  ['This PC', 'shell', 'shell:MyComputerFolder'],
  ['Recycle Bin', 'shell', 'shell:RecycleBinFolder'],
  ['User Folder', 'shell', 'shell:Profile'],
  ['Desktop', 'shell', 'shell:Desktop'],
  ['Downloads', 'shell', 'shell:Downloads'],
  ['Documents', 'shell', 'shell:Personal'],
  ['Settings', 'settings', 'ms-settings:'],
  ['Control Panel', 'folder', 'control'],
];

const READY = 'Ready. Drop files/folders from Desktop or File Explorer onto a category.';

journey('first start: defaults, storage root and config format survive a restart', async (j) => {
  await j.step('start on an empty profile', async () => {
    assert.equal(j.configText(), null, 'no config before the first start');
    await j.start();
  });

  await j.step('five default categories, System active, nine default items', async () => {
    const screen = await j.snapshot();
    assert.deepEqual(
      screen.groups.map((g) => [g.id, g.name, g.count, g.active]),
      [
        ['system', 'System', '8', true],
        ['files', 'Files', '0', false],
        ['apps', 'Apps', '0', false],
        ['web', 'Web', '1', false],
        ['projects', 'Projects', '0', false],
      ],
    );
    assert.equal(screen.heading, 'System');
    assert.deepEqual(
      screen.items.map((item) => [item.label, item.target, item.stored]),
      SYSTEM_ITEMS.map(([label, , target]) => [label, target, false]),
    );
    assert.deepEqual(screen.frameClasses.sort(), ['shell', 'view-details']);
    assert.equal(screen.status, READY);
    assert.equal(screen.storageLine, `Storage: ${j.paths.storage}`);
    assert.equal(screen.viewButton, 'All Details');
    assert.equal(screen.settingsOpen || screen.aboutOpen, false);
  });

  await j.step('the storage root exists as an empty folder', async () => {
    assert.ok(fs.statSync(j.paths.storage).isDirectory(), `${j.paths.storage} is a folder`);
    assert.deepEqual(j.tree(j.paths.storage), []);
  });

  let firstText;
  await j.step('the config file holds the default state in the exact format', async () => {
    firstText = j.configText();
    const config = JSON.parse(firstText);
    assert.equal(firstText, JSON.stringify(config, null, 2), 'two-space JSON, no final line break');
    assert.deepEqual(Object.keys(config), ['activeGroupId', 'groups', 'settings']);
    assert.equal(config.activeGroupId, 'system');
    assert.deepEqual(
      config.groups.map((g) => [g.id, g.name]),
      DEFAULT_GROUPS,
    );
    for (const group of config.groups) assert.deepEqual(Object.keys(group), ['id', 'name', 'items']);
    assert.deepEqual(Object.keys(config.settings), [
      'alwaysOnTop',
      'viewMode',
      'storageDir',
      'moveDroppedItemsToStorage',
      'showSettings',
      'showAbout',
    ]);
    assert.deepEqual(config.settings, {
      alwaysOnTop: false,
      viewMode: 'details',
      storageDir: j.paths.storage,
      moveDroppedItemsToStorage: true,
      showSettings: false,
      showAbout: false,
    });
    const items = config.groups.flatMap((g) => g.items);
    assert.equal(items.length, 9);
    for (const item of items) {
      assert.deepEqual(Object.keys(item), ['id', 'label', 'type', 'target', 'stored']);
      assert.match(item.id, UUID_V4);
      assert.equal(item.stored, false);
    }
    assert.equal(new Set(items.map((item) => item.id)).size, 9, 'item ids are distinct');
    assert.deepEqual(
      config.groups[0].items.map((item) => [item.label, item.type, item.target]),
      SYSTEM_ITEMS,
    );
    const [store] = config.groups[3].items;
    assert.equal(store.label, 'Velmora Store');
    assert.equal(store.type, 'url');
    assert.match(store.target, /^https:\/\//);
  });

  await j.step('restart: same dock on screen and the same text on disk', async () => {
    const before = await j.snapshot();
    await j.restart();
    const after = await j.snapshot();
    assert.deepEqual(after.groups, before.groups);
    assert.deepEqual(after.items, before.items);
    assert.equal(after.storageLine, before.storageLine);
    assert.equal(j.configText(), firstText);
  });
});
