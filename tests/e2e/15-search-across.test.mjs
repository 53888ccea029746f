// Searching shows the matches of the other categories under the active one's results, each with
// its category's name: a double-click opens one, a click on the name shows it in its category.

import { assert, journey } from './lib/journey.mjs';

journey('search across categories', async (j) => {
  await j.start();

  await j.step('matches of other categories appear beneath, counts unchanged', async () => {
    await j.type('#searchBox', 'store');
    await j.eventually(async () => assert.deepEqual((await j.snapshot()).across, [['Velmora Store', 'Web']]));
    const screen = await j.snapshot();
    assert.deepEqual(screen.items, [], 'System holds no match');
    assert.deepEqual(screen.groups.map((g) => g.count), ['8', '0', '0', '1', '0']);
  });

  await j.step('a double-click opens the match', async () => {
    await j.doubleClick('.across .item .item-main');
    await j.waitStatus('Opened Velmora Store.');
    await j.eventually(() => assert.match(j.opened().at(-1)[1], /^https:\/\//));
  });

  await j.step('a click on the category name activates it with the item selected', async () => {
    await j.click('.across .item-group');
    await j.eventually(async () => {
      const screen = await j.snapshot();
      assert.equal(screen.groups.find((g) => g.active).name, 'Web');
      assert.deepEqual(screen.items.map((i) => [i.label, i.selected]), [['Velmora Store', true]]);
      assert.deepEqual(screen.across, []);
    });
    assert.equal(j.config().activeGroupId, 'web');
  });
});
