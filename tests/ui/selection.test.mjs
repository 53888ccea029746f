import test from 'node:test';
import assert from 'node:assert/strict';
import {
  appliesToMany,
  clearSelection,
  clickSelection,
  selectAll,
  selectedAmong,
  selectedCountText,
} from '../../ui/src/core/selection.js';

const shown = ['a', 'b', 'c', 'd', 'e'];
const single = (id) => ({ selectedItemId: id, selectedItemIds: new Set() });
const many = (anchor, ids) => ({ selectedItemId: anchor, selectedItemIds: new Set(ids) });
const view = (s) => ({ anchor: s.selectedItemId, ids: [...s.selectedItemIds].sort() });

test('clicks with Ctrl and Shift build the selection over the shown order', () => {
  const cases = [
    ['plain click after many selects that one alone', many('a', ['a', 'b']), 'd', {}, { anchor: 'd', ids: [] }],
    ['Ctrl adds to a single selection', single('b'), 'd', { ctrl: true }, { anchor: 'd', ids: ['b', 'd'] }],
    ['Ctrl takes one away, two become one', many('b', ['b', 'd']), 'd', { ctrl: true }, { anchor: 'b', ids: [] }],
    ['Ctrl on the only selected clears it', single('b'), 'b', { ctrl: true }, { anchor: null, ids: [] }],
    ['Ctrl with nothing selected selects one', single(null), 'c', { ctrl: true }, { anchor: 'c', ids: [] }],
    ['Shift selects the range down, the anchor stays', single('b'), 'd', { shift: true }, { anchor: 'b', ids: ['b', 'c', 'd'] }],
    ['Shift selects the range up', single('d'), 'a', { shift: true }, { anchor: 'd', ids: ['a', 'b', 'c', 'd'] }],
    ['Shift replaces an earlier range', many('c', ['a', 'b', 'c']), 'e', { shift: true }, { anchor: 'c', ids: ['c', 'd', 'e'] }],
    ['Ctrl+Shift adds the range', many('e', ['a', 'e']), 'c', { ctrl: true, shift: true }, { anchor: 'e', ids: ['a', 'c', 'd', 'e'] }],
    ['Shift without a shown anchor selects the one', single('zz'), 'c', { shift: true }, { anchor: 'c', ids: [] }],
    ['Shift on the anchor itself stays single', single('c'), 'c', { shift: true }, { anchor: 'c', ids: [] }],
  ];
  for (const [name, current, id, keys, expected] of cases) {
    assert.deepEqual(view(clickSelection(current, shown, id, keys)), expected, name);
  }
});

test('hidden selected ids do not count: a search that hides them leaves the shown ones', () => {
  const current = many('a', ['a', 'c', 'x']);
  assert.deepEqual(selectedAmong(current, shown), ['a', 'c']);
  assert.deepEqual(selectedAmong(single('x'), shown), []);
  assert.deepEqual(selectedAmong(single('d'), shown), ['d']);
  // Ctrl over a selection that had a hidden id keeps only the shown ones.
  assert.deepEqual(view(clickSelection(current, shown, 'e', { ctrl: true })), { anchor: 'e', ids: ['a', 'c', 'e'] });
});

test('Ctrl+A selects every shown card, Escape clears', () => {
  assert.deepEqual(view(selectAll(single('c'), shown)), { anchor: 'c', ids: shown });
  assert.deepEqual(view(selectAll(single('zz'), shown)), { anchor: 'a', ids: shown });
  assert.deepEqual(view(selectAll(single(null), ['only'])), { anchor: 'only', ids: [] });
  assert.deepEqual(view(selectAll(single(null), [])), { anchor: null, ids: [] });
  assert.deepEqual(view(clearSelection()), { anchor: null, ids: [] });
});

test('only the actions that make sense for several apply to many', () => {
  for (const action of ['move', 'moveOut', 'export', 'remove']) assert.ok(appliesToMany(action), action);
  for (const action of ['rename', 'reveal', 'open', 'editTarget']) assert.ok(!appliesToMany(action), action);
  assert.equal(selectedCountText(12), '12 selected');
});
