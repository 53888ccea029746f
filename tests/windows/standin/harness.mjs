// Runs the released tuckbox.exe under Wine with the stand-in WebView2 runtime and drives its
// document through Chromium's DevTools protocol: the Chromium page driver of the Windows
// journeys. Needs the Wine environment of scripts/test-windows.sh (a throwaway WINEPREFIX, an X
// server with a window manager).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

import { SNAPSHOT_SCRIPT } from '../../e2e/lib/screen.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../../..');
const buildDir = path.resolve(repoRoot, process.env.TUCKBOX_WINDOWS_BUILD_DIR || 'build-win');
// The program as users get it (scripts/test-windows.sh unpacks the zip and names it here), else
// the build's own.
export const programPath =
  process.env.TUCKBOX_STANDIN_PROGRAM || path.join(buildDir, 'host/win32/tuckbox.exe');
export const standinPath = path.join(buildDir, 'tests/windows/standin/bin/WebView2Loader.dll');

// Why the journeys cannot run here, or null.
export function missing() {
  if (process.env.TUCKBOX_THROWAWAY_PROFILE !== '1') return 'needs the throwaway Wine prefix of scripts/test-windows.sh';
  if (!process.env.DISPLAY) return 'no X server for Wine';
  for (const file of [programPath, standinPath]) if (!fs.existsSync(file)) return `${file} is not built`;
  return null;
}

function wineUser() {
  return os.userInfo().username;
}

// The program's folders inside the Wine prefix, as Linux paths.
export function profile() {
  const prefix = process.env.WINEPREFIX;
  const user = path.join(prefix, 'drive_c/users', wineUser());
  return {
    settings: path.join(user, 'AppData/Roaming/com.velmora.tuckbox'),
    config: path.join(user, 'AppData/Roaming/com.velmora.tuckbox/tuckbox.json'),
    storage: path.join(user, 'Documents/Tuckbox_Storage'),
    storageWindows: `C:\\users\\${wineUser()}\\Documents\\Tuckbox_Storage`,
    desktop: path.join(user, 'Desktop'),
    desktopWindows: `C:\\users\\${wineUser()}\\Desktop`,
  };
}

// A clean profile for the next start.
export function resetProfile() {
  const p = profile();
  for (const folder of [p.settings, p.storage]) fs.rmSync(folder, { recursive: true, force: true });
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function waitFor(what, check, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    let value;
    try {
      value = await check();
    } catch {
      value = undefined;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

export class WindowsProgram {
  // Starts relay, program and DevTools client; resolves once the document has rendered.
  static async start() {
    const program = new WindowsProgram();
    await program.#start();
    return program;
  }

  #work = fs.mkdtempSync(path.join(os.tmpdir(), 'tuckbox-standin-test-'));
  #relay = null;
  #wine = null;
  #browser = null;
  #cdpPort = 0;
  #relayPort = 0;
  exited = null; // resolves with the exit code
  recordFile = path.join(this.#work, 'record.jsonl');

  async #start() {
    fs.mkdirSync(path.join(this.#work, 'program'));
    fs.copyFileSync(programPath, path.join(this.#work, 'program/tuckbox.exe'));
    fs.copyFileSync(standinPath, path.join(this.#work, 'program/WebView2Loader.dll'));
    this.#cdpPort = await freePort();
    const out = fs.openSync(path.join(this.#work, 'relay.out'), 'w');
    this.#relay = spawn(process.execPath, [path.join(here, 'relay.mjs')], {
      env: { ...process.env, TUCKBOX_STANDIN_PORT: '0', TUCKBOX_STANDIN_CDP_PORT: String(this.#cdpPort), TUCKBOX_STANDIN_RECORD: this.recordFile },
      stdio: ['ignore', out, out],
    });
    this.#relayPort = Number(
      await waitFor('the relay', () => /relay port (\d+)/.exec(fs.readFileSync(path.join(this.#work, 'relay.out'), 'utf8'))?.[1]),
    );
    // Wine's helpers may keep pipes open: the program's output goes to files.
    const log = fs.openSync(path.join(this.#work, 'program.log'), 'w');
    this.#wine = spawn('wine', [path.join(this.#work, 'program/tuckbox.exe')], {
      env: { ...process.env, TUCKBOX_STANDIN_PORT: String(this.#relayPort) },
      stdio: ['ignore', log, log],
    });
    this.exited = new Promise((resolve) => this.#wine.on('exit', (code) => resolve(code)));
    // A test that times out never reaches stop(): the relay and Chromium must not outlive it.
    process.once('exit', () => {
      this.#relay?.kill();
      this.#wine?.kill();
    });
    this.#browser = await waitFor('Chromium', () => chromium.connectOverCDP(`http://127.0.0.1:${this.#cdpPort}`), 30000);
    await this.waitInPage('first render', () => document.documentElement.dataset.tuckboxReady === '1', { timeoutMs: 30000 });
    this.dockWindows = await waitFor('the dock window', () => (this.titled().length ? this.titled() : null));
  }

  // The document's page (a renderer crash or a browser restart replaces it).
  async page() {
    return waitFor('the document page', async () => {
      if (!this.#browser?.isConnected()) {
        this.#browser = await chromium.connectOverCDP(`http://127.0.0.1:${this.#cdpPort}`);
      }
      const page = this.#browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith('https://tuckbox.localhost/'));
      // A playwright client without a dialog listener dismisses every dialog at once; the
      // program answers them (through the relay), so this client only listens.
      if (page && !page.listenerCount('dialog')) page.on('dialog', () => {});
      return page;
    });
  }

  async evaluate(fn, arg) {
    return (await this.page()).evaluate(fn, arg);
  }

  // What the screen shows, read as the Linux journeys read it.
  async snapshot() {
    return this.evaluate((script) => new Function(script)(), SNAPSHOT_SCRIPT);
  }

  // Polls a page function (given arg) until it answers a truthy value.
  async waitInPage(what, fn, { arg, timeoutMs = 10000 } = {}) {
    return waitFor(what, () => this.evaluate(fn, arg), timeoutMs);
  }

  async waitStatus(expected, timeoutMs = 10000) {
    const matches = (text) => (expected instanceof RegExp ? expected.test(text) : text === expected);
    let last = null;
    try {
      return await waitFor('status', async () => {
        last = await this.evaluate(() => document.getElementById('statusText')?.textContent ?? null);
        return last !== null && matches(last) ? last : null;
      }, timeoutMs);
    } catch {
      throw new Error(`status line: expected ${expected}, got ${JSON.stringify(last)}`);
    }
  }

  // Every call and event between program and stand-in so far.
  record() {
    if (!fs.existsSync(this.recordFile)) return [];
    return fs.readFileSync(this.recordFile, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }

  calls(op) {
    return this.record().filter((entry) => entry.from === 'program' && entry.op === op);
  }

  // Raises an event of the runtime on demand (e.g. "newBrowserVersion").
  async raise(ev) {
    const socket = net.connect(this.#relayPort, '127.0.0.1');
    await new Promise((resolve) => socket.on('connect', resolve));
    socket.end(`${JSON.stringify({ op: 'raise', ev })}\n`);
  }

  // A DevTools command on the document's page (e.g. Page.crash).
  async cdp(method, params = {}) {
    const session = await (await this.page()).context().newCDPSession(await this.page());
    return session.send(method, params).catch((error) => error);
  }

  // Crashes the browser process of the document's Chromium (DevTools Browser.crash).
  async crashBrowser() {
    await this.page();
    const session = await this.#browser.newBrowserCDPSession();
    await session.send('Browser.crash').catch(() => {});
    await waitFor('the browser to go', () => !this.#browser.isConnected());
  }

  // An X11 window of the program by its exact title.
  xWindow(title) {
    try {
      return execFileSync('xdotool', ['search', '--name', `^${title}$`], { encoding: 'utf8' }).trim().split('\n')[0] || null;
    } catch {
      return null;
    }
  }

  // The program's visible windows titled "Tuckbox" (the dock; its dialogs have the same title).
  titled() {
    try {
      return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Tuckbox$'], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
    } catch {
      return [];
    }
  }

  // Real keys into the program's own dialog once it shows: optional text typed over the
  // proposed answer, then the given keys (e.g. "Return", "Escape").
  async answerDialog(keys, text = null) {
    const dock = new Set(this.dockWindows);
    const window = await waitFor('the program\'s dialog', () => this.titled().find((id) => !dock.has(id)));
    execFileSync('xdotool', ['windowactivate', '--sync', window]);
    await sleep(300);
    if (text !== null) {
      execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
      execFileSync('xdotool', ['type', '--delay', '20', text]);
    }
    execFileSync('xdotool', ['key', ...keys]);
    await waitFor('the dialog to close', () => !this.titled().includes(window));
  }

  // Chooses an entry of the tray icon's menu with the mouse: "Open Tuckbox", "Hide Tuckbox",
  // "Tidy desktop" or "Exit".
  // `entries`: the menu as it stands (an offered engine restart adds one above "Exit").
  async trayMenu(entry, entries = ['Open Tuckbox', 'Hide Tuckbox', 'Tidy desktop', 'Exit']) {
    const index = entries.indexOf(entry);
    assert.ok(index >= 0, entry);
    const tray = await waitFor('the tray', () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Wine System Tray$'], { encoding: 'utf8' }).trim().split('\n')[0];
      } catch {
        return null;
      }
    });
    // Wine's popup menu is a new top-level X window without a name; its entries share its height.
    const topLevels = () =>
      execFileSync('xwininfo', ['-root', '-children'], { encoding: 'utf8' })
        .split('\n')
        .map((line) => /^\s+(0x[0-9a-f]+) \(has no name\): \([^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/.exec(line))
        .filter(Boolean)
        .map(([, id, w, h, x, y]) => ({ id, w: +w, h: +h, x: +x, y: +y }));
    const before = new Set(topLevels().map((w) => w.id));
    execFileSync('xdotool', ['mousemove', '--window', tray, '10', '10', 'click', '3']);
    const menu = await waitFor('the tray menu', () => topLevels().find((w) => !before.has(w.id) && w.h > 40 && w.h < 300 && w.w > 40));
    await sleep(300);
    const y = Math.round(menu.y + ((index + 0.5) * menu.h) / entries.length);
    execFileSync('xdotool', ['mousemove', String(menu.x + 20), String(y), 'click', '1']);
  }

  // Exit from the tray icon's menu. Resolves with the program's exit code.
  async exitFromTray(timeoutMs = 20000) {
    await this.trayMenu('Exit');
    return Promise.race([this.exited, sleep(timeoutMs).then(() => 'still running')]);
  }

  async stop() {
    try {
      if (this.#wine && this.#wine.exitCode === null) {
        this.#wine.kill();
        execFileSync('wineserver', ['-k'], { stdio: 'ignore' });
      }
      if (this.#relay) this.#relay.kill();
    } finally {
      if (!process.env.TUCKBOX_STANDIN_KEEP) fs.rmSync(this.#work, { recursive: true, force: true });
    }
  }

  programLog() {
    return fs.readFileSync(path.join(this.#work, 'program.log'), 'utf8');
  }
}

export { assert, sleep };
