// Automatic tidying waits until a new desktop entry has settled: it is taken in only once its
// size and modification time (for a folder, the newest time of anything inside it) have
// stayed the same for a quiet period, and never while its name marks it as partial or
// temporary. Pure functions over an explicit clock value.

export const SETTLE_MS = 30000;

const TEMPORARY_ENDINGS = ['.part', '.crdownload', '.tmp', '.download', '.partial'];

/** Names that browsers, office programs and the system use while a file is still being made. */
export function isTemporaryName(name) {
  const value = name == null ? '' : String(name);
  if (value === '' || value.startsWith('.') || value.startsWith('~$')) return true;
  const lower = value.toLowerCase();
  return TEMPORARY_ENDINGS.some((ending) => lower.endsWith(ending));
}

/**
 * A watch over the desktop's entries: `known` are the paths that were there before automatic
 * tidying looked (they stay untouched), `pending` the new ones with the state last seen and
 * when it was first seen that way.
 */
export function createSettleWatch(entries) {
  return { known: new Set(entries.map((entry) => entry.path)), pending: new Map(), putBack: new Map() };
}

/**
 * Paths the user took back onto the desktop (undo): they stay as they are, and count as new
 * only once they change (path → the state first seen, null until listed).
 */
export function leaveAlone(watch, paths) {
  for (const path of paths) {
    watch.pending.delete(path);
    watch.known.delete(path);
    watch.putBack.set(path, null);
  }
}

// Writing into a file inside a folder leaves the folder's own time alone: `contentModified`
// (the newest time in its tree) is what moves.
const stateOf = (entry) =>
  `${entry.kind}|${entry.size ?? ''}|${entry.modified ?? ''}|${entry.contentModified ?? ''}`;

/** Takes a new listing: new entries start waiting, changed ones wait again, gone ones are dropped. */
export function observe(watch, entries, now) {
  const present = new Set();
  for (const entry of entries) {
    present.add(entry.path);
    if (watch.known.has(entry.path)) continue;
    const state = stateOf(entry);
    const putBack = watch.putBack.get(entry.path);
    if (putBack !== undefined) {
      if (putBack === null || putBack === state) {
        watch.putBack.set(entry.path, state);
        continue;
      }
      watch.putBack.delete(entry.path); // changed since: new from now on
    }
    const seen = watch.pending.get(entry.path);
    if (!seen || seen.state !== state) watch.pending.set(entry.path, { entry, state, since: now });
    else seen.entry = entry;
  }
  for (const path of [...watch.pending.keys()]) {
    if (!present.has(path)) watch.pending.delete(path);
  }
  for (const path of [...watch.known]) {
    if (!present.has(path)) watch.known.delete(path);
  }
  // Not yet listed ones wait for a listing: the undo may still be under way.
  for (const [path, state] of [...watch.putBack]) {
    if (state !== null && !present.has(path)) watch.putBack.delete(path);
  }
}

/** The waiting entries unchanged for the quiet period whose names are not temporary. */
export function settledEntries(watch, now, quietMs = SETTLE_MS) {
  const ready = [];
  for (const { entry, since } of watch.pending.values()) {
    if (now - since >= quietMs && !isTemporaryName(entry.name)) ready.push(entry);
  }
  return ready;
}

/** How long until the next waiting entry settles; null when nothing waits. */
export function nextSettleDelay(watch, now, quietMs = SETTLE_MS) {
  let soonest = null;
  for (const { entry, since } of watch.pending.values()) {
    if (isTemporaryName(entry.name)) continue;
    const left = Math.max(0, since + quietMs - now);
    if (soonest === null || left < soonest) soonest = left;
  }
  return soonest;
}

/** Entries that were handled (moved, or left because no rule takes them) stop waiting. */
export function settle(watch, entries) {
  for (const entry of entries) {
    watch.pending.delete(entry.path);
    watch.known.add(entry.path);
  }
}
