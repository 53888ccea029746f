import test from 'node:test';
import assert from 'node:assert/strict';
import { VERSION } from '../../ui/src/core/constants.js';
import { escapeHtml } from '../../ui/src/core/escape.js';
import { renderMarkup, viewModeName } from '../../ui/src/screen/markup.js';
import { filterItems } from '../../ui/src/screen/search.js';
import { createTransient, defaultConfig, drawDefaultItemIds, normalizeConfig } from '../../ui/src/core/state.js';

let counter = 0;
const newId = () => `id-${++counter}`;
// A stand-in logo that shows where each copy goes.
const LOGO = (place) => `<svg id="${place}"></svg>`;

function stateWith(value, transient = {}) {
  const config = normalizeConfig(value, newId, defaultConfig(drawDefaultItemIds(newId)));
  return { config, transient: { ...createTransient(), ...transient } };
}

test('escaping', () => {
  const cases = [
    [`<b a="1" b='2'>&amp;</b>`, '&lt;b a=&quot;1&quot; b=&#039;2&#039;&gt;&amp;amp;&lt;/b&gt;'],
    ['plain', 'plain'],
    [undefined, ''],
    [null, ''],
    [0, '0'],
    [false, 'false'],
    ['\u{1F310} é', '\u{1F310} é'],
  ];
  for (const [value, expected] of cases) assert.equal(escapeHtml(value), expected, String(value));
});

test('view mode names', () => {
  assert.equal(viewModeName('icon'), 'Icon & Name');
  assert.equal(viewModeName('compact'), 'Compact');
  assert.equal(viewModeName('details'), 'All Details');
  assert.equal(viewModeName('grid'), 'All Details');
});

test('search filter', () => {
  const items = [
    { label: 'Quarterly Report', target: 'C:\\Docs\\q3.pdf' },
    { label: 'Site', target: 'https://Example.com' },
    { label: null, target: undefined },
  ];
  assert.equal(filterItems(items, '').length, 3);
  assert.equal(filterItems(items, '   ').length, 3);
  assert.deepEqual(filterItems(items, ' REPORT ').map((i) => i.label), ['Quarterly Report']);
  assert.deepEqual(filterItems(items, 'example').map((i) => i.label), ['Site']);
  assert.deepEqual(filterItems(items, 'q3.PDF').map((i) => i.label), ['Quarterly Report']);
  assert.deepEqual(filterItems(items, 'nothing'), []);
});

const HOSTILE = `<img src=x onerror="alert(1)">&'"`;
const HOSTILE_ESCAPED = '&lt;img src=x onerror=&quot;alert(1)&quot;&gt;&amp;&#039;&quot;';

test('every text from the state and the user is escaped', () => {
  const state = stateWith(
    {
      activeGroupId: HOSTILE,
      groups: [{ id: HOSTILE, name: HOSTILE, items: [{ id: HOSTILE, label: HOSTILE, target: HOSTILE }] }],
      settings: { storageDir: HOSTILE },
    },
    { searchText: '', quickAddText: HOSTILE, statusText: HOSTILE },
  );
  state.config.settings.showSettings = true;
  const html = renderMarkup(state, LOGO);
  assert.equal(html.includes('<img src=x'), false);
  assert.equal(html.includes(HOSTILE), false);
  const count = html.split(HOSTILE_ESCAPED).length - 1;
  // group id, group name and its tooltip, heading, card id, open id, six action ids and their six
  // names, the card's and the main button's tooltips, label, target, quick-add value, storage
  // field, status text, storage line
  assert.equal(count, 26);
  // The search text goes into the value attribute escaped too.
  const searching = renderMarkup({ ...state, transient: { ...state.transient, searchText: `"><b>` } });
  assert.ok(searching.includes('id="searchBox" type="text" placeholder="Search Tuckbox..." aria-label="Search Tuckbox" value="&quot;&gt;&lt;b&gt;"'));
});

test('the default screen carries every control and its texts', () => {
  const state = stateWith(null);
  const html = renderMarkup(state, LOGO);
  const fragments = [
    '<div id="dropZone" class="shell view-details">',
    '<header class="topbar" id="dragBar">',
    '<div class="logo"><svg id="top"></svg></div>',
    '<div class="title">Tuckbox</div>',
    '<div class="subtitle">Desktop cleanup dock</div>',
    '<button type="button" id="minimizeBtn" title="Hide to tray" aria-label="Minimize to tray">\u2014</button>',
    '<button type="button" id="closeBtn" title="Hide to tray" aria-label="Close to tray" tabindex="-1">\u00D7</button>',
    '<h2 class="groups-title">Categories</h2>',
    '<button type="button" class="group active" data-group-id="system" title="System" aria-current="true"><span class="group-name">System</span><small class="drop-hint">drop here</small><span class="count">8</span></button>',
    '<button type="button" class="group" data-group-id="web" title="Web" tabindex="-1"><span class="group-name">Web</span><small class="drop-hint">drop here</small><span class="count">1</span></button>',
    '<button type="button" id="addGroupBtn">+ Group</button>',
    '<button type="button" id="renameGroupBtn" tabindex="-1">Rename</button>',
    '<button type="button" id="deleteGroupBtn" class="danger-soft" tabindex="-1">Delete</button>',
    '<button type="button" id="settingsBtn" aria-pressed="false">\u2699 Settings</button>',
    '<button type="button" id="aboutBtn" aria-pressed="false" tabindex="-1">\u24D8 About</button>',
    '<button type="button" id="addFileBtn">+ File</button>',
    '<button type="button" id="addFolderBtn" tabindex="-1">+ Folder</button>',
    '<button type="button" id="addUrlBtn" tabindex="-1">+ URL</button>',
    '<button type="button" id="addSpecialBtn" tabindex="-1">+ Special</button>',
    '<input id="quickAddInput" class="quick-add" type="text" placeholder="Paste URL or path..." aria-label="Paste URL or path" value="">',
    '<button type="button" id="quickAddBtn" tabindex="-1">Add</button>',
    '<button type="button" id="storageBtn" tabindex="-1">Storage</button>',
    '<button type="button" id="syncTopBtn" tabindex="-1">Sync</button>',
    '<span class="spacer"></span>',
    '<button type="button" id="viewBtn" tabindex="-1">All Details</button>',
    '<button type="button" id="topBtn" aria-pressed="false" title="Always on top" tabindex="-1">Top</button>',
    '<h2>System</h2>',
    '<p class="hint">Single-click selects. Double-click opens/runs. Drop files/folders onto a category to move them into storage.</p>',
    '<input id="searchBox" type="text" placeholder="Search Tuckbox..." aria-label="Search Tuckbox" value="">',
    '<footer class="status"><span id="statusText" role="status" aria-live="polite">Ready.</span><span class="storage-line">Storage: Not set</span></footer>',
  ];
  for (const fragment of fragments) assert.ok(html.includes(fragment), fragment);
  assert.equal(html.includes('settings-panel'), false);
  assert.equal(html.includes('about-panel'), false);
  assert.equal(html.split('<article class="item"').length - 1, 8);
});

test('an item card', () => {
  const state = stateWith(
    {
      activeGroupId: 'g',
      groups: [{ id: 'g', name: 'G', items: [{ id: 'i1', label: 'Report', target: 'C:\\S\\G\\r.pdf', stored: false }] }],
      settings: { storageDir: 'C:\\S' },
    },
    { selectedItemId: 'i1' },
  );
  const html = renderMarkup(state);
  const card =
    '<article class="item selected" role="listitem" data-item-id="i1" title="C:\\S\\G\\r.pdf" aria-current="true">' +
    '<button type="button" class="item-main" data-item-open-id="i1" title="C:\\S\\G\\r.pdf&#10;Single-click selects. Double-click opens/runs.">' +
    '<span class="item-icon">\u{1F4D5}</span>' +
    '<span class="item-text"><span class="item-title"><strong>Report</strong> <span class="badge">stored</span></span>' +
    '<small class="item-target"><span class="target-head">C:\\S\\G\\</span><span class="target-tail">r.pdf</span></small></span></button>' +
    '<div class="item-actions">' +
    '<button type="button" data-rename-id="i1" aria-label="Rename Report" tabindex="-1">Rename</button>' +
    '<button type="button" data-reveal-id="i1" aria-label="Show Report" tabindex="-1">Show</button>' +
    '<button type="button" data-export-id="i1" aria-label="Export Report" tabindex="-1">Export</button>' +
    '<button type="button" data-putback-id="i1" aria-label="Move out Report" tabindex="-1">Out</button>' +
    '<button type="button" data-move-id="i1" aria-label="Move Report" tabindex="-1">Move</button>' +
    '<button type="button" class="danger-soft" data-remove-id="i1" aria-label="Remove Report" tabindex="-1">Remove</button>' +
    '</div></article>';
  assert.ok(html.includes(card), html);
  assert.ok(html.includes('<span class="storage-line">Storage: C:\\S</span>'));

  // Outside the storage root and not stored: no badge.
  state.config.settings.storageDir = 'D:\\Other';
  assert.equal(renderMarkup(state).includes('class="badge"'), false);
  state.config.groups[0].items[0].stored = true;
  assert.equal(renderMarkup(state).includes('class="badge"'), true);
});

test('search with no match shows the empty state and keeps the count', () => {
  const state = stateWith(null, { searchText: 'zzz' });
  const html = renderMarkup(state);
  assert.ok(
    html.includes(
      '<div class="items" role="list" aria-label="Items"><div class="empty" role="listitem">Nothing in this group yet.<br>Drag desktop files/folders here, or use the buttons above.</div></div>',
    ),
  );
  assert.ok(html.includes('<span class="group-name">System</span><small class="drop-hint">drop here</small><span class="count">8</span>'));
  assert.equal(renderMarkup(stateWith(null, { searchText: '  ' })).split('<article').length - 1, 8);
  assert.equal(renderMarkup(stateWith(null, { searchText: 'recycle' })).split('<article').length - 1, 1);
});

test('view modes, Top and the panels', () => {
  const state = stateWith({ settings: { viewMode: 'icon', alwaysOnTop: true } });
  let html = renderMarkup(state);
  assert.ok(html.includes('class="shell view-icon"'));
  assert.ok(html.includes('<button type="button" id="viewBtn" tabindex="-1">Icon &amp; Name</button>'));
  assert.ok(html.includes('<button type="button" id="topBtn" class="active" aria-pressed="true" title="Always on top" tabindex="-1">Top</button>'));

  state.config.settings.viewMode = 'compact';
  state.config.settings.showSettings = true;
  state.config.settings.storageDir = 'C:\\Store';
  html = renderMarkup(state);
  assert.ok(html.includes('class="shell view-compact"'));
  assert.ok(html.includes('<button type="button" id="settingsBtn" class="active" aria-pressed="true">\u2699 Settings</button>'));
  for (const fragment of [
    '<h3>Dedicated storage area</h3>',
    '<p>Dropped files/folders are automatically moved into a subfolder for the category you drop onto.</p>',
    '<input id="storageDirInput" type="text" aria-label="Storage folder" value="C:\\Store" placeholder="C:\\Users\\You\\Documents\\Tuckbox_Storage">',
    '<button type="button" id="browseStorageBtn">Browse</button>',
    '<button type="button" id="saveSettingsBtn">Save Settings</button>',
    '<button type="button" id="defaultStorageBtn">Default</button>',
    '<button type="button" id="syncStorageBtn">Sync Storage</button>',
    '<button type="button" id="configBtn">Config Folder</button>',
    '<div class="check-row">Drag/drop always moves local files/folders into storage. Manual adds can still link or move.</div>',
  ]) {
    assert.ok(html.includes(fragment), fragment);
  }
  // The panels come between the toolbar and the panel head.
  assert.ok(html.indexOf('class="toolbar"') < html.indexOf('settings-panel'));
  assert.ok(html.indexOf('settings-panel') < html.indexOf('class="panel-head"'));

  state.config.settings.showSettings = false;
  state.config.settings.showAbout = true;
  html = renderMarkup(state, LOGO);
  for (const fragment of [
    '<button type="button" id="aboutBtn" class="active" aria-pressed="true" tabindex="-1">\u24D8 About</button>',
    `<div class="about-brand"><svg id="about"></svg><div><b>Tuckbox</b><div class="about-version">Desktop cleanup dock \u2022 Version ${VERSION}</div></div></div>`,
    '<p class="about-copy">Organize desktop files, folders, apps, and web shortcuts into storage-backed categories.</p>',
    '<button type="button" id="aboutStoreBtn">Velmora Store</button>',
    '<button type="button" id="aboutSupportBtn">Email Support</button>',
    '<button type="button" id="aboutCloseBtn">Close</button>',
    '<div class="about-links"><span>https://velmora.example/tuckbox</span><span>support@velmora.example</span></div>',
  ]) {
    assert.ok(html.includes(fragment), fragment);
  }
  assert.equal(html.includes('settings-panel'), false);
});

test('a missing card: marked, Locate… in the place of Show, every action named with its item', () => {
  const state = stateWith(
    {
      activeGroupId: 'g',
      groups: [{ id: 'g', name: 'G', items: [
        { id: 'a', label: 'report.pdf', target: '/home/u/report.pdf' },
        { id: 'b', label: 'b.txt', target: '/home/u/b.txt' },
      ] }],
    },
    { missingTargets: new Set(['/home/u/report.pdf']) },
  );
  state.platform = 'linux';
  const html = renderMarkup(state);
  const [, first, second] = html.split('<article');
  assert.match(first, /^ class="item missing" role="listitem"/);
  assert.ok(first.includes('<span class="badge badge-missing" title="Not found at this place any more">missing</span>'));
  assert.ok(first.includes('<button type="button" data-locate-id="a" aria-label="Locate\u2026 report.pdf" tabindex="-1">Locate\u2026</button>'));
  assert.ok(!first.includes('data-reveal-id'));
  assert.ok(first.includes('aria-label="Remove report.pdf"'));
  assert.match(second, /^ class="item" role="listitem"/);
  assert.ok(second.includes('data-reveal-id="b"') && !second.includes('data-locate-id'));
});

test('the about panel lists the keys', () => {
  const state = stateWith(null);
  state.config.settings.showAbout = true;
  const html = renderMarkup(state, LOGO);
  assert.ok(html.includes('<h3 class="about-keys-title">Keys</h3>'));
  for (const keys of ['Tab, Shift+Tab', 'Enter or Right on a category', 'Escape', 'Ctrl+Z']) {
    assert.ok(html.includes(`<dt>${keys}</dt>`), keys);
  }
});
