// Dragging an item card onto a category with the pointer: the threshold, the floating label and
// status texts while dragging, the file moving to the other category's folder, the click after
// a drag being swallowed, a release over the item's own category, and a release over no category
// cancelling even when the pointer crossed one before.

import { assert, fs, journey, path, sleep } from './lib/journey.mjs';

const move = (x, y, duration = 0) => ({ type: 'pointerMove', origin: 'viewport', x, y, duration });

// Pointer moves from `from` to `to` in `count` even steps.
function steps(from, to, count = 8, duration = 20) {
  const out = [];
  for (let i = 1; i <= count; i += 1) {
    out.push(move(Math.round(from.x + ((to.x - from.x) * i) / count), Math.round(from.y + ((to.y - from.y) * i) / count), duration));
  }
  return out;
}

const dragState = () => {
  const ghost = document.getElementById('internalDragGhost');
  return {
    status: document.getElementById('statusText').textContent,
    ghost: ghost ? { text: ghost.textContent, classes: [...ghost.classList] } : null,
    app: [...document.getElementById('app').classList].sort(),
    draggingCards: document.querySelectorAll('.item.internal-dragging').length,
    dropTargets: [...document.querySelectorAll('.drop-target')].map((el) => el.dataset.groupId ?? el.id),
  };
};

journey('pointer drag: an item moves to another category; clicks after a drag are swallowed', async (j) => {
  // Placed by hand before the first start: the silent start-up sync brings it in as stored.
  const inFiles = path.join(j.paths.storage, 'Files', 'plan.txt');
  const inProjects = path.join(j.paths.storage, 'Projects', 'plan.txt');
  fs.mkdirSync(path.dirname(inFiles), { recursive: true });
  fs.writeFileSync(inFiles, 'the plan\n');
  await j.start();

  await j.step('the hand-placed file is in Files after the start-up sync', async () => {
    await j.click('.group[data-group-id="files"]');
    await j.waitFor('plan.txt card', () => document.querySelector('.item strong')?.textContent === 'plan.txt');
  });

  await j.step('a press that moves 7 px or less is a click', async () => {
    const card = await j.centre('.item .item-main');
    await j.session.pointer([move(card.x, card.y), { type: 'pointerDown', button: 0 }, move(card.x + 5, card.y + 5, 20), { type: 'pointerUp', button: 0 }]);
    await j.waitStatus('Selected. Double-click to open/run, or right-click for actions.');
    const state = await j.exec(dragState);
    assert.equal(state.ghost, null);
    assert.deepEqual(state.app, []);
  });

  let card;
  let projects;

  await j.step('moving more than 7 px starts the drag with its floating label', async () => {
    card = await j.centre('.item .item-main');
    projects = await j.centre('.group[data-group-id="projects"]');
    await j.session.pointer([move(card.x, card.y), { type: 'pointerDown', button: 0 }, move(card.x + 4, card.y, 20)]);
    assert.equal((await j.exec(dragState)).ghost, null, 'not started at 4 px');
    await j.session.pointer([move(card.x + 12, card.y + 2, 20)]);
    const started = await j.exec(dragState);
    assert.match(started.status, /^(Drag item onto a left category and release to move it\.|Drag item onto a category in the left pane, then release\.)$/);
    assert.deepEqual(started.ghost, { text: 'plan.txt', classes: ['internal-drag-ghost'] });
    assert.deepEqual(started.app, ['dragging', 'internal-drag-active']);
    assert.equal(started.draggingCards, 1);
    await j.session.pointer([move(card.x + 30, card.y + 20, 20)]);
    await j.waitStatus('Drag item onto a category in the left pane, then release.');
  });

  await j.step('over another category: it is highlighted and named', async () => {
    await j.session.pointer(steps({ x: card.x + 30, y: card.y + 20 }, projects));
    await j.waitStatus('Release to move item to Projects.');
    assert.deepEqual((await j.exec(dragState)).dropTargets, ['projects']);
    const ghost = await j.exec(() => {
      const rect = document.getElementById('internalDragGhost').getBoundingClientRect();
      return { x: Math.round(rect.left), y: Math.round(rect.top) };
    });
    assert.ok(Math.abs(ghost.x - (projects.x + 12)) <= 1 && Math.abs(ghost.y - (projects.y + 12)) <= 1,
      `the floating label sits 12 px right of and below the pointer ${JSON.stringify(projects)}: ${JSON.stringify(ghost)}`);
  });

  await j.step('release: the file moves to the Projects folder and Projects becomes active', async () => {
    await j.session.pointer([{ type: 'pointerUp', button: 0 }]);
    await j.waitStatus('Moved plan.txt to Projects.');
    assert.equal(fs.existsSync(inFiles), false);
    assert.equal(fs.readFileSync(inProjects, 'utf8'), 'the plan\n');
    const state = await j.exec(dragState);
    assert.deepEqual([state.ghost, state.app, state.draggingCards, state.dropTargets], [null, [], 0, []]);
    const screen = await j.snapshot();
    assert.equal(screen.groups.find((g) => g.active).id, 'projects');
    assert.deepEqual(screen.items.map((item) => [item.label, item.target, item.stored, item.selected]), [['plan.txt', inProjects, true, true]]);
    const config = j.config();
    assert.equal(config.activeGroupId, 'projects');
    assert.equal(config.groups.find((g) => g.id === 'files').items.length, 0);
    const moved = config.groups.find((g) => g.id === 'projects').items;
    assert.deepEqual(moved.map((item) => [item.label, item.type, item.target, item.stored]), [['plan.txt', 'file', inProjects, true]]);
  });

  await j.step('released over its own category: nothing moves, and the click right after is swallowed', async () => {
    // Activating a category clears the selection, so a click that got through would show.
    await j.click('.group[data-group-id="files"]');
    await j.click('.group[data-group-id="projects"]');
    await j.waitFor('unselected card', () => document.querySelector('.item') && !document.querySelector('.item.selected'));
    const here = await j.centre('.item .item-main');
    const own = await j.centre('.group[data-group-id="projects"]');
    const before = j.configText();
    await j.session.pointer([
      move(here.x, here.y),
      { type: 'pointerDown', button: 0 },
      ...steps(here, own, 6, 15),
      { type: 'pointerUp', button: 0 },
      move(here.x, here.y, 10),
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
    await j.waitStatus('Item is already in that category.');
    await sleep(100);
    assert.equal(await j.exec(() => document.getElementById('statusText').textContent), 'Item is already in that category.');
    assert.equal((await j.snapshot()).items[0].selected, false);
    assert.ok(fs.existsSync(inProjects));
    assert.equal(j.configText(), before);
  });

  await j.step('a click after the suppression time selects again', async () => {
    await sleep(700);
    await j.click('.item .item-main');
    await j.waitStatus('Selected. Double-click to open/run, or right-click for actions.');
    assert.equal((await j.snapshot()).items[0].selected, true);
  });

  await j.step('released away from the categories: the move is cancelled, even after crossing one', async () => {
    const here = await j.centre('.item .item-main');
    const files = await j.centre('.group[data-group-id="files"]');
    const away = await j.centre('.panel-head h2');
    const before = j.configText();
    // A short drag inside the card grid after the pointer crossed a category before the press.
    await j.session.pointer([
      ...steps(away, files, 4, 15),
      ...steps(files, here, 6, 15),
      { type: 'pointerDown', button: 0 },
      move(here.x + 40, here.y, 20),
      { type: 'pointerUp', button: 0 },
    ]);
    await j.waitStatus('Move cancelled. Drop/release over a category in the left pane.');
    // A drag that passes over a category and is let go over the panel head.
    await sleep(700);
    await j.session.pointer([
      move(here.x, here.y),
      { type: 'pointerDown', button: 0 },
      ...steps(here, files, 6, 15),
      ...steps(files, away, 6, 15),
    ]);
    await j.waitStatus('Drag item onto a category in the left pane, then release.');
    await j.session.pointer([{ type: 'pointerUp', button: 0 }]);
    await j.waitStatus('Move cancelled. Drop/release over a category in the left pane.');
    assert.equal(j.configText(), before);
    assert.ok(fs.existsSync(inProjects));
  });

  await j.step('released over Files: the file moves there', async () => {
    await sleep(700);
    const here = await j.centre('.item .item-main');
    const files = await j.centre('.group[data-group-id="files"]');
    await j.session.pointer([
      move(here.x, here.y),
      { type: 'pointerDown', button: 0 },
      ...steps(here, files, 6, 15),
      { type: 'pointerUp', button: 0 },
    ]);
    await j.waitStatus('Moved plan.txt to Files.');
    assert.ok(fs.existsSync(inFiles));
    assert.equal(j.config().activeGroupId, 'files');
  });

  await j.step('the Move button moves by number; a number out of range does nothing', async () => {
    const menu = 'Move to group:\n\n1. System\n2. Files\n3. Apps\n4. Web\n5. Projects\n\nEnter number:';
    const id = await j.exec(() => document.querySelector('.item').dataset.itemId);
    await j.click(`[data-move-id="${id}"]`);
    await j.answer(menu, '6');
    await j.expectNoDialog();
    assert.ok(fs.existsSync(inFiles));
    await j.click(`[data-move-id="${id}"]`);
    await j.answer(menu, ' 3 ');
    await j.waitStatus('Moved plan.txt to Apps.');
    assert.deepEqual(j.tree(j.paths.storage), ['Apps/', 'Apps/plan.txt', 'Files/', 'Projects/']);
    assert.equal(j.config().activeGroupId, 'apps');
  });
});
