// Dragging items out to another program: a stored file pressed on its card and carried out of
// the window onto another program's window arrives there as its file URI, offered as a copy or
// a link only, and stays in storage and in the dock; a web item arrives as its address.

import { pathToFileURL } from 'node:url';

import { assert, fs, journey, path, sleep } from './lib/journey.mjs';
import { moveWords, screenPoint, xdotool } from './lib/native-drag.mjs';
import { startDropTarget, TARGET_POINT } from './lib/drop-target.mjs';

const DRAG_OUT = 'Drop onto another program to give it a copy or a link; the item stays here.';

journey('drag out: items go to another program as a copy or a link and stay in the dock', async (j) => {
  const stored = path.join(j.paths.storage, 'Files', 'report 2026.pdf');
  fs.mkdirSync(path.dirname(stored), { recursive: true });
  fs.writeFileSync(stored, 'quarterly figures');
  await j.start();  // the silent sync at start-up takes the file in
  const target = await startDropTarget(j.paths.env);
  let held = false;
  // Presses on the card and carries it out of the window onto the target; lets go there.
  const dragOut = async (card, { shot } = {}) => {
    const from = await screenPoint(j, card);
    held = true;
    xdotool(j.paths.env, ['mousemove', String(from.x), String(from.y), 'sleep', '0.2', 'mousedown', '1', 'sleep', '0.2',
      ...moveWords(from, TARGET_POINT, 12, '0.05'), 'mousemove', String(TARGET_POINT.x + 3), String(TARGET_POINT.y + 3), 'sleep', '0.3']);
    await j.waitStatus(DRAG_OUT);
    if (shot) await j.screenshot(shot);
    xdotool(j.paths.env, ['mousemove', String(TARGET_POINT.x), String(TARGET_POINT.y), 'sleep', '0.3', 'mouseup', '1']);
    held = false;
  };
  try {
    await j.step('a stored file goes out as its file URI, copied, never moved', async () => {
      await j.click('.group[data-group-id="files"]');
      await j.waitFor('the stored card', () => document.querySelectorAll('.item').length === 1);
      await dragOut('.item .item-main', { shot: 'file-dragged-out' });
      assert.deepEqual(await target.drop(), ['drop copy,link copy', `uri ${pathToFileURL(stored).href}`]);
      await sleep(300);
      assert.equal(fs.readFileSync(stored, 'utf8'), 'quarterly figures', 'still in storage');
      const files = j.config().groups.find((g) => g.id === 'files');
      assert.deepEqual(files.items.map((item) => [item.target, item.stored]), [[stored, true]]);
      const screen = await j.snapshot();
      assert.equal(screen.appClasses.includes('dragging'), false, 'no drag left on the page');
      assert.equal(screen.status, DRAG_OUT);
    });

    await j.step('a web item goes out as its address', async () => {
      await j.click('.group[data-group-id="web"]');
      const web = j.config().groups.find((g) => g.id === 'web').items[0];
      await dragOut(`.item[data-item-id="${web.id}"] .item-main`);
      assert.deepEqual(await target.drop(), ['drop copy,link copy', `uri ${web.target}`]);
      assert.deepEqual(j.config().groups.find((g) => g.id === 'web').items.map((item) => item.id), [web.id]);
    });
  } finally {
    if (held) xdotool(j.paths.env, ['mouseup', '1']);
    target.stop();
  }
});
