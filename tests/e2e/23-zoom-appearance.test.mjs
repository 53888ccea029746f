// The dock's look in the real window: Ctrl+plus zooms the whole document (the frame still fills
// the window; a card dragged at 125 % and a file dropped from another program land on the
// category under the pointer, the floating label beside it), Ctrl+0
// goes back; the light appearance is chosen in the settings panel. Both are written into the
// config only once set.

import { KEY, assert, fs, journey, path } from './lib/journey.mjs';
import { beginDrag, finishDrag, startDragSource } from './lib/native-drag.mjs';

const move = (x, y, duration = 0) => ({ type: 'pointerMove', origin: 'viewport', x, y, duration });

const look = () => {
  const shell = document.querySelector('.shell').getBoundingClientRect();
  return {
    theme: document.documentElement.dataset.theme,
    zoom: getComputedStyle(document.getElementById('app')).zoom,
    shell: [Math.round(shell.right), Math.round(shell.bottom)],
    viewport: [window.innerWidth, window.innerHeight],
    status: document.getElementById('statusText').textContent,
  };
};

// Where an element is drawn, in viewport pixels: WebKit answers getBoundingClientRect of zoomed
// content in the content's own (unzoomed) pixels, Chromium in the viewport's; the point that
// the page's hit test finds the element at is the one a pointer has to reach. (WebDriver's own
// element rectangle is refused for zoomed content by WebKit's driver.)
const centreOf = (css) => {
  const element = document.querySelector(css);
  const box = element.getBoundingClientRect();
  const zoom = Number(getComputedStyle(document.getElementById('app')).zoom) || 1;
  for (const scale of [1, zoom]) {
    const x = Math.round((box.left + box.width / 2) * scale);
    const y = Math.round((box.top + box.height / 2) * scale);
    if (element.contains(document.elementFromPoint(x, y))) return { x, y, scale };
  }
  return null;
};

journey('zoom and appearance: Ctrl+plus, a drag at 125 %, Ctrl+0, the light style', async (j) => {
  const dropped = path.join(j.paths.desktop, 'notes.txt');
  fs.writeFileSync(dropped, 'notes\n');
  await j.start();
  const before = await j.exec(look);

  await j.step('Ctrl+plus twice: 125 %, saved, the frame still fills the window', async () => {
    await j.click('.group[data-group-id="web"]');
    await j.press(KEY.CONTROL, '=');
    await j.waitStatus('Zoom 110 %.');
    await j.press(KEY.CONTROL, '+');
    await j.waitStatus('Zoom 125 %.');
    const now = await j.exec(look);
    assert.equal(now.zoom, '1.25');
    assert.deepEqual(now.viewport, before.viewport);
    assert.equal(j.config().zoom, 125);
    await j.screenshot('zoomed-125');
  });

  await j.step('a card dragged at 125 % lands on the category under the pointer', async () => {
    const card = await j.exec(centreOf, ['.item .item-main']);
    const projects = await j.exec(centreOf, ['.group[data-group-id="projects"]']);
    assert.ok(card && projects, 'the page finds the card and the category');
    const path = [];
    for (let i = 1; i <= 8; i += 1) {
      path.push(move(Math.round(card.x + ((projects.x - card.x) * i) / 8), Math.round(card.y + ((projects.y - card.y) * i) / 8), 20));
    }
    await j.session.pointer([move(card.x, card.y), { type: 'pointerDown', button: 0 }, move(card.x + 12, card.y, 20), ...path]);
    await j.waitStatus('Release to move item to Projects.');
    const ghost = await j.exec(() => {
      const rect = document.getElementById('internalDragGhost').getBoundingClientRect();
      return { x: Math.round(rect.left), y: Math.round(rect.top) };
    });
    assert.ok(Math.abs(ghost.x - (projects.x + 12)) <= 1 && Math.abs(ghost.y - (projects.y + 12)) <= 1,
      `the floating label sits 12 px right of and below the pointer ${JSON.stringify(projects)}: ${JSON.stringify(ghost)}`);
    await j.session.pointer([{ type: 'pointerUp', button: 0 }]);
    await j.waitStatus('Moved Velmora Store to Projects.');
    const config = j.config();
    assert.deepEqual(config.groups.find((g) => g.id === 'projects').items.map((i) => i.label), ['Velmora Store']);
  });

  await j.step('a file dropped from another program at 125 % lands on the category under the pointer', async () => {
    const source = await startDragSource(j.paths.env, [dropped]);
    try {
      const windowRect = await j.session.windowRect();
      const apps = await j.exec(centreOf, ['.group[data-group-id="apps"]']);
      const target = { x: windowRect.x + apps.x, y: windowRect.y + apps.y };
      beginDrag(j.paths.env, target);
      finishDrag(j.paths.env, target);
      await j.waitStatus('1 item moved into Apps storage.');
      assert.deepEqual(j.tree(j.paths.storage), ['Apps/', 'Apps/notes.txt']);
    } finally {
      await source.stop();
    }
  });

  await j.step('Ctrl+0: back to 100 %', async () => {
    await j.press(KEY.CONTROL, '0');
    await j.waitStatus('Zoom 100 %.');
    assert.equal((await j.exec(look)).zoom, '1');
    assert.equal(j.config().zoom, 100);
  });

  await j.step('the light appearance from the settings panel, kept after a restart', async () => {
    assert.equal('appearance' in j.config(), false);
    await j.click('#settingsBtn');
    await j.exec(() => {
      const select = document.getElementById('appearanceSelect');
      select.value = 'light';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await j.waitFor('light theme', () => document.documentElement.dataset.theme === 'light');
    assert.equal(j.config().appearance, 'light');
    await j.click('#settingsBtn');
    await j.click('.group[data-group-id="system"]');
    await j.click('.item .item-main');
    await j.screenshot('light');
    await j.restart();
    assert.equal((await j.exec(look)).theme, 'light');
  });
});
