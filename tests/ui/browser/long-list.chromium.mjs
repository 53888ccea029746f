// Long item lists in headless Chromium: the cards after the first screen arrive in later batches;
// all arrive, in order (the matches of other categories after the category's own); a newer
// render drops the batches of an older one; a render keeps the list where it was scrolled; a
// change of selection moves the mark without writing the list again.
import test from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

const COUNT = 1200;
const items = Array.from({ length: COUNT }, (_, i) => ({
  id: `item-${i}`,
  label: `item ${i}`,
  target: `D:\\Projects\\p${i}\\notes-${i}.txt`,
  stored: false,
}));
const config = { activeGroupId: 'long', groups: [{ id: 'long', name: 'Long', items }, { id: 'other', name: 'Other', items: [] }] };
// 60 items of another category that a search for "item 1" also finds.
const elsewhere = Array.from({ length: 60 }, (_, i) => ({ id: `else-${i}`, label: `item 1 elsewhere ${i}`, target: `E:\\e${i}.txt` }));
const withElsewhere = { ...config, groups: [config.groups[0], { id: 'other', name: 'Other', items: elsewhere }] };

const settled = (page) => page.waitForFunction(() => !('tuckboxCardsPending' in document.documentElement.dataset));
// Types `text` into the search box at once, as one input event.
const search = (page, text) =>
  page.evaluate((value) => {
    const box = document.getElementById('searchBox');
    box.focus();
    box.value = value;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
const cardIds = (page) => page.evaluate(() => [...document.querySelectorAll('article.item')].map((c) => c.dataset.itemId));

test('every card of a long category arrives, in order', async () => {
  const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(config) } });
  await settled(page);
  assert.deepEqual(await cardIds(page), items.map((i) => i.id));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a render during the batches of an older one shows only its own cards', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify(config) } });
  // Typed at once, while the first render's batches are still to come.
  await search(page, 'item 11');
  await settled(page);
  const expected = items.filter((i) => i.label.includes('item 11')).map((i) => i.id);
  assert.equal(expected.length, 111);
  assert.deepEqual(await cardIds(page), expected);
  await page.close();
});

test('selecting a card far down the list keeps the list where it was', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify(config) } });
  await settled(page);
  await page.evaluate(() => {
    const list = document.querySelector('.items');
    list.scrollTop = Math.floor(list.scrollHeight * 0.6);
  });
  const before = await page.evaluate(() => {
    const list = document.querySelector('.items');
    const box = list.getBoundingClientRect();
    const card = document.elementFromPoint(box.left + 60, box.top + box.height / 2).closest('article.item');
    const rect = card.getBoundingClientRect();
    return { id: card.dataset.itemId, top: rect.top, left: rect.left, scrollTop: list.scrollTop };
  });
  await page.mouse.click(before.left + 60, before.top + 20);
  await page.waitForFunction((id) => document.querySelector('article.item.selected')?.dataset.itemId === id, before.id);
  const after = await page.evaluate((id) => {
    const card = document.querySelector(`article.item[data-item-id="${id}"]`);
    return { top: card.getBoundingClientRect().top, scrollTop: document.querySelector('.items').scrollTop };
  }, before.id);
  assert.equal(after.scrollTop, before.scrollTop);
  assert.ok(Math.abs(after.top - before.top) <= 1, `card moved from ${before.top} to ${after.top}`);
  await settled(page);
  assert.equal((await cardIds(page)).length, COUNT);

  // Another category starts at the top.
  await page.click('.group[data-group-id="other"]');
  await page.click('.group[data-group-id="long"]');
  assert.equal(await page.evaluate(() => document.querySelector('.items').scrollTop), 0);
  await page.close();
});

test('matches of other categories follow the long list once it is complete; End reaches the last', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify(withElsewhere) } });
  await settled(page);
  const here = items.filter((i) => i.label.includes('item 1')).map((i) => i.id);
  const across = elsewhere.slice(0, 50).map((i) => i.id);
  const lists = () => page.evaluate(() => ({
    here: [...document.querySelectorAll('.items > article.item')].map((c) => c.dataset.itemId),
    across: [...document.querySelectorAll('.across article.item')].map((c) => c.dataset.itemId),
  }));

  await search(page, 'item 1');
  const first = await lists();
  assert.ok(first.here.length < here.length, 'the first screen holds part of the list');
  assert.deepEqual(first.across, [], 'the matches below it come later');
  await settled(page);
  assert.deepEqual(await lists(), { here, across });

  // Before the batches: End selects the last match, which the render then writes at once.
  await search(page, 'item 1 ');
  await search(page, 'item 1');
  await page.focus('.items > article.item .item-main');
  await page.keyboard.press('End');
  assert.deepEqual(
    await page.evaluate(() => [document.querySelector('.item.selected')?.dataset.itemId, document.activeElement.closest('.item')?.dataset.itemId]),
    ['else-49', 'else-49'],
  );
  await settled(page);
  assert.deepEqual(await lists(), { here, across });
  await page.close();
});

test('a step of the selection moves the mark in place', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify(config) } });
  await settled(page);
  await page.click('.items > article.item:nth-child(3) .item-main');
  await page.evaluate(() => {
    window.__list = document.querySelector('.items');
  });
  await page.keyboard.press('ArrowRight');
  const after = await page.evaluate(() => ({
    sameList: document.querySelector('.items') === window.__list,
    marked: [...document.querySelectorAll('.item.selected')].map((c) => c.dataset.itemId),
    current: [...document.querySelectorAll('[aria-current="true"].item')].map((c) => c.dataset.itemId),
    focused: document.activeElement.closest('.item')?.dataset.itemId,
    status: document.getElementById('statusText').textContent,
    cards: document.querySelectorAll('article.item').length,
  }));
  assert.deepEqual(after, {
    sameList: true,
    marked: ['item-3'],
    current: ['item-3'],
    focused: 'item-3',
    status: 'Selected. Double-click to open/run, or right-click for actions.',
    cards: COUNT,
  });
  await page.close();
});

test('typing keeps the cards that stay and shows exactly the matches, in order', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify(config) } });
  await settled(page);
  // Which cards are the very elements the first render wrote.
  await page.evaluate(() => {
    for (const card of document.querySelectorAll('article.item')) card.__first = true;
  });
  const screen = () => page.evaluate(() => ({
    ids: [...document.querySelectorAll('.items > article.item')].map((c) => c.dataset.itemId),
    kept: [...document.querySelectorAll('.items > article.item')].filter((c) => c.__first).map((c) => c.dataset.itemId),
    selected: [...document.querySelectorAll('.item.selected, .item[aria-current]')].map((c) => c.dataset.itemId),
    focused: document.activeElement.id,
  }));
  const matching = (text) => items.filter((i) => i.label.includes(text)).map((i) => i.id);

  await search(page, 'item 1');
  const narrowed = await screen();
  assert.deepEqual(narrowed.ids, matching('item 1').slice(0, narrowed.ids.length));
  assert.ok(narrowed.kept.includes('item-1') && narrowed.kept.includes('item-10'), 'cards that stay are kept');
  assert.equal(narrowed.focused, 'searchBox');
  await settled(page);
  assert.deepEqual((await screen()).ids, matching('item 1'));

  // A card whose markup changed (here its selection) is written again; the list stays exact.
  await page.click('.items > article.item[data-item-id="item-11"] .item-main');
  await search(page, 'item 11');
  const selectedNow = await screen();
  assert.deepEqual(selectedNow.selected, ['item-11']);
  assert.ok(!selectedNow.kept.includes('item-11'), 'the selected card was written again');
  await settled(page);
  assert.deepEqual((await screen()).ids, matching('item 11'));

  // Widening again, and a text that matches nothing.
  await search(page, '');
  await settled(page);
  assert.deepEqual((await screen()).ids, items.map((i) => i.id));
  await search(page, 'no such item');
  assert.equal(await page.evaluate(() => document.querySelector('.items > .empty') !== null), true);
  assert.deepEqual((await screen()).ids, []);
  await page.close();
});
