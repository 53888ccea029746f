// A small W3C WebDriver client over plain HTTP, enough to drive WebKitWebDriver: one driver
// process per journey, one session per start of the program.

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(method, path, status, value) {
    const text = value?.data?.text ? ` (dialog open: ${JSON.stringify(value.data.text)})` : '';
    super(`${method} ${path} → ${status} ${value?.error ?? ''}: ${value?.message ?? ''}${text}`);
    this.code = value?.error;
    this.dialogText = value?.data?.text;
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts WebKitWebDriver with the given environment, which the program it launches inherits.
export async function startDriver(env) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr = (stderr + chunk).slice(-4000);
  });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${stderr}`);
    try {
      const answer = await fetch(`${base}/status`);
      if (answer.ok) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start: ${stderr}`);
    await sleep(50);
  }
  return {
    base,
    stderr: () => stderr,
    // The processes the driver launched (the program) that are still running.
    childPids() {
      try {
        return readFileSync(`/proc/${child.pid}/task/${child.pid}/children`, 'utf8').split(/\s+/).filter(Boolean)
          .filter((pid) => {
            try {
              return !/\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
            } catch {
              return false;
            }
          });
      } catch {
        return [];
      }
    },
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await Promise.race([new Promise((resolve) => child.once('exit', resolve)), sleep(3000)]);
      if (child.exitCode === null) child.kill('SIGKILL');
    },
  };
}

const trace = Boolean(process.env.TUCKBOX_E2E_TRACE);

async function request(base, method, path, body) {
  const started = Date.now();
  try {
    return await send(base, method, path, body);
  } finally {
    if (trace) process.stderr.write(`[wd] ${Date.now() - started} ms ${method} ${path.replace(/^\/session\/[^/]+/, '')}\n`);
  }
}

async function send(base, method, path, body) {
  const answer = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(60000),
  });
  const text = await answer.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new Error(`${method} ${path} → ${answer.status}: ${text.slice(0, 300)}`);
  }
  if (!answer.ok) throw new WebDriverError(method, path, answer.status, json.value);
  return json.value;
}

// A session that launches `binary` (with `args`) and drives its automation-controlled view.
export async function newSession(driver, binary, args = []) {
  const value = await request(driver.base, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary, args },
        // A dialog that a step did not expect makes the next command fail with its text,
        // instead of being dismissed silently.
        unhandledPromptBehavior: 'ignore',
      },
    },
  });
  return new Session(driver.base, value.sessionId);
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  cmd(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  close() {
    return request(this.base, 'DELETE', `/session/${this.id}`);
  }

  execute(script, args = []) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  executeAsync(script, args = []) {
    return this.cmd('POST', '/execute/async', { script, args });
  }

  async find(css) {
    const value = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return value[ELEMENT_KEY];
  }

  async findAll(css) {
    const value = await this.cmd('POST', '/elements', { using: 'css selector', value: css });
    return value.map((element) => element[ELEMENT_KEY]);
  }

  click(elementId) {
    return this.cmd('POST', `/element/${elementId}/click`, {});
  }

  clear(elementId) {
    return this.cmd('POST', `/element/${elementId}/clear`, {});
  }

  sendKeys(elementId, text) {
    return this.cmd('POST', `/element/${elementId}/value`, { text });
  }

  rect(elementId) {
    return this.cmd('GET', `/element/${elementId}/rect`);
  }

  // One pointer source; `steps` are W3C pointer actions.
  pointer(steps) {
    return this.cmd('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
    });
  }

  // One keyboard source; `steps` are W3C key actions.
  keys(steps) {
    return this.cmd('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: steps }],
    });
  }

  releaseActions() {
    return this.cmd('DELETE', '/actions');
  }

  // The open dialog's text, or null when none is open.
  async dialogText() {
    try {
      return await this.cmd('GET', '/alert/text');
    } catch (error) {
      if (error.code === 'no such alert') return null;
      throw error;
    }
  }

  typeIntoDialog(text) {
    return this.cmd('POST', '/alert/text', { text });
  }

  acceptDialog() {
    return this.cmd('POST', '/alert/accept', {});
  }

  dismissDialog() {
    return this.cmd('POST', '/alert/dismiss', {});
  }

  async screenshotPng() {
    return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
  }

  windowRect() {
    return this.cmd('GET', '/window/rect');
  }

  setWindowRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }
}

export { sleep };
