// Moving a category or an item one place up or down in its list (from the keyboard).
import { findItem } from '../core/state.js';
import { remember, steps } from '../core/undo.js';

function shift(list, from, delta) {
  const to = from + delta;
  if (from < 0 || to < 0 || to >= list.length) return false;
  const [value] = list.splice(from, 1);
  list.splice(to, 0, value);
  return true;
}

/** Moves a category by `delta` places (-1 up, 1 down); nothing at either end. */
export async function moveGroupBy(app, groupId, delta) {
  const groups = app.config.groups;
  const from = groups.findIndex((group) => group.id === groupId);
  if (from < 0) return;
  const group = groups[from];
  if (!shift(groups, from, delta)) return;
  remember(app, steps.reorderGroup(group, from));
  await app.commit();
}

export const REORDER_SORTED_STATUS = 'Items are sorted: choose "As placed" to move them by hand.';

/** Moves an item by `delta` places within its category; nothing at either end, nor while the
 *  list is shown sorted (the places shown are not the saved ones). */
export async function moveItemBy(app, itemId, delta) {
  const found = findItem(app.config, itemId);
  if (!found) return;
  if ((app.config.settings.itemSort ?? 'placed') !== 'placed') {
    app.setStatus(REORDER_SORTED_STATUS);
    return;
  }
  if (!shift(found.group.items, found.index, delta)) return;
  remember(app, steps.reorderItem(found.item, found.index));
  app.transient.selectedItemId = itemId;
  await app.commit();
}
