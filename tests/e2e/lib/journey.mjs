// One journey = one node test: a fresh temporary HOME, its own WebKitWebDriver, the test build of
// the program started (and restarted) through WebDriver sessions, named steps that leave a
// screenshot when they fail, and helpers that read the screen, the config file and the storage.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { newSession, sleep, startDriver } from './webdriver.mjs';
import { makeHome } from './home.mjs';
import { SNAPSHOT_SCRIPT } from './screen.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const buildDir = path.resolve(repoRoot, process.env.TUCKBOX_BUILD_DIR || 'build');

export const programPath = process.env.TUCKBOX_TEST_PROGRAM || path.join(buildDir, 'host/gtk/tuckbox-test');
export const screensDir = process.env.TUCKBOX_E2E_SCREENS || path.join(buildDir, 'e2e-screens');

// The version the build was configured with (project(VERSION)): what the program must show.
export function configuredVersion() {
  const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  const version = /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m.exec(cache)?.[1];
  assert.ok(version, `no project version in ${buildDir}/CMakeCache.txt`);
  return version;
}

export const ENTER = '\uE007';
// WebDriver's codes of the keys the journeys press.
export const KEY = Object.freeze({
  ENTER: '\uE007', SHIFT: '\uE008', CONTROL: '\uE009', ALT: '\uE00A', ESCAPE: '\uE00C',
  TAB: '\uE004', END: '\uE010', HOME: '\uE011', LEFT: '\uE012', UP: '\uE013', RIGHT: '\uE014', DOWN: '\uE015',
  DELETE: '\uE017', F2: '\uE032', F10: '\uE03A',
});
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

const slug = (text) => text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 60);

// Registers a journey as a node test. `body` receives the Journey.
export function journey(name, body, { timeout = 120000 } = {}) {
  test(name, { timeout }, async (t) => {
    const j = new Journey(name, t);
    try {
      await body(j);
      await j.step('the config file is still in its exact format', async () => {
        const text = j.configText();
        if (text !== null) assert.equal(text, JSON.stringify(JSON.parse(text), null, 2));
      });
    } finally {
      await j.dispose();
    }
  });
}

export class Journey {
  constructor(name, t) {
    this.name = name;
    this.slug = slug(name);
    this.t = t;
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), `tbx-e2e-${this.slug.slice(0, 8)}-`));
    this.paths = makeHome(this.root);
    this.driver = null;
    this.session = null;
    this.stepDepth = 0;
    this.pending = null;
  }

  // --- lifecycle -------------------------------------------------------------------------

  // Starts the program (a new WebDriver session) and waits until its first render and the
  // start-up sync and drop hooks are through (the status line has left "Ready." for the hooks'
  // text). `waitForHooks: false` only waits for the first render.
  async start(options = {}) {
    if (this.stepDepth === 0) return this.step('start the program', () => this.start(options));
    const { waitForHooks = true } = options;
    assert.ok(fs.existsSync(programPath), `the test program is missing: ${programPath}`);
    if (!this.driver) this.driver = await startDriver(this.paths.env);
    this.session = await newSession(this.driver, programPath, ["--automation"]);
    await this.waitFor('first render', () => document.documentElement.dataset.tuckboxReady === '1', [], 15000);
    if (waitForHooks) {
      await this.waitFor(
        'drop hooks installed',
        () => /^Ready\. Drop files|^Native drag\/drop did not/.test(document.getElementById('statusText')?.textContent ?? ''),
        [],
        15000,
      );
    }
  }

  // Ends the program: closing the session closes its view, which destroys the window.
  async stop() {
    if (!this.session) return;
    const session = this.session;
    this.session = null;
    await session.close();
    await this.waitForProgramExit();
  }

  async restart(options) {
    if (this.stepDepth === 0) return this.step('restart the program', () => this.restart(options));
    await this.stop();
    await this.start(options);
  }

  async waitForProgramExit(timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    while (this.driver.childPids().length > 0) {
      if (Date.now() > deadline) throw new Error(`the program did not exit: pids ${this.driver.childPids()}`);
      await sleep(50);
    }
  }

  async dispose() {
    try {
      if (this.session) await this.session.close().catch(() => {});
      if (this.driver) {
        await this.waitForProgramExit(5000).catch(() => {});
        await this.driver.stop();
        if (process.env.TUCKBOX_E2E_TRACE) this.t.diagnostic(`driver and program stderr (last part):\n${this.driver.stderr()}`);
      }
    } finally {
      if (!process.env.TUCKBOX_E2E_KEEP) fs.rmSync(this.root, { recursive: true, force: true });
      else this.t.diagnostic(`kept ${this.root}`);
    }
  }

  // --- steps and screenshots ---------------------------------------------------------------

  // Runs one named step; a failure names the step and leaves a screenshot.
  async step(name, fn) {
    if (this.stepDepth > 0) return fn();
    this.stepDepth += 1;
    const started = Date.now();
    try {
      const value = await fn();
      this.t.diagnostic(`ok: ${name} (${Date.now() - started} ms)`);
      return value;
    } catch (error) {
      const shot = await this.screenshot(`FAILED-${slug(name)}`).catch((e) => `none (${e.message})`);
      const dialog = this.session ? await this.session.dialogText().catch(() => null) : null;
      const wrapped = new Error(
        `journey "${this.name}", step "${name}": ${error?.message ?? error}` +
          (dialog !== null ? `\nopen dialog: ${JSON.stringify(dialog)}` : '') +
          `\nscreenshot: ${shot}`,
        { cause: error },
      );
      wrapped.stack = `${wrapped.message}\n${String(error?.stack ?? '').split('\n').slice(1).join('\n')}`;
      throw wrapped;
    } finally {
      this.stepDepth -= 1;
    }
  }

  // Saves a PNG of the window as the X server shows it (dialogs included). WebDriver's own
  // screenshot command is not used: under Xvfb it can wait a minute for a frame that never comes.
  async screenshot(name) {
    fs.mkdirSync(screensDir, { recursive: true });
    const file = path.join(screensDir, `${this.slug}--${name}.png`);
    let crop = [];
    try {
      const rect = await this.session.windowRect();
      crop = ['-crop', `${rect.width}x${rect.height}+${rect.x}+${rect.y}`, '+repage'];
    } catch {
      // the whole screen, then
    }
    execFileSync('/usr/bin/import', ['-window', 'root', ...crop, file], { env: this.paths.env, stdio: 'ignore', timeout: 10000 });
    return file;
  }

  // --- page ----------------------------------------------------------------------------------

  // Runs a function in the page (its source is sent) and answers its value.
  exec(fn, args = []) {
    return this.session.execute(`return (${fn}).apply(null, arguments);`, args);
  }

  // Runs an async function in the page and answers what it resolves with (or rejects with).
  async execAsync(fn, args = []) {
    const answer = await this.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
         .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message || error) }));`,
      args,
    );
    if (!answer.ok) throw new Error(answer.error);
    return answer.value;
  }

  // Polls a page function until it answers a truthy value; answers that value.
  async waitFor(what, fn, args = [], timeoutMs = 8000) {
    const deadline = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await this.exec(fn, args);
      if (last) return last;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
      await sleep(40);
    }
  }

  // Polls a node-side check until it stops throwing.
  async eventually(check, timeoutMs = 8000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        return await check();
      } catch (error) {
        if (Date.now() > deadline) throw error;
        await sleep(50);
      }
    }
  }

  snapshot() {
    return this.session.execute(SNAPSHOT_SCRIPT);
  }

  async waitStatus(expected, timeoutMs = 8000) {
    const matches = (text) => (expected instanceof RegExp ? expected.test(text) : text === expected);
    const deadline = Date.now() + timeoutMs;
    let text;
    for (;;) {
      text = await this.exec(() => document.getElementById('statusText')?.textContent ?? null);
      if (text !== null && matches(text)) return text;
      if (Date.now() > deadline) {
        throw new Error(`status line: expected ${expected instanceof RegExp ? expected : JSON.stringify(expected)}, got ${JSON.stringify(text)}`);
      }
      await sleep(40);
    }
  }

  // Every render replaces the whole screen, so an element found just before a render goes
  // stale; such a command is tried again on the element found afresh.
  async withFresh(css, fn) {
    for (let attempt = 1; ; attempt += 1) {
      try {
        return await fn(await this.session.find(css));
      } catch (error) {
        if (error.code !== 'stale element reference' || attempt >= 5) throw error;
        await sleep(50);
      }
    }
  }

  async el(css) {
    return this.withFresh(css, (id) => id);
  }

  async click(css) {
    await this.withFresh(css, (id) => this.session.click(id));
  }

  // A real double click (two presses, paced like a person's) at the element's centre. A dialog
  // that the second click opens holds the command back: `answer` waits for it.
  async doubleClick(css) {
    const id = await this.el(css);
    this.pending = this.session.pointer([
      { type: 'pointerMove', origin: { [ELEMENT_KEY]: id }, x: 0, y: 0 },
      { type: 'pointerDown', button: 0 },
      { type: 'pause', duration: 40 },
      { type: 'pointerUp', button: 0 },
      { type: 'pause', duration: 100 },
      { type: 'pointerDown', button: 0 },
      { type: 'pause', duration: 40 },
      { type: 'pointerUp', button: 0 },
    ]);
    this.pending.catch(() => {});
    // Without a dialog the command ends by itself.
    const done = await Promise.race([this.pending.then(() => true, () => true), sleep(1500).then(() => false)]);
    if (done) {
      const pending = this.pending;
      this.pending = null;
      await pending;
    }
  }

  // The item menu's prompt opens inside the contextmenu event, and WebKit answers the actions
  // command only when the dialog is gone: the command is left running, and `answer` waits for it.
  async rightClick(css) {
    const id = await this.el(css);
    this.pending = this.session.pointer([
      { type: 'pointerMove', origin: { [ELEMENT_KEY]: id }, x: 0, y: 0 },
      { type: 'pointerDown', button: 2 },
      { type: 'pointerUp', button: 2 },
    ]);
    this.pending.catch(() => {});
  }

  // Types into a field. WebKit types about 25 keys a second, so a long text is put in place
  // but for its last few keys, which are typed for real (their input events carry the whole
  // value). `keyByKey` types all of it.
  async type(css, text, { clear = true, keyByKey = false } = {}) {
    const typed = keyByKey ? [...text] : [...text].slice(-4);
    const placed = [...text].slice(0, [...text].length - typed.length).join('');
    await this.withFresh(css, async (id) => {
      if (clear) await this.session.clear(id);
      if (placed !== '') {
        await this.exec((el, value) => {
          el.value += value;
        }, [{ [ELEMENT_KEY]: id }, placed]);
      }
      if (typed.length > 0) await this.session.sendKeys(id, typed.join(''));
    });
  }

  // Presses a key with modifiers held, at whatever has the focus: press(KEY.CONTROL, 'z').
  // A dialog that the key opens holds the command back: `answer` waits for it.
  async press(...keys) {
    const down = keys.map((value) => ({ type: 'keyDown', value }));
    const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
    this.pending = this.session.keys([...down, ...up]);
    this.pending.catch(() => {});
    const done = await Promise.race([this.pending.then(() => true, () => true), sleep(1500).then(() => false)]);
    if (done) {
      const pending = this.pending;
      this.pending = null;
      await pending;
    }
  }

  // Centre of an element in viewport coordinates.
  async centre(css) {
    const rect = await this.session.rect(await this.el(css));
    return { x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2) };
  }

  // --- dialogs -------------------------------------------------------------------------------

  async waitDialog(timeoutMs = 8000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const text = await this.session.dialogText();
      if (text !== null) return text;
      if (Date.now() > deadline) throw new Error('timed out waiting for a dialog');
      await sleep(40);
    }
  }

  // Waits for a dialog, checks its text (exact, or a RegExp) and answers it: a text answers a
  // prompt, true accepts, false/null dismisses. Answers the dialog's text.
  async answer(expected, reply) {
    const text = await this.waitDialog();
    if (expected instanceof RegExp) assert.match(text, expected, 'dialog text');
    else if (expected !== undefined) assert.equal(text, expected, 'dialog text');
    if (typeof reply === 'string') {
      await this.session.typeIntoDialog(reply);
      await this.session.acceptDialog();
    } else if (reply === true) {
      await this.session.acceptDialog();
    } else {
      await this.session.dismissDialog();
    }
    const pending = this.pending;
    this.pending = null;
    if (pending) await pending;
    return text;
  }

  // Fails when a dialog is open now, naming it.
  async expectNoDialog() {
    const text = await this.session.dialogText();
    assert.equal(text, null, `no dialog expected, found ${JSON.stringify(text)}`);
  }

  // --- disk ----------------------------------------------------------------------------------

  // The main window as the test build last wrote it ({visible, minimized, maximized, focused,
  // alwaysOnTop}), or null before it has written it.
  windowState() {
    return fs.existsSync(this.paths.windowFile) ? JSON.parse(fs.readFileSync(this.paths.windowFile, 'utf8')) : null;
  }

  configText() {
    return fs.existsSync(this.paths.configFile) ? fs.readFileSync(this.paths.configFile, 'utf8') : null;
  }

  config() {
    const text = this.configText();
    assert.notEqual(text, null, `no config file at ${this.paths.configFile}`);
    return JSON.parse(text);
  }

  // Relative paths of every file and folder below a folder (folders end with "/"), sorted.
  tree(folder) {
    if (!fs.existsSync(folder)) return [];
    const out = [];
    const walk = (dir, prefix) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const rel = prefix + entry.name;
        if (entry.isDirectory()) {
          out.push(`${rel}/`);
          walk(path.join(dir, entry.name), `${rel}/`);
        } else {
          out.push(rel);
        }
      }
    };
    walk(folder, '');
    return out.sort();
  }

  // What the fake opener was asked to open: one array of arguments per call, with the name it
  // was called by first.
  opened() {
    if (!fs.existsSync(this.paths.openLog)) return [];
    return fs
      .readFileSync(this.paths.openLog, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line));
  }
}

export { assert, sleep, fs, path };
