// The dock's look in the real page: the zoom keys scale the layout (which still fills the
// window, and a card dragged at 150 % still lands on the category under the pointer), the
// appearance choice switches the colours, and both are saved only once the user sets them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

const CONFIG = {
  activeGroupId: 'web',
  groups: [
    { id: 'web', name: 'Web', items: [
      { id: 'a', label: 'Alpha', target: 'https://alpha.example/', type: 'url', stored: false },
    ] },
    { id: 'projects', name: 'Projects', items: [] },
  ],
  settings: { storageDir: 'C:\\S' },
};
const answers = { load_config: JSON.stringify(CONFIG) };

const saved = (page) => page.evaluate(() => window.__shellCalls
  .filter((c) => c.command === 'save_config').map((c) => JSON.parse(c.args.configJson)));

const look = (page) => page.evaluate(() => {
  const shell = document.querySelector('.shell').getBoundingClientRect();
  return {
    zoom: getComputedStyle(document.getElementById('app')).zoom,
    theme: document.documentElement.dataset.theme,
    background: getComputedStyle(document.body).backgroundColor,
    topbar: document.querySelector('.topbar').getBoundingClientRect().height,
    shellBottom: shell.bottom,
    shellRight: shell.right,
    status: document.getElementById('statusText').textContent,
  };
});

async function centre(page, selector) {
  const box = await page.locator(selector).first().boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

test('the zoom keys step through the levels, keep the window filled, and save from the first change', async () => {
  const { page, errors } = await dock.open({ answers });
  const before = await look(page);
  assert.equal(before.zoom, '1');
  const startSaves = (await saved(page)).length; // the start-up save

  await page.keyboard.press('Control+0'); // never zoomed: nothing to reset, nothing written
  assert.equal((await saved(page)).length, startSaves);

  await page.keyboard.press('Control+Equal');
  await page.keyboard.press('Control+NumpadAdd');
  await page.keyboard.press('Control+Shift+Equal'); // "+" on a US keyboard
  let now = await look(page);
  assert.equal(now.zoom, '1.5');
  assert.equal(now.status, 'Zoom 150 %.');
  assert.equal(now.topbar, before.topbar * 1.5);
  // The frame still ends at the window's edges: percentages are not scaled.
  assert.equal(Math.round(now.shellBottom), Math.round(before.shellBottom));
  assert.equal(Math.round(now.shellRight), Math.round(before.shellRight));
  assert.deepEqual((await saved(page)).slice(startSaves).map((c) => c.zoom), [110, 125, 150]);

  // A card dragged at 150 % lands in the category under the pointer.
  const card = await centre(page, '.item[data-item-id="a"] .item-main');
  await page.mouse.move(card.x, card.y);
  await page.mouse.down();
  await page.mouse.move(card.x - 40, card.y, { steps: 4 });
  await page.mouse.move(...Object.values(await centre(page, '.group[data-group-id="projects"]')), { steps: 8 });
  await page.mouse.up();
  await page.waitForFunction(() => document.querySelector('.group[data-group-id="projects"] .count').textContent === '1');

  for (let i = 0; i < 12; i += 1) await page.keyboard.press('Control+Minus');
  assert.equal((await look(page)).zoom, '0.8');
  await page.keyboard.press('Control+0');
  now = await look(page);
  assert.equal(now.zoom, '1');
  const last = (await saved(page)).at(-1);
  assert.equal(last.zoom, 100);
  assert.equal(last.groups[1].items.length, 1);
  assert.deepEqual(errors, []);
});

test('the zoom and the appearance come back from the saved config', async () => {
  const { page } = await dock.open({ answers: { load_config: JSON.stringify({ ...CONFIG, zoom: 125, appearance: 'light' }) } });
  const now = await look(page);
  assert.equal(now.zoom, '1.25');
  assert.equal(now.theme, 'light');
});

test('the appearance choice: dark by default, light, and following the system', async () => {
  const { page, errors } = await dock.open({ answers });
  await page.emulateMedia({ colorScheme: 'light' });
  const dark = await look(page);
  assert.equal(dark.theme, 'dark'); // a light system does not change the default
  await page.click('#settingsBtn');
  assert.equal(await page.inputValue('#appearanceSelect'), 'dark');
  const beforeChoice = (await saved(page)).at(-1);
  assert.equal('appearance' in beforeChoice || 'zoom' in beforeChoice, false);

  await page.selectOption('#appearanceSelect', 'light');
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  const light = await look(page);
  assert.notEqual(light.background, dark.background);
  assert.equal((await saved(page)).at(-1).appearance, 'light');

  await page.selectOption('#appearanceSelect', 'system');
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
  assert.equal((await saved(page)).at(-1).appearance, 'system');
  assert.equal(await page.inputValue('#appearanceSelect'), 'system');
  assert.deepEqual(errors, []);
});
