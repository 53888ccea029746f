// Puts the dock's look on the page (the theme on <html>, the zoom as --dock-zoom, which the
// stylesheet applies to #app) and connects the zoom keys and the appearance choice.
import { APPEARANCE_KEY, ZOOM_KEY, appearanceOf, stepZoom, themeFor, zoomKey, zoomOf, DEFAULT_ZOOM } from './look.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the appearance change failed.', error));
}

/** Saves a zoom level (the key is written from the first change on). */
export function setZoom(app, level) {
  if (app.config[ZOOM_KEY] === level) return Promise.resolve();
  app.config[ZOOM_KEY] = level;
  return app.commit(`Zoom ${level} %.`);
}

export function setAppearance(app, choice) {
  app.config[APPEARANCE_KEY] = appearanceOf({ [APPEARANCE_KEY]: choice });
  return app.commit();
}

/** Installed once at start-up; `apply()` runs after every render. */
export function installAppearance(app, scope = globalThis) {
  const doc = scope.document;
  const query = scope.matchMedia?.('(prefers-color-scheme: light)') ?? null;

  function apply() {
    if (!app.config) return;
    const root = doc.documentElement;
    const theme = themeFor(appearanceOf(app.config), Boolean(query?.matches));
    if (root.getAttribute('data-theme') !== theme) root.setAttribute('data-theme', theme);
    const zoom = String(zoomOf(app.config) / 100);
    if (root.style.getPropertyValue('--dock-zoom') !== zoom) root.style.setProperty('--dock-zoom', zoom);
  }

  query?.addEventListener?.('change', apply);

  doc.addEventListener('keydown', (event) => {
    const direction = zoomKey(event);
    if (direction === null || !app.config) return;
    event.preventDefault();
    const level = direction === 0 ? DEFAULT_ZOOM : stepZoom(zoomOf(app.config), direction);
    // Ctrl+0 on a dock that never zoomed writes nothing.
    if (direction === 0 && !Object.hasOwn(app.config, ZOOM_KEY)) return;
    run(setZoom(app, level));
  });

  doc.addEventListener('change', (event) => {
    if (event.target?.id === 'appearanceSelect') run(setAppearance(app, event.target.value));
  });

  return { apply };
}
