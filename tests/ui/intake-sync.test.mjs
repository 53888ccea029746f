// Storage sync: removal of missing stored items, addition of found entries, the texts, the
// sync-running flag, and the tidy rules of a category that comes back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { syncStorage } from '../../ui/src/dock/intake.js';
import { deleteGroup } from '../../ui/src/dock/categories.js';
import { isOrphanRule } from '../../ui/src/panels/tidy/tidy-rules.js';
import { scriptedApp, smallDock, settle } from './ops-harness.mjs';

const entry = (group, name, kind = 'file') => ({ group, name, path: `C:\\Store\\${group}\\${name}`, kind });

function dockWithItems() {
  const config = smallDock();
  config.groups[0].items.push(
    // Inside the root, not marked stored: covered by the removal rule too.
    { id: 'inside', label: 'inside.txt', target: 'c:/store/files/inside.txt', stored: false },
    // Stored but not a local path: never removed.
    { id: 'odd', label: 'odd', target: 'shell:Desktop', stored: true },
    // Outside the root, never stored: a plain link, never removed.
    { id: 'link', label: 'far.txt', target: 'D:\\far.txt', stored: false },
  );
  return config;
}

test('an empty scan removes every covered item and reports the count', async () => {
  const s = scriptedApp({ config: dockWithItems(), commands: { scan_storage: [] } });
  s.app.transient.selectedItemId = 'report';
  await syncStorage(s.app, { reported: true });
  assert.deepEqual(s.group('files').items.map((i) => i.id), ['site', 'odd', 'link']);
  assert.equal(s.app.transient.selectedItemId, null);
  assert.equal(s.status(), 'Storage sync complete: removed 2 missing.');
  assert.equal(s.savedConfigs().length, 1);
  assert.deepEqual(s.callsOf('scan_storage'), [{ storageDir: 'C:\\Store' }]);
});

test('no answer counts as an empty list; a silent sync sets no status', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { scan_storage: null } });
  await syncStorage(s.app);
  assert.deepEqual(s.group('files').items.map((i) => i.id), ['site']);
  assert.equal(s.status(), 'Ready.');
});

test('entries are matched by key, added in order, with new categories for unknown folders', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      scan_storage: [
        // The stored report, listed with other case: present, not added again.
        { group: 'files', name: 'report.pdf', path: 'c:\\store\\FILES\\report.pdf ', kind: 'file' },
        entry('FILES', 'Photos.2024', 'folder'),
        entry('Music', 'song.mp3'),
        { group: 'Music', name: '', path: 'C:\\Store\\Music\\setup.exe', kind: 'file' },
        entry('music', 'song.mp3'),
      ],
    },
  });
  await syncStorage(s.app, { reported: true });

  const files = s.group('files').items;
  assert.deepEqual(files.map((i) => i.label), ['report.pdf', 'example.com', 'Photos.2024']);
  assert.deepEqual(
    { type: files[2].type, target: files[2].target, stored: files[2].stored },
    { type: 'folder', target: 'C:\\Store\\FILES\\Photos.2024', stored: true },
  );
  const music = s.app.config.groups[2];
  assert.equal(music.name, 'Music');
  assert.deepEqual(music.items.map((i) => [i.label, i.type]), [['song.mp3', 'file'], ['setup.exe', 'app']]);
  assert.equal(s.app.config.groups.length, 3, 'the "music" entry went to "Music", no second category');
  assert.equal(s.status(), 'Storage sync complete: added 3.');
});

test('additions and removals together; no changes gives the scan text without saving', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { scan_storage: [entry('Files', 'new.txt')] } });
  await syncStorage(s.app, { reported: true });
  assert.equal(s.status(), 'Storage sync complete: added 1, removed 1 missing.');
  assert.equal(s.savedConfigs().length, 1);
  assert.deepEqual(s.log.slice(-3).map((e) => e.split(':')[0]), ['invoke', 'render', 'status']);

  await syncStorage(s.app, { reported: true });
  assert.equal(s.status(), 'Storage scan complete. No changes found.');
  assert.equal(s.savedConfigs().length, 1);
});

test('a renamed category: an empty category with the old folder name appears, no change reported', async () => {
  const config = smallDock();
  config.groups[0].name = 'Documents';
  const s = scriptedApp({ config, commands: { scan_storage: [entry('Files', 'report.pdf')] } });
  await syncStorage(s.app, { reported: true });
  assert.deepEqual(s.app.config.groups.map((g) => [g.name, g.items.length]), [['Documents', 2], ['Apps', 0], ['Files', 0]]);
  assert.equal(s.status(), 'Storage scan complete. No changes found.');
  assert.equal(s.savedConfigs().length, 0, 'the new category waits for the next save');
});

test('a category name with a slash: its folder comes back under another name as a new category', async () => {
  const config = smallDock();
  config.groups[1].name = 'A/B';
  config.groups[1].items.push({ id: 'ab', label: 'x.txt', target: 'C:\\Store\\A_B\\x.txt', stored: true });
  const s = scriptedApp({ config, commands: { scan_storage: [entry('Files', 'report.pdf'), entry('A_B', 'x.txt')] } });
  await syncStorage(s.app, { reported: true });
  assert.deepEqual(s.app.config.groups.map((g) => [g.name, g.items.length]), [['Files', 2], ['A/B', 1], ['A_B', 0]]);
  assert.equal(s.status(), 'Storage scan complete. No changes found.');
});

test('a sync requested during a sync is dropped, even when reported; the flag clears after failures', async () => {
  let release;
  const s = scriptedApp({
    config: smallDock(),
    commands: { scan_storage: () => new Promise((resolve) => { release = resolve; }) },
  });
  const first = syncStorage(s.app, { reported: false });
  await settle();
  assert.equal(s.app.transient.syncRunning, true);
  await syncStorage(s.app, { reported: true });
  assert.equal(s.callsOf('scan_storage').length, 1);
  assert.equal(s.status(), 'Ready.');
  release([entry('Files', 'report.pdf')]);
  await first;
  assert.equal(s.app.transient.syncRunning, false);

  const failing = scriptedApp({ config: smallDock(), commands: { scan_storage: () => { throw 'Could not read storage: gone'; } } });
  await syncStorage(failing.app, { reported: true });
  assert.deepEqual(failing.messages.alert, ['Could not scan storage:\nCould not read storage: gone']);
  assert.equal(failing.app.transient.syncRunning, false);
});

test('a failing scan during a silent sync warns on the console only', async (t) => {
  const warn = t.mock.method(console, 'warn', () => {});
  const s = scriptedApp({ config: smallDock(), commands: { scan_storage: () => { throw 'boom'; } } });
  await syncStorage(s.app);
  assert.deepEqual(s.messages.alert, []);
  assert.equal(warn.mock.calls[0].arguments[0], 'Storage scan failed');
  assert.equal(warn.mock.calls[0].arguments[1], 'boom');
});

test('a failing save after changes is reported in the reported form', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: { scan_storage: [], save_config: () => { throw 'Could not save Tuckbox config: full'; } },
  });
  await syncStorage(s.app, { reported: true });
  assert.deepEqual(s.messages.alert, ['Could not scan storage:\nCould not save Tuckbox config: full']);
  assert.ok(!s.log.includes('render'));
});

test('a deleted category that a sync brings back takes its tidy rules again; other orphans stay', async () => {
  const config = smallDock({ tidy: { rules: [
    { id: 'r1', match: 'extensions', value: '.exe', groupId: 'apps' },
    { id: 'r2', match: 'folders', value: '', groupId: 'gone-long-ago' },
    { id: 'r3', match: 'pattern', value: '*.pdf', groupId: 'files' },
  ] } });
  const before = scriptedApp({ config, confirms: [true] });
  await deleteGroup(before.app, 'apps');
  assert.equal(isOrphanRule(before.app.config, before.app.config.tidy.rules[0]), true);

  // The next start: the saved state, and a sync that finds the category's folder.
  const s = scriptedApp({ config: before.savedConfigs().at(-1), commands: { scan_storage: [entry('APPS', 'tool.exe')] } });
  await syncStorage(s.app);
  const back = s.app.config.groups.find((g) => g.name === 'APPS');
  const saved = s.savedConfigs().at(-1).tidy.rules;
  assert.deepEqual(saved.map((r) => [r.id, r.groupId, r.groupName]),
    [['r1', back.id, undefined], ['r2', 'gone-long-ago', undefined], ['r3', 'files', undefined]]);
});
