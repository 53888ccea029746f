// Opening the default items: shell locations open the user's folders of this profile, the
// store page its address, and a settings page that this desktop cannot open is reported.

import { assert, journey } from './lib/journey.mjs';

const card = (label) => `.item[data-item-id="${label}"] .item-main`;

journey('opening the default items through the desktop opener', async (j) => {
  await j.start();
  const ids = {};
  for (const item of j.config().groups.flatMap((g) => g.items)) ids[item.label] = item.id;

  await j.step('Desktop and Documents open this profile\'s folders', async () => {
    await j.doubleClick(card(ids.Desktop));
    await j.waitStatus('Opened Desktop.');
    await j.doubleClick(card(ids.Documents));
    await j.waitStatus('Opened Documents.');
    await j.eventually(() =>
      assert.deepEqual(j.opened(), [
        ['xdg-open', j.paths.desktop],
        ['xdg-open', j.paths.documents],
      ]),
    );
  });

  await j.step('item menu 1 opens the user folder', async () => {
    await j.rightClick(card(ids['User Folder']));
    await j.answer(/^Item menu:\n1\. Open \/ Run\n/, '1');
    await j.waitStatus('Opened User Folder.');
    await j.eventually(() => assert.deepEqual(j.opened().at(-1), ['xdg-open', j.paths.home]));
  });

  await j.step('a settings page without a settings program: status line, then the alert', async () => {
    await j.doubleClick(card(ids.Settings));
    await j.answer(/^Could not open:\nms-settings:\n\n.+/, true);
    await j.waitStatus('Could not open Settings.');
  });

  await j.step('the store page opens its address', async () => {
    await j.click('.group[data-group-id="web"]');
    await j.waitFor('Web active', () => document.querySelector('.group.active')?.dataset.groupId === 'web');
    await j.doubleClick(card(ids['Velmora Store']));
    await j.waitStatus(/^Opened Velmora Store\.$/);
    await j.eventually(() => {
      const [program, address] = j.opened().at(-1);
      assert.equal(program, 'xdg-open');
      assert.match(address, /^https:\/\//);
    });
  });
});
