// The dock quick by keyboard and clear to a screen reader: one Tab stop per group of controls,
// arrows within each, Enter or Right on a category into its items, Escape closing the open
// panel, a ring round the focused card, and the names a screen reader reads (each card action
// with its item, the title-bar buttons apart, labelled fields, pressed toggles, the item list
// a list whose selected card is marked current).

import { KEY, assert, journey } from './lib/journey.mjs';

const focusName = (j) => j.exec(() => {
  const el = document.activeElement;
  return el?.closest('[data-item-id]')?.querySelector('strong')?.textContent ??
    el?.closest('[data-group-id]')?.dataset.groupId ?? el?.id ?? null;
});

journey('keyboard and screen reader: Tab stops, arrows, categories into items, names', async (j) => {
  await j.start();

  await j.step('Tab visits one stop per group and reaches the first card in nine presses', async () => {
    await j.exec(() => document.activeElement?.blur());
    const stops = [];
    for (let i = 0; i < 9; i += 1) {
      await j.press(KEY.TAB);
      stops.push(await focusName(j));
    }
    assert.deepEqual(stops,
      ['minimizeBtn', 'system', 'addGroupBtn', 'settingsBtn', 'addFileBtn', 'quickAddInput', 'sortSelect', 'searchBox', 'This PC']);
    const ring = await j.exec(() => getComputedStyle(document.activeElement.closest('.item')).outlineStyle);
    assert.equal(ring, 'solid', 'the focused card has a ring');
  });

  await j.step('Down through the categories, Right into the items of the next one with items, arrows through them', async () => {
    const groups = j.config().groups;
    const index = groups.findIndex((group, i) => i > 0 && group.items.length > 0);
    const target = groups[index];
    await j.click('.group[data-group-id="system"]');
    for (let i = 0; i < index; i += 1) await j.press(KEY.DOWN);
    assert.equal(await focusName(j), target.id);
    await j.press(KEY.RIGHT);
    await j.eventually(async () => assert.equal((await j.snapshot()).groups.find((g) => g.active).id, target.id));
    await j.eventually(async () => assert.equal(await focusName(j), target.items[0].label));
    assert.equal(j.config().activeGroupId, target.id);
    await j.press(KEY.LEFT, KEY.UP);
    await j.press(KEY.HOME);
    assert.ok((await j.snapshot()).items.find((item) => item.selected), 'a card is selected');
  });

  await j.step('the screen reader names: actions with their item, title buttons apart, list and current', async () => {
    const names = await j.exec(() => {
      const selected = document.querySelector('.item.selected');
      const label = selected.querySelector('strong').textContent;
      return {
        label,
        actions: [...selected.querySelectorAll('.item-actions button')].map((b) => b.getAttribute('aria-label')),
        current: selected.getAttribute('aria-current'),
        list: document.querySelector('.items').getAttribute('role'),
        role: selected.getAttribute('role'),
        title: [...document.querySelectorAll('.window-actions button')].map((b) => b.getAttribute('aria-label')),
        fields: ['quickAddInput', 'searchBox'].map((id) => document.getElementById(id).getAttribute('aria-label')),
        top: document.getElementById('topBtn').getAttribute('aria-pressed'),
      };
    });
    assert.deepEqual(names.actions, ['Rename', 'Show', 'Export', 'Move out', 'Move', 'Remove'].map((verb) => `${verb} ${names.label}`));
    assert.equal(names.current, 'true');
    assert.deepEqual([names.list, names.role], ['list', 'listitem']);
    assert.deepEqual(names.title, ['Minimize to tray', 'Close to tray']);
    assert.deepEqual(names.fields, ['Paste URL or path', 'Search Tuckbox']);
    assert.equal(names.top, 'false');
  });

  await j.step('the About panel, opened by keys, lists them; Escape closes it', async () => {
    await j.exec(() => document.getElementById('settingsBtn').focus());
    await j.press(KEY.RIGHT);
    assert.equal(await focusName(j), 'aboutBtn');
    await j.press(KEY.ENTER);
    await j.eventually(async () => assert.ok(await j.exec(() => Boolean(document.querySelector('.about-panel')))));
    const keys = await j.exec(() => [...document.querySelectorAll('.about-keys dt')].map((dt) => dt.textContent));
    assert.ok(keys.includes('Enter or Right on a category') && keys.includes('Escape'), keys.join(' | '));
    assert.equal(await j.exec(() => document.getElementById('aboutBtn').getAttribute('aria-pressed')), 'true');
    await j.press(KEY.ESCAPE);
    await j.eventually(async () => assert.equal(await j.exec(() => document.querySelector('.about-panel')), null));
    assert.equal(await focusName(j), 'aboutBtn');
  });
});
