// A scripted app record for operation tests: the real app record from ui/src/core/app.js with a
// host that answers commands from a table and dialogs that answer from queues. Everything
// that happens lands, in order, in one log.
import { createApp } from '../../ui/src/core/app.js';

export function scriptedApp({ commands = {}, prompts = [], confirms = [], platform = 'windows', config } = {}) {
  const log = [];
  const calls = [];
  let clock = 1_000_000;
  let nextId = 0;

  const table = { save_config: () => null, check_storage_dir: ({ storageDir }) => storageDir, ...commands };
  const host = {
    async invoke(command, args = {}) {
      calls.push({ command, args });
      log.push(`invoke:${command}`);
      if (!Object.hasOwn(table, command)) throw `Command ${command} not found`;
      const answer = table[command];
      return typeof answer === 'function' ? answer(args, calls) : answer;
    },
  };

  const promptQueue = [...prompts];
  const confirmQueue = [...confirms];
  const messages = { prompt: [], confirm: [], alert: [] };
  const dialogs = {
    prompt(message, defaultValue) {
      messages.prompt.push({ message, defaultValue });
      log.push('prompt');
      if (promptQueue.length === 0) throw new Error(`unexpected prompt: ${message}`);
      return promptQueue.shift();
    },
    confirm(message) {
      messages.confirm.push(message);
      log.push('confirm');
      if (confirmQueue.length === 0) throw new Error(`unexpected confirm: ${message}`);
      return confirmQueue.shift();
    },
    alert(message) {
      messages.alert.push(message);
      log.push(`alert:${message}`);
    },
  };

  const view = {
    render() {
      log.push('render');
    },
    showStatus(text) {
      log.push(`status:${text}`);
    },
  };

  const app = createApp({
    host,
    dialogs,
    view,
    now: () => clock,
    newId: () => `00000000-0000-4000-8000-${String(++nextId).padStart(12, '0')}`,
    platform,
  });
  if (config) app.config = app.normalize(structuredClone(config));

  const savedConfigs = () => calls
    .filter((call) => call.command === 'save_config')
    .map((call) => JSON.parse(call.args.configJson));

  return {
    app,
    log,
    calls,
    messages,
    savedConfigs,
    callsOf: (command) => calls.filter((call) => call.command === command).map((call) => call.args),
    advance(ms) {
      clock += ms;
    },
    status: () => app.transient.statusText,
    group: (id) => app.config.groups.find((g) => g.id === id),
  };
}

// A small dock: storage root C:\Store, a "Files" category with one stored file and one link,
// and an empty "Apps" category.
export function smallDock(overrides = {}) {
  return {
    activeGroupId: 'files',
    groups: [
      {
        id: 'files',
        name: 'Files',
        items: [
          { id: 'report', label: 'report.pdf', target: 'C:\\Store\\Files\\report.pdf', stored: true },
          { id: 'site', label: 'example.com', target: 'https://example.com/', stored: false },
        ],
      },
      { id: 'apps', name: 'Apps', items: [] },
    ],
    settings: { storageDir: 'C:\\Store' },
    ...overrides,
  };
}

// Lets pending promise chains run.
export const settle = () => new Promise((resolve) => setImmediate(resolve));
