import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyAnswer, checkablePaths, isMissing, sameMissing } from '../../ui/src/core/missing.js';

const item = (type, target) => ({ id: target, type, target, label: target });

test('only local file, folder and program targets are asked about, each path once', () => {
  const items = [
    item('file', '/home/u/report.pdf'),
    item('folder', '/home/u/Photos'),
    item('file', '/home/u/report.pdf'),
    item('url', 'https://example.com/a.pdf'),
    item('shell', 'shell:Downloads'),
    item('file', ''),
  ];
  assert.deepEqual(checkablePaths(items, 'linux'), ['/home/u/report.pdf', '/home/u/Photos']);
  assert.deepEqual(checkablePaths([item('app', 'C:\\Tools\\x.exe'), item('file', 'C:\\a.txt')], 'windows'),
    ['C:\\Tools\\x.exe', 'C:\\a.txt']);
});

test('an answer sets the paths asked about and keeps the others; a misfit answer marks nothing', () => {
  const before = new Set(['/a', '/gone-elsewhere']);
  const next = applyAnswer(before, ['/a', '/b', '/c'], [true, false, true]);
  assert.deepEqual([...next].sort(), ['/b', '/gone-elsewhere']);
  assert.deepEqual([...before].sort(), ['/a', '/gone-elsewhere'], 'the old set is left as it was');
  for (const answer of [null, 'yes', [true], [true, false, 'no'], { 0: true, 1: false, 2: true }, [1, 0, 1]]) {
    assert.equal(applyAnswer(before, ['/a', '/b', '/c'], answer), null, JSON.stringify(answer));
  }
  assert.ok(sameMissing(new Set(['/x', '/y']), new Set(['/y', '/x'])));
  assert.ok(!sameMissing(new Set(['/x']), new Set(['/y'])));
});

test('a web item never shows as missing, even with a path-like text in the set', () => {
  const missing = new Set(['/home/u/a.txt', 'https://example.com']);
  assert.equal(isMissing(missing, item('file', '/home/u/a.txt'), 'linux'), true);
  assert.equal(isMissing(missing, item('url', 'https://example.com'), 'linux'), false);
  assert.equal(isMissing(undefined, item('file', '/home/u/a.txt'), 'linux'), false);
});
