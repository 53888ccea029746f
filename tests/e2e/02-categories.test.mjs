// Categories: add (trimmed), rename from the button and by double-click, delete with its
// confirmation, the last one refused; the active category survives a restart.

import { assert, journey } from './lib/journey.mjs';
import { UUID_V4 } from './lib/screen.mjs';

const names = (screen) => screen.groups.map((g) => g.name);
const activeName = (screen) => screen.groups.find((g) => g.active)?.name;

journey('categories: add, rename, delete, the last one kept, active one restored', async (j) => {
  await j.start();

  await j.step('+ Group asks for a name and adds it trimmed as the active category', async () => {
    await j.click('#addGroupBtn');
    await j.answer('New group name:', '   Receipts  ');
    const screen = await j.eventually(async () => {
      const s = await j.snapshot();
      assert.equal(activeName(s), 'Receipts');
      return s;
    });
    assert.deepEqual(names(screen), ['System', 'Files', 'Apps', 'Web', 'Projects', 'Receipts']);
    assert.equal(screen.heading, 'Receipts');
    assert.equal(screen.items.length, 0);
    assert.equal(screen.empty, 'Nothing in this group yet.Drag desktop files/folders here, or use the buttons above.');
    const config = j.config();
    const added = config.groups.at(-1);
    assert.deepEqual(Object.keys(added), ['id', 'name', 'items']);
    assert.match(added.id, UUID_V4);
    assert.equal(added.name, 'Receipts');
    assert.deepEqual(added.items, []);
    assert.equal(config.activeGroupId, added.id);
  });

  await j.step('a blank or cancelled name changes nothing', async () => {
    const before = j.configText();
    await j.click('#addGroupBtn');
    await j.answer('New group name:', '    ');
    await j.click('#addGroupBtn');
    await j.answer('New group name:', null);
    await j.click('#renameGroupBtn');
    await j.answer('Rename group:', '  ');
    const screen = await j.snapshot();
    assert.equal(screen.groups.length, 6);
    assert.equal(activeName(screen), 'Receipts');
    assert.equal(j.configText(), before);
  });

  await j.step('Rename renames the active category, trimmed', async () => {
    await j.click('#renameGroupBtn');
    await j.answer('Rename group:', ' Bills ');
    await j.waitFor('heading Bills', () => document.querySelector('.panel-head h2')?.textContent === 'Bills');
    assert.deepEqual(names(await j.snapshot()), ['System', 'Files', 'Apps', 'Web', 'Projects', 'Bills']);
    assert.equal(j.config().groups[5].name, 'Bills');
  });

  await j.step('double-click on a category renames that category', async () => {
    // The first click activates the category, which re-renders once the save is answered. A
    // press that the render overtakes before its release gets no click at all, which only a
    // synthetic zero-length click risks: the second click comes after the render, as a person's
    // does.
    const apps = await j.centre('.group[data-group-id="apps"]');
    await j.session.pointer([
      { type: 'pointerMove', origin: 'viewport', x: apps.x, y: apps.y },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
    await j.waitFor('Apps active', () => document.querySelector('.group.active')?.dataset.groupId === 'apps', [], 300);
    j.pending = j.session.pointer([
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
    await j.answer('Rename group:', 'Programs');
    await j.waitFor('Programs in the list', () =>
      [...document.querySelectorAll('.group-name')].some((n) => n.textContent === 'Programs'),
    );
    assert.equal(j.config().groups[2].name, 'Programs');
  });

  await j.step('clicking a category activates it and saves', async () => {
    await j.click('.group[data-group-id="web"]');
    await j.waitFor('Web active', () => document.querySelector('.group.active')?.dataset.groupId === 'web');
    await j.eventually(() => assert.equal(j.config().activeGroupId, 'web'));
  });

  await j.step('the active category survives a restart', async () => {
    const billsId = j.config().groups[5].id;
    await j.click(`.group[data-group-id="${billsId}"]`);
    await j.waitFor('Bills active', (id) => document.querySelector('.group.active')?.dataset.groupId === id, [billsId]);
    await j.restart();
    const screen = await j.snapshot();
    assert.equal(activeName(screen), 'Bills');
    assert.equal(screen.heading, 'Bills');
    assert.deepEqual(names(screen), ['System', 'Files', 'Programs', 'Web', 'Projects', 'Bills']);
  });

  await j.step('Delete asks first; declining keeps the category', async () => {
    await j.click('#deleteGroupBtn');
    await j.answer('Delete group "Bills"? Items remain wherever they are stored on disk.', false);
    assert.equal((await j.snapshot()).groups.length, 6);
    assert.equal(j.config().groups.length, 6);
  });

  await j.step('Delete confirmed removes it and makes the first category active', async () => {
    await j.click('#deleteGroupBtn');
    await j.answer('Delete group "Bills"? Items remain wherever they are stored on disk.', true);
    await j.waitFor('five categories', () => document.querySelectorAll('.group').length === 5);
    const screen = await j.snapshot();
    assert.equal(activeName(screen), 'System');
    const config = j.config();
    assert.deepEqual(config.groups.map((g) => g.name), ['System', 'Files', 'Programs', 'Web', 'Projects']);
    assert.equal(config.activeGroupId, 'system');
  });

  await j.step('deleting down to one category; the last one is refused with an alert', async () => {
    for (const name of ['System', 'Files', 'Programs', 'Web']) {
      await j.click('#deleteGroupBtn');
      await j.answer(`Delete group "${name}"? Items remain wherever they are stored on disk.`, true);
    }
    await j.waitFor('one category', () => document.querySelectorAll('.group').length === 1);
    await j.click('#deleteGroupBtn');
    await j.answer('Tuckbox needs at least one group.', true);
    const screen = await j.snapshot();
    assert.deepEqual(names(screen), ['Projects']);
    assert.equal(screen.groups[0].active, true);
    const config = j.config();
    assert.deepEqual(config.groups.map((g) => g.id), ['projects']);
    assert.equal(config.activeGroupId, 'projects');
  });
});
