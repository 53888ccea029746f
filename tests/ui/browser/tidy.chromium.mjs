// The rules editor and "Tidy desktop" in the real page: rules added and edited through their
// controls are saved under one key; a rule whose category is gone says so; the toolbar button
// asks once and takes the file in.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { useDock } from './harness.mjs';

const dock = useDock();

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const CONFIG = {
  activeGroupId: 'files',
  groups: [
    { id: 'files', name: 'Files', items: [] },
    { id: 'images', name: 'Images', items: [] },
  ],
  settings: { storageDir: 'C:\\S' },
};

const savedTidy = (page) => page.evaluate(() => {
  const saves = window.__shellCalls.filter((c) => c.command === 'save_config');
  return JSON.parse(saves.at(-1).args.configJson).tidy ?? null;
});

test('rules are added, edited, reordered and removed through the editor', async () => {
  const { page, errors } = await dock.open(
    { answers: { load_config: JSON.stringify(CONFIG) } });
  await page.click('#settingsBtn');
  assert.equal(await savedTidy(page), null, 'nothing saved before the user sets a rule');

  await page.click('#addTidyRuleBtn');
  await page.fill('[aria-label="Rule 1: extensions or name pattern"]', '.jpg .png');
  await page.press('[aria-label="Rule 1: extensions or name pattern"]', 'Enter');
  await page.selectOption('[aria-label="Rule 1: category"]', 'images');
  await page.click('#addTidyRuleBtn');
  await page.selectOption('[aria-label="Rule 2: matches"]', 'folders');
  await page.click('[aria-label="Move rule 2 up"]');
  await page.waitForFunction(() => document.querySelector('[aria-label="Rule 1: matches"]').value === 'folders');

  let tidy = await savedTidy(page);
  assert.deepEqual(tidy.rules.map((r) => [r.match, r.value, r.groupId]),
    [['folders', '', 'files'], ['extensions', '.jpg .png', 'images']]);
  assert.equal(tidy.automatic, false);

  await page.click('[aria-label="Remove rule 1"]');
  await page.waitForFunction(() => document.querySelectorAll('.tidy-rule').length === 1);
  tidy = await savedTidy(page);
  assert.deepEqual(tidy.rules.map((r) => r.match), ['extensions']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the toolbar button asks once and takes the matching file in', async () => {
  const config = { ...CONFIG, tidy: { rules: [
    { id: 'r1', match: 'extensions', value: '.jpg', groupId: 'images' },
    { id: 'r2', match: 'folders', value: '', groupId: 'deleted' },
  ] } };
  const { page, errors } = await dock.open({ answers: {
    load_config: JSON.stringify(config),
    list_desktop: [
      { name: 'a.jpg', path: 'C:\\Desk\\a.jpg', kind: 'file', size: 3, modified: 1 },
      { name: 'Old', path: 'C:\\Desk\\Old', kind: 'folder', size: 0, modified: 1 },
    ],
    move_to_storage: 'C:\\S\\Images\\a.jpg',
  } });
  await page.click('#settingsBtn');
  assert.match(await page.textContent('.tidy-rule.orphan'), /category was deleted, so this rule is skipped/);
  await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  assert.deepEqual(found.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), [], 'the editor with rules');

  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.accept();
  });
  await page.click('#tidyBtn');
  await page.waitForFunction(() => document.getElementById('statusText').textContent.includes('moved'));
  assert.deepEqual(dialogs, ['Move 1 item to Images?']);
  assert.equal(await page.textContent('#statusText'), '1 item moved into Images storage.');
  const moves = await page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'move_to_storage').map((c) => c.args));
  assert.deepEqual(moves, [{ source: 'C:\\Desk\\a.jpg', storageDir: 'C:\\S', groupName: 'Images' }]);
  assert.deepEqual(errors, []);
  await page.close();
});
