// Three files dropped from another program onto the wrong category: Ctrl+Z takes the drop back,
// and the files are in their original folder again, byte for byte, with the dock as before.

import { KEY, assert, fs, journey, path } from './lib/journey.mjs';
import { beginDrag, finishDrag, screenPoint, startDragSource } from './lib/native-drag.mjs';

journey('undo: Ctrl+Z takes a wrong drop back to the desktop', async (j) => {
  const contents = {
    'plan.txt': 'first draft\n',
    'scan 2.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x10, 0x0d, 0x0a]),
    'notes.md': '# ünïcödé\r\nline two',
  };
  const files = Object.keys(contents).map((name) => path.join(j.paths.desktop, name));
  for (const file of files) fs.writeFileSync(file, contents[path.basename(file)]);
  await j.start();
  const before = j.configText();
  const source = await startDragSource(j.paths.env, files);
  try {
    await j.step('drop the three files on Apps', async () => {
      const target = await screenPoint(j, '.group[data-group-id="apps"]');
      beginDrag(j.paths.env, target);
      finishDrag(j.paths.env, target);
      await j.waitStatus('3 items moved into Apps storage.');
      for (const file of files) assert.equal(fs.existsSync(file), false, `${file} left the desktop`);
      assert.equal((await j.snapshot()).items.length, 3);
    });

    await j.step('the status line offers Undo', async () => {
      await j.waitFor('undo button', () => document.getElementById('undoBtn') !== null);
    });

    await j.step('Ctrl+Z moves the three files back and restores the dock', async () => {
      await j.exec(() => document.activeElement?.blur());
      await j.press(KEY.CONTROL, 'z');
      await j.waitStatus('Undone: taking in 3 items to Apps.');
      for (const file of files) {
        assert.deepEqual(fs.readFileSync(file), Buffer.from(contents[path.basename(file)]), file);
      }
      assert.deepEqual(j.tree(j.paths.storage), ['Apps/']);
      const screen = await j.snapshot();
      assert.equal(screen.groups.find((g) => g.active).id, 'system');
      assert.equal(j.configText(), before, 'the saved state is the one before the drop');
    });
  } finally {
    source.stop();
  }
});
