// Path arithmetic by the platform's separators: on Linux "\" is a character of a name, on
// Windows both "\" and "/" separate. The undo of a drop and search read paths this way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { baseName, parentFolder } from '../../ui/src/core/paths.js';
import { isInStorage, labelFromTarget } from '../../ui/src/core/rules.js';
import { intake } from '../../ui/src/dock/intake.js';
import { undo } from '../../ui/src/core/undo.js';
import { filterItems } from '../../ui/src/screen/search.js';
import { otherMatches } from '../../ui/src/screen/search.js';
import { scriptedApp } from './ops-harness.mjs';

test('parent, name, label and storage membership follow the platform', () => {
  const cases = [
    // platform, path, parent, name
    ['linux', '/home/me/Desktop/dir\\file.txt', '/home/me/Desktop', 'dir\\file.txt'],
    ['linux', '/home/me/a\\', '/home/me', 'a\\'],
    ['linux', '/top', '/', 'top'],
    ['linux', 'C:\\x', '', 'C:\\x'],
    ['windows', 'C:\\Desk\\dir\\file.txt', 'C:\\Desk\\dir', 'file.txt'],
    ['windows', 'C:/Desk/file.txt', 'C:/Desk', 'file.txt'],
    ['windows', 'C:\\file.txt', 'C:\\', 'file.txt'],
    ['windows', '\\\\server\\share\\f.txt', '\\\\server\\share', 'f.txt'],
  ];
  for (const [platform, path, parent, name] of cases) {
    assert.equal(parentFolder(path, platform), parent, `${platform} parent of ${path}`);
    assert.equal(baseName(path, platform), name, `${platform} name of ${path}`);
  }
  assert.equal(labelFromTarget('/home/me/dir\\notes.txt', 'linux'), 'dir\\notes.txt');
  assert.equal(labelFromTarget('/home/me/folder/', 'linux'), 'folder');
  assert.equal(labelFromTarget('C:\\Docs\\notes.txt\\', 'windows'), 'notes.txt');

  assert.equal(isInStorage('/store\\x/a.txt', '/store', 'linux'), false, 'another folder on Linux');
  assert.equal(isInStorage('/store/Files/a\\b.txt', '/store/', 'linux'), true);
  assert.equal(isInStorage('C:/Store/Files/a.txt', 'c:\\store\\', 'windows'), true);
});

test('on Linux, undo of a drop puts "dir\\file.txt" back in the folder it came from under its own name', async () => {
  const s = scriptedApp({
    platform: 'linux',
    config: { activeGroupId: 'files', groups: [{ id: 'files', name: 'Files', items: [] }], settings: { storageDir: '/store' } },
    commands: {
      move_to_storage: ({ source }) => `/store/Files/${source.slice(source.lastIndexOf('/') + 1)}`,
      move_out_of_storage: ({ source, destinationDir }) => `${destinationDir}/${source.slice(source.lastIndexOf('/') + 1)}`,
    },
  });
  await intake(s.app, ['/home/me/Desktop/dir\\file.txt']);
  assert.equal(s.group('files').items[0].label, 'dir\\file.txt');
  await undo(s.app);
  assert.deepEqual(s.callsOf('move_out_of_storage'), [{ source: '/store/Files/dir\\file.txt', destinationDir: '/home/me/Desktop' }]);
  assert.equal(s.status(), 'Undone: taking in 1 item to Files.');
});

test('search reads a stored target below the storage root: category folder and name', () => {
  const item = (label, target, stored = true) => ({ id: label, label, target, stored });
  const win = { storageDir: 'C:\\Users\\me\\Documents\\Tuckbox_Storage', platform: 'windows' };
  const winItems = [
    item('report', 'C:\\Users\\me\\Documents\\Tuckbox_Storage\\Files\\q3.pdf'),
    item('letter', 'c:/users/me/documents/tuckbox_storage/Letters/to-bank.odt'),
    item('notes', 'C:\\Users\\me\\Documents\\notes.txt', false),
  ];
  const linux = { storageDir: '/home/me/Documents/Tuckbox_Storage/', platform: 'linux' };
  const linuxItems = [
    item('report', '/home/me/Documents/Tuckbox_Storage/Files/q3.pdf'),
    item('old', '/home/me/Documents/Tuckbox_Storage\\old/x.txt'), // not below the root on Linux
  ];
  const cases = [
    [winItems, win, 'doc', ['notes']],
    [winItems, win, 'storage', []],
    [winItems, win, 'files\\q3', ['report']],
    [winItems, win, 'letters', ['letter']],
    [linuxItems, linux, 'home', ['old']],
    [linuxItems, linux, 'files/q', ['report']],
    [linuxItems, { ...linux, storageDir: '' }, 'doc', ['report', 'old']], // no root: the whole target
  ];
  for (const [items, root, text, labels] of cases) {
    assert.deepEqual(filterItems(items, text, root).map((i) => i.label), labels, `${root.platform} "${text}"`);
  }
  const config = {
    activeGroupId: 'a',
    groups: [{ id: 'a', name: 'A', items: [] }, { id: 'b', name: 'B', items: winItems }],
    settings: win,
  };
  assert.deepEqual(otherMatches(config, 'tuckbox', win), []);
});
