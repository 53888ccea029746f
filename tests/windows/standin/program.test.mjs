// The released tuckbox.exe under Wine with the stand-in WebView2 runtime: its own WebView2 code
// serves the document, carries the bridge, shows the page's dialogs as its own and ends from
// the tray, as a Windows user meets it.
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

import { assert, missing, profile, resetProfile, sleep, WindowsProgram } from './harness.mjs';
import { defaultConfig, normalizeConfig, serializeConfig } from '../../../ui/src/core/state.js';
import { ENGINE_RECOVERED_STATUS } from '../../../ui/src/core/engine-update.js';

const skip = missing();
const READY = 'Ready. Drop files/folders from Desktop or File Explorer onto a category.';

// The document's default state as a first start saves it, with the ids that run drew.
function documentDefault(ids, storageDir) {
  const config = normalizeConfig(null, () => assert.fail('every default item has its id'), defaultConfig(ids));
  config.settings.storageDir = storageDir;
  return config;
}

test('first start, rename and remove through the program\'s dialogs with real keys, Exit from the tray', { skip: skip ?? false, timeout: 180000 }, async () => {
  resetProfile();
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const p = profile();
    const text = fs.readFileSync(p.config, 'utf8');
    const ids = JSON.parse(text).groups.flatMap((g) => g.items.map((item) => item.id));
    assert.equal(text, serializeConfig(documentDefault(ids, p.storageWindows)));
    assert.ok(fs.statSync(p.storage).isDirectory());

    const [start] = program.calls('start');
    assert.equal(start.apartment, 3, 'the environment is created on a single-threaded apartment');
    assert.match(start.userDataFolder, /\\AppData\\Local\\com\.velmora\.tuckbox$/);

    // Rename: the page's prompt is the program's own Win32 dialog, answered with real keys.
    const page = await program.page();
    const first = (await program.snapshot()).items[0];
    // The click's input event returns only once the dialog it opened has been answered.
    const clicked = page.click('.items > .item >> text=Rename', { noWaitAfter: true });
    await program.answerDialog(['Return'], 'Renamed on Windows');
    await clicked;
    await program.waitInPage('the new name', () => document.querySelector('.items > .item')?.textContent.includes('Renamed on Windows'));
    assert.deepEqual((await program.snapshot()).items[0], { ...first, label: 'Renamed on Windows' });
    assert.match(fs.readFileSync(p.config, 'utf8'), /"label": "Renamed on Windows"/);

    // Remove: the confirmation is the program's dialog too; Escape keeps the item, Return removes it.
    const before = (await program.snapshot()).items;
    let clicking = page.click(`.items > .item[data-item-id="${before[1].id}"] >> text=Remove`, { noWaitAfter: true });
    await program.answerDialog(['Escape']);
    await clicking;
    assert.deepEqual((await program.snapshot()).items.map((i) => i.id), before.map((i) => i.id));
    clicking = page.click(`.items > .item[data-item-id="${before[1].id}"] >> text=Remove`, { noWaitAfter: true });
    await program.answerDialog(['Return']);
    await clicking;
    await program.waitInPage('the item removed', (id) => !document.querySelector(`.items > .item[data-item-id="${id}"]`), { arg: before[1].id });
    assert.ok(!fs.readFileSync(p.config, 'utf8').includes(before[1].id));

    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

test('the control\'s settings, and no handler of the program left referenced after Exit', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const settings = Object.fromEntries(program.calls('setting').map((c) => [c.name, c.value]));
    assert.deepEqual(settings, {
      IsZoomControlEnabled: false,
      AreDevToolsEnabled: false,
      IsStatusBarEnabled: false,
      AreDefaultScriptDialogsEnabled: false,
      // Browser keys (F5/Ctrl+R reload, Ctrl+P print, F3 find) and pinch zoom are off.
      AreBrowserAcceleratorKeysEnabled: false,
      IsPinchZoomEnabled: false,
    });
    assert.equal(await program.exitFromTray(), 0);
    assert.equal(program.calls('closed').length, 1, 'the control is closed at Exit');
    // Every handler the runtime let go of (event handlers at Close, completion handlers once
    // called) is freed: the program keeps no reference of its own.
    const released = program.calls('released');
    assert.ok(released.filter((r) => r.what === 'event handler').length >= 5);
    assert.deepEqual(released.filter((r) => r.left !== 0), []);
  } finally {
    await program.stop();
  }
});

test('the document comes back after its renderer and then its browser process crash, and says so', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const dock = await program.snapshot();

    // A real renderer crash in Chromium: the program reloads the document.
    await program.cdp('Page.crash');
    await program.waitInPage('the reloaded document', () => document.documentElement.dataset.tuckboxReady === '1', { timeoutMs: 20000 });
    await program.waitStatus(ENGINE_RECOVERED_STATUS);
    assert.deepEqual((await program.snapshot()).groups, dock.groups);
    assert.equal(program.calls('reload').length, 1);

    // The browser process ends: the program makes the environment and the control again.
    await program.crashBrowser();
    await program.waitInPage('the document in a new browser', () => document.documentElement.dataset.tuckboxReady === '1', { timeoutMs: 30000 });
    await program.waitStatus(ENGINE_RECOVERED_STATUS);
    assert.deepEqual((await program.snapshot()).groups, dock.groups);
    assert.equal(program.calls('start').length, 2);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

test('the control is invisible while the dock is hidden to the tray or minimised', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const visibility = () => program.calls('visible').map((c) => c.value);
    await program.trayMenu('Hide Tuckbox');
    await waitUntil(() => visibility().at(-1) === false, 'IsVisible false when hidden');
    await program.trayMenu('Open Tuckbox');
    await waitUntil(() => visibility().at(-1) === true, 'IsVisible true when shown');
    execFileSync('xdotool', ['windowminimize', '--sync', program.dockWindows[0]]);
    await waitUntil(() => visibility().at(-1) === false, 'IsVisible false when minimised');
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

async function waitUntil(check, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) assert.fail(`timed out: ${what}`);
    await sleep(100);
  }
}

test('a newer engine is taken up by restarting it once the dock is hidden', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    await program.raise('newBrowserVersion');
    await sleep(1500);
    assert.equal(program.calls('start').length, 1, 'no restart under the user\'s eyes');
    await program.trayMenu('Hide Tuckbox');
    await waitUntil(() => program.calls('start').length === 2, 'the engine restarted while hidden');
    await program.trayMenu('Open Tuckbox');
    await program.waitInPage('the document again', () => document.documentElement.dataset.tuckboxReady === '1', { timeoutMs: 30000 });
    await program.waitStatus(READY);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

test('a newer engine is offered on the status line and restarted from the tray', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    await program.raise('newBrowserVersion');
    await program.waitStatus('A newer web engine is installed: choose "Restart to update the web engine" in the tray menu');
    assert.equal(program.calls('start').length, 1, 'no restart until the user asks');
    await program.trayMenu('Restart to update the web engine',
      ['Open Tuckbox', 'Hide Tuckbox', 'Tidy desktop', 'Restart to update the web engine', 'Exit']);
    await waitUntil(() => program.calls('start').length === 2, 'the engine restarted from the tray');
    await program.waitInPage('the document again', () => document.documentElement.dataset.tuckboxReady === '1', { timeoutMs: 30000 });
    await program.waitStatus(READY);
    assert.equal(await program.exitFromTray(), 0, 'the entry is gone: "Exit" is the fourth again');
  } finally {
    await program.stop();
  }
});

test('the engine\'s context menu shows in text fields only', { skip: skip ?? false, timeout: 120000 }, async () => {
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const page = await program.page();
    const menus = () => program.record().filter((entry) => entry.note === 'context menu');
    await page.click('#statusText', { button: 'right' });
    await page.click('input[type="text"], input:not([type]), input[type="search"]', { button: 'right' });
    await waitUntil(() => menus().length === 2, 'both right clicks reached the program');
    assert.deepEqual(menus().map((m) => [m.editable, m.shown]), [[false, false], [true, true]]);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});
