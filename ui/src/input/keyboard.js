// The dock's keys, on the whole page: moving the selection through the cards, opening, renaming
// and removing from the keyboard, search, categories by number, moving things up and down, the
// item menu, undo and redo. Text fields keep their own editing keys.
import { redo, undo } from '../core/undo.js';
import { activateGroup, deleteGroup, renameGroup } from '../dock/categories.js';
import { openItem, removeItem, renameItem, selectItem } from '../dock/items.js';
import { moveGroupBy, moveItemBy } from '../dock/reorder.js';
import { closeAbout, toggleSettings } from '../dock/toolbar.js';
import { clearSelected, manySelected, removeMany, selectAllShown, selectWithKeys } from '../dock/many.js';
import { navigableItems } from '../screen/markup.js';
import { cardOfItem } from '../screen/view.js';
import { activeGroup, findItem } from '../core/state.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the action failed.', error));
}

function isTextField(element) {
  if (!element) return false;
  const tag = element.tagName;
  return tag === 'TEXTAREA' || (tag === 'INPUT' && !['button', 'checkbox', 'radio'].includes(element.type));
}

/**
 * Where an arrow, Home or End key takes the selection in a list of `count` cards laid out in
 * `columns` columns; `index` is -1 when nothing is selected. Null when the key does not move.
 */
export function stepIndex(key, index, count, columns) {
  if (count === 0) return null;
  if (index < 0) return key === 'End' || key === 'ArrowUp' || key === 'ArrowLeft' ? count - 1 : 0;
  const cols = Math.max(1, columns);
  // Up stays in the first row; Down from the row above a shorter last row lands on the last card.
  const inLastRow = Math.floor(index / cols) === Math.floor((count - 1) / cols);
  const next = {
    ArrowLeft: index - 1,
    ArrowRight: index + 1,
    ArrowUp: index - cols < 0 ? index : index - cols,
    ArrowDown: inLastRow ? index : index + cols,
    Home: 0,
    End: count - 1,
  }[key];
  if (next === undefined) return null;
  return Math.min(Math.max(next, 0), count - 1);
}

const NAV_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End']);

// Columns of the grid that holds a card: the cards sharing the first card's row (read from the
// first row alone; a long list holds thousands of cards).
function columnsOf(list) {
  let card = list?.firstElementChild;
  while (card && !card.classList.contains('item')) card = card.nextElementSibling;
  if (!card) return 1;
  const top = card.offsetTop;
  let columns = 0;
  for (; card?.classList.contains('item') && card.offsetTop === top; card = card.nextElementSibling) columns += 1;
  return columns;
}

/** Puts the keyboard focus on an item's card (after a render) and scrolls it into view. */
export function focusCard(doc, itemId) {
  const card = cardOfItem(doc, itemId);
  const main = card?.querySelector('.item-main') ?? card;
  if (!main) return;
  main.focus({ preventScroll: true });
  main.scrollIntoView?.({ block: 'nearest' });
}

function focusedCardId(doc) {
  return doc.activeElement?.closest?.('[data-item-id]')?.getAttribute('data-item-id') ?? null;
}

// An arrow, Home or End moves the selection on from the card with the focus (the far end of a
// range), else from the selected card. With Shift (`extend`) it moves the far end of a range
// instead, the selected card staying the range's anchor.
function moveSelection(app, doc, key, extend = false) {
  const items = navigableItems(app);
  const ids = items.map((item) => item.id);
  const anchor = app.transient.selectedItemId;
  const ranging = extend && ids.includes(anchor);
  const focused = focusedCardId(doc);
  const index = ids.indexOf(ids.includes(focused) ? focused : anchor);
  const current = index >= 0 ? cardOfItem(doc, ids[index]) : null;
  const columns = columnsOf(current?.parentElement ?? doc.querySelector('.items'));
  const next = stepIndex(key, index, ids.length, columns);
  if (next === null) return;
  if (ranging) selectWithKeys(app, ids[next], { shift: true });
  else if (next !== index) selectItem(app, ids[next]);
  focusCard(doc, ids[next]);
}

// The arrows move the selection when the focus is on a card, in the lists, or nowhere.
function isInList(doc, target) {
  if (!target || target === doc.body || target === doc.documentElement) return true;
  if (target.closest?.('.item-actions, [data-show-group-id]')) return false;
  return Boolean(target.closest?.('.items'));
}

function focusedGroupId(target) {
  const group = target?.closest?.('[data-group-id]');
  return group ? group.getAttribute('data-group-id') : null;
}

// Moves the focus within a group of controls that is one stop of the Tab key, and the stop
// with it, so that Tab comes back to the control last used.
function moveStop(from, to) {
  if (!to || to === from) return;
  from.setAttribute('tabindex', '-1');
  to.removeAttribute('tabindex');
  to.focus();
}

const STEP_KEYS = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };

function moveInGroup(controls, current, key) {
  const index = controls.indexOf(current);
  if (index < 0) return;
  const next = key === 'Home' ? 0 : key === 'End' ? controls.length - 1 : index + STEP_KEYS[key];
  moveStop(current, controls[Math.min(Math.max(next, 0), controls.length - 1)]);
}

function moveGroupFocus(doc, target, key) {
  const buttons = [...doc.querySelectorAll('.group[data-group-id]')];
  moveInGroup(buttons, target.closest('[data-group-id]'), key);
}

// Enter or Right on a category: it becomes the active one and the focus moves into its items,
// onto the selected card, else the first one (then selected).
async function enterItems(app, doc, groupId) {
  if (activeGroup(app.config).id !== groupId) await activateGroup(app, groupId);
  const ids = navigableItems(app).map((item) => item.id);
  if (ids.length === 0) return;
  const selected = app.transient.selectedItemId;
  const id = ids.includes(selected) ? selected : ids[0];
  if (id !== selected) selectItem(app, id);
  focusCard(doc, id);
}

/** After a render: with no card selected, the first card is the item list's stop of Tab. */
export function keepListTabStop(root) {
  const list = root.querySelector('.items');
  if (!list || list.querySelector('.item-main:not([tabindex="-1"])')) return;
  list.querySelector('.item-main')?.removeAttribute('tabindex');
}

function focusSearch(doc) {
  const box = doc.getElementById('searchBox');
  if (!box) return;
  box.focus();
  box.select();
}

// Escape in the search box: the first clears it, the next leaves it for the cards.
function escapeSearch(app, doc, box) {
  if (box.value !== '') {
    box.value = '';
    app.transient.searchText = '';
    app.renderResults();
    return;
  }
  box.blur();
  const selected = app.transient.selectedItemId;
  if (selected && cardOfItem(doc, selected)) focusCard(doc, selected);
}

// Escape closes the open panel (settings or about) and leaves the focus on the button that
// opens it again.
function closePanel(app, doc) {
  const { showSettings, showAbout } = app.config.settings;
  const [close, opener] = showAbout ? [closeAbout, 'aboutBtn'] : [toggleSettings, 'settingsBtn'];
  if (!showSettings && !showAbout) return false;
  run(close(app).then(() => doc.getElementById(opener)?.focus()));
  return true;
}

function selectedItemId(app) {
  const id = app.transient.selectedItemId;
  return id && findItem(app.config, id) ? id : null;
}

// Ctrl or Alt with Up/Down: the category when the focus is in the categories, else the
// selected item, else the active category.
function moveUpOrDown(app, doc, target, delta) {
  const groupId = focusedGroupId(target);
  const itemId = selectedItemId(app);
  if (groupId === null && itemId !== null) {
    run(moveItemBy(app, itemId, delta).then(() => focusCard(doc, itemId)));
    return;
  }
  const id = groupId ?? activeGroup(app.config).id;
  run(moveGroupBy(app, id, delta).then(() => {
    doc.querySelector(`.group[data-group-id="${CSS.escape(id)}"]`)?.focus();
  }));
}

// While a menu opened by the keyboard is up (and a moment after), the context-menu event that
// the same key may also send is ignored.
async function menuFromKey(app, openItemMenu, itemId) {
  app.transient.keyMenuOpen = true;
  try {
    await openItemMenu(app, itemId);
  } finally {
    setTimeout(() => {
      app.transient.keyMenuOpen = false;
    }, 300);
  }
}

/** `openItemMenu(app, itemId)` opens the item menu (wiring.js owns it). */
export function installKeyboard(app, { openItemMenu }, scope = globalThis) {
  const doc = scope.document;
  doc.addEventListener('keydown', (event) => {
    // A key pressed just as a render replaced the focused control can reach the old, detached
    // one (WebKit); the control that holds the focus now is the one meant.
    const target = event.target?.isConnected === false ? doc.activeElement : event.target;
    const inText = isTextField(target);
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key;
    const handled = () => event.preventDefault();

    if (ctrl && !event.altKey && !event.shiftKey && key.toLowerCase() === 'z' && !inText) {
      handled();
      run(undo(app));
    } else if (ctrl && !event.altKey && !inText &&
      ((!event.shiftKey && key.toLowerCase() === 'y') || (event.shiftKey && key.toLowerCase() === 'z'))) {
      handled();
      run(redo(app));
    } else if ((ctrl && !event.altKey && key.toLowerCase() === 'f') || (key === '/' && !inText && !ctrl)) {
      handled();
      focusSearch(doc);
    } else if (key === 'Escape' && target?.id === 'searchBox') {
      handled();
      escapeSearch(app, doc, target);
    } else if (key === 'Escape' && !event.defaultPrevented && !ctrl && closePanel(app, doc)) {
      handled();
    } else if (ctrl && !event.altKey && /^[1-9]$/.test(key)) {
      const group = app.config.groups[Number(key) - 1];
      handled();
      if (group) {
        run(activateGroup(app, group.id).then(() => {
          doc.querySelector(`.group[data-group-id="${CSS.escape(group.id)}"]`)?.focus();
        }));
      }
    } else if (ctrl && !event.altKey && !event.shiftKey && key.toLowerCase() === 'a' && !inText &&
      isInList(doc, target)) {
      // Every card shown, while the item list is where the keys go (not a field, a category
      // or a panel's control).
      handled();
      selectAllShown(app);
    } else if (key === 'Escape' && !inText && !app.transient.restoreAsk && isInList(doc, target) &&
      clearSelected(app)) {
      handled();
    } else if ((ctrl || event.altKey) && (key === 'ArrowUp' || key === 'ArrowDown') && !inText) {
      handled();
      moveUpOrDown(app, doc, target, key === 'ArrowUp' ? -1 : 1);
    } else if (inText || ctrl || event.altKey) {
      // The rest belongs to the fields and the system's shortcuts.
    } else if (key === 'ContextMenu' || (key === 'F10' && event.shiftKey)) {
      const itemId = selectedItemId(app);
      handled();
      if (itemId) run(menuFromKey(app, openItemMenu, itemId));
    } else if (NAV_KEYS.has(key) && target?.closest?.('[data-roving]') && target.tagName === 'BUTTON') {
      handled();
      moveInGroup([...target.closest('[data-roving]').querySelectorAll('button:not([disabled])')], target, key);
    } else if (focusedGroupId(target) !== null) {
      const groupId = focusedGroupId(target);
      if (key === 'ArrowUp' || key === 'ArrowDown' || key === 'Home' || key === 'End') {
        handled();
        moveGroupFocus(doc, target, key);
      } else if (key === 'Enter' || key === 'ArrowRight') {
        handled();
        run(enterItems(app, doc, groupId));
      } else if (key === 'F2') {
        handled();
        run(renameGroup(app, groupId));
      } else if (key === 'Delete') {
        handled();
        run(deleteGroup(app, groupId));
      }
    } else if (NAV_KEYS.has(key) && isInList(doc, target)) {
      handled();
      moveSelection(app, doc, key, event.shiftKey);
    } else if (key === 'Enter' && target?.closest?.('.item-main')) {
      handled();
      run(openItem(app, target.closest('[data-item-id]').getAttribute('data-item-id')));
    } else if (key === 'F2' && selectedItemId(app)) {
      handled();
      run(renameItem(app, selectedItemId(app)));
    } else if (key === 'Delete' && manySelected(app)) {
      handled();
      run(removeMany(app, manySelected(app)));
    } else if (key === 'Delete' && selectedItemId(app)) {
      handled();
      run(removeItem(app, selectedItemId(app)));
    }
  });
}
