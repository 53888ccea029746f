// The Chromium side of the stand-in WebView2 runtime: the stand-in WebView2Loader.dll inside
// tuckbox.exe (under Wine) connects here over loopback TCP and trades one JSON object per line.
// Its calls (ops) drive one Chromium page through playwright-core; the page's requests, messages,
// dialogs, navigations and crashes go back as events (ev) that the stand-in raises on the
// program's UI thread. Chromium listens for the DevTools protocol on 127.0.0.1:CDP_PORT, so
// tests and people can drive the document as a user would.
// Environment: TUCKBOX_STANDIN_PORT (0: any; the chosen one is printed as "relay port N"),
// TUCKBOX_STANDIN_CDP_PORT, TUCKBOX_STANDIN_RECORD (a file that gets every op and ev as JSON
// lines), TUCKBOX_CHROMIUM, TUCKBOX_STANDIN_HEADED=1 (show Chromium's own window).
// A control client (a test) may connect too and send {"op":"raise","ev":"newBrowserVersion"}.
import { appendFileSync } from 'node:fs';
import net from 'node:net';
import { chromium } from 'playwright-core';

const cdpPort = Number(process.env.TUCKBOX_STANDIN_CDP_PORT || 9333);
const recordFile = process.env.TUCKBOX_STANDIN_RECORD;

// The page gets chrome.webview before any script of its own, as in WebView2.
const bridgeScript = `(() => {
  if (window.__tuckboxStandInDeliver) return;
  const target = new EventTarget();
  const webview = Object.freeze({
    postMessage(message) {
      const json = JSON.stringify(message);
      if (json === undefined) throw new TypeError('The message cannot be turned into JSON');
      window.__tuckboxStandInPost(json);
    },
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
  });
  window.chrome = window.chrome || {};
  Object.defineProperty(window.chrome, 'webview', { value: webview });
  Object.defineProperty(window, '__tuckboxStandInDeliver', {
    value: (json) => target.dispatchEvent(new MessageEvent('message', { data: JSON.parse(json) })),
  });
  // The engine's own menu on a right click the page leaves alone (ContextMenuRequested decides).
  window.addEventListener('contextmenu', (event) => {
    setTimeout(() => {
      if (event.defaultPrevented) return;
      const target = event.target instanceof Element ? event.target : null;
      const editable = Boolean(target && (target.isContentEditable ||
        (target.matches('input, textarea') && !target.readOnly && !target.disabled)));
      window.__tuckboxStandInContextMenu({ editable, selection: String(getSelection()) !== '',
        x: Math.round(event.clientX), y: Math.round(event.clientY) });
    });
  });
  // Asked first, opened only when the program does not handle it (NewWindowRequested).
  window.open = (url) => { window.__tuckboxStandInNewWindow(String(url ?? '')); return null; };
})();`;

let host = null; // the stand-in's connection
let browser = null;
let context = null;
let page = null;
let lastUri = '';
let stopping = false;
let nextAsk = 1;
let navigationId = 0;
const waiting = new Map();
let queue = Promise.resolve();
let programScripts = []; // AddScriptToExecuteOnDocumentCreated, for a page that replaces a crashed one

function record(entry) {
  if (recordFile) appendFileSync(recordFile, `${JSON.stringify(entry)}\n`);
}

function toHost(line) {
  record({ to: 'program', ...line });
  if (host && !host.destroyed) host.write(`${JSON.stringify(line)}\n`);
}

// An event that needs the program's answer (the stand-in replies with the same id).
function ask(ev, fields) {
  const id = nextAsk++;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    toHost({ ev, id, ...fields });
  });
}

function headerObject(text) {
  const headers = {};
  for (const line of String(text || '').split(/\r?\n/)) {
    const colon = line.indexOf(':');
    if (colon > 0) headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
  }
  return headers;
}

async function launch() {
  stopping = false;
  browser = await chromium.launch({
    executablePath: process.env.TUCKBOX_CHROMIUM || '/usr/bin/chromium',
    headless: process.env.TUCKBOX_STANDIN_HEADED !== '1',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--remote-debugging-port=${cdpPort}`,
      '--remote-debugging-address=127.0.0.1',
    ],
  });
  browser.on('disconnected', () => {
    page = null;
    context = null;
    browser = null;
    if (!stopping) toHost({ ev: 'browserExited' });
  });
}

async function onRoute(route) {
  const request = route.request();
  const uri = request.url();
  try {
    if (request.isNavigationRequest() && request.frame() === request.frame().page().mainFrame()) {
      const decision = await ask('navigationStarting', {
        uri,
        user: false,
        redirect: Boolean(request.redirectedFrom()),
        navigationId: ++navigationId,
      });
      if (decision.cancel) return await route.abort('aborted');
      lastUri = uri;
    }
    const answer = await ask('request', { uri, method: request.method(), type: request.resourceType() });
    // Not answered by the program: the engine would go to the network; there is none here.
    if (answer.none) return await route.abort('internetdisconnected');
    await route.fulfill({
      status: answer.status,
      headers: headerObject(answer.headers),
      body: Buffer.from(answer.body || '', 'base64'),
    });
  } catch (error) {
    record({ note: `route ${uri}: ${error.message}` });
  }
}

async function openPage() {
  context = await browser.newContext({ viewport: { width: 990, height: 598 } });
  await context.exposeBinding('__tuckboxStandInPost', (source, json) => {
    toHost({ ev: 'message', json, source: source.frame.url() });
  });
  await context.exposeBinding('__tuckboxStandInContextMenu', async (source, menu) => {
    const answer = await ask('contextMenu', { ...menu, uri: source.frame.url() });
    // What a user would see: recorded for the tests (the engine's menu itself is not drawn).
    record({ note: 'context menu', shown: answer.shown, editable: menu.editable });
  });
  await context.exposeBinding('__tuckboxStandInNewWindow', async (source, uri) => {
    const answer = await ask('newWindow', { uri, user: true });
    if (!answer.handled) {
      record({ note: 'new window opened', uri });
      const opened = await context.newPage();
      await opened.goto(uri).catch(() => {});
    }
  });
  await context.addInitScript(bridgeScript);
  for (const script of programScripts) await context.addInitScript(script);
  page = await context.newPage();
  await page.route('**/*', onRoute);
  page.on('dialog', async (dialog) => {
    const answer = await ask('dialog', {
      kind: dialog.type(),
      message: dialog.message(),
      default: dialog.defaultValue(),
      uri: page ? page.url() : '',
    });
    try {
      if (answer.accept) await dialog.accept(answer.text ?? '');
      else await dialog.dismiss();
    } catch (error) {
      record({ note: `dialog: ${error.message}` });
    }
  });
  page.on('crash', () => {
    page.crashed = true;
    toHost({ ev: 'rendererExited' });
  });
}

// Ops in arrival order; the ones that wait for the program's answers are never queued behind.
const replies = new Set(['respond', 'navigationDecided', 'dialogAnswered', 'newWindowDecided', 'contextMenuDecided']);

async function handle(line) {
  switch (line.op) {
    case 'start':
      if (!browser) await launch();
      toHost({ ev: 'started', handler: line.handler, ok: true });
      break;
    case 'controller':
      if (page) await context.close().catch(() => {});
      programScripts = [];
      await openPage();
      break;
    case 'addScript':
      programScripts.push(line.script);
      await context.addInitScript(line.script);
      toHost({ ev: 'scriptAdded', id: line.id, ok: true, value: String(line.id) });
      break;
    case 'navigate':
      lastUri = line.uri;
      page.goto(line.uri).catch((error) => record({ note: `navigate: ${error.message}` }));
      break;
    case 'reload':
      if (page.crashed) {
        // A crashed page is replaced by a fresh renderer, as the engine does.
        const old = page;
        await openPage();
        old.close().catch(() => {});
        page.goto(lastUri).catch(() => {});
      } else {
        page.reload().catch(() => {});
      }
      break;
    case 'execute':
      page
        .evaluate((script) => {
          try {
            const result = (0, eval)(script);
            return JSON.stringify(result === undefined ? null : result) ?? 'null';
          } catch {
            return 'null';
          }
        }, line.script)
        .then((value) => toHost({ ev: 'executed', id: line.id, ok: true, value }))
        .catch(() => toHost({ ev: 'executed', id: line.id, ok: false, value: 'null' }));
      break;
    case 'post':
      page.evaluate((json) => window.__tuckboxStandInDeliver(json), line.json).catch(() => {});
      break;
    case 'bounds': {
      const width = Math.max(1, line.right - line.left);
      const height = Math.max(1, line.bottom - line.top);
      if (page) await page.setViewportSize({ width, height }).catch(() => {});
      break;
    }
    case 'closed':
      if (context) await context.close().catch(() => {});
      page = null;
      context = null;
      break;
    default:
      break; // settings, focus, visibility, released handlers: recorded only
  }
}

const server = net.createServer((socket) => {
  let buffer = '';
  socket.setEncoding('utf8');
  socket.on('data', (chunk) => {
    buffer += chunk;
    for (let end; (end = buffer.indexOf('\n')) >= 0; ) {
      const text = buffer.slice(0, end);
      buffer = buffer.slice(end + 1);
      let line;
      try {
        line = JSON.parse(text);
      } catch {
        continue;
      }
      if (line.op === 'raise') {
        toHost({ ev: line.ev });
        continue;
      }
      if (line.op === 'start') host = socket;
      record({ from: 'program', ...line });
      if (replies.has(line.op)) {
        const resolve = waiting.get(line.id);
        waiting.delete(line.id);
        if (resolve) resolve(line);
        continue;
      }
      queue = queue.then(() => handle(line)).catch((error) => record({ note: `${line.op}: ${error.message}` }));
    }
  });
  socket.on('close', () => {
    if (socket === host) {
      host = null;
      stopping = true;
      // The program ended: the browser goes with it.
      if (browser) browser.close().catch(() => {});
    }
  });
  socket.on('error', () => {});
});

server.listen(Number(process.env.TUCKBOX_STANDIN_PORT || 0), '127.0.0.1', () => {
  console.log(`relay port ${server.address().port}`);
});
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, async () => {
    stopping = true;
    if (browser) await browser.close().catch(() => {});
    process.exit(0);
  });
}
