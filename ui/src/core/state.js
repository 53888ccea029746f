// The dock state (DockConfig), its built-in default, the normalisation of loaded states, the
// config text, lookups, and the transient values kept beside it. Pure functions only.
import { STORE_URL, READY_STATUS } from './constants.js';
import { classify } from './rules.js';
import { createHistory } from './history.js';

export const VIEW_MODES = Object.freeze(['details', 'compact', 'icon']);

// The default items in order; their ids are drawn once per run (drawDefaultItemIds).
const DEFAULT_GROUPS = [
  {
    id: 'system',
    name: 'System',
    items: [
      ['This PC', 'shell', 'shell:MyComputerFolder'],
      ['Recycle Bin', 'shell', 'shell:RecycleBinFolder'],
      ['User Folder', 'shell', 'shell:Profile'],
      ['Desktop', 'shell', 'shell:Desktop'],
      ['Downloads', 'shell', 'shell:Downloads'],
      ['Documents', 'shell', 'shell:Personal'],
      ['Settings', 'settings', 'ms-settings:'],
      ['Control Panel', 'shell', 'control'],
    ],
  },
  { id: 'files', name: 'Files', items: [] },
  { id: 'apps', name: 'Apps', items: [] },
  { id: 'web', name: 'Web', items: [['Velmora Store', 'url', STORE_URL]] },
  { id: 'projects', name: 'Projects', items: [] },
];

export const DEFAULT_ITEM_COUNT = DEFAULT_GROUPS.reduce((sum, group) => sum + group.items.length, 0);

export function defaultSettings() {
  return {
    alwaysOnTop: false,
    viewMode: 'details',
    storageDir: '',
    moveDroppedItemsToStorage: true,
    showSettings: false,
    showAbout: false,
  };
}

/** Draws the ids of the default items; done once per run so every default copy shares them. */
export function drawDefaultItemIds(newId) {
  return Array.from({ length: DEFAULT_ITEM_COUNT }, () => newId());
}

/** A fresh copy of the built-in default state (types as listed, before normalisation). */
export function defaultConfig(ids) {
  let next = 0;
  return {
    activeGroupId: 'system',
    groups: DEFAULT_GROUPS.map((group) => ({
      id: group.id,
      name: group.name,
      items: group.items.map(([label, type, target]) => ({
        id: ids[next++],
        label,
        type,
        target,
        stored: false,
      })),
    })),
    settings: defaultSettings(),
  };
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isGiven = (value) => value !== undefined && value !== null && value !== '';

function normalizeItem(item, newId) {
  if (!isObject(item)) throw new TypeError('A config item is not an object');
  const result = { ...item };
  if (result.id === undefined || result.id === null || result.id === '') result.id = newId();
  const basis = isGiven(item.target) ? item.target : isGiven(item.label) ? item.label : '';
  result.type = classify(basis);
  if (result.stored === undefined) result.stored = false;
  return result;
}

function normalizeGroup(group, newId) {
  if (!isObject(group)) throw new TypeError('A config group is not an object');
  const result = { ...group };
  const items = Array.isArray(group.items) ? group.items : [];
  result.items = items.map((item) => normalizeItem(item, newId));
  return result;
}

/**
 * Brings a parsed config (or nothing) into the shape the dock relies on. Unknown keys stay
 * where they were; keys added to loaded objects go last. Throws when the value, a category
 * or an item is not an object.
 */
export function normalizeConfig(value, newId, defaults) {
  if (value !== undefined && value !== null && !isObject(value)) {
    throw new TypeError('The config is not a JSON object');
  }
  const loaded = value ?? {};
  const base = structuredClone(defaults);
  const config = { ...base, ...loaded };

  const groups = Array.isArray(loaded.groups) && loaded.groups.length > 0 ? loaded.groups : base.groups;

  const loadedSettings = isObject(loaded.settings) ? loaded.settings : {};
  const settings = { ...base.settings, ...loadedSettings };
  settings.showSettings = false;
  settings.showAbout = false;
  const viewModeGiven = isGiven(loadedSettings.viewMode);
  if (loadedSettings.compactMode && !viewModeGiven) settings.viewMode = 'compact';
  if (!VIEW_MODES.includes(settings.viewMode)) settings.viewMode = 'details';

  config.groups = groups.map((group) => normalizeGroup(group, newId));
  config.settings = settings;
  if (!config.groups.some((group) => group.id === config.activeGroupId)) {
    config.activeGroupId = config.groups[0].id;
  }
  return config;
}

/** The config text: two-space JSON, no final line break. */
export function serializeConfig(config) {
  return JSON.stringify(config, null, 2);
}

/** The category whose id is activeGroupId, else the first one. */
export function activeGroup(config) {
  return config.groups.find((group) => group.id === config.activeGroupId) ?? config.groups[0];
}

/** The category with this id, or null. */
export function findGroup(config, groupId) {
  if (groupId === null || groupId === undefined || groupId === '') return null;
  return config.groups.find((group) => group.id === groupId) || null;
}

/** The first item with this id, with its category and position, or null. */
export function findItem(config, id) {
  for (const group of config.groups) {
    const index = group.items.findIndex((item) => item.id === id);
    if (index !== -1) return { item: group.items[index], group, index };
  }
  return null;
}

/** The values kept beside DockConfig for one run; never saved. */
export function createTransient() {
  return {
    selectedItemId: null, // id of the item drawn as selected (the anchor of a multiple selection)
    selectedItemIds: new Set(), // every selected id while more than one is selected, else empty
    searchText: '', // filter typed in the search box
    quickAddText: '', // content of the quick-add field
    statusText: READY_STATUS,
    syncRunning: false,
    lastDropKey: '',
    lastDropTime: 0,
    lastHoveredGroupId: '', // category last found under the pointer or a native drag
    lastBarPress: null, // the last press on the top bar { at, x, y }: tells a double click
    lastPointer: { x: 0, y: 0 }, // viewport coordinates
    pointerDrag: null, // the item drag under way
    suppressClickUntil: 0, // clicks on lastDraggedItemId are ignored until then
    lastDraggedItemId: '',
    history: createHistory(), // undo steps of this run
    undoOffer: false, // the status line shows the "Undo" button
    undoRunning: false,
    redoSteps: [], // what the latest undos took back, newest first, until a new change
    undoOfferMark: 0, // which offer the hiding timer belongs to
    keyMenuOpen: false, // the item menu was opened from the keyboard
    targetIcons: new Map(), // target → the system's icon (data URL) or null, for this session
    savedLayouts: null, // the host's saved layouts once asked for, newest first
    restoreAsk: null, // { name, withSettings }: the restore of a saved layout waiting for an answer
    shortcutRecording: false, // the next key press becomes the global shortcut
    shortcutNote: '', // why the global shortcut is not in force, or what a press lacked
    startAtLogin: null, // the system's answer when the settings panel opened; null: not known
    putBackPaths: new Set(), // files an undo moved back out of storage, for automatic tidying
  };
}
