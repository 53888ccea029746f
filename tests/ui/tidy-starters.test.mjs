// The starter rules: which desktop names each one takes on Windows and on Linux, which it
// leaves, and what accepting the offer adds to the dock.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tidyPlan } from '../../ui/src/panels/tidy/tidy-rules.js';
import {
  NEW_GROUP, acceptStarters, offersStarters, starterChoices,
} from '../../ui/src/panels/tidy/tidy-starters.js';

const file = (name) => ({ name, path: `/desk/${name}`, kind: 'file' });
const folder = (name) => ({ name, path: `/desk/${name}`, kind: 'folder' });

function counter() {
  let n = 0;
  return () => `id-${++n}`;
}

// Every starter accepted into new categories; answers where each entry would go.
function destinations(platform, entries) {
  const config = { groups: [{ id: 'g', name: 'General', items: [] }] };
  const { groups, rules } = acceptStarters(config, platform, starterChoices(config, platform), counter());
  config.groups.push(...groups);
  const where = Object.fromEntries(entries.map((e) => [e.name, null]));
  for (const { group, entries: taken } of tidyPlan(config, entries, rules)) {
    for (const entry of taken) where[entry.name] = group.name;
  }
  return where;
}

test('each starter takes the typical names of its kind on Windows and leaves the rest', () => {
  const entries = [
    file('IMG_2041.HEIC'), file('Screenshot 2024-05-01 101233.png'), file('photo.JPG'), file('logo.svg'),
    file('Quarterly Report.docx'), file('invoice-0042.pdf'), file('budget.xlsx'), file('notes.txt'),
    file('backup.zip'), file('sources.tar.gz'), file('photos.7z'),
    file('VSCodeUserSetup-x64-1.89.1.exe'), file('node-v20.12.2-x64.msi'), file('App.msixbundle'),
    folder('New folder'),
    file('Tuckbox.lnk'), file('desktop.ini'), file('app.deb'), file('README'), file('.png'),
  ];
  assert.deepEqual(destinations('windows', entries), {
    'IMG_2041.HEIC': 'Images', 'Screenshot 2024-05-01 101233.png': 'Images', 'photo.JPG': 'Images',
    'logo.svg': 'Images',
    'Quarterly Report.docx': 'Documents', 'invoice-0042.pdf': 'Documents', 'budget.xlsx': 'Documents',
    'notes.txt': 'Documents',
    'backup.zip': 'Archives', 'sources.tar.gz': 'Archives', 'photos.7z': 'Archives',
    'VSCodeUserSetup-x64-1.89.1.exe': 'Installers', 'node-v20.12.2-x64.msi': 'Installers',
    'App.msixbundle': 'Installers',
    'New folder': 'Folders',
    // shortcuts, system files, another system's packages, no extension, a hidden file: stay
    'Tuckbox.lnk': null, 'desktop.ini': null, 'app.deb': null, README: null, '.png': null,
  });
});

test('each starter takes the typical names of its kind on Linux and leaves the rest', () => {
  const entries = [
    file('Screenshot from 2024-05-01 10-12-33.png'), file('scan.jpeg'), file('wallpaper.webp'),
    file('thesis.odt'), file('table.ods'), file('book.epub'),
    file('backup.tar.zst'), file('linux-6.8.tar.xz'), file('disk.iso'),
    file('google-chrome-stable_current_amd64.deb'), file('Obsidian-1.5.3.AppImage'), file('code-1.89.rpm'),
    file('com.example.App.flatpakref'),
    folder('Untitled Folder'),
    file('firefox.desktop'), file('setup.sh'), file('Setup.exe'), file('report.pdf.part'),
  ];
  assert.deepEqual(destinations('linux', entries), {
    'Screenshot from 2024-05-01 10-12-33.png': 'Images', 'scan.jpeg': 'Images', 'wallpaper.webp': 'Images',
    'thesis.odt': 'Documents', 'table.ods': 'Documents', 'book.epub': 'Documents',
    'backup.tar.zst': 'Archives', 'linux-6.8.tar.xz': 'Archives', 'disk.iso': 'Archives',
    'google-chrome-stable_current_amd64.deb': 'Installers', 'Obsidian-1.5.3.AppImage': 'Installers',
    'code-1.89.rpm': 'Installers', 'com.example.App.flatpakref': 'Installers',
    'Untitled Folder': 'Folders',
    // launchers, scripts, another system's installers, an unfinished download: stay
    'firefox.desktop': null, 'setup.sh': null, 'Setup.exe': null, 'report.pdf.part': null,
  });
});

test('accepting: categories of the same name are reused, each new one made once, unticked ones skipped', () => {
  const config = { groups: [
    { id: 'pics', name: 'images', items: [] },
    { id: 'work', name: 'Work', items: [] },
  ] };
  const choices = starterChoices(config, 'windows');
  assert.deepEqual(choices.map((c) => [c.key, c.groupId]), [
    ['images', 'pics'], ['documents', NEW_GROUP], ['archives', NEW_GROUP], ['installers', NEW_GROUP],
    ['folders', NEW_GROUP],
  ]);
  const pick = (key, change) => Object.assign(choices.find((c) => c.key === key), change);
  pick('documents', { groupId: 'work' });
  pick('archives', { enabled: false });
  pick('folders', { groupId: 'gone' }); // a category deleted while the offer was open

  const { groups, rules } = acceptStarters(config, 'windows', choices, counter());
  assert.deepEqual(groups.map((g) => [g.name, g.items]), [['Installers', []], ['Folders', []]]);
  assert.deepEqual(rules.map((r) => [r.match, r.groupId]), [
    ['extensions', 'pics'], ['extensions', 'work'], ['extensions', groups[0].id], ['folders', groups[1].id],
  ]);
  assert.equal(new Set([...groups, ...rules].map((x) => x.id)).size, 6, 'every id drawn fresh');
});

test('the offer stands while there are no rules and it was not declined', () => {
  const groups = [{ id: 'g', name: 'General', items: [] }];
  assert.equal(offersStarters({ groups }), true);
  assert.equal(offersStarters({ groups, tidy: { rules: [], automatic: true } }), true);
  assert.equal(offersStarters({ groups, tidyStarters: 'declined' }), false);
  assert.equal(offersStarters({ groups, tidy: { rules: [{ id: 'r', match: 'folders', value: '', groupId: 'g' }] } }), false);
});
