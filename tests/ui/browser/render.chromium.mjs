// The built document in headless Chromium, with a stand-in shell: escaping in the real DOM, the
// default dock, the view modes, the narrow layout and the search box keeping its focus.
// Screenshots go to $TUCKBOX_SCREENS_DIR (default: a temporary folder).
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { useDock } from './harness.mjs';
import { activeGroup, defaultConfig, drawDefaultItemIds, normalizeConfig } from '../../../ui/src/core/state.js';

const dock = useDock();

const HOSTILE = `</div><img src=x onerror="window.__injected=1">&amp; "q" 'a' <b>`;

let screensDir;

test.before(async () => {
  screensDir = process.env.TUCKBOX_SCREENS_DIR ?? (await mkdtemp(path.join(os.tmpdir(), 'tuckbox-screens-')));
  await mkdir(screensDir, { recursive: true });
});

test('the default dock on first start', async () => {
  const { page, errors } = await dock.open();
  await page.waitForFunction(() => document.getElementById('statusText')?.textContent !== 'Ready.');
  const view = await page.evaluate(() => ({
    groups: [...document.querySelectorAll('.group')].map((g) => [
      g.dataset.groupId,
      g.querySelector('.group-name').textContent,
      g.querySelector('.count').textContent,
      g.classList.contains('active'),
    ]),
    labels: [...document.querySelectorAll('.item .item-text strong')].map((s) => s.textContent),
    heading: document.querySelector('.panel-head h2').textContent,
    storage: document.querySelector('.storage-line').textContent,
    calls: window.__shellCalls.map((c) => c.command),
    saved: JSON.parse(window.__shellCalls.find((c) => c.command === 'save_config').args.configJson),
    readyAt: window.__tuckboxFirstRenderAt,
    title: document.title,
    lang: document.documentElement.lang,
    logo: (() => {
      const drawing = document.querySelector('.logo svg');
      return { width: drawing.getBoundingClientRect().width, name: drawing.getAttribute('aria-label'), role: drawing.getAttribute('role') };
    })(),
    bodyChildren: [...document.body.children].map((e) => e.id),
  }));
  const expected = normalizeConfig(null, null, defaultConfig(drawDefaultItemIds(() => 'id')));
  const shownGroup = activeGroup(expected);
  assert.deepEqual(
    view.groups,
    expected.groups.map((g) => [g.id, g.name, String(g.items.length), g === shownGroup]),
  );
  assert.deepEqual(view.labels, shownGroup.items.map((item) => item.label));
  assert.equal(view.heading, shownGroup.name);
  assert.equal(view.storage, 'Storage: C:\\Users\\Test\\Documents\\Tuckbox_Storage');
  assert.deepEqual(view.calls.slice(0, 3), ['load_config', 'get_default_storage_dir', 'save_config']);
  assert.equal(view.saved.settings.storageDir, 'C:\\Users\\Test\\Documents\\Tuckbox_Storage');
  assert.equal(typeof view.readyAt, 'number');
  assert.equal(view.title, 'Tuckbox');
  assert.equal(view.lang, 'en');
  assert.deepEqual(view.logo, { width: 30, name: 'Tuckbox', role: 'img' }, 'the logo is drawn, named for a screen reader');
  assert.deepEqual(view.bodyChildren, ['app']);
  assert.deepEqual(errors, []);

  const layout = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    return {
      topbar: box('.topbar').height,
      status: box('.status').height,
      groups: box('.groups').width,
      shellBottom: box('.shell').bottom,
      bodyBg: style('body').backgroundColor,
      fontSize: style('.toolbar button').fontSize,
      itemColumns: style('.items').gridTemplateColumns.split(' ').length,
      actionsClipped: [...document.querySelectorAll('.item-actions button')].some((b) => b.scrollWidth > b.clientWidth),
      bodyScroll: document.scrollingElement.scrollHeight <= window.innerHeight,
    };
  });
  assert.equal(layout.topbar, 42);
  assert.equal(layout.status, 24);
  assert.equal(layout.groups, 142);
  assert.equal(layout.shellBottom, 598);
  assert.equal(layout.bodyBg, 'rgb(16, 19, 29)');
  assert.equal(layout.fontSize, '12px');
  assert.equal(layout.itemColumns, 3);
  assert.equal(layout.actionsClipped, false);
  assert.equal(layout.bodyScroll, true);
  await page.screenshot({ path: path.join(screensDir, 'default-dock.png') });
  await page.close();
});

test('each platform names its own faces first', async () => {
  for (const [platform, text, icons] of [
    ['windows', '"Segoe UI", Inter', '"Segoe UI Emoji"'],
    ['linux', 'Inter', '"Noto Color Emoji"'],
  ]) {
    const { page } = await dock.open({ platform });
    await page.waitForSelector('.item-icon');
    const faces = await page.evaluate(() => [getComputedStyle(document.body).fontFamily, getComputedStyle(document.querySelector('.item-icon')).fontFamily]);
    assert.ok(faces[0].startsWith(text) && faces[1].startsWith(icons), `${platform}: ${faces.join(' | ')}`);
    await page.close();
  }
});

test('names, labels and targets full of markup characters show literally', async () => {
  const items = [
    { id: `i"1'<>`, label: HOSTILE, target: `C:\\dir\\<a href="x">'&'.txt` },
    { id: 'i2', label: `Tom & Jerry's "best" <i>`, target: `https://example.com/?a=1&b=<2>` },
  ];
  const config = {
    activeGroupId: `g<"'&>`,
    groups: [
      { id: `g<"'&>`, name: HOSTILE, items },
      { id: 'plain', name: `A & B <c> "d" 'e'`, items: [] },
    ],
    settings: { storageDir: `D:\\<store> & "x"` },
  };
  const { page, errors } = await dock.open({
    answers: { load_config: JSON.stringify(config) },
  });
  const seen = await page.evaluate(() => ({
    injected: window.__injected ?? null,
    images: document.querySelectorAll('img').length,
    bold: document.querySelectorAll('.item-text b').length,
    frameChildren: [...document.getElementById('dropZone').children].map((e) => e.tagName),
    groupNames: [...document.querySelectorAll('.group-name')].map((e) => e.textContent),
    groupIds: [...document.querySelectorAll('.group')].map((e) => e.dataset.groupId),
    activeId: document.querySelector('.group.active')?.dataset.groupId,
    heading: document.querySelector('.panel-head h2').textContent,
    cards: [...document.querySelectorAll('article.item')].map((card) => ({
      id: card.dataset.itemId,
      title: card.title,
      label: card.querySelector('.item-text strong').textContent,
      target: card.querySelector('.item-target').textContent,
      actions: [...card.querySelectorAll('.item-actions button')].map((b) => b.textContent),
      openId: card.querySelector('.item-main').dataset.itemOpenId,
      removeId: card.querySelector('[data-remove-id]').dataset.removeId,
    })),
    storage: document.querySelector('.storage-line').textContent,
  }));
  assert.equal(seen.injected, null);
  assert.equal(seen.images, 0, 'no image: the logo is drawn inline');
  assert.equal(seen.bold, 0);
  assert.deepEqual(seen.frameChildren, ['HEADER', 'MAIN', 'FOOTER']);
  assert.deepEqual(seen.groupNames, [HOSTILE, `A & B <c> "d" 'e'`]);
  assert.deepEqual(seen.groupIds, [`g<"'&>`, 'plain']);
  assert.equal(seen.activeId, `g<"'&>`);
  assert.equal(seen.heading, HOSTILE);
  assert.equal(seen.cards.length, 2);
  for (const [i, card] of seen.cards.entries()) {
    assert.equal(card.id, items[i].id);
    assert.equal(card.openId, items[i].id);
    assert.equal(card.removeId, items[i].id);
    assert.equal(card.title, items[i].target);
    assert.equal(card.label, items[i].label);
    assert.equal(card.target, items[i].target);
    assert.deepEqual(card.actions, ['Rename', 'Show', 'Export', 'Out', 'Move', 'Remove']);
  }
  assert.equal(seen.storage, `Storage: D:\\<store> & "x"`);
  assert.deepEqual(errors, []);
  await page.screenshot({ path: path.join(screensDir, 'markup-characters.png') });
  await page.close();
});

test('typing in the search box filters at every key and keeps the focus and caret', async () => {
  const { page } = await dock.open();
  await page.click('#searchBox');
  const steps = [];
  for (const key of ['d', 'o', 'w', 'n']) {
    await page.keyboard.type(key);
    steps.push(
      await page.evaluate(() => ({
        focused: document.activeElement?.id,
        value: document.activeElement?.value,
        caret: document.activeElement?.selectionStart,
        cards: document.querySelectorAll('article.item').length,
      })),
    );
  }
  assert.deepEqual(steps, [
    { focused: 'searchBox', value: 'd', caret: 1, cards: 6 },
    { focused: 'searchBox', value: 'do', caret: 2, cards: 2 },
    { focused: 'searchBox', value: 'dow', caret: 3, cards: 1 },
    { focused: 'searchBox', value: 'down', caret: 4, cards: 1 },
  ]);
  // A caret moved into the middle stays there across the next render.
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.type('X');
  const middle = await page.evaluate(() => [document.activeElement.id, document.activeElement.value, document.activeElement.selectionStart]);
  assert.deepEqual(middle, ['searchBox', 'doXwn', 3]);
  const empty = await page.evaluate(() => [
    document.querySelector('.empty')?.textContent,
    document.querySelector('.group.active .count').textContent,
  ]);
  assert.deepEqual(empty, ['Nothing in this group yet.Drag desktop files/folders here, or use the buttons above.', '8']);
  await page.close();
});

test('view modes and the narrow layout', async () => {
  const stored = {
    activeGroupId: 'g',
    groups: [{ id: 'g', name: 'G', items: [{ id: 'a', label: 'A', target: 'C:\\S\\G\\a.txt', stored: true }] }],
    settings: { viewMode: 'icon', storageDir: 'C:\\S' },
  };
  // The storage scan lists the stored file, so the start-up sync keeps the item.
  const scan = [{ group: 'G', name: 'a.txt', path: 'C:\\S\\G\\a.txt', kind: 'file' }];
  const answers = () => ({ load_config: JSON.stringify(stored), scan_storage: scan });
  const { page } = await dock.open({ answers: answers() });
  const shown = (selector) =>
    page.evaluate((s) => getComputedStyle(document.querySelector(s)).display !== 'none', selector);
  assert.equal(await shown('.item-target'), false);
  assert.equal(await shown('.item-actions'), false);
  assert.equal(await shown('.badge'), false);
  await page.screenshot({ path: path.join(screensDir, 'icon-view.png') });
  await page.close();

  stored.settings.viewMode = 'compact';
  const compact = await dock.open({ answers: answers() });
  assert.equal(await compact.page.evaluate(() => getComputedStyle(document.querySelector('.item-target')).display), 'none');
  assert.equal(await compact.page.evaluate(() => getComputedStyle(document.querySelector('.badge')).display !== 'none'), true);
  await compact.page.setViewportSize({ width: 640, height: 560 });
  const narrow = await compact.page.evaluate(() => ({
    groups: document.querySelector('.groups').getBoundingClientRect().width,
    wraps: getComputedStyle(document.querySelector('.toolbar')).flexWrap,
    head: getComputedStyle(document.querySelector('.panel-head')).flexDirection,
    search: document.getElementById('searchBox').getBoundingClientRect().width,
    headWidth: document.querySelector('.panel-head').clientWidth,
  }));
  assert.equal(narrow.groups, 118);
  assert.equal(narrow.wraps, 'wrap');
  assert.equal(narrow.head, 'column');
  assert.ok(narrow.search > 0.8 * narrow.headWidth);
  await compact.page.screenshot({ path: path.join(screensDir, 'narrow-compact.png') });
  await compact.page.close();
});
