// The document's host commands against the host's command table: the same names with the same
// argument keys in the same order, both ways, so renaming a command or a key on one side fails
// here. The table is read from the C++ source wherever it lives under host/ or services/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { COMMANDS, callHost } from '../../ui/src/core/host-commands.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Commands the host offers to its tools and tests that the page does not call.
const NOT_CALLED_BY_THE_PAGE = new Set(['start_window_drag']);

// A table row: {"name", run<body, "key", ...>}
const ROW = /\{\s*"([a-z_]+)"\s*,\s*run<\s*\w+\s*((?:,\s*"\w+"\s*)*)>\s*\}/g;

function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && /\.(cpp|h)$/.test(entry.name))
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name));
}

function hostTable() {
  const rows = new Map();
  const files = new Set();
  for (const file of ['host', 'services'].flatMap((folder) => sourceFiles(path.join(root, folder)))) {
    for (const [, name, keys] of readFileSync(file, 'utf8').matchAll(ROW)) {
      assert.ok(!rows.has(name), `${name} is in the table twice`);
      rows.set(name, [...keys.matchAll(/"(\w+)"/g)].map((match) => match[1]));
      files.add(path.relative(root, file));
    }
  }
  return { rows, files: [...files] };
}

const pageCommands = new Map(Object.values(COMMANDS).map(({ name, keys }) => [name, [...keys]]));

test('every command of the page is in the host table with the same keys, and the other way round', () => {
  const { rows, files } = hostTable();
  assert.equal(files.length, 1, `the command table is one table: ${files.join(', ')}`);
  assert.ok(rows.size >= pageCommands.size, `rows read from ${files[0]}: ${rows.size}`);
  for (const [name, keys] of pageCommands) {
    assert.ok(rows.has(name), `the page calls ${name}, which the host table lacks`);
    assert.deepEqual(keys, rows.get(name), `argument keys of ${name}`);
  }
  for (const name of rows.keys()) {
    assert.ok(pageCommands.has(name) || NOT_CALLED_BY_THE_PAGE.has(name),
      `the host offers ${name}, which ui/src/core/host-commands.js does not name`);
  }
});

test('the page calls the host only through the named commands', () => {
  const src = path.join(root, 'ui/src');
  const files = readdirSync(src, { recursive: true }).filter((name) => name.endsWith('.js'));
  const offenders = files
    .filter((name) => !/host-(commands|interface)\.js$/.test(name))
    .filter((name) => /\.invoke\s*\(/.test(readFileSync(path.join(src, name), 'utf8')));
  assert.deepEqual(offenders, []);
});

test('callHost sends the command\'s keys in its order and refuses a key it does not take', async () => {
  const sent = [];
  const host = { invoke: async (name, args) => sent.push([name, JSON.stringify(args)]) };
  await callHost(host, COMMANDS.moveToStorage, { groupName: 'Files', source: 'C:\\a', storageDir: '' });
  await callHost(host, COMMANDS.loadConfig);
  assert.deepEqual(sent, [
    ['move_to_storage', '{"source":"C:\\\\a","storageDir":"","groupName":"Files"}'],
    ['load_config', '{}'],
  ]);
  assert.throws(() => callHost(host, COMMANDS.scanStorage, { storageDir: '', root: 'x' }), /scan_storage takes no root/);
});
