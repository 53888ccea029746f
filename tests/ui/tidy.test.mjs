// "Tidy desktop" and automatic tidying against a scripted host with a fake desktop: one
// confirmation, the moves a drop makes, one undo step; nothing saved until a rule is set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addRule, createAutoTidy, editRule, moveRule, removeRule, setAutomatic, tidyDesktop, NOTHING_TO_TIDY } from '../../ui/src/panels/tidy/tidy-actions.js';
import { undo } from '../../ui/src/core/undo.js';
import { serializeConfig } from '../../ui/src/core/state.js';
import { scriptedApp } from './ops-harness.mjs';
import { fakeFiles } from './fake-files.mjs';

const DESK = 'C:\\Desk';
const RULES = [
  { id: 'r1', match: 'extensions', value: '.jpg .png', groupId: 'images' },
  { id: 'r2', match: 'folders', value: '', groupId: 'projects' },
  { id: 'r3', match: 'pattern', value: '*.txt', groupId: 'files' },
  { id: 'r4', match: 'pattern', value: '*', groupId: 'deleted' },
];
const CONFIG = {
  activeGroupId: 'files',
  groups: [
    { id: 'files', name: 'Files', items: [] },
    { id: 'images', name: 'Images', items: [] },
    { id: 'projects', name: 'Projects', items: [] },
  ],
  settings: { storageDir: 'C:\\Store' },
  tidy: { rules: RULES, automatic: false },
};

// The desktop listing answers what the fake file set holds directly in C:\Desk; a name without
// a dot is a folder. Sizes come from `sizes` so tests can change a file.
function desk(paths, { config = CONFIG, confirms = [], sizes = {} } = {}) {
  const disk = fakeFiles(paths);
  const list_desktop = () => disk.list()
    .filter((path) => path.startsWith(`${DESK}\\`) && !path.slice(DESK.length + 1).includes('\\'))
    .map((path) => {
      const name = path.slice(DESK.length + 1);
      return { name, path, kind: name.includes('.') ? 'file' : 'folder', size: sizes[name] ?? 1, modified: 1 };
    });
  const s = scriptedApp({ config, confirms, commands: { ...disk.commands, list_desktop, watch_desktop: null } });
  return { ...s, disk };
}

const at = (name) => `${DESK}\\${name}`;

test('tidy asks once, moves each entry into its category as a drop would, and one undo puts all back', async () => {
  const names = ['a.jpg', 'b.png', 'c.JPG', 'notes.txt', 'Game', 'setup.exe'];
  const s = desk([...names.map(at), 'C:\\Store\\Images\\a.jpg'], { confirms: [true] });
  await tidyDesktop(s.app);

  assert.deepEqual(s.messages.confirm, ['Move 5 items: 3 to Images, 1 to Files, 1 to Projects?']);
  assert.deepEqual(s.group('images').items.map((i) => [i.label, i.target, i.stored]), [
    ['a (2).jpg', 'C:\\Store\\Images\\a (2).jpg', true], // numbered like any other take-in
    ['b.png', 'C:\\Store\\Images\\b.png', true],
    ['c.JPG', 'C:\\Store\\Images\\c.JPG', true],
  ]);
  assert.equal(s.group('projects').items[0].target, 'C:\\Store\\Projects\\Game');
  assert.equal(s.status(), '5 items moved into storage: 3 to Images, 1 to Files, 1 to Projects.');
  assert.ok(s.disk.files.has(at('setup.exe')), 'what no live rule takes stays on the desktop');
  assert.equal(s.savedConfigs().length, 1, 'saved once');
  assert.equal(s.app.transient.history.steps.length, 1, 'one undo step');

  await undo(s.app);
  // A numbered file comes back under its numbered name, as after undoing a drop.
  for (const name of ['a (2).jpg', ...names.slice(1)]) assert.ok(s.disk.files.has(at(name)), `${name} is back`);
  assert.deepEqual(s.app.config.groups.map((g) => g.items.length), [0, 0, 0]);
});

test('tidy by hand leaves unfinished downloads and lock files, and asks the host to mark storage', async () => {
  const s = desk([at('photo.jpg'), at('movie.jpg.part'), at('~$notes.txt'), at('setup.jpg.crdownload')],
    { confirms: [true] });
  await tidyDesktop(s.app);
  assert.deepEqual(s.messages.confirm, ['Move 1 item to Images?']);
  assert.deepEqual(s.disk.moves, [[at('photo.jpg'), 'C:\\Store\\Images\\photo.jpg']]);
  assert.deepEqual(s.callsOf('list_desktop'), [{ storageDir: 'C:\\Store' }]);
});

test('nothing to move says so without a dialog; a declined confirmation moves nothing', async () => {
  const empty = desk([at('setup.exe')]);
  await tidyDesktop(empty.app);
  assert.equal(empty.status(), NOTHING_TO_TIDY);
  assert.deepEqual(empty.messages.confirm, []);

  const declined = desk([at('a.jpg')], { confirms: [false] });
  await tidyDesktop(declined.app);
  assert.equal(declined.messages.confirm.length, 1);
  assert.deepEqual(declined.disk.moves, []);
  assert.deepEqual(declined.savedConfigs(), []);
});

test('failed moves are listed in one alert after the others are taken in', async () => {
  const s = desk([at('a.jpg'), at('b.jpg'), at('c.txt')], { confirms: [true] });
  s.disk.failing.add(at('b.jpg'));
  await tidyDesktop(s.app);
  assert.equal(s.group('images').items.length, 1);
  assert.equal(s.status(), '2 items moved into storage: 1 to Images, 1 to Files.');
  assert.equal(s.messages.alert.length, 1);
  assert.match(s.messages.alert[0], /^Tuckbox could not move 1 dropped item into storage\./);
  assert.match(s.messages.alert[0], /C:\\Desk\\b\.jpg\nCould not move item/);
});

test('a failed listing is alerted with the host text', async () => {
  const s = scriptedApp({ config: CONFIG, commands: { list_desktop: () => { throw 'Could not list the desktop folder: unknown path'; } } });
  await tidyDesktop(s.app);
  assert.deepEqual(s.messages.alert, ['Could not list the desktop:\nCould not list the desktop folder: unknown path']);
});

test('the rules are saved under one key, only once the user sets one', async () => {
  const s = desk([], { config: { ...CONFIG, tidy: undefined } });
  assert.equal(serializeConfig(s.app.config).includes('"tidy"'), false);
  await addRule(s.app);
  await addRule(s.app);
  const [first, second] = s.app.config.tidy.rules;
  await editRule(s.app, second.id, 'match', 'pattern');
  await editRule(s.app, second.id, 'value', 'scan*');
  await editRule(s.app, second.id, 'match', 'nonsense'); // refused
  await moveRule(s.app, second.id, -1);
  const saved = s.savedConfigs().at(-1);
  assert.deepEqual(Object.keys(saved).at(-1), 'tidy');
  assert.deepEqual(saved.tidy.rules.map((r) => [r.id, r.match, r.value, r.groupId]),
    [[second.id, 'pattern', 'scan*', 'files'], [first.id, 'extensions', '', 'files']]);
  assert.equal(saved.tidy.automatic, false);
  await removeRule(s.app, second.id);
  assert.deepEqual(s.savedConfigs().at(-1).tidy.rules.map((r) => r.id), [first.id]);
});

// Manual timers: the test moves the clock and fires what is due.
function manualTimers(s) {
  let timers = [];
  return {
    scope: {
      setTimeout: (fn, ms) => { const t = { fn, at: s.app.now() + ms }; timers.push(t); return t; },
      clearTimeout: (t) => { timers = timers.filter((x) => x !== t); },
    },
    async runDue() {
      const due = timers.filter((t) => t.at <= s.app.now());
      timers = timers.filter((t) => t.at > s.app.now());
      for (const t of due) await t.fn();
    },
  };
}

test('automatic tidying takes in a new matching file once it has settled, and only then', async () => {
  const sizes = {};
  const s = desk([at('old.jpg')], { sizes });
  const timers = manualTimers(s);
  const auto = createAutoTidy(s.app, { scope: timers.scope });
  await setAutomatic(s.app, auto, true);
  assert.deepEqual(s.callsOf('watch_desktop'), [{ enabled: true }]);
  assert.equal(s.savedConfigs().at(-1).tidy.automatic, true);

  s.disk.files.add(at('new.jpg'));
  s.disk.files.add(at('movie.mkv.part'));
  sizes['new.jpg'] = 10;
  await auto.changed();
  s.advance(20000);
  sizes['new.jpg'] = 20; // still being written
  await auto.changed();
  s.advance(29000);
  await timers.runDue();
  assert.deepEqual(s.disk.moves, [], 'not yet: the change restarted the wait');

  s.advance(1100);
  await timers.runDue();
  assert.deepEqual(s.disk.moves, [[at('new.jpg'), 'C:\\Store\\Images\\new.jpg']]);
  assert.equal(s.status(), '1 item moved into Images storage.');
  assert.ok(s.disk.files.has(at('old.jpg')), 'what was there before stays');

  await setAutomatic(s.app, auto, false);
  assert.deepEqual(s.callsOf('watch_desktop').at(-1), { enabled: false });
});

test('"Tidy automatically" on then off at once leaves the watch off, however slowly the host answers', async () => {
  const s = desk([]);
  const answers = [];
  // The host answers watch_desktop only when the test lets it.
  const table = s.app.host.invoke;
  s.app.host.invoke = (command, args) => (command === 'watch_desktop'
    ? new Promise((resolve) => answers.push(() => resolve(table(command, args))))
    : table(command, args));
  const auto = createAutoTidy(s.app, { scope: manualTimers(s).scope });
  const on = setAutomatic(s.app, auto, true);
  while (answers.length === 0) await new Promise((resolve) => setImmediate(resolve));
  // Unticked while the host is still starting the watch.
  let done = false;
  Promise.all([on, setAutomatic(s.app, auto, false)]).then(() => { done = true; });
  while (!done) {
    await new Promise((resolve) => setImmediate(resolve));
    while (answers.length) answers.shift()();
  }
  assert.equal(auto.active, false);
  assert.deepEqual(s.callsOf('watch_desktop').at(-1), { enabled: false });
  assert.equal(s.app.config.tidy.automatic, false);
});

test('a file taken back with undo stays on the desktop until it changes again', async () => {
  const sizes = {};
  const s = desk([at('old.txt')], { sizes });
  const timers = manualTimers(s);
  const auto = createAutoTidy(s.app, { scope: timers.scope });
  await setAutomatic(s.app, auto, true);
  s.disk.files.add(at('new.jpg'));
  await auto.changed();
  s.advance(31000);
  await timers.runDue();
  assert.deepEqual(s.disk.moves, [[at('new.jpg'), 'C:\\Store\\Images\\new.jpg']]);

  await undo(s.app);
  assert.ok(s.disk.files.has(at('new.jpg')), 'back on the desktop');
  await auto.changed();
  s.advance(31000);
  await timers.runDue();
  await auto.changed();
  assert.equal(s.disk.moves.length, 2, 'left where the user put it');

  sizes['new.jpg'] = 5; // edited: new again, taken once it settles
  await auto.changed();
  s.advance(31000);
  await timers.runDue();
  assert.equal(s.disk.moves.length, 3);
  assert.deepEqual(s.disk.moves.at(-1), [at('new.jpg'), 'C:\\Store\\Images\\new.jpg']);
});
