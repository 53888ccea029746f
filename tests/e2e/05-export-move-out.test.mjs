// Export copy and Move out to the desktop, from the right-click item menu and from the card
// buttons, with numbered names when the desktop already holds the name.

import { ENTER, assert, fs, journey, path } from './lib/journey.mjs';

const ITEM_MENU = [
  'Item menu:',
  '1. Open / Run',
  '2. Rename',
  '3. Show in file manager',
  '4. Move to Group',
  '5. Edit Target',
  '6. Export Copy',
  '7. Move Out',
  '8. Export Copy to Desktop',
  '9. Move Out to Desktop',
  '10. Remove',
  '',
  'Enter number:',
].join('\n');

const destination = (title) => `${title}:\n1. Desktop\n2. Choose folder...\n\nEnter number:`;

journey('export copy and move out to the desktop, with numbered names', async (j) => {
  const desktop = j.paths.desktop;
  const stored = path.join(j.paths.storage, 'Files', 'report.txt');
  const storedNotes = path.join(j.paths.storage, 'Files', 'notes.md');
  await j.start();

  await j.step('two files go into Files; a new report.txt appears on the desktop', async () => {
    fs.writeFileSync(path.join(desktop, 'report.txt'), 'stored copy\n');
    fs.writeFileSync(path.join(desktop, 'notes.md'), 'notes\n');
    await j.click('.group[data-group-id="files"]');
    await j.waitFor('Files active', () => document.querySelector('.group.active')?.dataset.groupId === 'files');
    await j.type('#quickAddInput', `${path.join(desktop, 'report.txt')}${ENTER}`);
    await j.waitStatus('Added report.txt to Files.');
    await j.type('#quickAddInput', `${path.join(desktop, 'notes.md')}${ENTER}`);
    await j.waitStatus('Added notes.md to Files.');
    fs.writeFileSync(path.join(desktop, 'report.txt'), 'newer desktop file\n');
  });

  await j.step('item menu 8 exports a copy to the desktop under the next free name', async () => {
    await j.rightClick('.item .item-main');
    await j.answer(ITEM_MENU, '8');
    const copy = path.join(desktop, 'report (2).txt');
    await j.waitStatus(`Exported report.txt to ${copy}`);
    assert.equal(fs.readFileSync(copy, 'utf8'), 'stored copy\n');
    assert.equal(fs.readFileSync(path.join(desktop, 'report.txt'), 'utf8'), 'newer desktop file\n');
    assert.equal(fs.readFileSync(stored, 'utf8'), 'stored copy\n', 'the stored file stays');
    assert.equal(j.config().groups[1].items.length, 2);
  });

  await j.step('an item menu answer with a blank before the number does nothing', async () => {
    await j.rightClick('.item .item-main');
    await j.answer(ITEM_MENU, ' 1');
    await j.expectNoDialog();
    assert.deepEqual(j.opened(), []);
  });

  await j.step('the Export button asks where; "1" exports to the desktop again', async () => {
    const id = await j.exec(() => document.querySelector('.item').dataset.itemId);
    await j.click(`[data-export-id="${id}"]`);
    await j.answer(destination('Export copy'), '1');
    const copy = path.join(desktop, 'report (3).txt');
    await j.waitStatus(`Exported report.txt to ${copy}`);
    assert.equal(fs.readFileSync(copy, 'utf8'), 'stored copy\n');
  });

  await j.step('an answer other than 1 or 2 exports nothing', async () => {
    const id = await j.exec(() => document.querySelector('.item').dataset.itemId);
    const before = j.tree(desktop);
    await j.click(`[data-export-id="${id}"]`);
    await j.answer(destination('Export copy'), '3');
    await j.expectNoDialog();
    assert.deepEqual(j.tree(desktop), before);
  });

  await j.step('the Out button moves the stored file to the desktop and removes the item', async () => {
    const id = await j.exec(() => document.querySelector('.item').dataset.itemId);
    await j.click(`[data-putback-id="${id}"]`);
    await j.answer(destination('Move out'), '1');
    const out = path.join(desktop, 'report (4).txt');
    await j.waitStatus(`Moved report.txt out to ${out}`);
    assert.equal(fs.readFileSync(out, 'utf8'), 'stored copy\n');
    assert.equal(fs.existsSync(stored), false);
    assert.deepEqual((await j.snapshot()).items.map((item) => item.label), ['notes.md']);
    assert.deepEqual(j.config().groups[1].items.map((item) => item.label), ['notes.md']);
  });

  await j.step('item menu 9 moves the other file out to the desktop', async () => {
    await j.rightClick('.item .item-main');
    await j.answer(ITEM_MENU, '9');
    const out = path.join(desktop, 'notes.md');
    await j.waitStatus(`Moved notes.md out to ${out}`);
    assert.equal(fs.readFileSync(out, 'utf8'), 'notes\n');
    assert.deepEqual(j.tree(j.paths.storage), ['Files/']);
    assert.deepEqual(j.tree(desktop), ['notes.md', 'report (2).txt', 'report (3).txt', 'report (4).txt', 'report.txt']);
    const screen = await j.snapshot();
    assert.equal(screen.items.length, 0);
    assert.equal(screen.groups[1].count, '0');
    assert.deepEqual(j.config().groups[1].items, []);
  });
});
