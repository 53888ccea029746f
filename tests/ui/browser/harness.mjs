// Serves the built document from the build folder on a local port and opens it in headless
// Chromium with a scripted stand-in for window.tuckboxShell.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
// The folder CMake bundles the document into (index.html beside the bundle).
export const uiDir =
  process.env.TUCKBOX_UI_DIR ?? path.join(process.env.TUCKBOX_BUILD_DIR ?? path.join(root, 'build'), 'ui/document');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };

/** Answers like the host's asset lookup: the path, the path + ".html", + "/index.html", else the page. */
export async function startServer(folder = uiDir) {
  const server = http.createServer(async (request, response) => {
    const urlPath = path.posix.normalize(new URL(request.url, 'http://localhost').pathname);
    let body = null;
    let file = '/index.html';
    for (const candidate of [urlPath, `${urlPath}.html`, `${urlPath}/index.html`]) {
      body = await readFile(path.join(folder, candidate)).catch(() => null);
      if (body) {
        file = candidate;
        break;
      }
    }
    try {
      body ??= await readFile(path.join(folder, file));
      response.writeHead(200, {
        'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'cache-control': 'no-store',
      });
      response.end(body);
    } catch (error) {
      response.writeHead(500, { 'content-type': 'text/plain' });
      response.end(String(error));
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/index.html`, close: () => new Promise((r) => server.close(r)) };
}

export async function launchBrowser() {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'tuckbox-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.TUCKBOX_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: { width: 990, height: 598 },
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * The stand-in shell, installed before the page's script runs. `answers` maps a command name
 * to its answer; a value { reject: text } makes the command fail with that text. Every call is
 * recorded in window.__shellCalls.
 */
function installStandInShell({ platform, answers }) {
  window.__shellCalls = [];
  window.tuckboxShell = {
    platform,
    invoke(command, args = {}) {
      window.__shellCalls.push({ command, args: { ...args } });
      if (!(command in answers)) return Promise.reject(`Command ${command} not found`);
      const answer = answers[command];
      if (answer && typeof answer === 'object' && 'reject' in answer) return Promise.reject(answer.reject);
      return Promise.resolve(answer);
    },
    listen() {
      return Promise.resolve(() => {});
    },
    window: {
      startDragging: () => Promise.resolve(),
    },
  };
}

export const DEFAULT_ANSWERS = {
  load_config: '',
  save_config: null,
  get_default_storage_dir: 'C:\\Users\\Test\\Documents\\Tuckbox_Storage',
  scan_storage: [],
};

/** Opens the page with the stand-in shell and waits for the first render. */
export async function openDock(context, url, { platform = 'windows', answers = {} } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.addInitScript(installStandInShell, { platform, answers: { ...DEFAULT_ANSWERS, ...answers } });
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.tuckboxReady === '1');
  return { page, errors };
}

/**
 * One server and one browser for the tests of a file: started before the first test, stopped
 * after the last. `open(options)` opens a dock page in them as openDock does.
 */
export function useDock() {
  let server;
  let browser;
  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
  return { open: (options) => openDock(browser.context, server.url, options) };
}
