// Saved layouts: a restore reads the snapshot exactly as start-up reads the config, replaces the
// dock, saves once and is undone as one step.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  askRestoreLayout,
  cancelRestoreLayout,
  loadSavedLayouts,
  restoreLayout,
  tickRestoreSettings,
} from '../../ui/src/panels/saved-layouts/saved-layouts-actions.js';
import { layoutSummary, layoutTime, savedLayoutsSection } from '../../ui/src/panels/saved-layouts/saved-layouts-markup.js';
import { redo, undo } from '../../ui/src/core/undo.js';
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

function layouts(snapshots = { 'tuckbox-2026-12-15T14-05-00Z.json': OLD_TEXT }, more = {}) {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      ...more,
      list_config_snapshots: LIST,
      read_config_snapshot: ({ name }) => {
        if (!(name in snapshots)) throw 'No such file or directory (os error 2)';
        return snapshots[name];
      },
    },
  });
  s.app.config.settings.showSettings = true;
  return s;
}

test('a restore normalises like start-up, keeps the settings and panels, saves once and undoes as one step', async () => {
  const s = layouts();
  s.app.config.settings.viewMode = 'icon';
  s.app.config.tidy = { rules: [{ id: 'r', match: 'extensions', value: '.txt', groupId: 'files' }], automatic: false };
  const before = structuredClone(s.app.config);
  await loadSavedLayouts(s.app);
  await restoreLayout(s.app, LIST[0].name);

  const expected = { ...structuredClone(before), ...s.app.normalize(JSON.parse(OLD_TEXT)) };
  expected.settings = before.settings;
  expected.tidy = before.tidy;
  assert.deepEqual(s.app.config, expected);
  assert.equal(s.app.config.groups[0].items[0].type, 'file'); // filled in by the normalisation
  assert.deepEqual(s.savedConfigs(), [expected]);
  assert.match(s.status(), /^Restored the layout of .+ \(1 category, 1 item\)\.$/);
  assert.equal(s.callsOf('list_config_snapshots').length, 2); // the list follows the restore

  await undo(s.app);
  assert.deepEqual(s.app.config, before);
  assert.deepEqual(s.savedConfigs().at(-1), before);
  assert.match(s.status(), /^Undone: restoring the layout of /);

  // Redone and undone again, the panels kept as they are each time.
  s.app.config.settings.showSettings = false;
  await redo(s.app);
  assert.deepEqual(s.app.config, { ...expected, settings: { ...expected.settings, showSettings: false } });
  assert.match(s.status(), /^Redone: restoring the layout of /);
  await undo(s.app);
  assert.deepEqual(s.app.config, { ...before, settings: { ...before.settings, showSettings: false } });
});

// A layout saved with automatic tidying on and another shortcut, restored over a dock that has
// neither: the watch and the shortcut follow the restore and its undo.
const WITH_SETTINGS = JSON.stringify({
  ...JSON.parse(OLD_TEXT),
  settings: { storageDir: 'D:\\Elsewhere', viewMode: 'compact' },
  tidy: { rules: [{ id: 'old', match: 'pattern', value: '*', groupId: 'kept' }], automatic: true },
  globalShortcut: 'Ctrl+Alt+K',
});

function watched(snapshots) {
  const s = layouts(snapshots, { set_global_shortcut: null, watch_desktop: null });
  Object.assign(s.app.config, { globalShortcut: 'Alt+F9' });
  const watch = {
    active: false,
    async start() {
      await s.app.host.invoke('watch_desktop', { enabled: true });
      this.active = true;
    },
    async stop() {
      this.active = false;
      await s.app.host.invoke('watch_desktop', { enabled: false });
    },
  };
  s.app.hostSettings.attachDesktopWatch(watch);
  return { s, watch };
}

test('tidy rules and shortcut stay unless ticked; ticked, they come and take effect, and undo takes them back', async () => {
  const snapshots = { [LIST[0].name]: WITH_SETTINGS };
  for (const withSettings of [false, true]) {
    const { s, watch } = watched(snapshots);
    await s.app.hostSettings.apply();
    const before = structuredClone(s.app.config);
    await loadSavedLayouts(s.app);
    await restoreLayout(s.app, LIST[0].name, { withSettings });
    const saved = s.savedConfigs().at(-1);
    assert.equal(saved.settings.storageDir, 'C:\\Store', 'the storage folder is never taken from a layout');
    assert.equal(saved.settings.viewMode, 'details');
    if (!withSettings) {
      assert.equal(saved.globalShortcut, 'Alt+F9');
      assert.equal('tidy' in saved, false);
      assert.equal(watch.active, false);
      assert.deepEqual(s.callsOf('set_global_shortcut').map((c) => c.shortcut), ['Alt+F9']);
      continue;
    }
    assert.equal(saved.globalShortcut, 'Ctrl+Alt+K');
    assert.deepEqual(saved.tidy.rules.map((r) => r.id), ['old']);
    assert.match(s.status(), /with its tidy rules and shortcut\)\.$/);
    assert.equal(watch.active, true, 'the restored "Tidy automatically" is in force');
    assert.deepEqual(s.callsOf('set_global_shortcut').map((c) => c.shortcut), ['Alt+F9', 'Ctrl+Alt+K']);

    await undo(s.app);
    assert.deepEqual(s.app.config, before);
    assert.equal(watch.active, false, 'the undo stops the watch again');
    assert.deepEqual(s.callsOf('watch_desktop'), [{ enabled: true }, { enabled: false }]);
    assert.deepEqual(s.callsOf('set_global_shortcut').map((c) => c.shortcut), ['Alt+F9', 'Ctrl+Alt+K', 'Alt+F9']);
  }
});

test('"Restore" asks first, saying what changes; Cancel changes nothing; the tick survives a render', async () => {
  const s = layouts();
  await loadSavedLayouts(s.app);
  askRestoreLayout(s.app, LIST[1].name);
  const markup = savedLayoutsSection(s.app.transient.savedLayouts, s.app.transient.restoreAsk, s.app.config);
  assert.match(markup, /role="alertdialog"/);
  assert.ok(markup.includes(`>Restore the layout of ${layoutTime(LIST[1].time)}: 2 categories, 2 items?<`));
  assert.match(markup, /replace the 2 categories, 2 items of now; no file is moved/);
  assert.match(markup, /id="restoreSettingsBox">/);
  assert.deepEqual(s.callsOf('read_config_snapshot'), [], 'nothing read before the answer');
  tickRestoreSettings(s.app, true);
  assert.match(savedLayoutsSection(s.app.transient.savedLayouts, s.app.transient.restoreAsk, s.app.config),
    /id="restoreSettingsBox" checked>/);

  cancelRestoreLayout(s.app);
  assert.equal(s.app.transient.restoreAsk, null);
  assert.equal(s.status(), 'Layout not restored.');
  assert.deepEqual(s.savedConfigs(), []);
  assert.doesNotMatch(savedLayoutsSection(s.app.transient.savedLayouts, null, s.app.config), /restore-ask/);
});

test('a snapshot that cannot be read or parsed changes nothing and says why', async () => {
  for (const [snapshots, alert] of [
    [{}, 'Could not restore saved layout:\nNo such file or directory (os error 2)'],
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
