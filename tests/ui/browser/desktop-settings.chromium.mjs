// The settings panel's desktop section in the real page: the login state read when the panel
// opens, a shortcut recorded from real key presses (the dock's own keys stay quiet meanwhile),
// a refusal shown in the panel, and the saved shortcut registered at start.
import test from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

const calls = (page, command) =>
  page.evaluate((name) => window.__shellCalls.filter((c) => c.command === name).map((c) => c.args), command);
const savedConfigs = async (page) => (await calls(page, 'save_config')).map((a) => JSON.parse(a.configJson));

test('opening the panel reads the login state; a recorded shortcut is registered and saved', async () => {
  const { page, errors } = await dock.open({
    answers: { get_start_at_login: true, set_global_shortcut: null, set_start_at_login: null },
  });
  assert.deepEqual(await calls(page, 'set_global_shortcut'), [], 'none set: nothing registered at start');
  await page.click('#settingsBtn');
  await page.waitForFunction(() => document.getElementById('startAtLoginBox')?.checked === true);
  assert.equal(await page.locator('#shortcutRecordBtn').textContent(), 'Off');

  await page.click('#shortcutRecordBtn');
  const before = (await savedConfigs(page)).length;
  await page.keyboard.press('Control+z'); // would be undo: while recording it is a shortcut
  await page.waitForFunction(() => window.__shellCalls.some((c) => c.command === 'set_global_shortcut'));
  assert.deepEqual(await calls(page, 'set_global_shortcut'), [{ shortcut: 'Ctrl+Z' }]);
  await page.waitForFunction((n) => window.__shellCalls.filter((c) => c.command === 'save_config').length > n, before);
  assert.equal((await savedConfigs(page)).at(-1).globalShortcut, 'Ctrl+Z');
  assert.equal(await page.locator('#shortcutRecordBtn').textContent(), 'Ctrl+Z');

  // Escape cancels a new recording and changes nothing; the note about a refused press goes too.
  await page.click('#shortcutRecordBtn');
  await page.keyboard.press('t');
  await page.waitForFunction(() => /needs Ctrl, Alt or Win/.test(document.getElementById('shortcutNote')?.textContent));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('shortcutRecordBtn').textContent === 'Ctrl+Z');
  assert.equal(await page.locator('#shortcutNote').count(), 0, 'the note is gone after Escape');
  assert.equal((await savedConfigs(page)).at(-1).globalShortcut, 'Ctrl+Z');

  // The checkbox writes to the host, never to the config, then shows what the host reads back
  // (this stand-in keeps answering true).
  const saves = (await savedConfigs(page)).length;
  const reads = (await calls(page, 'get_start_at_login')).length;
  await page.click('#startAtLoginBox');
  await page.waitForFunction((n) => window.__shellCalls.filter((c) => c.command === 'get_start_at_login').length > n, reads);
  assert.deepEqual(await calls(page, 'set_start_at_login'), [{ enabled: false }]);
  await page.waitForFunction(() => document.getElementById('startAtLoginBox').checked === true);
  assert.equal((await savedConfigs(page)).length, saves);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a saved shortcut the host refuses at start is said in the status line and the panel', async () => {
  const refusal = 'Ctrl+Alt+T is taken by another program';
  const config = { activeGroupId: 'a', groups: [{ id: 'a', name: 'Alpha', items: [] }], settings: { storageDir: 'C:\\S' }, globalShortcut: 'Ctrl+Alt+T' };
  const { page } = await dock.open({
    answers: { load_config: JSON.stringify(config), set_global_shortcut: { reject: refusal }, get_start_at_login: { reject: 'no registry' } },
  });
  const expected = `Global shortcut Ctrl+Alt+T is not active: ${refusal}`;
  await page.waitForFunction((text) => document.getElementById('statusText').textContent === text, expected);
  await page.click('#settingsBtn');
  await page.waitForFunction(() => document.getElementById('startAtLoginBox')?.disabled === true);
  assert.equal(await page.locator('#shortcutNote').textContent(), expected);
  await page.close();
});
