// The dock's look: its zoom and its colours. Both are top-level config keys written only once
// the user changes them, so a dock that never did keeps its config text as it was:
//   "zoom": 125                       (percent, one of ZOOM_STEPS)
//   "appearance": "light"             ("dark", "light" or "system")
// Pure functions only.

export const ZOOM_KEY = 'zoom';
export const APPEARANCE_KEY = 'appearance';
export const ZOOM_STEPS = Object.freeze([80, 90, 100, 110, 125, 150, 175, 200]);
export const DEFAULT_ZOOM = 100;
export const APPEARANCES = Object.freeze([
  ['dark', 'Dark (default)'],
  ['light', 'Light'],
  ['system', 'Follow the system'],
]);

/** The saved zoom in percent; anything that is not one of the steps counts as 100. */
export function zoomOf(config) {
  const value = config?.[ZOOM_KEY];
  return ZOOM_STEPS.includes(value) ? value : DEFAULT_ZOOM;
}

/** The zoom one step in (direction 1) or out (-1) from `level`, held at the ends. */
export function stepZoom(level, direction) {
  const at = ZOOM_STEPS.indexOf(level);
  const index = at < 0 ? ZOOM_STEPS.indexOf(DEFAULT_ZOOM) : at;
  return ZOOM_STEPS[Math.min(Math.max(index + Math.sign(direction), 0), ZOOM_STEPS.length - 1)];
}

/**
 * What a key press asks of the zoom: 1 (Ctrl with "+", "=" or the keypad's plus), -1 (Ctrl
 * with "-" or the keypad's minus), 0 (Ctrl+0: back to 100 %), or null for any other press.
 */
export function zoomKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return null;
  if (event.key === '+' || event.key === '=' || event.code === 'NumpadAdd') return 1;
  if (event.key === '-' || event.code === 'NumpadSubtract') return -1;
  if ((event.key === '0' || event.code === 'Digit0' || event.code === 'Numpad0') && !event.shiftKey) return 0;
  return null;
}

/** The saved appearance choice; anything else is the dark default. */
export function appearanceOf(config) {
  const value = config?.[APPEARANCE_KEY];
  return APPEARANCES.some(([name]) => name === value) ? value : 'dark';
}

/** The colours shown: "light" or "dark" ("system" follows the system's preference). */
export function themeFor(choice, systemPrefersLight) {
  if (choice === 'system') return systemPrefersLight ? 'light' : 'dark';
  return choice === 'light' ? 'light' : 'dark';
}
