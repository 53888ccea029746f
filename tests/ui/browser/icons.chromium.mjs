// The system's icons in headless Chromium with a stand-in shell: asked for only for the cards
// near the visible list, each target once, never for links; a failed or empty answer keeps the
// emoji.
import test from 'node:test';
import assert from 'node:assert/strict';
import { useDock } from './harness.mjs';

const dock = useDock();

// A 1 by 1 PNG.
const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const files = Array.from({ length: 400 }, (_, i) => ({ id: `f${i}`, label: `f${i}`, target: `/home/ada/Files/f${i}.txt` }));
const link = { id: 'web', label: 'example.com', target: 'https://example.com/' };
const items = [link, ...files, { id: 'again', label: 'again', target: files[0].target }];
const config = JSON.stringify({ activeGroupId: 'g', groups: [{ id: 'g', name: 'G', items }] });

const asked = (page) =>
  page.evaluate(() => window.__shellCalls.filter((c) => c.command === 'get_target_icon').map((c) => c.args.target));
const settled = (page) => page.waitForFunction(() => !('tuckboxCardsPending' in document.documentElement.dataset));
const iconOf = (page, id) =>
  page.evaluate((i) => {
    const icon = document.querySelector(`[data-item-id="${i}"] .item-icon`);
    return icon.querySelector('img')?.getAttribute('src') ?? icon.textContent;
  }, id);

test('icons are asked for the cards on screen, once per target, and replace the emoji', async () => {
  const { page, errors } = await dock.open({
    answers: { load_config: config, get_target_icon: PNG },
  });
  await settled(page);
  await page.waitForFunction(() => document.querySelector('[data-item-id="f0"] .item-icon img'));
  const first = await asked(page);
  assert.ok(first.length > 0 && first.length < 60, `asked for ${first.length} targets`);
  assert.equal(first.includes(link.target), false);
  assert.equal(first[0], files[0].target);
  assert.equal(await iconOf(page, 'f0'), PNG);
  assert.equal(await iconOf(page, 'web'), '\u{1F310}');

  // The middle of the list: its cards are asked for, the foot's not yet.
  await page.evaluate(() => document.querySelector('[data-item-id="f200"]').scrollIntoView({ block: 'center' }));
  await page.waitForFunction(() => document.querySelector('[data-item-id="f200"] .item-icon img'));
  const middle = await asked(page);
  assert.equal(middle.includes(files[399].target), false);
  assert.ok(middle.length - first.length < 60, `asked for ${middle.length - first.length} more targets`);

  // The foot of the list: its cards are asked for now; the last card shares the first target.
  await page.evaluate(() => {
    const list = document.querySelector('.items');
    list.scrollTop = list.scrollHeight;
  });
  await page.waitForFunction(() => document.querySelector('[data-item-id="f399"] .item-icon img'));
  assert.equal(await iconOf(page, 'again'), PNG);
  // A render (a search keystroke) draws the known icons at once and asks for nothing again.
  await page.fill('#searchBox', 'f1');
  const all = await asked(page);
  assert.equal(new Set(all).size, all.length, 'no target asked twice');
  assert.ok(all.includes(files[399].target));
  assert.equal(await iconOf(page, 'f1'), PNG);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a failed or empty answer keeps the emoji', async () => {
  for (const answer of [{ reject: 'Could not read the icon: No such file or directory (os error 2)' }, null]) {
    const { page, errors } = await dock.open({
      answers: { load_config: config, get_target_icon: answer },
    });
    await page.waitForFunction(() => window.__shellCalls.some((c) => c.command === 'get_target_icon'));
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    assert.equal(await iconOf(page, 'f0'), '\u{1F4C4}');
    assert.deepEqual(errors, []);
    await page.close();
  }
});
