import test from 'node:test';
import assert from 'node:assert/strict';
import { splitAtLastName } from '../../ui/src/core/middle-cut.js';

test('a target splits before its last name, separators after the name stay with it', () => {
  const cases = [
    ['C:\\Users\\Ada\\Documents\\1920x1080 wallpaper.png', ['C:\\Users\\Ada\\Documents\\', '1920x1080 wallpaper.png']],
    ['/home/ada/Tuckbox_Storage/Work/notes.txt', ['/home/ada/Tuckbox_Storage/Work/', 'notes.txt']],
    ['D:\\Projects\\Client folder\\', ['D:\\Projects\\', 'Client folder\\']],
    ['D:/mixed\\seps//', ['D:/mixed\\', 'seps//']],
    ['\\\\server\\share\\folder', ['\\\\server\\share\\', 'folder']],
    ['https://www.example.com/a/page.html?q=1', ['https://www.example.com/a/', 'page.html?q=1']],
    ['https://example.com/', ['https://', 'example.com/']],
    ['shell:RecycleBinFolder', ['', 'shell:RecycleBinFolder']],
    ['C:\\', ['', 'C:\\']],
    ['\\\\', ['', '\\\\']],
    ['', ['', '']],
    [null, ['', '']],
  ];
  for (const [target, parts] of cases) {
    assert.deepEqual(splitAtLastName(target), parts, String(target));
    assert.equal(parts.join(''), target ?? '');
  }
});
