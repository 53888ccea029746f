// Where the arrow keys take the selection, and which items of other categories a search finds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stepIndex } from '../../ui/src/input/keyboard.js';
import { ACROSS_LIMIT, otherMatches } from '../../ui/src/screen/search.js';
import { navigableItems } from '../../ui/src/screen/markup.js';

test('arrow, Home and End steps in a grid of 10 cards in 4 columns', () => {
  // [key, from, to]
  const cases = [
    ['ArrowRight', 0, 1], ['ArrowLeft', 0, 0], ['ArrowDown', 1, 5], ['ArrowDown', 7, 9],
    ['ArrowUp', 5, 1], ['ArrowUp', 2, 2], ['ArrowRight', 9, 9], ['Home', 6, 0], ['End', 2, 9],
    ['ArrowDown', -1, 0], ['ArrowUp', -1, 9], ['End', -1, 9], ['Enter', 3, null],
  ];
  for (const [key, from, to] of cases) assert.equal(stepIndex(key, from, 10, 4), to, `${key} from ${from}`);
  assert.equal(stepIndex('ArrowDown', 0, 0, 4), null, 'no cards');
});

const config = {
  activeGroupId: 'b',
  groups: [
    { id: 'a', name: 'Alpha', items: [{ id: 'a1', label: 'Report', target: 'C:\\x.pdf' }, { id: 'a2', label: 'Other', target: 'https://report.example/' }] },
    { id: 'b', name: 'Beta', items: [{ id: 'b1', label: 'report 2', target: '' }] },
    { id: 'c', name: 'Gamma', items: [{ id: 'c1', label: 'Notes', target: '' }] },
  ],
  settings: {},
};

test('matches from the other categories, in category order, none for blank text', () => {
  const ids = (text) => otherMatches(config, text).map(({ item, group }) => `${group.name}:${item.id}`);
  assert.deepEqual(ids(' REPORT '), ['Alpha:a1', 'Alpha:a2']);
  assert.deepEqual(ids('notes'), ['Gamma:c1']);
  assert.deepEqual(ids('   '), []);
  const app = { config, transient: { searchText: 'report' } };
  assert.deepEqual(navigableItems(app).map((item) => item.id), ['b1', 'a1', 'a2']);
});

test('the section keeps to its limit', () => {
  const many = { ...config, groups: [config.groups[1], { id: 'z', name: 'Z', items: Array.from({ length: ACROSS_LIMIT + 5 }, (_, i) => ({ id: `z${i}`, label: 'report', target: '' })) }] };
  assert.equal(navigableItems({ config: many, transient: { searchText: 'report' } }).length, 1 + ACROSS_LIMIT);
});
