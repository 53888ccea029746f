// The whole screen as one markup string, built from the dock state and the transient values.
// Pure: every text from the state, the user or the host goes through escapeHtml.
import { STORE_URL, SUPPORT_EMAIL, VERSION } from '../core/constants.js';
import { escapeHtml as esc } from '../core/escape.js';
import { splitAtLastName } from '../core/middle-cut.js';
import { iconFor, isInStorage } from '../core/rules.js';
import { activeGroup } from '../core/state.js';
import { isMissing } from '../core/missing.js';
import { KEYS } from './keys.js';
import { SORT_ORDERS, sortName, sortedView } from '../core/sort.js';
import { selectedCountText } from '../core/selection.js';
import { ACROSS_LIMIT, filterItems, otherMatches, rootOf } from './search.js';
import { savedLayoutsSection } from '../panels/saved-layouts/saved-layouts-markup.js';
import { desktopSettingsMarkup } from '../panels/desktop/desktop-markup.js';
import { tidyRulesSection } from '../panels/tidy/tidy-markup.js';
import { tidyOfferMarkup } from '../panels/tidy/tidy-offer-markup.js';
import { appearanceMarkup } from '../panels/appearance/appearance-markup.js';

const OPEN_HINT = 'Single-click selects. Double-click opens/runs.';
const PANEL_HINT =
  'Single-click selects. Double-click opens/runs. Drop files/folders onto a category to move them into storage.';

export function viewModeName(mode) {
  if (mode === 'icon') return 'Icon & Name';
  if (mode === 'compact') return 'Compact';
  return 'All Details';
}

const activeClass = (on) => (on ? ' class="active"' : '');
// A button that stays on or off: its look and what a screen reader says of it.
const toggle = (on) => `${activeClass(on)} aria-pressed="${on ? 'true' : 'false'}"`;
const button = (id, label, extra = '') => `<button type="button" id="${id}"${extra}>${label}</button>`;
// Groups of buttons are one stop of the Tab key each: the first button takes the stop, the
// arrows move within the group (input/keyboard.js).
const ROVING = ' data-roving';
const NO_TAB = ' tabindex="-1"';
const rest = (id, label, extra = '') => button(id, label, `${extra}${NO_TAB}`);

const NO_LOGO = () => '';

// The top bar moves the window: the press handler of input/pointer-drag.js starts the drag.
function topBar(logo) {
  return (
    `<header class="topbar" id="dragBar">` +
    `<div class="brand">` +
    `<div class="logo">${logo('top')}</div>` +
    `<div class="brand-text"><div class="title">Tuckbox</div>` +
    `<div class="subtitle">Desktop cleanup dock</div></div>` +
    `</div>` +
    `<div class="window-actions"${ROVING}>` +
    button('minimizeBtn', '\u2014', ' title="Hide to tray" aria-label="Minimize to tray"') +
    rest('closeBtn', '\u00D7', ' title="Hide to tray" aria-label="Close to tray"') +
    `</div></header>`
  );
}

function groupsPane(config, active) {
  let list = '';
  for (const group of config.groups) {
    const items = Array.isArray(group.items) ? group.items : [];
    list +=
      `<button type="button" class="group${group === active ? ' active' : ''}" data-group-id="${esc(group.id)}" title="${esc(group.name)}"${group === active ? ' aria-current="true"' : NO_TAB}>` +
      `<span class="group-name">${esc(group.name)}</span><small class="drop-hint">drop here</small>` +
      `<span class="count">${items.length}</span></button>`;
  }
  const { showSettings, showAbout } = config.settings;
  return (
    `<aside class="groups"><h2 class="groups-title">Categories</h2>` +
    `<div class="group-list" role="group" aria-label="Categories">${list}</div>` +
    `<div class="group-tools"${ROVING}>` +
    button('addGroupBtn', '+ Group') +
    rest('renameGroupBtn', 'Rename') +
    rest('deleteGroupBtn', 'Delete', ' class="danger-soft"') +
    `</div><div class="left-bottom-tools"${ROVING}>` +
    button('settingsBtn', '\u2699 Settings', toggle(Boolean(showSettings))) +
    rest('aboutBtn', '\u24D8 About', toggle(Boolean(showAbout))) +
    `</div></aside>`
  );
}

// The order the list is shown in; "As placed" unless the user chose another.
function sortChoice(current) {
  const chosen = SORT_ORDERS.includes(current) ? current : SORT_ORDERS[0];
  const options = SORT_ORDERS.map((order) =>
    `<option value="${order}"${order === chosen ? ' selected' : ''}>${esc(sortName(order))}</option>`).join('');
  return `<select id="sortSelect" class="sort-select" title="Sort items" aria-label="Sort items">${options}</select>`;
}

function toolbar(config, transient) {
  return (
    `<div class="toolbar"${ROVING} role="toolbar" aria-label="Tools">` +
    button('addFileBtn', '+ File') +
    rest('addFolderBtn', '+ Folder') +
    rest('addUrlBtn', '+ URL') +
    rest('addSpecialBtn', '+ Special') +
    `<input id="quickAddInput" class="quick-add" type="text" placeholder="Paste URL or path..." aria-label="Paste URL or path" value="${esc(transient.quickAddText)}">` +
    rest('quickAddBtn', 'Add') +
    rest('storageBtn', 'Storage') +
    rest('syncTopBtn', 'Sync') +
    rest('tidyBtn', 'Tidy', ' title="Tidy desktop" aria-label="Tidy desktop"') +
    `<span class="spacer"></span>` +
    sortChoice(config.settings.itemSort) +
    rest('viewBtn', esc(viewModeName(config.settings.viewMode))) +
    rest('topBtn', 'Top', `${toggle(Boolean(config.settings.alwaysOnTop))} title="Always on top"`) +
    `</div>`
  );
}

function settingsPanel(settings, app) {
  return (
    `<section class="settings-panel">` +
    `<div class="settings-intro"><h3>Dedicated storage area</h3>` +
    `<p>Dropped files/folders are automatically moved into a subfolder for the category you drop onto.</p></div>` +
    `<div class="settings-grid">` +
    `<input id="storageDirInput" type="text" aria-label="Storage folder" value="${esc(settings.storageDir)}" placeholder="C:\\Users\\You\\Documents\\Tuckbox_Storage">` +
    button('browseStorageBtn', 'Browse') +
    button('saveSettingsBtn', 'Save Settings') +
    button('defaultStorageBtn', 'Default') +
    button('syncStorageBtn', 'Sync Storage') +
    button('configBtn', 'Config Folder') +
    `</div>` +
    `<div class="check-row">Drag/drop always moves local files/folders into storage. Manual adds can still link or move.</div>` +
    savedLayoutsSection(app.transient.savedLayouts, app.transient.restoreAsk, app.config) +
    `<div class="settings-row">` + desktopSettingsMarkup(app) + appearanceMarkup(app.config) + `</div>` +
    tidyRulesSection(app.config) +
    `</section>`
  );
}

function aboutPanel(logo) {
  return (
    `<section class="about-panel">` +
    `<div class="about-brand">${logo('about')}` +
    `<div><b>Tuckbox</b><div class="about-version">Desktop cleanup dock \u2022 Version ${esc(VERSION)}</div></div></div>` +
    `<p class="about-copy">Organize desktop files, folders, apps, and web shortcuts into storage-backed categories.</p>` +
    `<h3 class="about-keys-title">Keys</h3><dl class="about-keys">` +
    KEYS.map(([keys, action]) => `<div><dt>${esc(keys)}</dt><dd>${esc(action)}</dd></div>`).join('') +
    `</dl>` +
    `<div class="about-actions">` +
    button('aboutStoreBtn', 'Velmora Store') +
    button('aboutSupportBtn', 'Email Support') +
    button('aboutCloseBtn', 'Close') +
    `</div>` +
    `<div class="about-links"><span>${esc(STORE_URL)}</span><span>${esc(SUPPORT_EMAIL)}</span></div>` +
    `</section>`
  );
}

// The target line in two parts, so that the stylesheet cuts the head and keeps the tail.
function targetLine(target) {
  const [head, tail] = splitAtLastName(target);
  return `<small class="item-target"><span class="target-head">${esc(head)}</span><span class="target-tail">${esc(tail)}</span></small>`;
}

// The system's icon once it is known for the target, else the emoji of the item rules.
function iconMarkup(item, icons) {
  const image = icons?.get(item.target);
  if (typeof image === 'string') return `<img class="item-icon-image" src="${esc(image)}" alt="" draggable="false">`;
  return iconFor(item.type, item.target);
}

function itemCard(item, selection, root, icons, group = null) {
  const id = esc(item.id);
  const name = esc(item.label);
  // Each action says which item it acts on: a screen reader reads the buttons apart from the card.
  const act = (attribute, text, verb = text, extra = '') =>
    `<button type="button"${extra} ${attribute}="${id}" aria-label="${verb} ${name}" tabindex="-1">${text}</button>`;
  const target = esc(item.target);
  const selected = item.id === selection.id || selection.ids.has(item.id);
  const stored = item.stored === true || isInStorage(item.target, root.storageDir, root.platform);
  const missing = isMissing(root.missing, item, root.platform);
  return (
    `<article class="item${selected ? ' selected' : ''}${missing ? ' missing' : ''}" role="listitem" data-item-id="${id}" title="${target}"${item.id === selection.id ? ' aria-current="true"' : ''}>` +
    `<button type="button" class="item-main" data-item-open-id="${id}"${item.id === selection.id ? '' : NO_TAB} title="${target ? `${target}&#10;` : ''}${OPEN_HINT}">` +
    `<span class="item-icon">${iconMarkup(item, icons)}</span>` +
    `<span class="item-text"><span class="item-title"><strong>${esc(item.label)}</strong>` +
    (stored ? ` <span class="badge">stored</span>` : '') +
    (missing ? ` <span class="badge badge-missing" title="Not found at this place any more">missing</span>` : '') +
    `</span>${targetLine(item.target)}</span></button>` +
    (group ? `<button type="button" class="item-group" data-show-group-id="${esc(group.id)}" data-show-item-id="${id}"${NO_TAB} title="Show in its category">${esc(group.name)}</button>` : '') +
    `<div class="item-actions">` +
    act('data-rename-id', 'Rename') +
    // A gone target has nothing to show: its place is taken by finding it again.
    (missing ? act('data-locate-id', 'Locate\u2026') : act('data-reveal-id', 'Show')) +
    act('data-export-id', 'Export') +
    act('data-putback-id', 'Out', 'Move out') +
    act('data-move-id', 'Move') +
    act('data-remove-id', 'Remove', 'Remove', ' class="danger-soft"') +
    `</div></article>`
  );
}

// Offered in the status line for a few seconds after an undoable change.
export const UNDO_BUTTON = '<button type="button" id="undoBtn" class="undo-offer">Undo</button>';

const EMPTY_STATE =
  '<div class="empty" role="listitem">Nothing in this group yet.<br>Drag desktop files/folders here, or use the buttons above.</div>';

/** The items of the active category that the search text lets through. */
export function shownItems(app) {
  const items = activeGroup(app.config).items;
  // Sorted first, then filtered (filtering keeps the order): the sorted list is kept between
  // keystrokes.
  const sorted = sortedView(Array.isArray(items) ? items : [], app.config.settings.itemSort);
  return filterItems(sorted, app.transient.searchText, rootOf(app));
}

// The selected item and every id of a multiple selection, for the cards.
function selectionOf(transient) {
  return { id: transient.selectedItemId, ids: transient.selectedItemIds ?? new Set() };
}

/** The count shown while several of the cards on screen are selected (empty otherwise); a
 *  selected item that the search hides is not counted, nor acted on. */
export function selectionCount(transient, { shown, matches }) {
  const ids = transient.selectedItemIds;
  if (!ids || ids.size < 2) return '';
  let count = 0;
  for (const item of shown) if (ids.has(item.id)) count += 1;
  for (const { item } of matches.slice(0, ACROSS_LIMIT)) if (ids.has(item.id)) count += 1;
  return count > 1 ? `<span class="selection-count" id="selectionCount">${selectedCountText(count)}</span>` : '';
}

// What a card needs besides its item: the storage root and the targets found missing.
const cardRoot = (app) => ({ ...rootOf(app), missing: app.transient.missingTargets });

/** The card of each of these items, in order: [{ id, html }]. */
export function cardEntries(app, items) {
  const root = cardRoot(app);
  const selection = selectionOf(app.transient);
  const icons = app.transient.targetIcons;
  return items.map((item) => ({ id: item.id, html: itemCard(item, selection, root, icons) }));
}


/** The cards of the screen: the shown items of the active category, then every match of the
 *  other categories while searching ([{ item, group }], the first ACROSS_LIMIT of them shown). */
export function screenCards(app) {
  return { shown: shownItems(app), matches: otherMatches(app.config, app.transient.searchText, rootOf(app)) };
}

/** The items the keyboard moves through: the shown ones, then the matches in other categories. */
export function navigableItems(app) {
  const { shown, matches } = screenCards(app);
  return [...shown, ...matches.slice(0, ACROSS_LIMIT).map((match) => match.item)];
}

/** The cards of these matches of other categories ([{ item, group }]), in order. */
export function acrossCardsMarkup(app, matches) {
  const root = cardRoot(app);
  const selection = selectionOf(app.transient);
  const icons = app.transient.targetIcons;
  let cards = '';
  for (const { item, group } of matches) cards += itemCard(item, selection, root, icons, group);
  return cards;
}

// Beneath the active category's list while searching: the matches of the other categories, the
// first `written` of them as cards (the view appends the others).
function acrossSection(app, matches, written) {
  if (matches.length === 0) return '';
  const more = matches.length > ACROSS_LIMIT
    ? `<p class="across-more">Showing ${ACROSS_LIMIT} of ${matches.length} matches.</p>` : '';
  return `<section class="across" role="listitem" aria-label="In other categories">` +
    `<h3 class="across-title">In other categories</h3>` +
    `<div class="across-items" role="list" aria-label="In other categories">${acrossCardsMarkup(app, matches.slice(0, written))}</div>${more}</section>`;
}

const LIST_OPEN = '<div class="items" role="list" aria-label="Items">';

/** The status text, and the "Undo" button when it is offered. */
export function statusLine(text, undoOffer) {
  return `<span id="statusText" role="status" aria-live="polite">${esc(text)}</span>${undoOffer ? UNDO_BUTTON : ''}`;
}

/** The search field, holding `text`. */
export function searchField(text) {
  return `<input id="searchBox" type="text" placeholder="Search Tuckbox..." aria-label="Search Tuckbox" value="${esc(text)}">`;
}

/**
 * The screen for `app` ({ config, transient }) in parts, for a view that may keep the list and
 * its unchanged cards: `head` (everything up to and with the opening of the item list),
 * `cards` (the written cards of the active category, [{ id, html }]), `rest` (the rest of the
 * list: the empty state, the other categories' matches) and `tail` (the list's end and what
 * follows). `logo(place)` gives the logo's markup (screen/logo.js; none by default). With
 * `cardLimit`, only the first that many cards are written, the active category's before the
 * other categories' matches (the view appends the rest with cardEntries and acrossCardsMarkup);
 * `cards` is screenCards(app) when the caller has it already.
 */
export function screenParts(app, logo = NO_LOGO, { cardLimit = Infinity, cards = screenCards(app) } = {}) {
  const { config, transient } = app;
  const { settings } = config;
  const group = activeGroup(config);
  const storageDir = settings.storageDir == null || settings.storageDir === '' ? 'Not set' : settings.storageDir;
  const { shown, matches } = cards;
  const written = shown.length > cardLimit ? shown.slice(0, cardLimit) : shown;
  const acrossWritten = Math.min(ACROSS_LIMIT, Math.max(0, cardLimit - shown.length));
  return {
    head:
      `<div id="dropZone" class="shell view-${esc(settings.viewMode)}">` +
      topBar(logo) +
      `<main class="content">` +
      groupsPane(config, group) +
      `<section class="panel">` +
      toolbar(config, transient) +
      (settings.showSettings ? settingsPanel(settings, app) : '') +
      (settings.showAbout ? aboutPanel(logo) : '') +
      tidyOfferMarkup(app) +
      `<div class="panel-head"><div class="panel-title"><h2>${esc(group.name)}</h2>` +
      `<p class="hint">${PANEL_HINT}</p></div>` +
      selectionCount(transient, cards) +
      searchField(transient.searchText) +
      `</div>` +
      LIST_OPEN,
    cards: cardEntries(app, written),
    rest: (shown.length === 0 ? EMPTY_STATE : '') + acrossSection(app, matches, acrossWritten),
    tail:
      `</div></section></main>` +
      `<footer class="status">${statusLine(transient.statusText, transient.undoOffer)}` +
      `<span class="storage-line">Storage: ${esc(storageDir)}</span></footer>` +
      `</div>`,
  };
}

/** The complete markup of the screen: screenParts(app, logo, options) in one string. */
export function renderMarkup(app, logo = NO_LOGO, options = {}) {
  const { head, cards, rest, tail } = screenParts(app, logo, options);
  let html = head;
  for (const card of cards) html += card.html;
  return html + rest + tail;
}
