// The order the item list is shown in. Sorting shows the items; the saved list keeps the order
// the user placed them in. Pure.

/** The sort choices: the saved list order first (the default), then name, kind, date added. */
export const SORT_ORDERS = Object.freeze(['placed', 'name', 'kind', 'added']);
export const DEFAULT_SORT = 'placed';

export function sortName(order) {
  return { name: 'Name', kind: 'Kind', added: 'Date added' }[order] ?? 'As placed';
}

export const isSortOrder = (value) => SORT_ORDERS.includes(value);

// Names compare as people read them: letters without regard to case or accents first, numbers
// by their value ("file 2" before "file 10"). The collator is made on the first sort by name or
// kind: it loads the engine's collation data, which a dock shown as placed never needs.
let collator = null;
const compareText = (a, b) => {
  collator ??= new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
  return collator.compare(a, b);
};
const byName = (a, b) => compareText(String(a.label ?? ''), String(b.label ?? ''));

// When an item was added (milliseconds), or null for items from before dates were kept.
function addedOf(item) {
  const value = item.added;
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

// Newest first; items without a date come after every dated one (they are older).
function byAdded(a, b) {
  const x = addedOf(a);
  const y = addedOf(b);
  if (x === null || y === null) return (x === null) - (y === null);
  return y - x;
}

const COMPARE = {
  name: byName,
  kind: (a, b) => compareText(String(a.type ?? ''), String(b.type ?? '')) || byName(a, b),
  added: byAdded,
};

/**
 * The items in the order `order` shows them: a new array (stable: equal items keep their placed
 * order), or `items` itself for "placed" and unknown orders.
 */
export function sortItems(items, order) {
  const compare = COMPARE[order];
  if (!compare) return items;
  return items.map((item, index) => ({ item, index }))
    .sort((a, b) => compare(a.item, b.item) || a.index - b.index)
    .map(({ item }) => item);
}

// The last sorted view of each list, with what it was sorted from: a keystroke in the search
// box sorts nothing again while the list and its names stay as they were.
const lastSorted = new WeakMap();

function signature(items, order) {
  let text = order;
  for (const item of items) text += `\u0001${item.id}\u0000${item.label}\u0000${item.type}\u0000${item.added}`;
  return text;
}

/** sortItems(items, order), answered from the last call for the same list when nothing in it changed. */
export function sortedView(items, order) {
  if (!COMPARE[order]) return items;
  const key = signature(items, order);
  const last = lastSorted.get(items);
  if (last && last.key === key) return last.sorted;
  const sorted = sortItems(items, order);
  lastSorted.set(items, { key, sorted });
  return sorted;
}
