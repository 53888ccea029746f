import test from 'node:test';
import assert from 'node:assert/strict';
import { sortItems, sortName, sortedView, SORT_ORDERS } from '../../ui/src/core/sort.js';

const item = (label, type = 'file', added) => ({ id: label, label, type, target: label, ...(added === undefined ? {} : { added }) });
const labels = (items) => items.map((i) => i.label);

test('"as placed" shows the saved order itself and sorting never rewrites it', () => {
  const items = [item('b'), item('a')];
  assert.equal(sortItems(items, 'placed'), items);
  assert.equal(sortItems(items, 'nonsense'), items);
  const sorted = sortItems(items, 'name');
  assert.deepEqual(labels(sorted), ['a', 'b']);
  assert.deepEqual(labels(items), ['b', 'a']);
  assert.deepEqual(SORT_ORDERS.map(sortName), ['As placed', 'Name', 'Kind', 'Date added']);
});

test('names sort as read: case and accents aside, numbers by value, ties in placed order', () => {
  const items = ['file 10', 'Zebra', 'éclair', 'file 2', 'apple', 'Apple', 'eclair'].map((l) => item(l));
  assert.deepEqual(labels(sortItems(items, 'name')), ['apple', 'Apple', 'éclair', 'eclair', 'file 2', 'file 10', 'Zebra']);
});

test('kind groups by type, then by name', () => {
  const items = [item('z', 'url'), item('b', 'folder'), item('a', 'url'), item('c', 'file')];
  assert.deepEqual(labels(sortItems(items, 'kind')), ['c', 'b', 'a', 'z']);
});

test('date added: newest first, items without a date after them in placed order', () => {
  const items = [item('old', 'file'), item('new', 'file', 300), item('mid', 'file', 200), item('older', 'file', 'junk'), item('twin', 'file', 200)];
  assert.deepEqual(labels(sortItems(items, 'added')), ['new', 'mid', 'twin', 'old', 'older']);
});

test('the kept sorted view follows every change of the list: names, added items, the order', () => {
  const items = [item('b'), item('c'), item('a')];
  const first = sortedView(items, 'name');
  assert.deepEqual(labels(first), ['a', 'b', 'c']);
  assert.equal(sortedView(items, 'name'), first, 'unchanged: the same view');
  items[0].label = 'z';
  assert.deepEqual(labels(sortedView(items, 'name')), ['a', 'c', 'z']);
  items.push(item('0'));
  assert.deepEqual(labels(sortedView(items, 'name')), ['0', 'a', 'c', 'z']);
  items[1].type = 'url';
  assert.deepEqual(labels(sortedView(items, 'kind')), ['0', 'a', 'z', 'c']);
  assert.equal(sortedView(items, 'placed'), items);
});
