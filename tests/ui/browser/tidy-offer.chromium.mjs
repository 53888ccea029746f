// "Tidy" with no rules yet, in the real page: it offers the starter rules instead of saying
// that nothing matches; the rules the user keeps are added with their new categories in one
// save and the desktop is tidied at once; "Not now" and Escape write nothing and the offer
// comes again; "Don't offer again" is saved and holds after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { useDock } from './harness.mjs';

const dock = useDock();
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const CONFIG = {
  activeGroupId: 'files',
  groups: [
    { id: 'files', name: 'Files', items: [] },
    { id: 'pics', name: 'images', items: [] },
  ],
  settings: { storageDir: '/home/u/S' },
};
const DESKTOP = [
  { name: 'shot.png', path: '/home/u/Desktop/shot.png', kind: 'file', size: 3, modified: 1 },
  { name: 'report.pdf', path: '/home/u/Desktop/report.pdf', kind: 'file', size: 3, modified: 1 },
  { name: 'old.zip', path: '/home/u/Desktop/old.zip', kind: 'file', size: 3, modified: 1 },
  { name: 'tool.deb', path: '/home/u/Desktop/tool.deb', kind: 'file', size: 3, modified: 1 },
];

const calls = (page, command) => page.evaluate((name) => window.__shellCalls
  .filter((c) => c.command === name).map((c) => c.args), command);
const lastSaved = async (page) => JSON.parse((await calls(page, 'save_config')).at(-1).configJson);

async function openOffer(options) {
  const opened = await dock.open({ platform: 'linux', ...options });
  const { page } = opened;
  opened.startSaves = (await calls(page, 'save_config')).length;
  await page.click('#tidyBtn');
  await page.waitForSelector('.tidy-offer');
  return opened;
}

test('the offer: the kept starters are added in one save, new categories made, then the desktop is tidied', async () => {
  const { page, errors, startSaves } = await openOffer({ answers: {
    load_config: JSON.stringify(CONFIG),
    list_desktop: DESKTOP,
    move_to_storage: '/home/u/S/X/moved',
  } });
  assert.deepEqual(await calls(page, 'list_desktop'), [], 'the offer comes before any listing');
  assert.equal((await calls(page, 'save_config')).length, startSaves, 'showing it writes nothing');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tidyOfferAcceptBtn');
  const rows = await page.$$eval('.tidy-offer-row', (list) => list.map((row) => [
    row.dataset.starter, row.querySelector('select').selectedOptions[0].textContent,
  ]));
  assert.deepEqual(rows, [
    ['images', 'images'], // the category of that name
    ['documents', 'New category "Documents"'],
    ['archives', 'New category "Archives"'],
    ['installers', 'New category "Installers"'],
    ['folders', 'New category "Folders"'],
  ]);
  assert.match(await page.textContent('[data-starter="installers"] .tidy-offer-what'), /\.deb .*\.appimage/);

  await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(() => window.axe.run(document.querySelector('.tidy-offer'), { resultTypes: ['violations'] }));
  assert.deepEqual(found.violations.map((v) => v.id), [], 'the offer');

  await page.uncheck('[data-starter="archives"] [data-starter-enabled]');
  assert.equal(await page.isDisabled('[data-starter="archives"] select'), true);
  await page.uncheck('[data-starter="folders"] [data-starter-enabled]');
  await page.selectOption('[data-starter="documents"] select', 'files');

  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.accept();
  });
  await page.click('#tidyOfferAcceptBtn');
  await page.waitForFunction(() => document.getElementById('statusText').textContent.includes('moved'));
  assert.equal(await page.$('.tidy-offer'), null);

  const saves = (await calls(page, 'save_config')).slice(startSaves).map((a) => JSON.parse(a.configJson));
  const added = saves[0];
  assert.deepEqual(added.groups.map((g) => g.name), ['Files', 'images', 'Installers']);
  const installers = added.groups[2].id;
  assert.deepEqual(added.tidy.rules.map((r) => [r.match, r.groupId, r.value.split(' ')[0]]), [
    ['extensions', 'pics', '.jpg'], ['extensions', 'files', '.pdf'], ['extensions', installers, '.deb'],
  ]);
  assert.equal(added.tidy.automatic, false);
  assert.equal('tidyStarters' in added, false);

  assert.deepEqual(dialogs, ['Move 3 items: 1 to Files, 1 to images, 1 to Installers?']);
  assert.deepEqual((await calls(page, 'move_to_storage')).map((m) => [m.source.split('/').pop(), m.groupName]),
    [['report.pdf', 'Files'], ['shot.png', 'images'], ['tool.deb', 'Installers']]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('"Not now" and Escape close the offer without a save; it comes again with the next "Tidy"', async () => {
  const { page, errors, startSaves } = await openOffer({ answers: { load_config: JSON.stringify(CONFIG), list_desktop: DESKTOP } });
  await page.click('#tidyOfferLaterBtn');
  assert.equal(await page.$('.tidy-offer'), null);
  await page.click('#tidyBtn');
  await page.waitForSelector('.tidy-offer');
  await page.keyboard.press('Escape');
  assert.equal(await page.$('.tidy-offer'), null);
  assert.equal((await calls(page, 'save_config')).length, startSaves);
  assert.deepEqual(await calls(page, 'list_desktop'), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('"Don\'t offer again" is saved: "Tidy" then only says that nothing matches, also after a reload', async () => {
  const { page, errors } = await openOffer({ answers: { load_config: JSON.stringify(CONFIG), list_desktop: DESKTOP } });
  await page.click('#tidyOfferDeclineBtn');
  const saved = await lastSaved(page);
  assert.equal(saved.tidyStarters, 'declined');
  assert.equal('tidy' in saved, false);
  await page.click('#tidyBtn');
  await page.waitForFunction(() => document.getElementById('statusText').textContent === 'Nothing on the desktop matches a tidy rule.');
  assert.equal(await page.$('.tidy-offer'), null);
  await page.close();

  const again = await dock.open({ platform: 'linux', answers: {
    load_config: JSON.stringify(saved), list_desktop: DESKTOP,
  } });
  await again.page.click('#tidyBtn');
  await again.page.waitForFunction(() => document.getElementById('statusText').textContent === 'Nothing on the desktop matches a tidy rule.');
  assert.equal(await again.page.$('.tidy-offer'), null);
  assert.deepEqual([...errors, ...again.errors], []);
  await again.page.close();
});
