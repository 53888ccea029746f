// Saved layouts: the dated config snapshots the host keeps, listed in the settings panel for
// restoring one. Pure: markup and texts only.
import { escapeHtml as esc } from '../../core/escape.js';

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

// The top-level keys of the settings a restore brings along only when asked to.
export const RESTORABLE_SETTINGS = ['tidy', 'globalShortcut'];

/**
 * The dock state a restore makes: the snapshot's text read exactly as at start-up (`fromText`)
 * gives the categories and items; every setting stays as it is now (storage folder, view,
 * panels), and the tidy rules and the shortcut too unless `withSettings`.
 */
export function restoredConfig(fromText, text, current, { withSettings = false } = {}) {
  const restored = fromText(text);
  const config = {
    ...structuredClone(current),
    activeGroupId: restored.activeGroupId,
    groups: restored.groups,
  };
  if (withSettings) {
    for (const key of RESTORABLE_SETTINGS) {
      if (Object.hasOwn(restored, key)) config[key] = restored[key];
      else delete config[key];
    }
  }
  return config;
}

const itemCount = (config) => config.groups.reduce((sum, group) => sum + group.items.length, 0);

/** "Restore the layout of 2026-12-15 14:02: 6 categories, 41 items?" */
export function restoreQuestion(snapshot) {
  return `Restore the layout of ${layoutTime(snapshot.time)}: ${layoutSummary(snapshot)}?`;
}

/** What the restore replaces and what it keeps. */
export function restoreNote(current) {
  const now = layoutSummary({ categories: current.groups.length, items: itemCount(current) });
  return `Its categories and items replace the ${now} of now; no file is moved. ` +
    'The tidy rules, the shortcut and \u201cStart Tuckbox when I log in\u201d stay as they are.';
}

/** The in-page confirmation of a restore (keyboard: Tab between its controls, Escape cancels). */
function restoreAsk(snapshot, current, withSettings) {
  return (
    `<div class="restore-ask" role="alertdialog" aria-labelledby="restoreAskText" aria-describedby="restoreAskNote">` +
    `<p id="restoreAskText" class="restore-ask-question">${esc(restoreQuestion(snapshot))}</p>` +
    `<p id="restoreAskNote" class="restore-ask-note">${esc(restoreNote(current))}</p>` +
    `<label class="restore-ask-check"><input type="checkbox" id="restoreSettingsBox"${withSettings ? ' checked' : ''}> ` +
    `Also restore the tidy rules and shortcut saved with it</label>` +
    `<div class="restore-ask-actions">` +
    `<button type="button" id="restoreConfirmBtn" class="active">Restore</button>` +
    `<button type="button" id="restoreCancelBtn">Cancel</button></div>` +
    `</div>`
  );
}

/**
 * The "Saved layouts" section; `layouts` is null until the list has been asked for. `asking`
 * ({ name, withSettings }) is the restore that waits for the user's answer; `current` the dock now.
 */
export function savedLayoutsSection(layouts, asking = null, current = null) {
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
    const snapshot = asking && current ? layouts.find((each) => each.name === asking.name) : null;
    if (snapshot) body += restoreAsk(snapshot, current, asking.withSettings);
  }
  return (
    `<div class="saved-layouts-section"><div class="settings-intro"><h3>Saved layouts</h3>${body}</div>` +
    `<button type="button" id="savedLayoutsBtn">${layouts == null ? 'Show saved layouts' : 'Refresh list'}</button>` +
    `</div>`
  );
}
