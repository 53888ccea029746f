// Several items at once in the real window: Shift and Ctrl clicks select cards and the count
// shows, the selection dragged onto a category moves every file after one confirmation, one
// Ctrl+Z brings them all back, Ctrl+A and Delete remove all shown after one confirmation (the
// files stay), one Ctrl+Z again, and Escape clears.

import { KEY, assert, fs, journey, path } from './lib/journey.mjs';

const move = (x, y, duration = 0) => ({ type: 'pointerMove', origin: 'viewport', x, y, duration });
const pause = { type: 'pause', duration: 0 };

// A click at `at` with `modifier` held: one key source and one pointer source, tick by tick.
function clickWith(j, modifier, at) {
  return j.session.cmd('POST', '/actions', {
    actions: [
      { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: modifier }, pause, pause, pause, { type: 'keyUp', value: modifier }] },
      {
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [pause, move(at.x, at.y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }, pause],
      },
    ],
  });
}

const NAMES = ['alpha.txt', 'bravo.txt', 'charlie.txt', 'delta.txt'];
const seen = () => ({
  cards: [...document.querySelectorAll('.items > .item')].map((card) => card.querySelector('strong').textContent),
  selected: [...document.querySelectorAll('.items > .item.selected')].map((card) => card.querySelector('strong').textContent),
  count: document.getElementById('selectionCount')?.textContent ?? '',
});
const card = (name) => `.items > .item:nth-child(${NAMES.indexOf(name) + 1}) .item-main`;

journey('many at once: select several, drag them onto a category, remove all shown, undo each as one', async (j) => {
  const files = path.join(j.paths.storage, 'Files');
  const projects = path.join(j.paths.storage, 'Projects');
  fs.mkdirSync(files, { recursive: true });
  for (const name of NAMES) fs.writeFileSync(path.join(files, name), `${name}\n`);
  await j.start();

  await j.step('the hand-placed files are in Files after the start-up sync; sorted by name they show in order', async () => {
    await j.click('.group[data-group-id="files"]');
    await j.waitFor('four cards', () => document.querySelectorAll('.items > .item').length === 4);
    const placed = j.config().groups.find((g) => g.id === 'files').items.map((i) => i.label);
    await j.exec(() => {
      const choice = document.getElementById('sortSelect');
      choice.value = 'name';
      choice.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await j.waitStatus('Sorted by name.');
    assert.deepEqual((await j.exec(seen)).cards, NAMES);
    const config = j.config();
    assert.equal(config.settings.itemSort, 'name');
    assert.deepEqual(config.groups.find((g) => g.id === 'files').items.map((i) => i.label), placed, 'the saved order stays');
  });

  await j.step('a click, Shift+click and Ctrl+click select three cards and show the count', async () => {
    await j.click(card('alpha.txt'));
    await clickWith(j, KEY.SHIFT, await j.centre(card('charlie.txt')));
    await j.waitStatus('3 selected');
    await clickWith(j, KEY.CONTROL, await j.centre(card('bravo.txt')));
    await j.waitStatus('2 selected');
    await clickWith(j, KEY.CONTROL, await j.centre(card('delta.txt')));
    await j.waitStatus('3 selected');
    assert.deepEqual(await j.exec(seen), { cards: NAMES, selected: ['alpha.txt', 'charlie.txt', 'delta.txt'], count: '3 selected' });
    fs.copyFileSync(await j.screenshot('three-selected'), '/work/shots/25c-many-selected.png');
  });

  await j.step('the selection dragged onto Projects moves all three files after one confirmation', async () => {
    const from = await j.centre(card('delta.txt'));
    const to = await j.centre('.group[data-group-id="projects"]');
    const path8 = Array.from({ length: 8 }, (_, i) => move(Math.round(from.x + ((to.x - from.x) * (i + 1)) / 8), Math.round(from.y + ((to.y - from.y) * (i + 1)) / 8), 20));
    j.pending = j.session.pointer([move(from.x, from.y), { type: 'pointerDown', button: 0 }, ...path8, { type: 'pointerUp', button: 0 }]);
    j.pending.catch(() => {});
    await j.answer('Move 3 items to Projects?', true);
    await j.waitStatus('Moved 3 items to Projects.');
    assert.deepEqual(j.tree(files), ['bravo.txt']);
    assert.deepEqual(j.tree(projects), ['alpha.txt', 'charlie.txt', 'delta.txt']);
    const config = j.config();
    assert.equal(config.activeGroupId, 'projects');
    assert.deepEqual(config.groups.find((g) => g.id === 'projects').items.map((i) => [i.label, i.target, i.stored]),
      ['alpha.txt', 'charlie.txt', 'delta.txt'].map((name) => [name, path.join(projects, name), true]));
    assert.deepEqual((await j.exec(seen)).selected, ['alpha.txt', 'charlie.txt', 'delta.txt']);
  });

  await j.step('one Ctrl+Z puts all three back, files and places', async () => {
    await j.press(KEY.CONTROL, 'z');
    await j.waitStatus('Undone: moving 3 items to Projects.');
    assert.deepEqual(j.tree(files), NAMES);
    assert.deepEqual(j.tree(projects), []);
    assert.deepEqual(j.config().groups.find((g) => g.id === 'files').items.map((i) => i.label).sort(), NAMES);
  });

  await j.step('Ctrl+A selects all shown; Delete removes them after one confirmation; the files stay', async () => {
    await j.click('.group[data-group-id="files"]');
    await j.click(card('bravo.txt'));
    await j.press(KEY.CONTROL, 'a');
    await j.waitStatus('4 selected');
    assert.deepEqual((await j.exec(seen)).selected, NAMES);
    await j.press(KEY.DELETE);
    await j.answer('Remove 4 items from Tuckbox? This does not delete the stored files/folders.', true);
    await j.waitStatus('Removed 4 items.');
    assert.equal(j.config().groups.find((g) => g.id === 'files').items.length, 0);
    assert.deepEqual(j.tree(files), NAMES);
    await j.press(KEY.CONTROL, 'z');
    await j.waitStatus('Undone: removing 4 items.');
    assert.deepEqual(j.config().groups.find((g) => g.id === 'files').items.map((i) => i.label).sort(), NAMES);
  });

  await j.step('Escape clears the selection', async () => {
    await j.click(card('alpha.txt'));
    await j.press(KEY.CONTROL, 'a');
    await j.waitStatus('4 selected');
    await j.press(KEY.ESCAPE);
    await j.waitFor('nothing selected', () => !document.querySelector('.item.selected') && !document.getElementById('selectionCount'));
  });
});
