// Missing targets in headless Chromium with a stand-in shell: the shown category's paths are
// checked with one request, the gone ones marked on their cards; "Locate…" points the item at
// its new place as one undo step; the window coming back checks again; a host without the
// command leaves every card unmarked.
import test from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

const file = (id, target) => ({ id, label: id, target });
const config = JSON.stringify({
  activeGroupId: 'g',
  groups: [
    {
      id: 'g', name: 'G', items: [
        file('a.txt', '/home/ada/Files/a.txt'),
        file('b.txt', '/home/ada/Files/b.txt'),
        { id: 'web', label: 'web', target: 'https://example.com/' },
        file('Photos', '/home/ada/Photos'),
      ],
    },
    { id: 'h', name: 'H', items: [file('c.txt', '/home/ada/Files/c.txt')] },
  ],
});

const checks = (page) =>
  page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'check_targets').map((c) => c.args.paths));
const marked = (page) =>
  page.evaluate(() => [...document.querySelectorAll('.item.missing')].map((card) => card.getAttribute('data-item-id')));
// The next answers of check_targets, taken in turn (the last one stays).
const answerChecksWith = (page, answers) =>
  page.evaluate((list) => {
    const shell = window.tuckboxShell;
    const invoke = shell.invoke.bind(shell);
    shell.invoke = (command, args) => {
      if (command !== 'check_targets') return invoke(command, args);
      window.__shellCalls.push({ command, args: { ...args } });
      return Promise.resolve(list.length > 1 ? list.shift() : list[0]);
    };
  }, answers);

test('one request for the shown category marks the gone targets; Locate… follows them, undone in one step', async () => {
  const { page, errors } = await dock.open({
    platform: 'linux',
    answers: { load_config: config, check_targets: [true, false, true], pick_file: '/home/ada/New/b.txt' },
  });
  await page.waitForFunction(() => document.querySelector('.item.missing'));
  assert.deepEqual(await checks(page), [['/home/ada/Files/a.txt', '/home/ada/Files/b.txt', '/home/ada/Photos']]);
  assert.deepEqual(await marked(page), ['b.txt']);
  const card = page.locator('[data-item-id="b.txt"]');
  assert.equal(await card.locator('.badge-missing').textContent(), 'missing');
  assert.equal(await page.locator('[data-locate-id]').count(), 1, 'Locate… only on the missing card');

  // The item menu offers Locate… after the usual entries.
  const menus = [];
  page.once('dialog', (dialog) => {
    menus.push(dialog.message());
    dialog.accept('11');
  });
  await card.click({ button: 'right' });
  await page.waitForFunction(() => !document.querySelector('.item.missing'));
  assert.match(menus[0], /10\. Remove\n11\. Locate\u2026/);
  const saved = await page.evaluate(() =>
    JSON.parse(window.__shellCalls.filter((c) => c.command === 'save_config').at(-1).args.configJson));
  assert.equal(saved.groups[0].items[1].target, '/home/ada/New/b.txt');
  assert.match(await page.locator('#statusText').textContent(), /Located b\.txt/);

  // Undo puts the old place back, and with it the mark.
  await page.locator('#searchBox').focus();
  await page.locator('#searchBox').blur();
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => document.querySelector('.item.missing'));
  assert.equal(await card.getAttribute('title'), '/home/ada/Files/b.txt');
  assert.deepEqual(errors, []);
});

test('the window coming back and another category shown check again', async () => {
  const { page, errors } = await dock.open({
    platform: 'linux',
    answers: { load_config: config, check_targets: [false, true, true] },
  });
  await page.waitForFunction(() => document.querySelector('.item.missing'));
  assert.deepEqual(await marked(page), ['a.txt']);

  // a.txt came back while the dock was away.
  await answerChecksWith(page, [[true, true, true], [false]]);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForFunction(() => !document.querySelector('.item.missing'));

  await page.locator('[data-group-id="h"]').click();
  await page.waitForFunction(() => document.querySelector('[data-item-id="c.txt"].missing'));
  const all = await checks(page);
  assert.equal(all.length, 3);
  assert.deepEqual(all[2], ['/home/ada/Files/c.txt']);
  assert.deepEqual(errors, []);
});

test('a host without the command, or with a misfit answer, leaves the cards unmarked', async () => {
  for (const answers of [{}, { check_targets: { reject: 'Command check_targets not found' } }, { check_targets: [false] }]) {
    const { page, errors } = await dock.open({ platform: 'linux', answers: { load_config: config, ...answers } });
    await page.waitForFunction(() => window.__shellCalls.some((c) => c.command === 'check_targets'));
    await page.waitForTimeout(100);
    assert.deepEqual(await marked(page), [], JSON.stringify(answers));
    assert.equal(await page.locator('.badge-missing').count(), 0);
    assert.deepEqual(errors, []);
    await page.close();
  }
});
