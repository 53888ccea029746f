// How names and targets read on screen, in headless Chromium: characters as typed (no contextual
// alternates), long targets cut in the middle so the last name stays visible, every control
// readable from the smallest window up, and the active category kept in view in a long list.
// Screenshots go to $TUCKBOX_SCREENS_DIR (default: a temporary folder).
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { useDock } from './harness.mjs';

const dock = useDock();

const STORE = 'C:\\Users\\Ada Lovelace\\Documents\\Tuckbox_Storage';
const GROUP = 'Work Projects 2026 and a name too long for its pill';
const NAMES = [
  '1920x1080 wallpaper.png',
  'Quarterly report final v3 (approved).pdf',
  'setup-tool-x64.exe',
  'Client folder',
];
const items = NAMES.map((name, i) => ({ id: `i${i}`, label: name, target: `${STORE}\\${GROUP}\\${name}`, stored: true }));
const groups = [{ id: 'work', name: GROUP, items }];
for (let i = 1; i <= 30; i += 1) groups.push({ id: `g${i}`, name: `Category ${i}`, items: [] });
const config = (activeGroupId = 'work') => ({ activeGroupId, groups, settings: { storageDir: STORE } });
// The start-up sync keeps stored items only when the scan lists them.
const scan = items.map((item) => ({ group: GROUP, name: item.label, path: item.target, kind: 'file' }));
const answers = (activeGroupId) => ({ load_config: JSON.stringify(config(activeGroupId)), scan_storage: scan });

let screensDir;

test.before(async () => {
  screensDir = process.env.TUCKBOX_SCREENS_DIR ?? (await mkdtemp(path.join(os.tmpdir(), 'tuckbox-screens-')));
  await mkdir(screensDir, { recursive: true });
});

test('names, labels, targets, paths and fields have contextual alternates off', async () => {
  const { page, errors } = await dock.open({ answers: answers() });
  await page.click('#settingsBtn');
  const selectors = [
    '.group-name',
    '.panel-title h2',
    '.item-title strong',
    '.item-target',
    '#statusText',
    '.storage-line',
    '#quickAddInput',
    '#searchBox',
    '#storageDirInput',
  ];
  const features = (list) =>
    page.evaluate((l) => l.map((s) => [s, document.querySelector(s) && getComputedStyle(document.querySelector(s)).fontFeatureSettings]), list);
  assert.deepEqual(await features(selectors), selectors.map((s) => [s, '"calt" 0']));
  await page.click('#aboutBtn');
  assert.deepEqual(await features(['.about-links span']), [['.about-links span', '"calt" 0']]);
  // The buttons keep the font's defaults.
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('addFileBtn')).fontFeatureSettings), 'normal');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a long target is cut in the middle: the last name stays whole, the card tells the target', async () => {
  const { page } = await dock.open({ answers: answers() });
  await page.setViewportSize({ width: 700, height: 410 });
  const cards = await page.evaluate(() =>
    [...document.querySelectorAll('article.item')].map((card) => {
      const head = card.querySelector('.target-head');
      const tail = card.querySelector('.target-tail');
      const line = card.querySelector('.item-target').getBoundingClientRect();
      const tailBox = tail.getBoundingClientRect();
      return {
        target: card.querySelector('.item-target').textContent,
        tail: tail.textContent,
        tailWhole: tail.scrollWidth <= tail.clientWidth && tailBox.right <= line.right + 0.5,
        headCut: head.scrollWidth > head.clientWidth,
        cardTip: card.title,
        mainTip: card.querySelector('.item-main').title.split('\n')[0],
        groupTip: document.querySelector('.group.active').title,
      };
    }),
  );
  assert.deepEqual(
    cards,
    items.map((item, i) => ({
      target: item.target,
      tail: NAMES[i],
      tailWhole: true,
      headCut: true,
      cardTip: item.target,
      mainTip: item.target,
      groupTip: GROUP,
    })),
  );
  await page.screenshot({ path: path.join(screensDir, 'long-paths-700.png') });
  await page.setViewportSize({ width: 990, height: 598 });
  await page.screenshot({ path: path.join(screensDir, 'long-paths-default.png') });
  await page.close();
});

test('every control stays readable at the allowed window sizes', async () => {
  const { page } = await dock.open({ answers: answers() });
  // Around the widths where the cards gain a column (and are at their narrowest).
  const sizes = [[700, 410], [760, 410], [810, 410], [990, 598], [1030, 600], [1260, 700], [1600, 900]];
  const clipped = [];
  // With no panel open, then with the settings panel, then with the about panel.
  for (const opener of [null, '#settingsBtn', '#aboutBtn']) {
    if (opener) await page.click(opener);
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      const cut = await page.evaluate(() =>
        [...document.querySelectorAll('button')]
          .filter((b) => b.offsetParent && b.scrollWidth > b.clientWidth)
          .map((b) => b.textContent),
      );
      if (cut.length > 0) clipped.push(`${opener} ${width}x${height}: ${[...new Set(cut)].join(', ')}`);
    }
    if (opener) await page.screenshot({ path: path.join(screensDir, `panel-${opener.slice(1)}-1600.png`) });
  }
  assert.deepEqual(clipped, []);
  await page.close();
});

test('the active category is kept in view in a long list', async () => {
  const { page } = await dock.open({ answers: answers('g28') });
  const activeShown = () => {
    const list = document.querySelector('.group-list').getBoundingClientRect();
    const active = document.querySelector('.group.active').getBoundingClientRect();
    return active.top >= list.top - 0.5 && active.bottom <= list.bottom + 0.5;
  };
  const inView = () => page.evaluate(activeShown);
  assert.equal(await inView(), true, 'at start-up');
  await page.setViewportSize({ width: 700, height: 410 });
  // The page hears of the new size on its next frame, after setViewportSize has returned.
  const shrunk = await page
    .waitForFunction(`innerHeight === 410 && (${activeShown})()`, null, { timeout: 3000 })
    .then(() => true, () => false);
  assert.equal(shrunk, true, 'after the window shrank');
  // Scrolled away by the user, the list stays where it is on a render of the same category...
  await page.evaluate(() => {
    document.querySelector('.group-list').scrollTop = 0;
    const box = document.getElementById('searchBox');
    box.value = 'x';
    box.dispatchEvent(new Event('input', { bubbles: true }));
  });
  assert.equal(await page.evaluate(() => document.querySelector('.group-list').scrollTop), 0);
  // ...and a category chosen from the top keeps the list there.
  await page.click('.group[data-group-id="g2"]');
  assert.deepEqual(
    await page.evaluate(() => [document.querySelector('.group.active').dataset.groupId, document.querySelector('.group-list').scrollTop]),
    ['g2', 0],
  );
  assert.equal(await inView(), true);
  await page.close();
});
