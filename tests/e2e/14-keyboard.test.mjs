// The dock from the keyboard alone: arrows and Home/End through the cards, Enter opens through
// the desktop opener, F2 renames, Delete removes after the confirmation, Ctrl+Z brings it back,
// Ctrl+F and Escape for the search box, Ctrl+3 activates the third category.

import { KEY, assert, journey } from './lib/journey.mjs';

const selected = async (j) => (await j.snapshot()).items.find((item) => item.selected)?.label ?? null;
const focusedCard = (j) => j.exec(() => document.activeElement?.closest('[data-item-id]')?.querySelector('strong')?.textContent ?? null);

journey('keyboard: moving, opening, renaming, removing and searching without the mouse', async (j) => {
  await j.start();

  await j.step('arrows, Home and End move the selection and the focus through the cards', async () => {
    await j.click('.items > .item:first-child .item-main');
    // [key, selected card after it]
    const cases = [[KEY.RIGHT, 'Recycle Bin'], [KEY.END, 'Control Panel'], [KEY.HOME, 'This PC'],
      [KEY.RIGHT, 'Recycle Bin'], [KEY.RIGHT, 'User Folder'], [KEY.RIGHT, 'Desktop']];
    for (const [key, label] of cases) {
      await j.press(key);
      assert.equal(await selected(j), label);
      assert.equal(await focusedCard(j), label, 'the focus follows the selection');
    }
  });

  await j.step('Enter opens the selected item as a double-click does', async () => {
    await j.press(KEY.ENTER);
    await j.waitStatus('Opened Desktop.');
    await j.eventually(() => assert.deepEqual(j.opened(), [['xdg-open', j.paths.desktop]]));
  });

  await j.step('F2 renames it, Delete removes it after the confirmation, Ctrl+Z brings it back', async () => {
    await j.press(KEY.F2);
    await j.answer('Rename item:', 'My Desktop');
    await j.eventually(async () => assert.equal(await selected(j), 'My Desktop'));
    await j.press(KEY.DELETE);
    await j.answer('Remove "My Desktop" from Tuckbox? This does not delete the stored file/folder.', true);
    await j.eventually(async () => assert.equal((await j.snapshot()).items.length, 7));
    await j.press(KEY.CONTROL, 'z');
    await j.waitStatus('Undone: removing My Desktop.');
    assert.equal(await selected(j), 'My Desktop');
    assert.equal(j.config().groups[0].items[3].label, 'My Desktop');
  });

  await j.step('Ctrl+F goes to the search box; Escape clears it, a second Escape leaves it', async () => {
    await j.press(KEY.CONTROL, 'f');
    assert.equal((await j.snapshot()).focused, 'searchBox');
    await j.press('r', 'e', 'c');
    await j.eventually(async () => assert.deepEqual((await j.snapshot()).items.map((i) => i.label), ['Recycle Bin']));
    await j.press(KEY.ESCAPE);
    const cleared = await j.snapshot();
    assert.equal(cleared.items.length, 8);
    assert.equal(cleared.focused, 'searchBox');
    await j.press(KEY.ESCAPE);
    assert.notEqual((await j.snapshot()).focused, 'searchBox');
  });

  await j.step('Ctrl+3 activates the third category', async () => {
    await j.press(KEY.CONTROL, '3');
    await j.eventually(async () => assert.equal((await j.snapshot()).groups.find((g) => g.active).name, 'Apps'));
    assert.equal(j.config().activeGroupId, 'apps');
  });
});
