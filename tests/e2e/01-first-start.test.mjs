// First start on a clean profile: the default dock on screen, the storage root created, the
// config file written in its exact format; a restart brings back the same dock and the same text.

import { assert, fs, journey } from './lib/journey.mjs';
import { UUID_V4 } from './lib/screen.mjs';
import {
  activeGroup,
  defaultConfig,
  drawDefaultItemIds,
  normalizeConfig,
  serializeConfig,
} from '../../ui/src/core/state.js';

// The document's own default state as a first start saves it: with the item ids that run drew
// and the storage root the host named.
function documentDefault(ids, storageDir) {
  const noNewIds = () => {
    throw new Error('every default item carries its drawn id');
  };
  const config = normalizeConfig(null, noNewIds, defaultConfig(ids));
  config.settings.storageDir = storageDir;
  return config;
}

const READY = 'Ready. Drop files/folders from the desktop or the file manager onto a category.';

journey('first start: defaults, storage root and config format survive a restart', async (j) => {
  await j.step('start on an empty profile', async () => {
    assert.equal(j.configText(), null, 'no config before the first start');
    await j.start();
  });

  await j.step('the default categories on screen, the active one with its items', async () => {
    const expected = documentDefault(drawDefaultItemIds(() => 'not compared'), j.paths.storage);
    const shownGroup = activeGroup(expected);
    const screen = await j.snapshot();
    assert.deepEqual(
      screen.groups.map((g) => [g.id, g.name, g.count, g.active]),
      expected.groups.map((g) => [g.id, g.name, String(g.items.length), g === shownGroup]),
    );
    assert.equal(screen.heading, shownGroup.name);
    assert.deepEqual(
      screen.items.map((item) => [item.label, item.target, item.stored]),
      shownGroup.items.map((item) => [item.label, item.target, false]),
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
  await j.step('the config file holds the document\'s default state, byte for byte', async () => {
    firstText = j.configText();
    const ids = JSON.parse(firstText).groups.flatMap((g) => g.items.map((item) => item.id));
    for (const id of ids) assert.match(id, UUID_V4);
    assert.equal(new Set(ids).size, ids.length, 'item ids are distinct');
    assert.equal(firstText, serializeConfig(documentDefault(ids, j.paths.storage)));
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
