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

// The editor as the user works it: each edit changes its rule where it stands, so the control
// under the user keeps the focus, the next key and the next click.
const RULES = { ...CONFIG, tidy: { rules: [
  { id: 'r1', match: 'extensions', value: '', groupId: 'files' },
  { id: 'r2', match: 'extensions', value: '', groupId: 'files' },
] } };
const field = (n, what) => `[aria-label="Rule ${n}: ${what}"]`;

test('a category picked by keyboard right after typing a pattern is kept, and the focus stays', async () => {
  const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(RULES) } });
  await page.click('#settingsBtn');
  await page.click(field(1, 'extensions or name pattern'));
  await page.keyboard.type('.jpg');
  await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => document.querySelector('[aria-label="Rule 1: category"]').value === 'images');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Rule 1: category');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Rule 1: matches');
  await page.waitForFunction(() => document.querySelector('[aria-label="Rule 1: extensions or name pattern"]').placeholder === 'Invoice-*.pdf');
  const tidy = await savedTidy(page);
  assert.deepEqual(tidy.rules[0], { id: 'r1', match: 'pattern', value: '.jpg', groupId: 'images' });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the first click on "+ Rule" after typing works, and fast typing after a click loses nothing', async () => {
  const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(RULES) } });
  await page.click('#settingsBtn');
  await page.click(field(1, 'extensions or name pattern'));
  await page.keyboard.type('.png');
  const add = await page.locator('#addTidyRuleBtn').boundingBox();
  await page.mouse.click(add.x + add.width / 2, add.y + add.height / 2, { delay: 20 });
  await page.waitForFunction(() => document.querySelectorAll('.tidy-rule').length === 3);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'addTidyRuleBtn');

  // Straight from one rule's field to the next one's, typing at once.
  await page.click(field(1, 'extensions or name pattern'));
  await page.keyboard.type(' .gif');
  await page.click(field(2, 'extensions or name pattern'));
  await page.keyboard.type('.pdf .docx');
  await page.click(field(3, 'extensions or name pattern'));
  await page.keyboard.type('.zip');
  await page.click('.settings-intro h3');
  await page.waitForFunction(() => JSON.parse(window.__shellCalls.filter((c) => c.command === 'save_config').at(-1)
    .args.configJson).tidy.rules[2].value === '.zip');
  const tidy = await savedTidy(page);
  assert.deepEqual(tidy.rules.map((r) => r.value), ['.png .gif', '.pdf .docx', '.zip']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('moving a rule by keyboard keeps the focus on its button', async () => {
  const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(RULES) } });
  await page.click('#settingsBtn');
  await page.focus('[aria-label="Move rule 1 down"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.tidy-rule').dataset.tidyRuleId === 'r2');
  // r1 is now second: its "down" button is disabled, so the focus goes to its "up" button.
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Move rule 2 up');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.tidy-rule').dataset.tidyRuleId === 'r1');
  assert.deepEqual(errors, []);
  await page.close();
});
