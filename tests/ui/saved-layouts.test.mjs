// Saved layouts: a restore reads the snapshot exactly as start-up reads the config, replaces the
// dock, saves once and is undone as one step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadSavedLayouts, restoreLayout } from '../../ui/src/saved-layouts-ops.js';
import { layoutSummary, savedLayoutsSection } from '../../ui/src/saved-layouts.js';
import { undo } from '../../ui/src/undo.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const LIST = [
  { name: 'tuckbox-2026-12-15T14-05-00Z.json', time: '2026-12-15T14:05:00Z', categories: 1, items: 1 },
  { name: 'tuckbox-2026-12-15T14-03-07Z.json', time: '2026-12-15T14:03:07Z', categories: 2, items: 2 },
];
// An older layout as it was stored: no settings, an item without its type.
const OLD_TEXT = JSON.stringify({
  activeGroupId: 'kept',
  groups: [{ id: 'kept', name: 'Kept', items: [{ id: 'n1', label: 'notes', target: '/home/me/notes.txt' }] }],
});

function layouts(snapshots = { 'tuckbox-2026-12-15T14-05-00Z.json': OLD_TEXT }) {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      list_config_snapshots: LIST,
      read_config_snapshot: ({ name }) => {
        if (!(name in snapshots)) throw 'Could not read config snapshot: No such file or directory (os error 2)';
        return snapshots[name];
      },
    },
  });
  s.app.config.settings.showSettings = true;
  return s;
}

test('a restore normalises like start-up, keeps the panel open, saves once and undoes as one step', async () => {
  const s = layouts();
  const before = structuredClone(s.app.config);
  await loadSavedLayouts(s.app);
  await restoreLayout(s.app, LIST[0].name);

  const expected = s.app.normalize(JSON.parse(OLD_TEXT));
  expected.settings.showSettings = true;
  assert.deepEqual(s.app.config, expected);
  assert.equal(s.app.config.groups[0].items[0].type, 'file'); // filled in by the normalisation
  assert.deepEqual(s.savedConfigs(), [expected]);
  assert.match(s.status(), /^Restored the layout of .+ \(1 category, 1 item\)\.$/);
  assert.equal(s.callsOf('list_config_snapshots').length, 2); // the list follows the restore

  await undo(s.app);
  assert.deepEqual(s.app.config, before);
  assert.deepEqual(s.savedConfigs().at(-1), before);
  assert.match(s.status(), /^Undone: restoring the layout of /);
});

test('a snapshot that cannot be read or parsed changes nothing and says why', async () => {
  for (const [snapshots, alert] of [
    [{}, 'Could not restore saved layout:\nCould not read config snapshot: No such file or directory (os error 2)'],
    [{ [LIST[0].name]: '{"groups": [' }, /^Could not restore saved layout:\n/],
  ]) {
    const s = layouts(snapshots);
    const before = structuredClone(s.app.config);
    await loadSavedLayouts(s.app);
    await restoreLayout(s.app, LIST[0].name);
    assert.deepEqual(s.app.config, before);
    assert.deepEqual(s.savedConfigs(), []);
    assert.equal(s.app.transient.history.steps.length, 0);
    if (typeof alert === 'string') assert.deepEqual(s.messages.alert, [alert]);
    else assert.match(s.messages.alert[0], alert);
  }
  // Only names of the listed snapshots are asked for.
  const s = layouts();
  await restoreLayout(s.app, '../tuckbox.json');
  assert.deepEqual(s.callsOf('read_config_snapshot'), []);
});

test('the section lists newest first with escaped names, and says when there is none', () => {
  assert.match(savedLayoutsSection(null), /Show saved layouts/);
  assert.match(savedLayoutsSection([]), /No saved layouts yet/);
  const markup = savedLayoutsSection([{ ...LIST[0], name: 'a"<b>' }, LIST[1]]);
  assert.ok(markup.includes('data-restore-layout="a&quot;&lt;b&gt;"'));
  assert.ok(markup.indexOf('1 category, 1 item') < markup.indexOf('2 categories, 2 items'));
  assert.equal(layoutSummary({ categories: 0, items: 0 }), '0 categories, 0 items');
});
