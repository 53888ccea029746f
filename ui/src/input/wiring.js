// Connects the screen to the operations. The page-wide listeners are installed once; the
// screen's own listeners are delegated from the #app container, which survives every render,
// so they too are attached once and serve each newly rendered screen.
import {
  activateGroup,
  addGroup,
  deleteGroup,
  renameGroup,
  showInCategory,
} from '../dock/categories.js';
import { addFile, addFolder, addSpecial, addUrl, quickAdd } from '../dock/adding.js';
import {
  closeAbout,
  cycleViewMode,
  hideWindow,
  openConfigFolder,
  openStorageFolder,
  openStorePage,
  toggleAbout,
  toggleAlwaysOnTop,
  toggleSettings,
  writeToSupport,
} from '../dock/toolbar.js';
import {
  editTarget,
  locateItem,
  moveItemNumbered,
  openItem,
  removeItem,
  renameItem,
  revealItem,
  selectItem,
} from '../dock/items.js';
import { exportCopy, moveOut } from '../dock/send-out.js';
import {
  exportMany,
  manyFor,
  moveManyNumbered,
  moveOutMany,
  removeMany,
  selectWithKeys,
} from '../dock/many.js';
import { setItemSort } from '../dock/toolbar.js';
import { browseStorage, saveSettings, syncStorage, useDefaultStorage } from '../dock/intake.js';
import { NUMBERED_DEFAULT, itemMenuMessage, parseItemMenuAnswer } from '../screen/prompts.js';
import {
  isClickSuppressed,
  isOnActionButton,
  pointerCancel,
  pointerDown,
  pointerMove,
  pointerUp,
  toggleMaximize,
  windowDrag,
} from './pointer-drag.js';
import { groupElementOf } from './locate.js';
import { markDropTarget, setDragging } from './drag-visuals.js';
import { handleCategoryDrop, handleWebDrop } from './web-drop.js';
import { activeGroup, findItem } from '../core/state.js';
import { isMissing } from '../core/missing.js';
import { undo } from '../core/undo.js';
import {
  askRestoreLayout,
  cancelRestoreLayout,
  confirmRestoreLayout,
  loadSavedLayouts,
  tickRestoreSettings,
} from '../panels/saved-layouts/saved-layouts-actions.js';
import { tidyDesktop } from '../panels/tidy/tidy-actions.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the action failed.', error));
}

// A card action that acts on every selected item when the card is one of several selected.
const orMany = (action, many, one) => (app, id) => {
  const ids = manyFor(app, id, action);
  return ids ? many(app, ids) : one(app, id);
};
const moveAction = orMany('move', moveManyNumbered, moveItemNumbered);
const exportAction = (options) => orMany('export', (app, ids) => exportMany(app, ids, options),
  (app, id) => exportCopy(app, id, options));
const moveOutAction = (options) => orMany('moveOut', (app, ids) => moveOutMany(app, ids, options),
  (app, id) => moveOut(app, id, options));
const removeAction = orMany('remove', removeMany, removeItem);

const ITEM_MENU_ACTIONS = [
  (app, id) => openItem(app, id),
  (app, id) => renameItem(app, id),
  (app, id) => revealItem(app, id),
  moveAction,
  (app, id) => editTarget(app, id),
  exportAction({}),
  moveOutAction({}),
  exportAction({ toDesktop: true }),
  moveOutAction({ toDesktop: true }),
  removeAction,
  (app, id) => locateItem(app, id),
];

export async function itemMenu(app, itemId) {
  const t = app.transient;
  // The menu of a card outside a multiple selection is that item's alone.
  if (t.selectedItemIds?.size > 0 && !t.selectedItemIds.has(itemId)) t.selectedItemIds = new Set();
  t.selectedItemId = itemId;
  const found = findItem(app.config, itemId);
  const missing = found !== null && isMissing(t.missingTargets, found.item, app.platform);
  const answer = await app.dialogs.prompt(itemMenuMessage(app.platform, { missing }), NUMBERED_DEFAULT);
  const number = parseItemMenuAnswer(answer, { missing });
  if (number === null) return;
  await ITEM_MENU_ACTIONS[number - 1](app, itemId);
}

function cardOf(element) {
  return element && typeof element.closest === 'function' ? element.closest('.item[data-item-id]') : null;
}

function closestOf(element, selector) {
  return element && typeof element.closest === 'function' ? element.closest(selector) : null;
}

/** Listeners that live for the whole run; installed once, before the state is loaded. */
export function installPageListeners(app, scope = globalThis) {
  const doc = scope.document;

  doc.addEventListener('contextmenu', (event) => {
    const card = cardOf(event.target);
    if (!card) return;
    event.preventDefault();
    // The menu key already opened the menu from the keyboard.
    if (app.transient.keyMenuOpen) return;
    run(itemMenu(app, card.getAttribute('data-item-id')));
  });

  doc.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
  }, { passive: false });

  doc.addEventListener('drop', (event) => {
    if (!closestOf(event.target, '#dropZone')) event.preventDefault();
  }, { passive: false });

  doc.addEventListener('pointermove', (event) => pointerMove(app, event, doc), { passive: false });
  doc.addEventListener('pointerup', (event) => pointerUp(app, event, doc), { passive: false });
  doc.addEventListener('pointercancel', () => pointerCancel(app, doc), { passive: true });
}

const ITEM_BUTTONS = [
  ['data-rename-id', (app, id) => renameItem(app, id)],
  ['data-reveal-id', (app, id) => revealItem(app, id)],
  ['data-export-id', exportAction({})],
  ['data-putback-id', moveOutAction({})],
  ['data-move-id', moveAction],
  ['data-remove-id', removeAction],
  ['data-locate-id', (app, id) => locateItem(app, id)],
  ['data-restore-layout', (app, name) => askRestoreLayout(app, name)],
];

function storageFieldText(doc) {
  const field = doc.getElementById('storageDirInput');
  return field ? field.value : '';
}

function buttonActions(doc) {
  return {
    addGroupBtn: (app) => addGroup(app),
    renameGroupBtn: (app) => renameGroup(app, activeGroup(app.config).id),
    deleteGroupBtn: (app) => deleteGroup(app, activeGroup(app.config).id),
    addFileBtn: (app) => addFile(app),
    addFolderBtn: (app) => addFolder(app),
    addUrlBtn: (app) => addUrl(app),
    addSpecialBtn: (app) => addSpecial(app),
    quickAddBtn: (app) => quickAdd(app),
    storageBtn: (app) => openStorageFolder(app),
    configBtn: (app) => openConfigFolder(app),
    syncTopBtn: (app) => syncStorage(app, { reported: true }),
    syncStorageBtn: (app) => syncStorage(app, { reported: true }),
    tidyBtn: (app) => tidyDesktop(app),
    topBtn: (app) => toggleAlwaysOnTop(app),
    viewBtn: (app) => cycleViewMode(app),
    settingsBtn: (app) => toggleSettings(app),
    aboutBtn: (app) => toggleAbout(app),
    aboutCloseBtn: (app) => closeAbout(app),
    aboutStoreBtn: (app) => openStorePage(app),
    aboutSupportBtn: (app) => writeToSupport(app),
    saveSettingsBtn: (app) => saveSettings(app, storageFieldText(doc)),
    browseStorageBtn: (app) => browseStorage(app),
    defaultStorageBtn: (app) => useDefaultStorage(app),
    minimizeBtn: (app) => hideWindow(app),
    closeBtn: (app) => hideWindow(app),
    undoBtn: (app) => undo(app),
    savedLayoutsBtn: (app) => loadSavedLayouts(app),
    restoreConfirmBtn: (app) => confirmRestoreLayout(app),
    restoreCancelBtn: (app) => cancelRestoreLayout(app),
  };
}

// Every render replaces the clicked element, and Chromium then sends no dblclick for the second
// click of a double-click; that click still carries a click count of 2. So the second click does
// the double-click's work, and a dblclick that follows it in the same task is swallowed.
let doubleClickDone = false;

function markDoubleClickDone() {
  doubleClickDone = true;
  setTimeout(() => {
    doubleClickDone = false;
  }, 0);
}

// The double-click on a card (outside its action buttons) or on a category. True when handled.
function doubleClickAction(app, event) {
  const target = event.target;
  const card = cardOf(target);
  if (card) {
    if (isOnActionButton(target)) return false;
    event.preventDefault();
    event.stopPropagation();
    const itemId = card.getAttribute('data-item-id');
    if (!isClickSuppressed(app, itemId)) run(openItem(app, itemId));
    return true;
  }
  const group = groupElementOf(target);
  if (group) {
    run(renameGroup(app, group.getAttribute('data-group-id')));
    return true;
  }
  return false;
}

function onClick(app, event, actions) {
  const target = event.target;

  const shown = closestOf(target, '[data-show-group-id]');
  if (shown) {
    event.stopPropagation();
    run(showInCategory(app, shown.getAttribute('data-show-group-id'), shown.getAttribute('data-show-item-id')));
    return;
  }

  for (const [attribute, action] of ITEM_BUTTONS) {
    const button = closestOf(target, `[${attribute}]`);
    if (button) {
      event.stopPropagation();
      run(action(app, button.getAttribute(attribute)));
      return;
    }
  }

  if (event.detail === 2 && doubleClickAction(app, event)) {
    markDoubleClickDone();
    return;
  }

  const card = cardOf(target);
  if (card) {
    const itemId = card.getAttribute('data-item-id');
    event.stopPropagation();
    if (isClickSuppressed(app, itemId)) {
      event.preventDefault();
      return;
    }
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl || event.shiftKey) selectWithKeys(app, itemId, { ctrl, shift: event.shiftKey });
    else selectItem(app, itemId);
    return;
  }

  const group = groupElementOf(target);
  if (group) {
    run(activateGroup(app, group.getAttribute('data-group-id')));
    return;
  }

  const button = closestOf(target, 'button[id]');
  if (button && Object.hasOwn(actions, button.id)) run(actions[button.id](app));
}

function onDoubleClick(app, event) {
  if (doubleClickDone) {
    if (cardOf(event.target) && !isOnActionButton(event.target)) {
      event.preventDefault();
      event.stopPropagation();
    }
    return;
  }
  doubleClickAction(app, event);
}

function onDragEnterOrOver(app, event, doc) {
  const group = groupElementOf(event.target);
  if (group) {
    event.preventDefault();
    app.transient.lastHoveredGroupId = group.getAttribute('data-group-id');
    markDropTarget(group, true);
    setDragging(true, doc.defaultView ?? globalThis);
    if (event.type === 'dragover' && event.dataTransfer) event.dataTransfer.dropEffect = 'move';
  }
  if (closestOf(event.target, '#dropZone')) {
    event.preventDefault();
    setDragging(true, doc.defaultView ?? globalThis);
    if (event.type === 'dragover' && event.dataTransfer) event.dataTransfer.dropEffect = 'move';
  }
}

function onDragLeave(event, doc) {
  const target = event.target;
  const group = groupElementOf(target);
  if (group) markDropTarget(group, false);
  if (!closestOf(target, '#dropZone')) return;
  // WebKitGTK leaves relatedTarget empty on external drags; the element now under the pointer
  // tells whether the drag really left the frame. A drag leaving the window is also reported
  // by the host's dragging event.
  const next = event.relatedTarget ?? doc.elementFromPoint?.(event.clientX, event.clientY) ?? null;
  if (!closestOf(next, '#dropZone')) setDragging(false, doc.defaultView ?? globalThis);
}

function onDrop(app, event, doc) {
  const scope = doc.defaultView ?? globalThis;
  const group = groupElementOf(event.target);
  if (group) {
    run(handleCategoryDrop(app, event, group, scope));
    return;
  }
  if (closestOf(event.target, '#dropZone')) run(handleWebDrop(app, event, null, scope));
}

const wiredRoots = new WeakSet();

/**
 * Wiring of the rendered screen inside `root` (#app). Called after every render; the delegated
 * listeners go on `root` the first time and serve every later screen.
 */
/**
 * After each render: a restore confirmation that just appeared takes the keyboard focus; when it
 * goes, the focus goes back to the layout's own "Restore".
 */
let askedLayout = null;
export function focusRestoreAsk(app, root) {
  const ask = app.transient.restoreAsk;
  const doc = root.ownerDocument;
  if (ask) {
    if (!doc.activeElement?.closest?.('.restore-ask')) root.querySelector('#restoreConfirmBtn')?.focus({ preventScroll: true });
    root.querySelector('.restore-ask')?.scrollIntoView?.({ block: 'nearest' });
    askedLayout = ask.name;
  } else if (askedLayout !== null) {
    const name = askedLayout;
    askedLayout = null;
    if (!doc.activeElement || doc.activeElement === doc.body) {
      root.querySelector(`[data-restore-layout="${CSS.escape(name)}"]`)?.focus({ preventScroll: true });
    }
  }
}

export function wireElements(app, root) {
  if (wiredRoots.has(root)) return;
  wiredRoots.add(root);
  const doc = root.ownerDocument;
  const actions = buttonActions(doc);

  const onWindowDragPress = (event) => {
    if (closestOf(event.target, '#dragBar')) run(windowDrag(app, event));
  };
  root.addEventListener('pointerdown', onWindowDragPress, { capture: true });
  root.addEventListener('mousedown', onWindowDragPress, { capture: true });
  root.addEventListener('dblclick', (event) => {
    if (closestOf(event.target, '#dragBar')) run(toggleMaximize(app, event));
  });

  root.addEventListener('pointerdown', (event) => {
    const card = cardOf(event.target);
    if (card) pointerDown(app, event, card);
  });
  root.addEventListener('dragstart', (event) => {
    if (cardOf(event.target)) event.preventDefault();
  });

  root.addEventListener('click', (event) => onClick(app, event, actions));
  root.addEventListener('dblclick', (event) => onDoubleClick(app, event));

  root.addEventListener('input', (event) => {
    const field = event.target;
    if (field.id === 'quickAddInput') {
      app.transient.quickAddText = field.value;
    } else if (field.id === 'searchBox') {
      app.transient.searchText = field.value;
      app.renderResults();
    }
  });
  root.addEventListener('keydown', (event) => {
    if (event.target.id === 'quickAddInput' && event.key === 'Enter') run(quickAdd(app));
    if (event.key === 'Escape' && app.transient.restoreAsk) {
      event.preventDefault();
      run(cancelRestoreLayout(app));
    }
  });
  root.addEventListener('change', (event) => {
    if (event.target.id === 'restoreSettingsBox') tickRestoreSettings(app, event.target.checked);
    if (event.target.id === 'sortSelect') run(setItemSort(app, event.target.value));
  });

  root.addEventListener('dragenter', (event) => onDragEnterOrOver(app, event, doc));
  root.addEventListener('dragover', (event) => onDragEnterOrOver(app, event, doc));
  root.addEventListener('dragleave', (event) => onDragLeave(event, doc));
  root.addEventListener('drop', (event) => onDrop(app, event, doc));
}
