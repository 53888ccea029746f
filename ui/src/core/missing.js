// Which items point at a file or folder that may have gone, and what the host's answer about
// them means. Pure: the checks themselves are made by screen/missing-marks.js.
import { isLocalPath } from './rules.js';

const CHECKED_TYPES = new Set(['file', 'folder', 'app']);

/** Whether an item's target is a local path the dock can check for existence. */
export function isCheckable(item, platform) {
  return CHECKED_TYPES.has(item?.type) && typeof item.target === 'string' &&
    item.target !== '' && isLocalPath(item.target, platform);
}

/** The distinct local targets of these items, in order: one entry per path asked about. */
export function checkablePaths(items, platform) {
  const paths = new Set();
  for (const item of items) if (isCheckable(item, platform)) paths.add(item.target);
  return [...paths];
}

/**
 * The missing set after an answer of `check_targets` for `paths` (an array of booleans, true =
 * exists, in the order asked): the paths asked about are set from the answer, the others stay
 * as they were. Null when the answer does not fit the question, so that nothing is marked on
 * a guess.
 */
export function applyAnswer(missing, paths, answer) {
  if (!Array.isArray(answer) || answer.length !== paths.length) return null;
  if (!answer.every((value) => typeof value === 'boolean')) return null;
  const next = new Set(missing);
  paths.forEach((path, index) => {
    if (answer[index]) next.delete(path);
    else next.add(path);
  });
  return next;
}

/** Whether two missing sets hold the same paths. */
export function sameMissing(a, b) {
  return a.size === b.size && [...a].every((path) => b.has(path));
}

/** Whether an item is marked missing. */
export function isMissing(missing, item, platform) {
  return Boolean(missing && missing.size > 0 && missing.has(item.target) && isCheckable(item, platform));
}
