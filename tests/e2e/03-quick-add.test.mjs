// Quick add of local files: moved into the category's storage folder, shown as stored, opened
// by a double-click and revealed by "Show" (both through the recording opener).

import { ENTER, assert, fs, journey, path } from './lib/journey.mjs';
import { ruleIcon } from './lib/screen.mjs';

journey('quick add: a local file moves into storage, opens and is shown', async (j) => {
  const report = path.join(j.paths.desktop, 'report.txt');
  const notes = path.join(j.paths.desktop, 'notes.md');
  fs.writeFileSync(report, 'quarterly numbers\n');
  fs.writeFileSync(notes, '# notes\n');
  const storedReport = path.join(j.paths.storage, 'Files', 'report.txt');
  const storedNotes = path.join(j.paths.storage, 'Files', 'notes.md');
  const storedFolder = path.join(j.paths.storage, 'Files', 'Project X');
  await j.start();

  await j.step('an empty quick-add field only asks for a text', async () => {
    await j.click('#quickAddBtn');
    await j.waitStatus('Paste a URL or local path into Quick Add first.');
    await j.expectNoDialog();
  });

  await j.step('Enter in the quick-add field moves the file into Files', async () => {
    await j.click('.group[data-group-id="files"]');
    await j.waitFor('Files active', () => document.querySelector('.group.active')?.dataset.groupId === 'files');
    await j.type('#quickAddInput', `  ${report}  ${ENTER}`);
    await j.waitStatus('Added report.txt to Files.');
    assert.equal(fs.existsSync(report), false, 'gone from the desktop');
    assert.equal(fs.readFileSync(storedReport, 'utf8'), 'quarterly numbers\n');
    const screen = await j.snapshot();
    assert.deepEqual(
      screen.items.map((item) => [item.label, item.target, item.stored, ruleIcon(item, '\u{1F4C4}')]),
      [['report.txt', storedReport, true, '\u{1F4C4}']],
    );
    assert.equal(await j.exec(() => document.getElementById('quickAddInput').value), '');
    const files = j.config().groups.find((g) => g.id === 'files');
    assert.equal(files.items.length, 1);
    const [item] = files.items;
    // `added` (when it was added, for the "Date added" sort) goes last.
    assert.deepEqual(Object.keys(item), ['id', 'label', 'type', 'target', 'stored', 'added']);
    assert.ok(Math.abs(item.added - Date.now()) < 60_000, `added: ${item.added}`);
    assert.deepEqual({ ...item, id: 'x', added: 0 }, { id: 'x', label: 'report.txt', type: 'file', target: storedReport, stored: true, added: 0 });
  });

  await j.step('the Add button does the same', async () => {
    await j.type('#quickAddInput', notes);
    await j.click('#quickAddBtn');
    await j.waitStatus('Added notes.md to Files.');
    assert.deepEqual(j.tree(j.paths.storage), ['Files/', 'Files/notes.md', 'Files/report.txt']);
    assert.deepEqual(j.tree(j.paths.desktop), []);
    const screen = await j.snapshot();
    assert.deepEqual(screen.items.map((item) => item.label), ['report.txt', 'notes.md']);
    assert.equal(screen.groups.find((g) => g.id === 'files').count, '2');
  });

  await j.step('a folder moves with its content and shows as a folder', async () => {
    const folder = path.join(j.paths.desktop, 'Project X');
    fs.mkdirSync(path.join(folder, 'drafts'), { recursive: true });
    fs.writeFileSync(path.join(folder, 'drafts', 'one.txt'), 'one');
    await j.type('#quickAddInput', `${folder}${ENTER}`);
    await j.waitStatus('Added Project X to Files.');
    assert.deepEqual(j.tree(path.join(j.paths.storage, 'Files', 'Project X')), ['drafts/', 'drafts/one.txt']);
    assert.equal(fs.existsSync(folder), false);
    const card = (await j.snapshot()).items.at(-1);
    assert.deepEqual([card.label, card.stored, ruleIcon(card, '\u{1F4C1}')], ['Project X', true, '\u{1F4C1}']);
    const item = j.config().groups.find((g) => g.id === 'files').items.at(-1);
    assert.deepEqual([item.type, item.target], ['folder', storedFolder]);
  });

  await j.step('a path that does not exist is refused and stays in the field', async () => {
    const missing = path.join(j.paths.desktop, 'missing.txt');
    await j.type('#quickAddInput', missing);
    await j.click('#quickAddBtn');
    await j.answer(/^Could not add target:\n.+/, true);
    assert.equal(await j.exec(() => document.getElementById('quickAddInput').value), missing);
    assert.equal(j.config().groups.find((g) => g.id === 'files').items.length, 3);
    await j.type('#quickAddInput', '');
  });

  await j.step('a click selects the card', async () => {
    await j.click('.item .item-main');
    await j.waitStatus('Selected. Double-click to open/run, or right-click for actions.');
    const screen = await j.snapshot();
    assert.deepEqual(screen.items.map((item) => item.selected), [true, false, false]);
  });

  await j.step('a double-click opens the stored file through the opener', async () => {
    await j.doubleClick('.item .item-main');
    await j.waitStatus('Opened report.txt.');
    await j.eventually(() => assert.deepEqual(j.opened(), [['xdg-open', storedReport]]));
  });

  await j.step('"Show" reveals the stored file in its folder', async () => {
    const card = await j.exec(() => document.querySelectorAll('.item')[1].dataset.itemId);
    await j.click(`[data-reveal-id="${card}"]`);
    await j.eventually(() => assert.deepEqual(j.opened().at(-1), ['xdg-open', path.dirname(storedNotes)]), 8000);
    await j.expectNoDialog();
    assert.ok(fs.existsSync(storedNotes), 'Show moves nothing');
  });

  await j.step('the stored items come back after a restart', async () => {
    await j.restart();
    const screen = await j.snapshot();
    assert.equal(screen.heading, 'Files');
    assert.deepEqual(
      screen.items.map((item) => [item.label, item.target, item.stored]),
      [
        ['report.txt', storedReport, true],
        ['notes.md', storedNotes, true],
        ['Project X', storedFolder, true],
      ],
    );
  });
});
