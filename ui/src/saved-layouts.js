// Saved layouts: the dated config snapshots the host keeps, listed in the settings panel for
// restoring one. Pure: markup and texts only.
import { escapeHtml as esc } from './escape.js';

const pad = (n) => String(n).padStart(2, '0');

/** A snapshot's time ("2026-12-15T14:03:07Z") as local date and minute; the text itself if odd. */
export function layoutTime(iso) {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return String(iso ?? '');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ` +
    `${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

const count = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** "5 categories, 12 items" */
export function layoutSummary(snapshot) {
  const categories = Number(snapshot.categories) || 0;
  return `${categories} ${categories === 1 ? 'category' : 'categories'}, ${count(Number(snapshot.items) || 0, 'item')}`;
}

/**
 * The dock state a snapshot restores: its text read exactly as at start-up (`fromText`), with
 * the panels shown as they are now, since the restore is made from the settings panel.
 */
export function restoredConfig(fromText, text, current) {
  const config = fromText(text);
  config.settings.showSettings = current.settings.showSettings;
  config.settings.showAbout = current.settings.showAbout;
  return config;
}

/** The "Saved layouts" section; `layouts` is null until the list has been asked for. */
export function savedLayoutsSection(layouts) {
  let body;
  if (layouts == null) {
    body = '<p>Tuckbox keeps the last ten layouts, at most one per minute of changes.</p>';
  } else if (layouts.length === 0) {
    body = '<p>No saved layouts yet: one is kept with your next change.</p>';
  } else {
    body = '<ol class="saved-layouts">' + layouts.map((snapshot) =>
      `<li><span class="saved-layout-time">${esc(layoutTime(snapshot.time))}</span>` +
      `<span class="saved-layout-summary">${esc(layoutSummary(snapshot))}</span>` +
      `<button type="button" data-restore-layout="${esc(snapshot.name)}">Restore</button></li>`).join('') +
      '</ol>';
  }
  return (
    `<div class="saved-layouts-section"><div class="settings-intro"><h3>Saved layouts</h3>${body}</div>` +
    `<button type="button" id="savedLayoutsBtn">${layouts == null ? 'Show saved layouts' : 'Refresh list'}</button>` +
    `</div>`
  );
}
