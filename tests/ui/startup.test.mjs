import test from 'node:test';
import assert from 'node:assert/strict';
import { createApp } from '../../ui/src/core/app.js';
import { runStartup } from '../../ui/src/core/startup.js';

const DEFAULT_ROOT = 'C:\\Users\\Ann\\Documents\\Tuckbox_Storage';

/**
 * Runs the start-up sequence against a scripted host. `answers` maps a command to its answer,
 * or to { reject: text }. Returns the app and the ordered log of commands, renders and steps.
 */
async function start(t, answers) {
  const log = [];
  const errors = [];
  t.mock.method(console, 'error', (...args) => errors.push(args));
  t.mock.method(console, 'warn', (...args) => errors.push(args));
  let n = 0;
  const app = createApp({
    host: {
      async invoke(command, args) {
        log.push(command === 'save_config' ? ['save_config', JSON.parse(args.configJson)] : [command]);
        const answer = answers[command];
        if (answer && typeof answer === 'object' && 'reject' in answer) throw answer.reject;
        return answer;
      },
    },
    dialogs: {},
    view: { render: () => log.push(['render']), showStatus() {} },
    newId: () => `new-${++n}`,
  });
  await runStartup(app, {
    syncStorage: async (_app, options) => log.push(['sync', options]),
    installDropHook: async () => log.push(['hooks']),
  });
  return { app, log, errors, steps: log.map((entry) => entry[0]) };
}

test('first start: default state with the default storage root, saved at once', async (t) => {
  for (const stored of ['', '  \n ', null]) {
    const { app, log, errors, steps } = await start(t, {
      load_config: stored,
      get_default_storage_dir: DEFAULT_ROOT,
    });
    assert.deepEqual(steps, ['load_config', 'get_default_storage_dir', 'render', 'save_config', 'sync', 'hooks']);
    const saved = log.find((entry) => entry[0] === 'save_config')[1];
    assert.equal(saved.settings.storageDir, DEFAULT_ROOT);
    assert.equal(saved.groups.length, 5);
    assert.equal(saved.groups.flatMap((g) => g.items).length, 9);
    assert.deepEqual(saved, JSON.parse(JSON.stringify(app.config)));
    assert.deepEqual(log.find((entry) => entry[0] === 'sync')[1], { reported: false });
    assert.equal(errors.length, 0);
  }
});

test('a stored config is normalised, keeps its storage root and is saved back', async (t) => {
  const stored = JSON.stringify({
    activeGroupId: 'w',
    groups: [{ id: 'w', name: 'Work', items: [{ label: 'a', target: 'C:\\S\\Work\\a.txt', stored: true }] }],
    settings: { storageDir: 'C:\\S', showAbout: true },
    custom: 1,
  });
  const { app, log, steps } = await start(t, { load_config: stored, get_default_storage_dir: DEFAULT_ROOT });
  assert.deepEqual(steps, ['load_config', 'render', 'save_config', 'sync', 'hooks']);
  const saved = log[2][1];
  assert.equal(saved.groups[0].items[0].id, 'new-10'); // nine default ids were drawn first
  assert.equal(saved.settings.showAbout, false);
  assert.equal(saved.custom, 1);
  assert.equal(app.config.groups[0].name, 'Work');
});

test('an unreadable config falls back to the default state without saving', async (t) => {
  const cases = [
    { load_config: '{ not json', get_default_storage_dir: DEFAULT_ROOT },
    { load_config: { reject: 'Could not read Tuckbox config: Permission denied (os error 13)' }, get_default_storage_dir: DEFAULT_ROOT },
    { load_config: '{"groups":[null]}', get_default_storage_dir: DEFAULT_ROOT },
    { load_config: '{"groups":[{"id":"g","name":"G","items":["x"]}]}', get_default_storage_dir: DEFAULT_ROOT },
    { load_config: '[1,2]', get_default_storage_dir: DEFAULT_ROOT },
  ];
  for (const answers of cases) {
    const { app, steps, errors } = await start(t, answers);
    assert.deepEqual(steps, ['load_config', 'get_default_storage_dir', 'render', 'sync', 'hooks'], JSON.stringify(answers));
    assert.equal(app.config.groups.length, 5);
    assert.equal(app.config.activeGroupId, 'system');
    assert.equal(app.config.settings.storageDir, DEFAULT_ROOT);
    assert.equal(errors.length, 1);
  }
});

test('an unreadable config and no default storage root leave the root unset, silently', async (t) => {
  const { app, steps, errors } = await start(t, {
    load_config: 'oops',
    get_default_storage_dir: { reject: 'Could not determine Documents folder: unknown path' },
  });
  assert.deepEqual(steps, ['load_config', 'get_default_storage_dir', 'render', 'sync', 'hooks']);
  assert.equal(app.config.settings.storageDir, '');
  assert.equal(errors.length, 1); // the load failure only
});

test('a loaded config whose storage root cannot be found keeps its categories and is saved', async (t) => {
  const stored = JSON.stringify({ groups: [{ id: 'only', name: 'Only', items: [] }], settings: { storageDir: '' } });
  const { app, log, steps, errors } = await start(t, {
    load_config: stored,
    get_default_storage_dir: { reject: 'Could not determine Documents folder: unknown path' },
  });
  assert.deepEqual(steps, ['load_config', 'get_default_storage_dir', 'render', 'save_config', 'sync', 'hooks']);
  assert.equal(log[3][1].settings.storageDir, '');
  assert.equal(app.config.groups[0].name, 'Only');
  assert.equal(errors.length, 1);
});

test('a failed save is logged and the loaded state stays in use', async (t) => {
  const stored = JSON.stringify({ groups: [{ id: 'only', name: 'Only', items: [] }], settings: { storageDir: 'D:\\S' } });
  const { app, steps, errors } = await start(t, {
    load_config: stored,
    save_config: { reject: 'Could not save Tuckbox config: No space left on device (os error 28)' },
  });
  assert.deepEqual(steps, ['load_config', 'render', 'save_config', 'sync', 'hooks']);
  assert.equal(app.config.groups[0].name, 'Only');
  assert.equal(errors.length, 1);
  assert.ok(errors[0].includes('Could not save Tuckbox config: No space left on device (os error 28)'));
});
