// Search across categories: the items of the other categories that the search text lets
// through, each with its category, in category order. Pure.
import { activeGroup } from '../core/state.js';
import { filterItems } from './markup.js';

// The section shows this many matches at most; the rest are counted.
export const ACROSS_LIMIT = 50;

/**
 * [{ item, group }] of every category but the active one; empty when the text is blank.
 * `root`: { storageDir, platform } (filterItems).
 */
export function otherMatches(config, searchText, root = {}) {
  if (String(searchText ?? '').trim() === '') return [];
  const active = activeGroup(config);
  const matches = [];
  for (const group of config.groups) {
    if (group === active) continue;
    const items = Array.isArray(group.items) ? group.items : [];
    for (const item of filterItems(items, searchText, root)) matches.push({ item, group });
  }
  return matches;
}
