// Dragging a card with the pointer in the real page: only the category under the release takes
// the item. A category crossed before the press, or during the drag but left again, is no aim;
// such releases cancel and change nothing. And the top bar: a double click maximises silently.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

const CONFIG = {
  activeGroupId: 'web',
  groups: [
    { id: 'web', name: 'Web', items: [
      { id: 'a', label: 'Alpha', target: 'https://alpha.example/', type: 'url', icon: '🌐', stored: false },
      { id: 'b', label: 'Beta', target: 'https://beta.example/', type: 'url', icon: '🌐', stored: false },
      // No other program can take a shell location: dragged out of the window it stays a move.
      { id: 's', label: 'Downloads', target: 'shell:Downloads', type: 'shell', icon: '📂', stored: false },
    ] },
    { id: 'projects', name: 'Projects', items: [] },
    { id: 'system', name: 'System', items: [] },
  ],
  settings: { storageDir: 'C:\\S' },
};

const MOVE_CANCELLED = 'Move cancelled. Drop/release over a category in the left pane.';

async function centre(page, selector) {
  const box = await page.locator(selector).first().boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Moves the mouse in steps, as a hand does.
async function glide(page, to) {
  await page.mouse.move(to.x, to.y, { steps: 8 });
}

const state = (page) => page.evaluate(() => ({
  status: document.getElementById('statusText').textContent,
  saves: window.__shellCalls.filter((c) => c.command === 'save_config').length,
  groups: [...document.querySelectorAll('.group')].map((g) => [g.dataset.groupId, g.querySelector('.count').textContent]),
  ghost: Boolean(document.getElementById('internalDragGhost')),
  dragClasses: document.getElementById('app').className,
}));

const CASES = [
  {
    name: 'a category crossed before the press, then a short drag inside the card grid',
    path: async (page, card) => {
      await glide(page, await centre(page, '.group[data-group-id="projects"]'));
      await glide(page, card);
      await page.mouse.down();
      await glide(page, { x: card.x + 40, y: card.y });
    },
  },
  {
    name: 'a drag that crossed a category and was released over the panel head',
    path: async (page, card) => {
      await page.mouse.move(card.x, card.y);
      await page.mouse.down();
      await glide(page, await centre(page, '.group[data-group-id="system"]'));
      await glide(page, await centre(page, '.panel-head h2'));
    },
  },
  {
    name: 'a drag out of the window past a category, of an item no other program can take',
    card: 's',
    path: async (page, card) => {
      await page.mouse.move(card.x, card.y);
      await page.mouse.down();
      const system = await centre(page, '.group[data-group-id="system"]');
      await glide(page, system);
      await glide(page, { x: -30, y: system.y });
    },
  },
];

for (const { name, path, card = 'a' } of CASES) {
  test(`no category under the release cancels the move: ${name}`, async () => {
    const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(CONFIG) } });
    const before = await state(page);
    await path(page, await centre(page, `.item[data-item-id="${card}"] .item-main`));
    await page.mouse.up();
    const after = await state(page);
    assert.equal(after.status, MOVE_CANCELLED);
    assert.deepEqual([after.groups, after.saves], [before.groups, before.saves], 'nothing moved, nothing saved');
    assert.deepEqual([after.ghost, after.dragClasses], [false, ''], 'the drag state is cleaned');
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a release over a category moves the item there', async () => {
  const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(CONFIG) } });
  await page.mouse.move(...Object.values(await centre(page, '.item[data-item-id="b"] .item-main')));
  await page.mouse.down();
  await glide(page, await centre(page, '.group[data-group-id="projects"]'));
  assert.equal((await state(page)).status, 'Release to move item to Projects.');
  await page.mouse.up();
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Moved Beta to Projects.');
  assert.deepEqual((await state(page)).groups, [['web', '2'], ['projects', '1'], ['system', '0']]);
  assert.deepEqual(errors, []);
  await page.close();
});

const DRAG_OUT = 'Drop onto another program to give it a copy or a link; the item stays here.';

// Out of the window the host's own drag takes a web item on to another program; the page's move
// ends there, and the release (which another program receives) changes nothing in the dock.
for (const { name, answer, status } of [
  { name: 'the host carries it on', answer: null, status: DRAG_OUT },
  { name: 'the host refuses', answer: { reject: 'Could not start drag out: the primary button is not pressed' },
    status: 'Drag out failed: Could not start drag out: the primary button is not pressed' },
]) {
  test(`a card dragged out of the window goes to the host's drag: ${name}`, async () => {
    const { page, errors } = await dock.open({ answers: { load_config: JSON.stringify(CONFIG), start_drag_out: answer } });
    const before = await state(page);
    const card = await centre(page, '.item[data-item-id="b"] .item-main');
    await page.mouse.move(card.x, card.y);
    await page.mouse.down();
    await glide(page, await centre(page, '.group[data-group-id="projects"]'));
    await glide(page, { x: -30, y: card.y });
    await page.waitForFunction((text) => document.getElementById('statusText').textContent === text, status);
    const during = await state(page);
    assert.deepEqual([during.ghost, during.dragClasses], [false, ''], 'the page shows no drag of its own');
    await page.mouse.up();
    const after = await state(page);
    const asked = await page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'start_drag_out'));
    assert.deepEqual(asked, [{ command: 'start_drag_out', args: { target: 'https://beta.example/' } }]);
    assert.equal(after.status, status);
    assert.deepEqual([after.groups, after.saves], [before.groups, before.saves], 'nothing moved, nothing saved');
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The host refuses a drag whose press is over by the time it asks (a click).
const REFUSED = 'Could not start window drag: the primary button is not pressed';

test('a double click on the top bar toggles maximise with no drag failure; a held refused press still says so', async () => {
  const { page, errors } = await dock.open({ answers: {
    load_config: JSON.stringify(CONFIG),
    'plugin:window|internal_toggle_maximize': null,
  } });
  await page.evaluate((text) => {
    window.__drags = 0;
    window.tuckboxShell.window.startDragging = () => {
      window.__drags += 1;
      return Promise.reject(text);
    };
  }, REFUSED);
  const calls = () => page.evaluate(() => ({
    toggles: window.__shellCalls.filter((c) => c.command === 'plugin:window|internal_toggle_maximize').length,
    status: document.getElementById('statusText').textContent,
  }));
  const title = await centre(page, '.topbar .title');
  for (const expected of [1, 2]) {
    await page.mouse.dblclick(title.x, title.y, { delay: 30 });
    await page.waitForFunction((n) => window.__shellCalls.filter((c) => c.command === 'plugin:window|internal_toggle_maximize').length === n, expected);
    await new Promise((resolve) => setTimeout(resolve, 300));
    const seen = await calls();
    assert.doesNotMatch(seen.status, /Window drag failed/);
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  assert.equal(await page.evaluate(() => window.__drags), 2, 'only the first press of each double click asks for a drag');

  // A press held down whose drag is refused is a failure, and says so.
  await page.mouse.move(title.x + 40, title.y);
  await page.mouse.down();
  await page.waitForFunction(() => document.getElementById('statusText').textContent.startsWith('Window drag failed'));
  await page.mouse.up();
  assert.equal((await calls()).status, `Window drag failed: ${REFUSED}`);
  // The window drag has one route: no host command is tried after the refusal.
  assert.deepEqual(await page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'start_window_drag')), []);
  assert.deepEqual(errors, []);
  await page.close();
});
