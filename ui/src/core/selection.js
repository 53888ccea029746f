// The multiple selection of cards: what a click with Ctrl or Shift, Ctrl+A and Escape make of
// it, and which card actions apply to several items at once. Pure: ids in, ids out.
//
// The transient state keeps it in two values: `selectedItemId`, the one selected item (the
// anchor of a Shift range and the card the keyboard stands on), and `selectedItemIds`, the Set
// of every selected id when more than one is selected (empty otherwise). A single selection is
// thus exactly the single selected item it always was.

/** The card actions that act on every selected item when several are selected. */
export const MANY_ACTIONS = Object.freeze(['move', 'moveOut', 'export', 'remove']);

export const appliesToMany = (action) => MANY_ACTIONS.includes(action);

/** The count shown while several items are selected. */
export const selectedCountText = (count) => `${count} selected`;

// Turns a set of selected ids into the two transient values: one id is a single selection.
function settle(ids, anchorId) {
  if (ids.size === 0) return { selectedItemId: null, selectedItemIds: new Set() };
  if (ids.size === 1) return { selectedItemId: [...ids][0], selectedItemIds: new Set() };
  return { selectedItemId: ids.has(anchorId) ? anchorId : [...ids][0], selectedItemIds: ids };
}

/** The selected ids among `shownIds`, in their shown order (one or none for a single selection). */
export function selectedAmong({ selectedItemId, selectedItemIds }, shownIds) {
  if (selectedItemIds && selectedItemIds.size > 0) return shownIds.filter((id) => selectedItemIds.has(id));
  return shownIds.includes(selectedItemId) ? [selectedItemId] : [];
}

/**
 * The selection after a click on `itemId` with the keys held (`ctrl`, `shift`) over the cards
 * shown in `shownIds` (their shown order): a plain click selects that item alone; Ctrl adds or
 * takes it away; Shift selects the range from the anchor (the single selected item) to it,
 * added to what was selected when Ctrl is held too. Answers { selectedItemId, selectedItemIds }.
 */
export function clickSelection(current, shownIds, itemId, { ctrl = false, shift = false } = {}) {
  if (!ctrl && !shift) return settle(new Set([itemId]), itemId);
  const before = new Set(selectedAmong(current, shownIds));
  if (shift) {
    const anchor = current.selectedItemId;
    const from = shownIds.indexOf(anchor);
    const to = shownIds.indexOf(itemId);
    if (from < 0 || to < 0) return settle(new Set([itemId]), itemId);
    const range = shownIds.slice(Math.min(from, to), Math.max(from, to) + 1);
    const ids = ctrl ? new Set([...before, ...range]) : new Set(range);
    return settle(ids, anchor);
  }
  if (before.has(itemId)) before.delete(itemId);
  else before.add(itemId);
  return settle(before, before.has(itemId) ? itemId : current.selectedItemId);
}

/** Every shown card selected (Ctrl+A); the single selected item stays the anchor when shown. */
export function selectAll(current, shownIds) {
  return settle(new Set(shownIds), current.selectedItemId);
}

/** Nothing selected (Escape). */
export function clearSelection() {
  return settle(new Set(), null);
}
