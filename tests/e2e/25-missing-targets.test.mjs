// Targets deleted outside the dock: the shown category's files and folders are checked through
// the host when the window comes back, the gone ones marked on their cards; the item menu offers
// "Locate…" beside "Remove"; a sync still drops stored items whose files are gone and leaves
// linked ones (marked) in place.

import { assert, fs, journey, path } from './lib/journey.mjs';

const marked = (j) => j.exec(() =>
  [...document.querySelectorAll('.item.missing strong')].map((label) => label.textContent));
const comeBack = (j) => j.exec(() => window.dispatchEvent(new Event('focus')));

journey('missing targets: marked on their cards, offered Locate… and Remove, left to sync as before', async (j) => {
  const docs = path.join(j.paths.home, 'Docs');
  const report = path.join(docs, 'report.pdf');
  const old = path.join(docs, 'Old');
  const kept = path.join(j.paths.storage, 'Files', 'kept.txt');
  fs.mkdirSync(old, { recursive: true });
  fs.mkdirSync(path.dirname(kept), { recursive: true });
  fs.writeFileSync(report, 'report');
  fs.writeFileSync(kept, 'kept');
  fs.mkdirSync(j.paths.configDir, { recursive: true });
  fs.writeFileSync(j.paths.configFile, JSON.stringify({
    activeGroupId: 'docs',
    groups: [
      { id: 'docs', name: 'Docs', items: [
        { id: 'report', label: 'report.pdf', target: report, type: 'file' },
        { id: 'old', label: 'Old', target: old, type: 'folder' },
        { id: 'web', label: 'example.com', target: 'https://example.com/', type: 'url' },
      ] },
      { id: 'files', name: 'Files', items: [{ id: 'kept', label: 'kept.txt', target: kept, type: 'file', stored: true }] },
    ],
    settings: { storageDir: j.paths.storage },
  }, null, 2));
  await j.start();
  await j.step('everything there: nothing is marked', async () => {
    await j.eventually(async () => assert.equal((await j.snapshot()).items.length, 3));
    assert.deepEqual(await marked(j), []);
  });

  await j.step('deleted outside the dock, they are marked when the window comes back', async () => {
    fs.rmSync(report);
    fs.rmSync(old, { recursive: true });
    const before = j.configText();
    await comeBack(j);
    await j.eventually(async () => assert.deepEqual(await marked(j), ['report.pdf', 'Old']));
    assert.equal(j.configText(), before, 'marking writes nothing');
    await j.screenshot('missing-item');
  });

  await j.step('a file that came back loses its mark', async () => {
    fs.writeFileSync(report, 'back');
    await comeBack(j);
    await j.eventually(async () => assert.deepEqual(await marked(j), ['Old']));
    fs.rmSync(report);
    await comeBack(j);
    await j.eventually(async () => assert.deepEqual(await marked(j), ['report.pdf', 'Old']));
  });

  await j.step('the menu of a missing item offers Locate…; Remove takes it out after the confirmation', async () => {
    await j.rightClick('[data-item-id="report"] .item-main');
    const menu = await j.answer(/\n10\. Remove\n11\. Locate\u2026\n/, '10');
    assert.match(menu, /^Item menu:/);
    await j.answer('Remove "report.pdf" from Tuckbox? This does not delete the stored file/folder.', true);
    await j.eventually(() => assert.deepEqual(j.config().groups[0].items.map((i) => i.id), ['old', 'web']));
    assert.deepEqual(await marked(j), ['Old']);
  });

  await j.step('a sync drops the stored item whose file is gone and keeps the linked one marked', async () => {
    fs.rmSync(kept);
    await j.click('[data-group-id="files"]');
    await j.eventually(async () => assert.deepEqual(await marked(j), ['kept.txt']));
    await j.click('#syncTopBtn');
    await j.waitStatus('Storage sync complete: removed 1 missing.');
    assert.deepEqual(j.config().groups[1].items, []);
    await j.click('[data-group-id="docs"]');
    await j.eventually(async () => assert.deepEqual(await marked(j), ['Old']));
    assert.deepEqual(j.config().groups[0].items.map((i) => i.id), ['old', 'web']);
  });
});
