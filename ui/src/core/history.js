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
