// The dock from the keyboard in headless Chromium, matches from other categories while
// searching, and axe-core's accessibility rules on the main screens.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { useDock } from './harness.mjs';

const browserDock = useDock();

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Enough cards for two rows in every view mode.
const COUNT = 23;
const LAST = COUNT - 1;
const item = (n, group) => ({ id: `${group}-${n}`, label: `${group} item ${n}`, target: `https://${group}.example/${n}` });
const CONFIG = {
  activeGroupId: 'a',
  groups: [
    { id: 'a', name: 'Alpha', items: Array.from({ length: COUNT }, (_, n) => item(n, 'a')) },
    { id: 'b', name: 'Beta', items: [item(0, 'b'), { id: 'shared', label: 'Shared note', target: 'https://n.example/' }] },
    { id: 'c', name: 'Gamma', items: [] },
  ],
  settings: { storageDir: 'C:\\Store' },
};

async function dock(answers = {}) {
  const opened = await browserDock.open(
    { answers: { load_config: JSON.stringify(CONFIG), launch_target: null, ...answers } });
  await opened.page.waitForFunction(() => document.getElementById('statusText')?.textContent !== 'Ready.');
  return opened;
}

const state = (page) => page.evaluate(() => ({
  selected: document.querySelector('.item.selected')?.dataset.itemId ?? null,
  focused: document.activeElement?.closest('[data-item-id]')?.dataset.itemId ??
    document.activeElement?.closest('[data-group-id]')?.dataset.groupId ?? document.activeElement?.id ?? null,
  active: document.querySelector('.group.active')?.dataset.groupId,
  columns: [...document.querySelectorAll('.items > .item')]
    .filter((card, _, all) => card.offsetTop === all[0].offsetTop).length,
}));

test('arrows follow the grid in every view mode; selection and focus survive renders', async () => {
  const { page, errors } = await dock();
  for (const mode of ['details', 'compact', 'icon']) {
    if (mode !== 'details') await page.click('#viewBtn');
    await page.click('.items > .item:nth-child(3) .item-main');
    const { columns } = await state(page);
    assert.ok(columns > 1 && columns < COUNT, `${mode}: ${columns} columns`);
    const cases = [
      ['Home', 0], ['ArrowRight', 1], ['ArrowDown', 1 + columns], ['End', LAST], ['ArrowRight', LAST],
      ['ArrowUp', LAST - columns], ['ArrowLeft', LAST - columns - 1], ['Home', 0], ['ArrowUp', 0],
    ];
    for (const [key, index] of cases) {
      await page.keyboard.press(key);
      const now = await state(page);
      assert.equal(now.selected, `a-${index}`, `${mode}: ${key}`);
      assert.equal(now.focused, `a-${index}`, `${mode}: ${key} keeps the focus on the card`);
    }
  }
  assert.deepEqual(errors, []);
});

test('Enter opens, F2 renames, Delete removes, Ctrl+Z undoes, Ctrl+2 activates', async () => {
  const { page, errors } = await dock();
  const dialogs = [];
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    if (dialog.type() === 'prompt') await dialog.accept('Renamed');
    else await dialog.accept();
  });
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.waitForFunction((text) => document.getElementById('statusText').textContent === text, `Opened a item ${LAST}.`);
  await page.keyboard.press('F2');
  await page.waitForFunction(() => document.querySelector('.item.selected strong')?.textContent === 'Renamed');
  await page.keyboard.press('Delete');
  await page.waitForFunction((n) => document.querySelectorAll('.items > .item').length === n - 1, COUNT);
  await page.keyboard.press('Control+z');
  await page.waitForFunction((n) => document.querySelectorAll('.items > .item').length === n, COUNT);
  assert.equal((await state(page)).selected, `a-${LAST}`, 'the item is back and selected');
  await page.keyboard.press('Control+2');
  await page.waitForFunction(() => document.querySelector('.group.active')?.dataset.groupId === 'b');
  assert.equal((await state(page)).focused, 'b');
  assert.deepEqual(dialogs, ['Rename item:', 'Remove "Renamed" from Tuckbox? This does not delete the stored file/folder.']);
  const launched = await page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'launch_target').map((c) => c.args.target));
  assert.deepEqual(launched, [`https://a.example/${LAST}`]);
  assert.deepEqual(errors, []);
});

test('Ctrl/Alt+Up and Down move the selected item or the focused category', async () => {
  const { page } = await dock();
  await page.keyboard.press('Home');
  await page.keyboard.press('Alt+ArrowDown');
  await page.waitForFunction(() => document.querySelector('.items > .item:nth-child(2)')?.dataset.itemId === 'a-0');
  assert.equal((await state(page)).focused, 'a-0');
  await page.focus('.group[data-group-id="c"]');
  await page.keyboard.press('Control+ArrowUp');
  await page.waitForFunction(() => [...document.querySelectorAll('.group')].map((g) => g.dataset.groupId).join() === 'a,c,b');
  assert.equal((await state(page)).focused, 'c');
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => [...document.querySelectorAll('.group')].map((g) => g.dataset.groupId).join() === 'a,b,c');
});

test('search keys, and matches from other categories beneath the results', async () => {
  const { page } = await dock();
  await page.keyboard.press('/');
  assert.equal((await state(page)).focused, 'searchBox');
  await page.keyboard.type('item 0');
  const shown = () => page.evaluate(() => ({
    here: [...document.querySelectorAll('.items > .item')].map((c) => c.dataset.itemId),
    across: [...document.querySelectorAll('.across .item')].map((c) => [c.dataset.itemId, c.querySelector('.item-group').textContent]),
    counts: [...document.querySelectorAll('.group .count')].map((c) => c.textContent),
  }));
  assert.deepEqual(await shown(), { here: ['a-0'], across: [['b-0', 'Beta']], counts: [String(COUNT), '2', '0'] });
  await page.keyboard.press('ArrowDown');
  assert.equal((await state(page)).focused, 'searchBox', 'arrows stay with the field');
  await page.keyboard.press('Escape');
  assert.deepEqual((await shown()).across, []);
  assert.equal((await state(page)).focused, 'searchBox');
  await page.keyboard.press('Escape');
  assert.notEqual((await state(page)).focused, 'searchBox');
  await page.keyboard.press('Control+f');
  await page.keyboard.type('shared');
  assert.deepEqual((await shown()).across, [['shared', 'Beta']]);
  await page.click('.across .item-group');
  await page.waitForFunction(() => document.querySelector('.group.active')?.dataset.groupId === 'b');
  assert.equal((await state(page)).selected, 'shared');
});

async function axeViolations(page) {
  await page.addScriptTag({ path: axePath });
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('no serious or critical accessibility violation on the main screens', async () => {
  const screens = [
    ['the default dock', null],
    ['the settings panel', '#settingsBtn'],
    ['the about panel', '#aboutBtn'],
  ];
  for (const [name, button] of screens) {
    const { page } = await browserDock.open();
    if (button) await page.click(button);
    assert.deepEqual(await axeViolations(page), [], name);
  }
  const { page } = await dock();
  await page.keyboard.press('Home');
  await page.fill('#searchBox', 'item');
  assert.deepEqual(await axeViolations(page), [], 'a category with items, selected and searched');
  // The check itself sees a fault: a button without a name.
  await page.evaluate(() => document.querySelector('.toolbar').insertAdjacentHTML('beforeend', '<button type="button"></button>'));
  assert.match((await axeViolations(page)).join('\n'), /^button-name: /m);
});

test('Escape closes the open panel and leaves the focus on its button; a focused card has a ring all round', async () => {
  const { page, errors } = await dock();
  for (const [button, panel] of [['#settingsBtn', '.settings-panel'], ['#aboutBtn', '.about-panel']]) {
    await page.click(button);
    await page.waitForSelector(panel);
    assert.equal(await page.getAttribute(button, 'aria-pressed'), 'true');
    await page.locator('.items > .item:first-child .item-main').focus();
    await page.keyboard.press('Escape');
    await page.waitForSelector(panel, { state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.id), button.slice(1));
    assert.equal(await page.getAttribute(button, 'aria-pressed'), 'false');
  }
  // Escape in the search box still clears it and leaves the panels alone.
  await page.click('#settingsBtn');
  await page.fill('#searchBox', 'item 1');
  await page.locator('#searchBox').press('Escape');
  assert.equal(await page.inputValue('#searchBox'), '');
  assert.equal(await page.locator('.settings-panel').count(), 1);

  await page.locator('.items > .item:first-child .item-main').focus();
  await page.keyboard.press('ArrowRight');
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement.closest('.item'));
    return `${style.outlineStyle} ${style.outlineWidth}`;
  });
  assert.equal(ring, 'solid 2px');
  assert.deepEqual(errors, []);
});

test('one Tab stop per group of controls; arrows within; Enter or Right on a category goes into its items', async () => {
  const { page, errors } = await dock();
  const focusName = () => page.evaluate(() => {
    const el = document.activeElement;
    return el?.closest('[data-item-id]')?.dataset.itemId ?? el?.closest('[data-group-id]')?.dataset.groupId ?? el?.id ?? null;
  });
  // Tab from the start of the page through every stop, once round.
  await page.evaluate(() => document.activeElement?.blur());
  const stops = [];
  for (let i = 0; i < 20; i += 1) {
    await page.keyboard.press('Tab');
    const name = await focusName();
    if (!name || stops.includes(name)) break;
    stops.push(name);
  }
  // The sort choice is a stop of its own: its arrows change the order, as the quick-add field's edit text.
  assert.deepEqual(stops, ['minimizeBtn', 'a', 'addGroupBtn', 'settingsBtn', 'addFileBtn', 'quickAddInput', 'sortSelect', 'searchBox', 'a-0']);

  // Arrows move within the toolbar, and Tab comes back to the button last used.
  await page.focus('#addFileBtn');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  assert.equal(await focusName(), 'addUrlBtn');
  await page.keyboard.press('End');
  assert.equal(await focusName(), 'topBtn');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focusName(), 'topBtn');

  // Down through the categories, Right into Beta's items: its first card selected and focused.
  // The first Down arrives as WebKit can deliver it just after a click's render: aimed at the
  // category button the render replaced (a listener ahead of the page's swaps the button for a
  // copy and focuses that, as the render does).
  await page.focus('.group[data-group-id="a"]');
  await page.evaluate(() => window.addEventListener('keydown', () => {
    const old = document.activeElement;
    const copy = old.cloneNode(true);
    old.replaceWith(copy);
    copy.focus();
  }, { capture: true, once: true }));
  await page.keyboard.press('ArrowDown');
  assert.equal(await focusName(), 'b');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.querySelector('.group.active')?.dataset.groupId === 'b');
  await page.waitForFunction(() => document.activeElement?.closest('[data-item-id]')?.dataset.itemId === 'b-0');
  assert.equal((await state(page)).selected, 'b-0');
  // The selected card is the list's stop: Tab leaves the list, Shift+Tab comes back to it.
  await page.keyboard.press('ArrowRight');
  assert.equal(await focusName(), 'shared');
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => Boolean(document.activeElement?.closest('.items'))), true);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focusName(), 'shared');
  // Enter on a category does the same.
  await page.focus('.group[data-group-id="a"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement?.closest('[data-item-id]')?.dataset.itemId === 'a-0');
  assert.deepEqual(errors, []);
});

test('Ctrl+Y and Ctrl+Shift+Z redo what Ctrl+Z undid, not while typing; the about panel lists them', async () => {
  const { page, errors } = await dock();
  const order = (ids) => page.waitForFunction(
    (want) => [...document.querySelectorAll('.group')].map((g) => g.dataset.groupId).join() === want, ids);
  await page.focus('.group[data-group-id="c"]');
  await page.keyboard.press('Control+ArrowUp');
  await order('a,c,b');
  await page.keyboard.press('Control+z');
  await order('a,b,c');
  await page.keyboard.press('Control+y');
  await order('a,c,b');
  await page.keyboard.press('Control+z');
  await order('a,b,c');
  // In a text field the keys stay the field's own.
  await page.focus('#searchBox');
  await page.keyboard.press('Control+Shift+z');
  await page.keyboard.press('Control+y');
  assert.equal(await page.evaluate(() => [...document.querySelectorAll('.group')].map((g) => g.dataset.groupId).join()), 'a,b,c');
  await page.focus('.group[data-group-id="a"]');
  await page.keyboard.press('Control+Shift+z');
  await order('a,c,b');
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Redone: moving group Gamma.');
  await page.keyboard.press('Control+y');
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Nothing to redo.');
  await page.click('#aboutBtn');
  await page.waitForSelector('.about-panel');
  assert.match(await page.textContent('.about-panel'), /Ctrl\+Y, Ctrl\+Shift\+Z\s*Redo what Ctrl\+Z undid/);
  assert.deepEqual(errors, []);
});
