// Dropped lists: the duplicate-drop guard and the intake's texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { intake } from '../../ui/src/dock/intake.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const storeMove = (args) => `C:\\Store\\${args.groupName}\\${args.source.split('\\').pop()}`;

test('the same list within 1200 ms is ignored, after 1300 ms taken again', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: storeMove } });
  const drop = ['C:\\Users\\me\\Desktop\\a.txt', 'file:///C:/Users/me/Desktop/b%20c.txt'];

  await intake(s.app, drop);
  assert.deepEqual(s.callsOf('move_to_storage').map((a) => a.source),
    ['C:\\Users\\me\\Desktop\\a.txt', 'C:\\Users\\me\\Desktop\\b c.txt']);

  // The same drop as converted paths, 1199 ms later: the guard compares converted lists.
  s.advance(1199);
  await intake(s.app, ['C:\\Users\\me\\Desktop\\a.txt', 'C:\\Users\\me\\Desktop\\b c.txt']);
  assert.equal(s.callsOf('move_to_storage').length, 2);

  // The ignored report does not extend the window: 1300 ms after the first it is taken again.
  s.advance(101);
  await intake(s.app, drop);
  assert.equal(s.callsOf('move_to_storage').length, 4);
  assert.equal(s.group('files').items.length, 2 + 4);
});

test('the guard runs before anything waits: two reports of one drop at once add it once', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: storeMove } });
  const drop = ['C:\\Desk\\one.txt'];
  await Promise.all([intake(s.app, drop), intake(s.app, drop), intake(s.app, [...drop])]);
  assert.equal(s.callsOf('move_to_storage').length, 1);
  assert.equal(s.group('files').items.length, 3);
});

test('a different list inside the window is taken in; an empty list never blocks', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: storeMove } });
  await intake(s.app, ['C:\\Desk\\one.txt']);
  await intake(s.app, ['C:\\Desk\\two.txt']);
  await intake(s.app, []);
  await intake(s.app, ['  ', '']);
  assert.equal(s.callsOf('move_to_storage').length, 2);
  assert.deepEqual(s.savedConfigs().length, 2);
});

test('one of two moves fails: singular texts, the item added, the failure alerted after the render', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      move_to_storage: (args) => {
        if (args.source.endsWith('locked.txt')) throw 'Could not move item: Access is denied. (os error 5)';
        return storeMove(args);
      },
    },
  });
  await intake(s.app, ['C:\\Desk\\locked.txt', 'C:\\Desk\\fine.txt'], s.group('apps'));

  const apps = s.group('apps');
  assert.equal(apps.items.length, 1);
  assert.deepEqual(
    { label: apps.items[0].label, type: apps.items[0].type, target: apps.items[0].target, stored: apps.items[0].stored },
    { label: 'fine.txt', type: 'file', target: 'C:\\Store\\Apps\\fine.txt', stored: true },
  );
  assert.deepEqual(s.callsOf('move_to_storage')[0], { source: 'C:\\Desk\\locked.txt', storageDir: 'C:\\Store', groupName: 'Apps' });
  assert.equal(s.app.config.activeGroupId, 'apps');
  assert.equal(s.status(), '1 item moved into Apps storage.');
  assert.deepEqual(s.messages.alert, [
    'Tuckbox could not move 1 dropped item into storage. Nothing was added for failed items.\n\n' +
      'C:\\Desk\\locked.txt\nCould not move item: Access is denied. (os error 5)',
  ]);
  const tail = s.log.slice(s.log.indexOf('invoke:save_config'));
  assert.deepEqual(tail.map((e) => e.split(':')[0]), ['invoke', 'render', 'status', 'alert']);
});

test('several failures use the plural and are separated by a rule; nothing saved when none added', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: { move_to_storage: (args) => { throw `no ${args.source}`; } },
  });
  await intake(s.app, ['C:\\a', 'D:/b']);
  assert.equal(s.callsOf('save_config').length, 0);
  assert.deepEqual(s.messages.alert, [
    'Tuckbox could not move 2 dropped items into storage. Nothing was added for failed items.\n\n' +
      'C:\\a\nno C:\\a\n\n---\n\nD:/b\nno D:/b',
  ]);
});

test('links are added without a move; the status line counts them apart from the moved files', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { move_to_storage: storeMove } });
  await intake(s.app, ['https://www.example.org/page', 'notes', 'C:\\Desk\\x.zip']);
  const added = s.group('files').items.slice(2);
  assert.deepEqual(added.map((i) => [i.label, i.type, i.stored]), [
    ['example.org', 'url', false],
    ['notes', 'folder', false],
    ['x.zip', 'file', true],
  ]);
  assert.equal(s.status(), '1 item moved into Files storage; added 2 links.');
  assert.equal(s.callsOf('move_to_storage').length, 1);

  const cases = [
    [['https://a.example/'], 'Added 1 link to Files.'],
    [['https://b.example/', 'mailto:ada@example.org'], 'Added 2 links to Files.'],
    [['C:\\Desk\\y.zip', 'C:\\Desk\\z.zip'], '2 items moved into Files storage.'],
    [['C:\\Desk\\w.zip', 'shell:Downloads'], '1 item moved into Files storage; added 1 link.'],
  ];
  for (const [texts, status] of cases) {
    s.advance(2000);
    await intake(s.app, texts);
    assert.equal(s.status(), status, texts.join(' '));
  }
});

test('a category without a name stores under "General"; Linux absolute paths are local there', async () => {
  const config = smallDock();
  config.groups[1].name = '';
  const s = scriptedApp({ config, platform: 'linux', commands: { move_to_storage: () => '/store/General/a' } });
  await intake(s.app, ['file:///home/me/Desktop/a'], s.group('apps'));
  assert.deepEqual(s.callsOf('move_to_storage'), [{ source: '/home/me/Desktop/a', storageDir: 'C:\\Store', groupName: 'General' }]);
});

test('a failing save stops before the status text, render and alert, and reaches the caller', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      move_to_storage: (args) => {
        if (args.source.endsWith('bad')) throw 'denied';
        return storeMove(args);
      },
      save_config: () => { throw 'Could not save Tuckbox config: disk full'; },
    },
  });
  await assert.rejects(intake(s.app, ['C:\\good', 'C:\\bad']), (e) => e === 'Could not save Tuckbox config: disk full');
  assert.equal(s.status(), 'Ready.');
  assert.ok(!s.log.includes('render'));
  assert.deepEqual(s.messages.alert, []);
  assert.equal(s.group('files').items.length, 3, 'the change stays in memory');
});

// A drop's moves go out in order without waiting for each answer (the pipeline undo uses), and
// the items and failures keep the order of the drop however the answers are timed.
test('a drop sends its moves ahead in order; items and failures keep the drop order', async () => {
  const pending = [];
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      move_to_storage: (args) => new Promise((resolve, reject) => pending.push({ args, resolve, reject })),
    },
  });
  const drop = ['C:\\Desk\\a.txt', 'https://example.com/', 'C:\\Desk\\b.txt', 'C:\\Desk\\c.txt'];
  const done = intake(s.app, drop);
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepEqual(pending.map((p) => p.args.source), ['C:\\Desk\\a.txt', 'C:\\Desk\\b.txt', 'C:\\Desk\\c.txt']);
  // Answered last to first; b fails.
  pending[2].resolve('C:\\Store\\Files\\c.txt');
  pending[1].reject('Access is denied. (os error 5)');
  pending[0].resolve('C:\\Store\\Files\\a.txt');
  await done;
  assert.deepEqual(s.group('files').items.slice(2).map((item) => item.target),
    ['C:\\Store\\Files\\a.txt', 'https://example.com/', 'C:\\Store\\Files\\c.txt']);
  assert.equal(s.status(), '2 items moved into Files storage; added 1 link.');
  assert.deepEqual(s.messages.alert, [
    'Tuckbox could not move 1 dropped item into storage. Nothing was added for failed items.\n\n' +
    'C:\\Desk\\b.txt\nAccess is denied. (os error 5)',
  ]);
});
