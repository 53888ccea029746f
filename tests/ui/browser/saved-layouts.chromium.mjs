// The settings panel's saved layouts in headless Chromium with a stand-in shell: listed on
// request, restored after the in-page confirmation (answered from the keyboard), and the restore
// undone with Ctrl+Z.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { useDock } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const dock = useDock();

const current = JSON.stringify({
  activeGroupId: 'now',
  groups: [{ id: 'now', name: 'Current', items: [] }],
});
const older = JSON.stringify({
  activeGroupId: 'old',
  groups: [{ id: 'old', name: 'Older <layout>', items: [{ id: 'n', label: 'notes', target: '/home/ada/notes.txt' }] }],
});
const list = [{ name: 'tuckbox-2026-12-15T14-03-07Z.json', time: '2026-12-15T14:03:07Z', categories: 1, items: 1 }];

test('a saved layout is listed, restored and the restore undone', async () => {
  const { page, errors } = await dock.open({
    answers: { load_config: current, list_config_snapshots: list, read_config_snapshot: older },
  });
  const heading = () => page.textContent('.panel-title h2');
  await page.click('#settingsBtn');
  await page.click('#savedLayoutsBtn');
  await page.waitForSelector('[data-restore-layout]');
  assert.match(await page.textContent('.saved-layouts'), /1 category, 1 item/);

  // Escape takes the question back and the focus returns to the layout's button.
  await page.click(`[data-restore-layout="${list[0].name}"]`);
  await page.waitForSelector('.restore-ask[role="alertdialog"]');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'restoreConfirmBtn');
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => (await window.axe.run(document.querySelector('.restore-ask')))
    .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id));
  assert.deepEqual(violations, [], 'the confirmation passes the accessibility rules');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.restore-ask'));
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-restore-layout')), list[0].name);
  assert.equal(await heading(), 'Current');

  // Asked again: the question says what changes; Tab to the tick box, Space, Enter on Restore.
  await page.keyboard.press('Enter');
  await page.waitForSelector('.restore-ask');
  assert.match(await page.textContent('#restoreAskText'), /^Restore the layout of .+: 1 category, 1 item\?$/);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'restoreSettingsBox');
  await page.keyboard.press('Space');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('statusText').textContent.startsWith('Restored the layout'));
  assert.match(await page.textContent('#statusText'), /with its tidy rules and shortcut/);
  assert.equal(await heading(), 'Older <layout>');
  assert.ok(await page.isVisible('#savedLayoutsBtn'), 'the settings panel stays open');

  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => document.getElementById('statusText').textContent.startsWith('Undone'));
  assert.equal(await heading(), 'Current');
  assert.deepEqual(errors, []);
  await page.close();
});
