// The undo history: the steps of the user's changes, newest first, each with what it takes to
// put things back. Memory only; a reload starts with an empty history.
export const HISTORY_LIMIT = 100;

export function createHistory() {
  return { steps: [] };
}

/** Adds a step as the newest one; the oldest fall off beyond the limit. */
export function pushStep(history, step) {
  history.steps.unshift(step);
  if (history.steps.length > HISTORY_LIMIT) history.steps.length = HISTORY_LIMIT;
}

/** The newest step, without taking it; null when there is none. */
export function newestStep(history) {
  return history.steps[0] ?? null;
}

/** Takes the newest step out of the history; null when there is none. */
export function takeNewestStep(history) {
  return history.steps.shift() ?? null;
}

/** The folder that holds a path (Windows or POSIX separators); '' when there is none. */
export function parentFolder(path) {
  const text = String(path ?? '');
  const cut = Math.max(text.lastIndexOf('\\'), text.lastIndexOf('/'));
  if (cut < 0) return '';
  // Keep the separator of a root: "C:\" and "/".
  if (cut === 0 || (cut === 2 && text[1] === ':')) return text.slice(0, cut + 1);
  return text.slice(0, cut);
}

/** The last component of a path. */
export function baseName(path) {
  const text = String(path ?? '');
  return text.slice(Math.max(text.lastIndexOf('\\'), text.lastIndexOf('/')) + 1);
}
