import test from 'node:test';
import assert from 'node:assert/strict';
import {
  classify,
  fileAddressToPath,
  iconFor,
  isInStorage,
  isLocalPath,
  isManaged,
  isShortcutFile,
  isWebAddress,
  labelFromTarget,
  wantsSystemIcon,
  startsWithDrivePath,
  storageKey,
} from '../../ui/src/core/rules.js';

const GLOBE = '\u{1F310}';
const RECYCLE = '\u267B\uFE0F';
const COMPUTER = '\u{1F4BB}';
const DOWN = '\u2B07\uFE0F';
const DESKTOP = '\u{1F5A5}\uFE0F';
const GEAR = '\u2699\uFE0F';
const ROCKET = '\u{1F680}';
const FOLDER = '\u{1F4C1}';
const PDF = '\u{1F4D5}';
const PICTURE = '\u{1F5BC}\uFE0F';
const ARCHIVE = '\u{1F5DC}\uFE0F';
const PAGE = '\u{1F4C4}';

test('classification, icon and label of targets', () => {
  // target, type, icon (of that type), label
  const cases = [
    ['C:\\Users\\Ann\\Reports\\q3 report.pdf', 'file', PDF, 'q3 report.pdf'],
    ['D:\\Tools\\RUN.CMD', 'app', ROCKET, 'RUN.CMD'],
    ['C:\\Users\\Ann\\Projects\\', 'folder', FOLDER, 'Projects'],
    ['C:\\', 'folder', FOLDER, 'C:'],
    ['\\\\server\\share\\Team', 'folder', FOLDER, 'Team'],
    ['C:/Users/Ann/backup.7z', 'file', ARCHIVE, 'backup.7z'],
    ['C:\\pics\\Cat.JPEG', 'file', PICTURE, 'Cat.JPEG'],
    ['C:\\a\\b.zip', 'file', ARCHIVE, 'b.zip'],
    ['C:\\notes\\todo.txt', 'file', PAGE, 'todo.txt'],
    ['C:\\my.folder', 'file', PAGE, 'my.folder'],
    ['C:\\links\\Site.url', 'url', GLOBE, 'Site.url'],
    ['C:\\links\\Site.webloc', 'url', GLOBE, 'Site.webloc'],
    ['C:\\links\\Site.WEBSITE', 'url', GLOBE, 'Site.WEBSITE'],
    ['shell:RecycleBinFolder', 'shell', RECYCLE, 'shell:RecycleBinFolder'],
    ['shell:MyComputerFolder', 'shell', COMPUTER, 'shell:MyComputerFolder'],
    ['shell:Downloads', 'shell', DOWN, 'shell:Downloads'],
    ['shell:Desktop', 'shell', DESKTOP, 'shell:Desktop'],
    ['shell:Profile', 'shell', GEAR, 'shell:Profile'],
    ['SHELL:recycle-desktop', 'shell', RECYCLE, 'SHELL:recycle-desktop'],
    ['ms-settings:', 'settings', GEAR, 'ms-settings:'],
    ['ms-settings:display', 'settings', GEAR, 'ms-settings:display'],
    ['control', 'folder', FOLDER, 'control'],
    ['', 'folder', FOLDER, 'New Item'],
    ['https://www.example.com/path?q=1', 'url', GLOBE, 'example.com'],
    ['http://WWW.Example.ORG:8080/', 'url', GLOBE, 'example.org'],
    ['https://www.www.example.com', 'url', GLOBE, 'www.example.com'],
    ['https://bücher.example/', 'url', GLOBE, 'xn--bcher-kva.example'],
    ['HTTPS://Example.com/docs/page', 'url', GLOBE, 'page'],
    ['http not a url', 'folder', FOLDER, 'http not a url'],
    ['mailto:someone@example.com', 'file', PAGE, 'mailto:someone@example.com'],
    ['/', 'folder', FOLDER, '/'],
  ];
  for (const [target, type, icon, label] of cases) {
    assert.equal(classify(target), type, `type of ${target}`);
    assert.equal(iconFor(type, target), icon, `icon of ${target}`);
    assert.equal(labelFromTarget(target), label, `label of ${target}`);
  }
});

test('classification does not trim, but the icon web address test does', () => {
  const target = ' https://example.com';
  assert.equal(classify(target), 'file');
  assert.equal(iconFor('file', target), GLOBE);
  assert.equal(classify('https://example.com '), 'url');
});

test('icons follow the type first, then the target name', () => {
  assert.equal(iconFor('url', 'whatever'), GLOBE);
  assert.equal(iconFor('app', 'C:\\x.pdf'), ROCKET);
  assert.equal(iconFor('folder', 'C:\\x.pdf'), FOLDER);
  assert.equal(iconFor('file', 'C:\\x.EXE'), ROCKET);
  assert.equal(iconFor('shell', 'https://example.com'), GLOBE);
  assert.equal(iconFor('stale', 'C:\\x.gif'), PICTURE);
  assert.equal(iconFor('file', undefined), PAGE);
});

test('labels of missing targets and unparsable addresses', () => {
  assert.equal(labelFromTarget(undefined), 'New Item');
  assert.equal(labelFromTarget(null), 'New Item');
  assert.equal(labelFromTarget('https://'), 'https://');
  assert.equal(labelFromTarget('C:\\a\\b\\\\//'), 'b');
  assert.equal(labelFromTarget('\\\\'), '\\\\');
});

test('web address and shortcut file tests', () => {
  const web = [
    ['https://a.b', true],
    ['  HTTP://a.b', true],
    ['hTtPs://x', true],
    ['ftp://a.b', false],
    ['https:/a.b', false],
    ['', false],
  ];
  for (const [value, expected] of web) assert.equal(isWebAddress(value), expected, value);
  const shortcuts = [
    ['C:\\a.url', true],
    ['C:\\a.URL  ', true],
    ['x.website', true],
    ['x.webloc', true],
    ['x.urls', false],
    ['x.lnk', false],
  ];
  for (const [value, expected] of shortcuts) assert.equal(isShortcutFile(value), expected, value);
});

test('local path test on Windows and Linux', () => {
  // value, windows, linux
  const cases = [
    ['C:\\Users', true, true],
    ['z:/data', true, true],
    ['  C:\\padded  ', true, true],
    ['\\\\server\\share', true, true],
    ['C:', false, false],
    ['C:relative', false, false],
    ['1:\\x', false, false],
    ['/home/ann/file.txt', false, true],
    ['  /home/ann', false, true],
    ['home/ann', false, false],
    ['https://example.com', false, false],
    ['shell:Desktop', false, false],
    ['', false, false],
    ['   ', false, false],
    [undefined, false, false],
  ];
  for (const [value, windows, linux] of cases) {
    assert.equal(isLocalPath(value), windows, `windows: ${value}`);
    assert.equal(isLocalPath(value, 'windows'), windows, `windows: ${value}`);
    assert.equal(isLocalPath(value, 'linux'), linux, `linux: ${value}`);
  }
  assert.equal(startsWithDrivePath('C:\\x'), true);
  assert.equal(startsWithDrivePath(' C:\\x'), false);
  assert.equal(startsWithDrivePath('\\\\server\\x'), false);
});

test('file address conversion', () => {
  // value, windows, linux
  const cases = [
    ['file:///C:/Users/Ann/My%20Report.pdf', 'C:\\Users\\Ann\\My Report.pdf', 'C:\\Users\\Ann\\My Report.pdf'],
    ['  file:///D:/x/%E2%82%AC.txt \n', 'D:\\x\\\u20AC.txt', 'D:\\x\\\u20AC.txt'],
    ['FILE:///C:/Users/Ann/My%20Report.pdf', 'FILE:///C:/Users/Ann/My%20Report.pdf', 'FILE:///C:/Users/Ann/My%20Report.pdf'],
    ['file:///home/ann/My%20File.txt', 'home/ann/My File.txt', '/home/ann/My File.txt'],
    ['file://server/share/x', 'file://server/share/x', 'file://server/share/x'],
    ['  C:\\plain path  ', 'C:\\plain path', 'C:\\plain path'],
    ['https://example.com/a%20b', 'https://example.com/a%20b', 'https://example.com/a%20b'],
    ['', '', ''],
    [undefined, '', ''],
    [null, '', ''],
  ];
  for (const [value, windows, linux] of cases) {
    assert.equal(fileAddressToPath(value), windows, `windows: ${value}`);
    assert.equal(fileAddressToPath(value, 'linux'), linux, `linux: ${value}`);
  }
});

test('file addresses with undecodable escapes keep those escapes and decode the rest', () => {
  const cases = [
    ['file:///C:/data/100%.txt', 'C:\\data\\100%.txt'],
    ['file:///C:/data/a%ZZb%20c.txt', 'C:\\data\\a%ZZb c.txt'],
    ['file:///C:/data/%FF%20x.txt', 'C:\\data\\%FF x.txt'],
    ['file:///C:/data/%E2%82%AC%FF.txt', 'C:\\data\\\u20AC%FF.txt'],
    ['file:///C:/data/%C3.txt', 'C:\\data\\%C3.txt'],
  ];
  for (const [value, expected] of cases) assert.equal(fileAddressToPath(value), expected, value);
  assert.equal(fileAddressToPath('file:///home/x/50%.txt', 'linux'), '/home/x/50%.txt');
});

test('storage membership', () => {
  const root = 'C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\';
  const cases = [
    ['c:/users/ann/documents/tuckbox_storage/Files/a.txt', root, true],
    ['C:\\USERS\\ANN\\DOCUMENTS\\TUCKBOX_STORAGE', root, true],
    ['C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\\\', root, true],
    ['C:\\Users\\Ann\\Documents\\Tuckbox_Storage2\\a.txt', root, false],
    ['C:\\Users\\Ann\\Documents\\Tuckbox_StorageOld', root, false],
    ['  C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\x  ', root, true],
    ['C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\..\\escape.txt', root, true],
    ['C:\\Users\\Ann\\Documents\\\\Tuckbox_Storage\\x', root, false],
    ['C:\\anything', '', false],
    ['C:\\anything', '   ', false],
    ['C:\\anything', '\\\\', false],
    ['', 'C:\\root', false],
    ['/home/ann/Tuckbox_Storage/Files/a.txt', '/home/ann/Tuckbox_Storage', true],
    ['/home/ann/Tuckbox_Storage_x', '/home/ann/Tuckbox_Storage/', false],
  ];
  for (const [path, storageRoot, expected] of cases) {
    assert.equal(isInStorage(path, storageRoot), expected, `${path} in ${storageRoot}`);
  }
});

test('managed items', () => {
  const root = 'C:\\Store';
  const item = (type, target, stored) => ({ id: 'x', label: 'x', type, target, stored });
  const cases = [
    [item('file', 'C:\\Store\\Files\\a.txt', false), 'windows', true],
    [item('file', 'C:\\Elsewhere\\a.txt', true), 'windows', true],
    [item('file', 'C:\\Elsewhere\\a.txt', false), 'windows', false],
    [item('folder', '\\\\server\\share\\x', true), 'windows', true],
    [item('shell', 'C:\\Store\\x', true), 'windows', false],
    [item('settings', 'C:\\Store\\x', true), 'windows', false],
    [item('url', 'https://example.com', true), 'windows', false],
    [item('file', 'relative\\a.txt', true), 'windows', false],
    [item('file', '/home/ann/a.txt', true), 'windows', false],
    [item('file', '/home/ann/a.txt', true), 'linux', true],
    [item('file', 'C:\\Elsewhere\\a.txt', 'yes'), 'windows', false],
    [null, 'windows', false],
    [undefined, 'windows', false],
  ];
  for (const [value, platform, expected] of cases) {
    assert.equal(isManaged(value, root, platform), expected, JSON.stringify(value) + platform);
  }
});

test('storage keys', () => {
  assert.equal(storageKey('  C:\\Store\\Files\\A.TXT '), 'c:\\store\\files\\a.txt');
  assert.equal(storageKey('C:/Store/Files/a.txt'), 'c:/store/files/a.txt');
  assert.equal(storageKey({ target: ' C:\\X ' }), 'c:\\x');
  assert.equal(storageKey({}), '');
  assert.equal(storageKey(undefined), '');
  assert.equal(storageKey('   '), '');
});

test('which items ask the system for an icon', () => {
  const cases = [
    [{ type: 'file', target: 'C:\\S\\report.pdf' }, true],
    [{ type: 'file', target: '/home/ada/Pictures/1920x1080 wallpaper.png' }, true],
    [{ type: 'folder', target: 'D:\\Projects\\' }, true],
    [{ type: 'app', target: 'C:\\Tools\\setup.exe' }, true],
    [{ type: 'url', target: 'https://example.com' }, false],
    [{ type: 'url', target: 'C:\\S\\Site.url' }, false],
    [{ type: 'file', target: 'HTTPS://example.com/a.pdf' }, false],
    [{ type: 'folder', target: 'mailto:help@example.com' }, false],
    [{ type: 'shell', target: 'shell:Downloads' }, false],
    [{ type: 'settings', target: 'ms-settings:display' }, false],
    [{ type: 'folder', target: '  ' }, false],
    [undefined, false],
  ];
  for (const [item, expected] of cases) assert.equal(wantsSystemIcon(item), expected, JSON.stringify(item));
});
