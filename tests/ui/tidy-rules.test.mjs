// The tidy rules as tables: what each rule takes, the first match winning, deleted categories
// skipped, the plan and its confirmation; and when a new desktop entry counts as settled.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  destinationFor,
  parseExtensions,
  ruleMatches,
  tidiedText,
  tidyConfirmText,
  tidyPlan,
  tidySettings,
} from '../../ui/src/panels/tidy/tidy-rules.js';
import {
  createSettleWatch,
  isTemporaryName,
  nextSettleDelay,
  observe,
  settle,
  settledEntries,
} from '../../ui/src/panels/tidy/tidy-settle.js';

const file = (name) => ({ name, path: `/desk/${name}`, kind: 'file' });
const folder = (name) => ({ name, path: `/desk/${name}`, kind: 'folder' });

test('each kind of rule takes the entries it names, whatever their case', () => {
  const cases = [
    // match, value, entry, taken
    ['extensions', '.jpg .png .gif', file('Holiday.JPG'), true],
    ['extensions', 'jpg, PNG', file('shot.png'), true],
    ['extensions', '.tar.gz', file('backup.tar.gz'), true],
    ['extensions', '.jpg .png', file('notes.txt'), false],
    ['extensions', '.jpg', file('.jpg'), false], // a bare extension is no file of that type
    ['extensions', '.jpg', folder('album.jpg'), false], // folders are not files of a type
    ['extensions', '', file('a.jpg'), false],
    ['pattern', 'invoice-*.pdf', file('Invoice-2024-03.PDF'), true],
    ['pattern', 'scan??.png', file('scan07.png'), true],
    ['pattern', 'scan??.png', file('scan7.png'), false],
    ['pattern', 'a.b', file('axb'), false], // the dot is literal
    ['pattern', '*(1)*', file('copy (1).txt'), true], // brackets are literal
    ['pattern', 'Project*', folder('Project X'), true],
    ['pattern', '', file('anything'), false],
    ['folders', '', folder('Old stuff'), true],
    ['folders', '', file('Old stuff'), false],
  ];
  for (const [match, value, entry, taken] of cases) {
    assert.equal(ruleMatches({ match, value }, entry), taken, `${match} "${value}" on ${entry.kind} ${entry.name}`);
  }
  assert.deepEqual(parseExtensions(' .JPG,png;*.gif  '), ['.jpg', '.png', '.gif']);
});

const CONFIG = {
  groups: [
    { id: 'files', name: 'Files', items: [] },
    { id: 'images', name: 'Images', items: [] },
    { id: 'projects', name: 'Projects', items: [] },
  ],
  tidy: {
    rules: [
      { id: 'r0', match: 'extensions', value: '.png', groupId: 'gone' }, // category deleted
      { id: 'r1', match: 'pattern', value: 'logo*', groupId: 'projects' },
      { id: 'r2', match: 'extensions', value: '.jpg .png', groupId: 'images' },
      { id: 'r3', match: 'extensions', value: '.pdf .txt', groupId: 'files' },
      { id: 'r4', match: 'folders', value: '', groupId: 'projects' },
    ],
  },
};

test('the first rule that matches wins; a rule of a deleted category is skipped; others stay', () => {
  const { rules } = tidySettings(CONFIG);
  const to = (entry) => destinationFor(CONFIG, rules, entry)?.id ?? null;
  assert.equal(to(file('logo.png')), 'projects');
  assert.equal(to(file('photo.png')), 'images');
  assert.equal(to(file('cv.pdf')), 'files');
  assert.equal(to(folder('Game')), 'projects');
  assert.equal(to(file('setup.exe')), null);
  assert.deepEqual(tidySettings({}), { rules: [], automatic: false });
});

test('the plan counts per category, largest first, and says so in one sentence', () => {
  const entries = [file('a.jpg'), file('b.png'), file('c.jpg'), file('x.pdf'), folder('Game'),
    file('d.jpg'), file('y.txt'), file('setup.exe')];
  const plan = tidyPlan(CONFIG, entries);
  assert.deepEqual(plan.map((part) => [part.group.name, part.entries.length]),
    [['Images', 4], ['Files', 2], ['Projects', 1]]);
  assert.equal(tidyConfirmText(plan), 'Move 7 items: 4 to Images, 2 to Files, 1 to Projects?');
  assert.equal(tidyConfirmText(tidyPlan(CONFIG, [file('a.jpg')])), 'Move 1 item to Images?');
  assert.equal(tidyConfirmText(tidyPlan(CONFIG, [file('a.jpg'), file('b.jpg')])), 'Move 2 items to Images?');
  assert.deepEqual(tidyPlan(CONFIG, [file('setup.exe')]), []);

  const images = CONFIG.groups[1];
  const files = CONFIG.groups[0];
  assert.equal(tidiedText([{ group: images, count: 1 }]), '1 item moved into Images storage.');
  assert.equal(tidiedText([{ group: images, count: 3 }, { group: files, count: 0 }]),
    '3 items moved into Images storage.');
  assert.equal(tidiedText([{ group: images, count: 3 }, { group: files, count: 1 }]),
    '4 items moved into storage: 3 to Images, 1 to Files.');
});

test('no tidy takes unfinished downloads, lock files, special files or the storage folder', () => {
  const entries = [
    file('movie.mkv.part'), file('setup.exe.crdownload'), file('~$report.docx'),
    { ...file('pipe.jpg'), kind: 'special' },
    { ...folder('Tuckbox_Storage'), storage: true }, { ...file('inside.jpg'), storage: true },
    file('photo.jpg'), folder('Game'),
  ];
  const plan = tidyPlan(CONFIG, entries);
  assert.deepEqual(plan.flatMap((part) => part.entries.map((e) => e.name)), ['photo.jpg', 'Game']);
});

test('names of partial or temporary files never settle', () => {
  const cases = [
    ['movie.mkv.part', true], ['setup.exe.crdownload', true], ['x.TMP', true],
    ['song.mp3.download', true], ['~$report.docx', true], ['.hidden', true],
    ['report.docx', false], ['partial.txt', false], ['tmp', false],
  ];
  for (const [name, temporary] of cases) assert.equal(isTemporaryName(name), temporary, name);
});

test('a new entry settles after 30 quiet seconds; a change restarts the wait; old entries stay', () => {
  const entry = (name, size, modified) => ({ ...file(name), size, modified });
  const watch = createSettleWatch([entry('old.jpg', 1, 1)]);
  assert.equal(nextSettleDelay(watch, 0), null);

  observe(watch, [entry('old.jpg', 1, 1), entry('new.jpg', 10, 100), entry('dl.jpg.part', 5, 100)], 0);
  assert.equal(nextSettleDelay(watch, 0), 30000);
  observe(watch, [entry('old.jpg', 1, 1), entry('new.jpg', 20, 200), entry('dl.jpg.part', 9, 200)], 20000);
  assert.deepEqual(settledEntries(watch, 49999), []);
  assert.equal(nextSettleDelay(watch, 45000), 5000);

  const ready = settledEntries(watch, 50000);
  assert.deepEqual(ready.map((e) => [e.name, e.size]), [['new.jpg', 20]]);
  settle(watch, ready);
  assert.deepEqual(settledEntries(watch, 999999), [], 'taken in once; the partial file never');

  // Writing inside a folder leaves its own time alone; its content time restarts the wait.
  const album = (contentModified) => ({ ...folder('Album'), size: 0, modified: 300, contentModified });
  observe(watch, [album(300)], 70000);
  observe(watch, [album(900)], 90000);
  assert.deepEqual(settledEntries(watch, 100000), [], 'a file inside changed 10 s ago');
  assert.deepEqual(settledEntries(watch, 120000).map((e) => e.name), ['Album']);
  settle(watch, [album(900)]);

  // An entry that goes away stops waiting.
  observe(watch, [entry('brief.pdf', 1, 1)], 60000);
  observe(watch, [], 61000);
  assert.deepEqual(settledEntries(watch, 999999), []);
});

test('the editor shows each rule in order, escaped, and marks one whose category is gone', async () => {
  const { tidyRulesSection } = await import('../../ui/src/panels/tidy/tidy-markup.js');
  const config = {
    groups: [{ id: 'images', name: 'Images <&>', items: [] }],
    tidy: { rules: [
      { id: 'a', match: 'pattern', value: '"scan*', groupId: 'images' },
      { id: 'b', match: 'folders', value: '', groupId: 'gone' },
    ] },
  };
  const html = tidyRulesSection(config);
  assert.ok(html.indexOf('data-tidy-rule-id="a"') < html.indexOf('data-tidy-rule-id="b"'));
  assert.match(html, /value="&quot;scan\*"/);
  assert.match(html, /Images &lt;&amp;&gt;/);
  assert.match(html, /<li class="tidy-rule orphan" data-tidy-rule-id="b">.*<option value="" selected>\(deleted category\)<\/option>.*this rule is skipped/);
  assert.doesNotMatch(html, /<li class="tidy-rule orphan" data-tidy-rule-id="a">/);
  assert.match(tidyRulesSection({ groups: [] }), /No rules yet\.[^]*id="tidyAutomaticallyBox">/);
});
