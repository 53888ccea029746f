// Search: the items of a list that the search text lets through, and across categories the
// items of the other categories it lets through, each with its category, in category order. Pure.
import { belowRoot } from '../core/paths.js';
import { normaliseForStorage } from '../core/rules.js';
import { activeGroup } from '../core/state.js';

const lower = (value) => (value == null ? '' : String(value)).toLowerCase();

// What search reads of a target: for a stored item only the part below the storage root (its
// category folder and name); the root is the program's choice and would match every one.
function searchedTarget(item, { storageDir = '', platform = 'windows' }) {
  const below = belowRoot(item.target, storageDir, platform, (value) => normaliseForStorage(value, platform));
  return below === null ? item.target : below;
}

/**
 * The items that the search text lets through, in list order: label or target contain it.
 * `root`: { storageDir, platform } of the dock.
 */
export function filterItems(items, searchText, root = {}) {
  const needle = (searchText == null ? '' : String(searchText)).trim().toLowerCase();
  if (needle === '') return items;
  return items.filter((item) => lower(item.label).includes(needle) ||
    lower(searchedTarget(item, root)).includes(needle));
}

/** The dock's storage root and platform, as search and the badge read paths. */
export const rootOf = (app) => ({ storageDir: app.config.settings.storageDir || '', platform: app.platform });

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
