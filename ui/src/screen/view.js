// Writes the screen into #app. A render writes the whole markup, except that after a change of
// the search text alone, when everything around the item list is as the last render wrote it,
// only the list changes and keeps its unchanged cards (list-update.js); a change of the selected
// card alone moves its mark in place (showSelection). The text fields that have the keyboard
// focus keep it, with their caret; the category list keeps its place, and the item list too
// while the same category stays on screen.
//
// Long item lists: the first cards (enough to fill the visible list, or to reach the place the
// list was scrolled to) are written with the screen; the rest are appended in batches on later
// tasks, so a category of thousands of items is on screen at once and typing stays fluid. A new
// render abandons the batches of the previous one.
import { UNDO_BUTTON, acrossCardsMarkup, cardEntries, screenCards, screenParts, searchField, statusLine } from './markup.js';
import { updateList } from './list-update.js';
import { ACROSS_LIMIT } from './search.js';
import { updateTidyRules } from '../panels/tidy/tidy-markup.js';

const FOCUS_KEEPERS = ['searchBox', 'quickAddInput'];
export const CARDS_PER_BATCH = 200;
// The batches start after a short pause, so that while the user types, each keystroke only
// replaces the first screen of cards.
export const BATCH_DELAY_MS = 200;

// Card sizes of the view modes (column minimum and row pitch, px) for estimating how many
// cards fill the list.
const CARD_PITCH = { details: [210, 88], compact: [170, 59], icon: [88, 91] };

/**
 * Enough cards to fill the visible list and one row more. `list` is the place of the list on
 * screen ({ width, top }) when the window and the panels above it are as at the last render;
 * else the whole window is assumed. Every card written costs its layout in the next frame, seen
 * or not, so the count stays close to what shows.
 */
function firstCards(view, viewMode, list) {
  const [columnMin, rowPitch] = CARD_PITCH[viewMode] ?? CARD_PITCH.details;
  const width = list ? list.width : view.innerWidth - 118;
  const height = view.innerHeight - (list ? list.top : 0);
  const columns = Math.max(1, Math.floor((width + 7) / (columnMin + 7)));
  const rows = Math.max(2, Math.ceil(height / rowPitch) + 1);
  return columns * rows;
}

// A focused card, category, button or rule control is found again by what it stands for: the
// selectors to try in order (a control that went away or became disabled gives way to the next).
function focusSelectors(active) {
  const card = active.closest?.('.item-main[data-item-open-id]');
  if (card) return [`.item-main[data-item-open-id="${CSS.escape(card.getAttribute('data-item-open-id'))}"]`];
  const group = active.closest?.('.group[data-group-id]');
  if (group) return [`.group[data-group-id="${CSS.escape(group.getAttribute('data-group-id'))}"]`];
  const rule = active.closest?.('[data-tidy-rule-id]');
  if (rule) {
    const row = `[data-tidy-rule-id="${CSS.escape(rule.getAttribute('data-tidy-rule-id'))}"]`;
    const field = active.getAttribute('data-tidy-field');
    if (field) return [`${row} [data-tidy-field="${CSS.escape(field)}"]`];
    const move = active.getAttribute('data-tidy-move');
    if (move) return [`${row} [data-tidy-move="${CSS.escape(move)}"]`, `${row} [data-tidy-move]`];
    if (active.hasAttribute('data-tidy-remove')) return ['.tidy-rule [data-tidy-remove]', '#addTidyRuleBtn'];
  }
  if (active.id && (active.tagName === 'BUTTON' || active.tagName === 'INPUT' || active.tagName === 'SELECT')) {
    return [`#${CSS.escape(active.id)}`];
  }
  return [];
}

function rememberFocus(doc) {
  const active = doc.activeElement;
  if (!active || active === doc.body) return null;
  const selectors = FOCUS_KEEPERS.includes(active.id) ? [`#${active.id}`] : focusSelectors(active);
  if (selectors.length === 0) return null;
  const caret = typeof active.selectionStart === 'number'
    ? { start: active.selectionStart, end: active.selectionEnd, direction: active.selectionDirection ?? 'none' }
    : null;
  return { selectors, caret };
}

function restoreFocus(doc, focus) {
  if (!focus || doc.activeElement?.matches?.(focus.selectors[0])) return;
  for (const selector of focus.selectors) {
    const element = doc.querySelector(selector);
    if (!element || element.disabled) continue;
    element.focus({ preventScroll: true });
    if (focus.caret) {
      try {
        element.setSelectionRange(focus.caret.start, focus.caret.end, focus.caret.direction);
      } catch {
        // The field kind may not offer a caret; the focus is what matters.
      }
    }
    return;
  }
}

// What decides where the item list sits on screen and how wide it is.
function placeKey(view, settings) {
  return `${view.innerWidth}x${view.innerHeight} ${Boolean(settings.showSettings)} ${Boolean(settings.showAbout)}`;
}

function screenKey(app) {
  return `${app.config.activeGroupId}\n${app.config.settings.viewMode}\n${app.config.settings.itemSort}`;
}

/** Where the two lists were scrolled, and how many cards it takes to show that place again. */
function rememberScroll(root) {
  const groups = root.querySelector('.group-list');
  const items = root.querySelector('.items');
  const scroll = { groups: groups?.scrollTop ?? 0, items: items?.scrollTop ?? 0, cardsNeeded: 0 };
  const firstCard = items?.querySelector('.item');
  if (scroll.items > 0 && firstCard) {
    const view = items.ownerDocument.defaultView;
    const columns = view.getComputedStyle(items).gridTemplateColumns.split(' ').length || 1;
    const rowHeight = firstCard.offsetHeight + 7;
    const rows = Math.ceil((scroll.items + items.clientHeight) / Math.max(rowHeight, 1)) + 2;
    scroll.cardsNeeded = rows * columns;
  }
  return scroll;
}

function restoreScroll(root, scroll) {
  const groups = root.querySelector('.group-list');
  const items = root.querySelector('.items');
  if (groups && scroll.groups) groups.scrollTop = scroll.groups;
  if (items && scroll.items) items.scrollTop = scroll.items;
}

// Scrolls the category list just enough to show the active category (long lists).
function showActiveGroup(root) {
  const list = root.querySelector('.group-list');
  const active = list?.querySelector('.group.active');
  if (!active) return;
  const listBox = list.getBoundingClientRect();
  const box = active.getBoundingClientRect();
  if (box.top < listBox.top) list.scrollTop -= listBox.top - box.top;
  else if (box.bottom > listBox.bottom) list.scrollTop += box.bottom - listBox.bottom;
}

/** The card of an item on screen under `root` (a document or an element), or null. */
export function cardOfItem(root, itemId) {
  return root.querySelector(`.item[data-item-id="${CSS.escape(itemId)}"]`);
}

// Sets or clears the selection mark of a card exactly as the markup writes it.
function markSelected(card, on) {
  card.classList.toggle('selected', on);
  if (on) card.setAttribute('aria-current', 'true');
  else card.removeAttribute('aria-current');
  // The selected card is the item list's one stop of the Tab key.
  const main = card.querySelector('.item-main');
  if (!main) return;
  if (on) {
    card.parentElement?.querySelector('.item-main[tabindex="0"]')?.setAttribute('tabindex', '-1');
    main.removeAttribute('tabindex');
  } else {
    main.setAttribute('tabindex', '-1');
  }
}

export function createView(doc, logo) {
  let firstRenderDone = false;
  let markedItemId = null; // the item whose card carries the selection mark on screen
  let lastPlace = ''; // the window size and open panels of the last render
  let lastFrame = ''; // the last screen's markup around the item list
  let written = new Map(); // item id → the markup its card on screen was written from
  let lastScreenKey = '';
  let lastActiveGroupId = null;
  // A smaller window can hide the active category at the foot of the list.
  doc.defaultView.addEventListener('resize', () => {
    const root = doc.getElementById('app');
    if (root) showActiveGroup(root);
  });
  let generation = 0;

  // While cards are still to come, the page carries data-tuckbox-cards-pending (for tests).
  const pending = (on) => {
    if (on) doc.documentElement.dataset.tuckboxCardsPending = '1';
    else delete doc.documentElement.dataset.tuckboxCardsPending;
  };

  // Appends the cards not written with the screen: the rest of the active category's (before
  // the other categories' matches), then the rest of those matches.
  function appendBatches(app, root, rest, restAcross, ownGeneration) {
    let next = 0;
    let nextAcross = 0;
    const step = () => {
      if (ownGeneration !== generation) return;
      const list = root.querySelector('.items');
      if (list && next < rest.length) {
        const batch = rest.slice(next, next + CARDS_PER_BATCH);
        next += batch.length;
        let html = '';
        for (const card of cardEntries(app, batch)) {
          html += card.html;
          written.set(card.id, card.html);
        }
        const across = list.querySelector(':scope > .across');
        if (across) across.insertAdjacentHTML('beforebegin', html);
        else list.insertAdjacentHTML('beforeend', html);
        app.onCardsAdded?.(root);
      } else if (list) {
        const batch = restAcross.slice(nextAcross, nextAcross + CARDS_PER_BATCH);
        nextAcross += batch.length;
        list.querySelector('.across-items')?.insertAdjacentHTML('beforeend', acrossCardsMarkup(app, batch));
        app.onCardsAdded?.(root);
      }
      if (list && (next < rest.length || nextAcross < restAcross.length)) setTimeout(step, 0);
      else pending(false);
    };
    pending(true);
    setTimeout(step, BATCH_DELAY_MS);
  }

  // The status line's text; with `unlessSame`, the line is left alone when it says it already
  // (rewriting it would make screen readers announce it again).
  function writeStatus(text, { unlessSame = false } = {}) {
    const line = doc.getElementById('statusText');
    const value = text == null ? '' : String(text);
    if (line && !(unlessSame && line.textContent === value)) line.textContent = value;
  }

  const view = {
    /**
     * Writes the screen for `app`. With `resultsOnly` (a change of the search text alone), the
     * list alone is brought up to date when the screen around it is as the last render wrote it.
     */
    render(app, { resultsOnly = false } = {}) {
      const root = doc.getElementById('app');
      if (!root) return;
      generation += 1;
      const focus = rememberFocus(doc);
      const sameScreen = screenKey(app) === lastScreenKey;
      const scroll = sameScreen ? rememberScroll(root) : null;
      const groupsScrollTop = root.querySelector('.group-list')?.scrollTop ?? 0;

      const cards = screenCards(app);
      const { shown } = cards;
      const across = cards.matches.slice(0, ACROSS_LIMIT);
      // The selected card is always written with the screen, so the keyboard can reach it.
      const selectedId = app.transient.selectedItemId;
      let selected = shown.findIndex((item) => item.id === selectedId);
      if (selected < 0 && selectedId != null) {
        const inAcross = across.findIndex((match) => match.item.id === selectedId);
        if (inAcross >= 0) selected = shown.length + inAcross;
      }
      const place = placeKey(doc.defaultView, app.config.settings);
      const oldList = place === lastPlace ? root.querySelector('.items') : null;
      const listBox = oldList ? { width: oldList.clientWidth - 16, top: oldList.getBoundingClientRect().top } : null;
      const cardLimit = Math.max(firstCards(doc.defaultView, app.config.settings.viewMode, listBox),
        scroll?.cardsNeeded ?? 0, selected + 1);
      const parts = screenParts(app, logo, { cardLimit, cards });
      // The same screen around the list: only the list changes, keeping its unchanged cards.
      // The search text and the status line are set in place (the field and the line show them
      // already, as a rule), so they are left out of the comparison.
      const { searchText: rawSearch, statusText, undoOffer } = app.transient;
      const searchText = String(rawSearch ?? '');
      const frame = parts.head.replace(searchField(searchText), searchField('')) +
        parts.tail.replace(statusLine(statusText, undoOffer), statusLine('', false));
      const list = resultsOnly && frame === lastFrame ? root.querySelector('.items') : null;
      if (list) {
        const box = doc.getElementById('searchBox');
        if (box && box.value !== searchText) box.value = searchText;
        writeStatus(statusText, { unlessSame: true });
        view.showUndoOffer(Boolean(undoOffer));
        updateList(list, parts.cards, parts.rest, written);
      } else {
        let html = parts.head;
        for (const card of parts.cards) html += card.html;
        root.innerHTML = html + parts.rest + parts.tail;
        written = new Map(parts.cards.map((card) => [card.id, card.html]));
      }
      lastFrame = frame;
      lastScreenKey = screenKey(app);
      lastPlace = place;
      markedItemId = app.transient.selectedItemId ?? null;

      if (scroll) restoreScroll(root, scroll);
      else if (groupsScrollTop) root.querySelector('.group-list').scrollTop = groupsScrollTop;
      // Only when the active category changes: a render must not take the list away from
      // where the user scrolled it (for a drop onto another category, say).
      if (app.config.activeGroupId !== lastActiveGroupId) showActiveGroup(root);
      lastActiveGroupId = app.config.activeGroupId;
      restoreFocus(doc, focus);
      app.onRendered?.(root);
      const restAcross = across.slice(Math.max(0, cardLimit - shown.length));
      if (shown.length > cardLimit || restAcross.length > 0) {
        appendBatches(app, root, shown.slice(cardLimit), restAcross, generation);
      } else pending(false);

      if (!firstRenderDone) {
        firstRenderDone = true;
        doc.documentElement.dataset.tuckboxReady = '1';
        doc.defaultView.__tuckboxFirstRenderAt = doc.defaultView.performance.now();
      }
    },

    /**
     * After a change of the selected item alone: moves the mark from the card that had it to
     * the card that gets it, leaving the rest of the screen as it is (a render of a long list
     * costs a whole screen of cards, which a step of the arrow keys must not). False when the
     * new card is not on screen, for a render to write it.
     */
    showSelection(app) {
      const root = doc.getElementById('app');
      if (!root || !firstRenderDone) return false;
      const itemId = app.transient.selectedItemId ?? null;
      const next = itemId == null ? null : cardOfItem(root, itemId);
      if (itemId != null && !next) return false;
      const previous = markedItemId == null ? null : cardOfItem(root, markedItemId);
      if (previous) markSelected(previous, false);
      if (next) markSelected(next, true);
      // The two cards no longer match the markup they were written from.
      written.delete(markedItemId);
      written.delete(itemId);
      markedItemId = itemId;
      return true;
    },

    /**
     * After an edit in a control that shows it already: the tidy rule rows are brought up to
     * date in place. False when that is not enough, for a render to do it.
     */
    updateInPlace(app) {
      const root = doc.getElementById('app');
      if (!root || !firstRenderDone) return false;
      return updateTidyRules(root, app.config);
    },

    showUndoOffer(visible) {
      const button = doc.getElementById('undoBtn');
      if (!visible) button?.remove();
      else if (!button) doc.getElementById('statusText')?.insertAdjacentHTML('afterend', UNDO_BUTTON);
    },

    showStatus(text) {
      writeStatus(text);
    },
  };
  return view;
}
