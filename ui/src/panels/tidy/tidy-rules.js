// Tidy rules: which category a desktop entry goes to. A rule matches by extension list, by a
// name pattern with `*` and `?`, or by kind (folders); rules are tried in order, the first
// match wins, and an entry no rule matches stays on the desktop. Pure functions only.
//
// The config keeps them under one top-level key, written only once the user sets them:
//   "tidy": { "rules": [{ "id", "match": "extensions"|"pattern"|"folders", "value", "groupId" }],
//             "automatic": false }

import { isTemporaryName } from './tidy-settle.js';

export const TIDY_KEY = 'tidy';
export const RULE_MATCHES = Object.freeze(['extensions', 'pattern', 'folders']);

const text = (value) => (value == null ? '' : String(value));

/** The tidy settings of a config, with defaults; never writes into the config. */
export function tidySettings(config) {
  const saved = config && typeof config[TIDY_KEY] === 'object' && config[TIDY_KEY] !== null
    ? config[TIDY_KEY] : {};
  return {
    rules: Array.isArray(saved.rules) ? saved.rules.filter((rule) => rule && typeof rule === 'object') : [],
    automatic: saved.automatic === true,
  };
}

/** ".jpg .PNG, gif" → [".jpg", ".png", ".gif"]: spaces or commas between, the dot optional. */
export function parseExtensions(value) {
  return text(value)
    .split(/[\s,;]+/)
    .map((part) => part.trim().toLowerCase().replace(/^\*?\.?/, ''))
    .filter((part) => part !== '')
    .map((part) => `.${part}`);
}

const patternCache = new Map();

/** A name pattern as a whole-name, case-insensitive expression: `*` any run, `?` one character. */
function patternExpression(pattern) {
  let found = patternCache.get(pattern);
  if (!found) {
    const body = Array.from(pattern, (ch) => {
      if (ch === '*') return '.*';
      if (ch === '?') return '.';
      return ch.replace(/[.+^${}()|[\]\\]/g, '\\$&');
    }).join('');
    found = new RegExp(`^${body}$`, 'isu');
    patternCache.set(pattern, found);
  }
  return found;
}

export function nameMatchesPattern(pattern, name) {
  const wanted = text(pattern).trim();
  return wanted !== '' && patternExpression(wanted).test(text(name));
}

/** Whether one rule takes this entry ({ name, kind }); a rule without a value takes nothing. */
export function ruleMatches(rule, entry) {
  const name = text(entry.name);
  const isFolder = entry.kind === 'folder';
  switch (rule.match) {
    case 'extensions': {
      if (isFolder) return false;
      const lower = name.toLowerCase();
      // ".gz" alone would also be the whole name of a hidden file; an extension needs a stem.
      return parseExtensions(rule.value).some((ext) => lower.length > ext.length && lower.endsWith(ext));
    }
    case 'pattern':
      return nameMatchesPattern(rule.value, name);
    case 'folders':
      return isFolder;
    default:
      return false;
  }
}

/** The category a rule sends to, or null when that category was deleted. */
export function ruleGroup(config, rule) {
  return config.groups.find((group) => group.id === rule.groupId) ?? null;
}

/** The category the first matching rule sends this entry to, or null. */
export function destinationFor(config, rules, entry) {
  for (const rule of rules) {
    const group = ruleGroup(config, rule);
    if (group && ruleMatches(rule, entry)) return group;
  }
  return null;
}

/**
 * Whether a desktop entry may be tidied at all: plain files and folders only (never a pipe,
 * socket or device), never an unfinished download or a lock file, and never the storage
 * folder, a folder holding it, or anything inside it (the listing marks those).
 */
export function isTidyCandidate(entry) {
  return (entry.kind === 'file' || entry.kind === 'folder') && entry.storage !== true &&
    !isTemporaryName(entry.name);
}

/**
 * What a tidy would move: [{ group, entries }], the category with the most entries first
 * (ties in category order). Entries that no rule takes, and those that are no candidates,
 * are left out.
 */
export function tidyPlan(config, entries, rules = tidySettings(config).rules) {
  const byGroup = new Map();
  for (const entry of entries) {
    if (!isTidyCandidate(entry)) continue;
    const group = destinationFor(config, rules, entry);
    if (!group) continue;
    if (!byGroup.has(group)) byGroup.set(group, []);
    byGroup.get(group).push(entry);
  }
  const order = (group) => config.groups.indexOf(group);
  return [...byGroup]
    .map(([group, list]) => ({ group, entries: list }))
    .sort((a, b) => b.entries.length - a.entries.length || order(a.group) - order(b.group));
}

export const planCount = (plan) => plan.reduce((sum, part) => sum + part.entries.length, 0);

const itemsWord = (count) => `${count} ${count === 1 ? 'item' : 'items'}`;
const groupName = (group) => group.name || 'General';

/** "Move 23 items: 12 to Images, 9 to Files, 2 to Projects?"; one category: "Move 3 items to Images?" */
export function tidyConfirmText(plan) {
  const total = planCount(plan);
  if (plan.length === 1) return `Move ${itemsWord(total)} to ${groupName(plan[0].group)}?`;
  const parts = plan.map((part) => `${part.entries.length} to ${groupName(part.group)}`);
  return `Move ${itemsWord(total)}: ${parts.join(', ')}?`;
}

/** The status line after a tidy: "23 items moved into storage: 12 to Images, 11 to Files." */
export function tidiedText(movedPerGroup) {
  const parts = movedPerGroup.filter((part) => part.count > 0);
  const total = parts.reduce((sum, part) => sum + part.count, 0);
  if (parts.length === 1) {
    return `${itemsWord(total)} moved into ${groupName(parts[0].group)} storage.`;
  }
  return `${itemsWord(total)} moved into storage: ` +
    `${parts.map((part) => `${part.count} to ${groupName(part.group)}`).join(', ')}.`;
}

/** Rules whose category is gone: kept in the config, skipped when tidying. */
export function isOrphanRule(config, rule) {
  return ruleGroup(config, rule) === null;
}

const sameName = (a, b) => String(a ?? '').toLowerCase() === String(b ?? '').toLowerCase();

/**
 * A category is being deleted: its rules keep its name (`groupName`), so that a category of
 * that name coming back (a sync finds its storage folder) takes them again.
 */
export function rememberDeletedGroup(config, group) {
  for (const rule of tidySettings(config).rules) {
    if (rule.groupId === group.id) rule.groupName = String(group.name ?? '');
  }
}

/** Gives each rule whose category is gone the category of its remembered name; answers how many. */
export function reattachRules(config) {
  let count = 0;
  for (const rule of tidySettings(config).rules) {
    if (typeof rule.groupName !== 'string' || !isOrphanRule(config, rule)) continue;
    const group = config.groups.find((g) => sameName(g.name, rule.groupName));
    if (!group) continue;
    rule.groupId = group.id;
    delete rule.groupName;
    count += 1;
  }
  return count;
}
