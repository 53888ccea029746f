// Two files dragged from another program onto a category that is not active: both move into
// that category's folder, the category becomes active, and the drop reaches the page exactly
// once, as the host's event (the shell claims the files: the engine hands the page no drop).

import { assert, fs, journey, path, sleep } from './lib/journey.mjs';
import { beginDrag, finishDrag, screenPoint, startDragSource } from './lib/native-drag.mjs';
import { ruleIcon } from './lib/screen.mjs';

journey('native drop: two files from another program land in the category under the pointer', async (j) => {
  const files = ['summary.pdf', 'photo 1.png'].map((name) => path.join(j.paths.desktop, name));
  for (const file of files) fs.writeFileSync(file, path.basename(file));
  await j.start();
  const source = await startDragSource(j.paths.env, files);
  try {
    await j.step('count the reports of the drop in the page', async () => {
      await j.execAsync(async () => {
        window.__reports = { hostEvent: 0, pageDrop: 0 };
        await window.tuckboxShell.listen('tuckbox-files-dropped', () => {
          window.__reports.hostEvent += 1;
        });
        document.addEventListener('drop', () => { window.__reports.pageDrop += 1; }, true);
      });
    });

    let target;
    await j.step('dragging over a category marks it as the drop target', async () => {
      target = await screenPoint(j, '.group[data-group-id="projects"]');
      beginDrag(j.paths.env, target);
      // The engine's drag events reach the page a moment after the pointer stops.
      await j.eventually(async () => {
        const screen = await j.snapshot();
        assert.deepEqual(screen.groups.filter((g) => g.dropTarget).map((g) => g.id), ['projects']);
        assert.equal(screen.groups.find((g) => g.active).id, 'system', 'nothing activated yet');
      });
    });

    await j.step('the drop area stays highlighted while the files are over the window', async () => {
      await j.waitFor('dragging class', () => document.getElementById('app').classList.contains('dragging'), [], 1000);
    });

    await j.step('release over Projects: both files move into its folder', async () => {
      finishDrag(j.paths.env, target);
      await j.waitStatus('2 items moved into Projects storage.');
      await sleep(500);
      assert.equal((await j.snapshot()).status, '2 items moved into Projects storage.', 'no later report overwrites it');
      for (const file of files) assert.equal(fs.existsSync(file), false, `${file} left the desktop`);
      assert.deepEqual(j.tree(j.paths.storage), ['Projects/', 'Projects/photo 1.png', 'Projects/summary.pdf']);
      const screen = await j.snapshot();
      assert.equal(screen.groups.find((g) => g.active).id, 'projects');
      assert.deepEqual(
        screen.items.map((item, i) => [item.label, item.stored, ruleIcon(item, ['\u{1F4D5}', '\u{1F5BC}\uFE0F'][i])]),
        [
          ['summary.pdf', true, '\u{1F4D5}'],
          ['photo 1.png', true, '\u{1F5BC}\uFE0F'],
        ],
      );
      assert.equal(screen.appClasses.includes('dragging'), false);
    });

    await j.step('reported once, taken in once', async () => {
      await j.eventually(async () => {
        const reports = await j.exec(() => window.__reports);
        assert.deepEqual(reports, { hostEvent: 1, pageDrop: 0 });
      });
      const config = j.config();
      assert.equal(config.activeGroupId, 'projects');
      const items = config.groups.find((g) => g.id === 'projects').items;
      assert.deepEqual(
        items.map((item) => [item.label, item.type, item.target, item.stored]),
        [
          ['summary.pdf', 'file', path.join(j.paths.storage, 'Projects', 'summary.pdf'), true],
          ['photo 1.png', 'file', path.join(j.paths.storage, 'Projects', 'photo 1.png'), true],
        ],
      );
      assert.equal(config.groups.flatMap((g) => g.items).length, 11);
    });
  } finally {
    source.stop();
  }
});
