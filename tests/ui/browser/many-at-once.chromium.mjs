// Several cards at once in the real page: Ctrl and Shift clicks mark every selected card and
// show the count, Ctrl+A and Escape, a drag of the selection onto a category moves all of it
// after one confirmation, and the sort choice shows the list sorted without saving its order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const browserDock = useDock();

const item = (id, label) => ({ id, label, target: `https://${id}.example/`, stored: false });
const CONFIG = {
  activeGroupId: 'web',
  groups: [
    { id: 'web', name: 'Web', items: [item('c', 'Cherry'), item('a', 'apple'), item('d', 'Date 10'), item('b', 'Date 9'), item('e', 'Elder')] },
    { id: 'projects', name: 'Projects', items: [] },
  ],
  settings: { storageDir: 'C:\\S' },
};

async function dock() {
  const opened = await browserDock.open({ answers: { load_config: JSON.stringify(CONFIG), launch_target: null } });
  const confirms = [];
  opened.page.on('dialog', async (dialog) => {
    confirms.push(dialog.message());
    await dialog.accept();
  });
  return { ...opened, confirms };
}

const screen = (page) => page.evaluate(() => ({
  shown: [...document.querySelectorAll('.items > .item')].map((card) => card.dataset.itemId),
  selected: [...document.querySelectorAll('.items > .item.selected')].map((card) => card.dataset.itemId),
  count: document.getElementById('selectionCount')?.textContent ?? '',
  status: document.getElementById('statusText').textContent,
  saved: window.__shellCalls.filter((c) => c.command === 'save_config').map((c) => JSON.parse(c.args.configJson)),
}));

test('Ctrl/Shift clicks, Ctrl+A and Escape mark the cards and count them; a drag moves them all', async () => {
  const { page, errors, confirms } = await dock();
  await page.click('.item[data-item-id="a"] .item-main');
  await page.click('.item[data-item-id="b"] .item-main', { modifiers: ['Shift'] });
  let now = await screen(page);
  assert.deepEqual(now.selected, ['a', 'd', 'b']);
  assert.equal(now.count, '3 selected');
  await page.click('.item[data-item-id="d"] .item-main', { modifiers: ['Control'] });
  now = await screen(page);
  assert.deepEqual(now.selected, ['a', 'b']);
  assert.equal(now.count, '2 selected');
  await page.keyboard.press('Control+a');
  assert.equal((await screen(page)).count, '5 selected');
  await page.keyboard.press('Escape');
  now = await screen(page);
  assert.deepEqual([now.selected, now.count], [[], '']);
  // Shift with the arrows moves the far end of a range from the selected card; a plain arrow
  // goes back to one card.
  await page.click('.item[data-item-id="a"] .item-main');
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Shift+ArrowRight');
  now = await screen(page);
  assert.deepEqual([now.selected, now.count], [['a', 'd', 'b'], '3 selected']);
  await page.keyboard.press('Shift+Home');
  assert.deepEqual((await screen(page)).selected, ['c', 'a']);
  await page.keyboard.press('ArrowRight');
  now = await screen(page);
  assert.deepEqual([now.selected, now.count], [['a'], '']);
  await page.keyboard.press('Escape');
  // Ctrl+A in the search box selects its text, not the cards.
  await page.click('#searchBox');
  await page.keyboard.press('Control+a');
  assert.deepEqual((await screen(page)).selected, []);

  await page.click('.item[data-item-id="c"] .item-main');
  await page.click('.item[data-item-id="e"] .item-main', { modifiers: ['Control'] });
  const savesBefore = (await screen(page)).saved.length;
  const card = await page.locator('.item[data-item-id="e"] .item-main').boundingBox();
  const target = await page.locator('.group[data-group-id="projects"]').boundingBox();
  await page.mouse.move(card.x + 20, card.y + 10);
  await page.mouse.down();
  await page.mouse.move(target.x + 20, target.y + 10, { steps: 8 });
  assert.equal(await page.locator('#internalDragGhost').textContent(), '2 items');
  await page.mouse.up();
  await page.waitForFunction(() => document.getElementById('statusText').textContent.startsWith('Moved'));
  now = await screen(page);
  assert.deepEqual(confirms, ['Move 2 items to Projects?']);
  assert.equal(now.status, 'Moved 2 items to Projects.');
  assert.deepEqual(now.shown, ['c', 'e']);
  assert.deepEqual(now.selected, ['c', 'e']);
  assert.equal(now.saved.length, savesBefore + 1);
  assert.deepEqual(errors, []);
});

test('the sort choice shows the list sorted, keeps the saved order and is saved once chosen', async () => {
  const { page, errors } = await dock();
  assert.equal(await page.inputValue('#sortSelect'), 'placed');
  // The sort choice sits beside the view mode and the toolbar keeps one row at the default size,
  // also where the window's resize border takes 8 px of it (Windows).
  for (const width of [982, 990]) {
    await page.setViewportSize({ width, height: 598 });
    const rows = await page.evaluate(() => [...document.querySelector('.toolbar').children]
      .filter((el) => !el.classList.contains('spacer')).map((el) => el.getBoundingClientRect().top));
    assert.ok(Math.max(...rows) - Math.min(...rows) < 10, `toolbar rows at ${rows}, ${width} px`);
  }
  assert.equal(await page.evaluate(() => document.getElementById('sortSelect').nextElementSibling.id), 'viewBtn');
  const before = await screen(page);
  assert.deepEqual(before.shown, ['c', 'a', 'd', 'b', 'e']);
  assert.ok(before.saved.every((config) => !('itemSort' in config.settings)));
  await page.selectOption('#sortSelect', 'name');
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Sorted by name.');
  const now = await screen(page);
  assert.deepEqual(now.shown, ['a', 'c', 'b', 'd', 'e']);
  assert.equal(now.saved.length, before.saved.length + 1);
  assert.equal(now.saved.at(-1).settings.itemSort, 'name');
  assert.deepEqual(now.saved.at(-1).groups[0].items.map((i) => i.id), ['c', 'a', 'd', 'b', 'e']);
  assert.equal(await page.inputValue('#sortSelect'), 'name');
  // A search that hides selected cards counts only the shown ones.
  await page.click('.item[data-item-id="a"] .item-main');
  await page.keyboard.press('Control+a');
  assert.equal((await screen(page)).count, '5 selected');
  await page.fill('#searchBox', 'Date');
  await page.waitForFunction(() => document.getElementById('selectionCount')?.textContent === '2 selected');
  assert.deepEqual((await screen(page)).selected, ['b', 'd']);
  assert.deepEqual(errors, []);
});
