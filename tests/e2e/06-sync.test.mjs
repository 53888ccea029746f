// Storage sync: files put into the storage folder by hand appear (in a new category when their
// folder is new), stored files deleted by hand disappear, with the reported summary texts; the
// silent sync at start-up does the same without a word.

import { assert, fs, journey, path } from './lib/journey.mjs';

const READY = 'Ready. Drop files/folders from the desktop or the file manager onto a category.';

journey('storage sync: hand-made changes in the storage folder reach the dock', async (j) => {
  const storage = j.paths.storage;
  const put = (rel, content = rel) => {
    const file = path.join(storage, rel);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content);
    return file;
  };
  await j.start();

  await j.step('nothing changed: "No changes found"', async () => {
    await j.click('#syncTopBtn');
    await j.waitStatus('Storage scan complete. No changes found.');
  });

  await j.step('a file put into the Files folder appears as a stored item of Files', async () => {
    const file = put('files/hand.txt');
    await j.click('#syncTopBtn');
    await j.waitStatus('Storage sync complete: added 1.');
    const files = j.config().groups.find((g) => g.id === 'files');
    assert.deepEqual(files.items.map((item) => [item.label, item.type, item.target, item.stored]), [['hand.txt', 'file', file, true]]);
    const screen = await j.snapshot();
    assert.equal(screen.groups.find((g) => g.id === 'files').count, '1');
    assert.equal(screen.groups.length, 5, 'the folder "files" matches the category "Files"');
  });

  await j.step('a new folder becomes a new category at the end', async () => {
    const receipt = put('Receipts/march.pdf');
    const folder = path.join(storage, 'Receipts', 'scans');
    fs.mkdirSync(folder);
    await j.click('#syncTopBtn');
    await j.waitStatus('Storage sync complete: added 2.');
    const screen = await j.snapshot();
    assert.deepEqual(screen.groups.map((g) => [g.name, g.count]).at(-1), ['Receipts', '2']);
    const receipts = j.config().groups.at(-1);
    assert.equal(receipts.name, 'Receipts');
    assert.deepEqual(
      receipts.items.map((item) => [item.label, item.type, item.target, item.stored]).sort(),
      [
        ['march.pdf', 'file', receipt, true],
        ['scans', 'folder', folder, true],
      ],
    );
  });

  await j.step('a stored file deleted by hand disappears ("Sync Storage" in the settings)', async () => {
    fs.rmSync(path.join(storage, 'Receipts', 'march.pdf'));
    await j.click('#settingsBtn');
    await j.waitFor('settings panel', () => !!document.getElementById('syncStorageBtn'));
    await j.click('#syncStorageBtn');
    await j.waitStatus('Storage sync complete: removed 1 missing.');
    const receipts = j.config().groups.at(-1);
    assert.deepEqual(receipts.items.map((item) => item.label), ['scans']);
  });

  await j.step('one added and one removed in the same sync', async () => {
    fs.rmSync(path.join(storage, 'files', 'hand.txt'));
    put('Projects/idea.md');
    await j.click('#syncTopBtn');
    await j.waitStatus('Storage sync complete: added 1, removed 1 missing.');
    const config = j.config();
    assert.deepEqual(config.groups.find((g) => g.id === 'files').items, []);
    assert.deepEqual(config.groups.find((g) => g.id === 'projects').items.map((item) => item.label), ['idea.md']);
  });

  await j.step('while stopped: changes are taken in silently at the next start', async () => {
    await j.stop();
    fs.rmSync(path.join(storage, 'Projects', 'idea.md'));
    put('Apps/tool.sh');
    await j.start();
    const screen = await j.snapshot();
    assert.equal(screen.status, READY);
    assert.equal(screen.groups.find((g) => g.id === 'apps').count, '1');
    assert.equal(screen.groups.find((g) => g.id === 'projects').count, '0');
    const config = j.config();
    assert.deepEqual(config.groups.find((g) => g.id === 'apps').items.map((item) => item.label), ['tool.sh']);
    assert.deepEqual(config.groups.find((g) => g.id === 'projects').items, []);
  });
});
