// Texts with < > & " ' in category names, labels, targets, file names, the status line and the
// storage line are shown literally and never become markup.

import { ENTER, assert, fs, journey, path } from './lib/journey.mjs';

const NASTY_GROUP = `<b>&"'</b> x`;
const NASTY_LABEL = `<img src=x onerror="document.title='pwned'"> & "q" 'a'`;
const NASTY_URL = `https://example.com/?q=<i>&x="1"'`;
const NASTY_FILE = `a<b>&"c'.txt`;

// Elements that only injected markup could have produced.
const injected = () => ({
  count: document.querySelectorAll('#app b b, #app img:not([alt="Tuckbox"]):not(.item-icon-image), #app i').length,
  title: document.title,
});

journey('escaping: < > & " \' are shown literally everywhere', async (j) => {
  await j.start();

  await j.step('a category name', async () => {
    await j.click('#addGroupBtn');
    await j.answer('New group name:', NASTY_GROUP);
    await j.waitFor('heading', (name) => document.querySelector('.panel-head h2')?.textContent === name, [NASTY_GROUP]);
    const screen = await j.snapshot();
    assert.equal(screen.groups.at(-1).name, NASTY_GROUP);
    assert.equal(await j.exec(() => document.querySelectorAll('.group-list b').length), 0);
    assert.equal(j.config().groups.at(-1).name, NASTY_GROUP);
  });

  await j.step('a target and the status text naming the category', async () => {
    await j.type('#quickAddInput', `${NASTY_URL}${ENTER}`);
    await j.waitStatus(`Added example.com to ${NASTY_GROUP}.`);
    const [item] = (await j.snapshot()).items;
    assert.equal(item.target, NASTY_URL, 'tooltip');
    assert.equal(await j.exec(() => document.querySelector('.item-target').textContent), NASTY_URL);
    assert.equal(item.stored, false);
  });

  await j.step('a label', async () => {
    const id = await j.exec(() => document.querySelector('.item').dataset.itemId);
    await j.click(`[data-rename-id="${id}"]`);
    await j.answer('Rename item:', NASTY_LABEL);
    await j.waitFor('renamed', (label) => document.querySelector('.item strong')?.textContent === label, [NASTY_LABEL]);
    assert.deepEqual(await j.exec(injected), { count: 0, title: 'Tuckbox' });
    assert.equal(j.config().groups.at(-1).items[0].label, NASTY_LABEL);
  });

  await j.step('a file name and the category folder made from the name', async () => {
    const source = path.join(j.paths.desktop, NASTY_FILE);
    fs.writeFileSync(source, 'x');
    await j.type('#quickAddInput', `${source}${ENTER}`);
    await j.waitStatus(`Added ${NASTY_FILE} to ${NASTY_GROUP}.`);
    const stored = path.join(j.paths.storage, `_b_&_'__b_ x`, NASTY_FILE);
    assert.ok(fs.existsSync(stored), `stored at ${stored}: ${JSON.stringify(j.tree(j.paths.storage))}`);
    const card = (await j.snapshot()).items.at(-1);
    assert.deepEqual([card.label, card.target, card.stored], [NASTY_FILE, stored, true]);
  });

  await j.step('a storage root in the settings field and the storage line', async () => {
    const root = path.join(j.paths.home, `St<o>re & "x" 'y'`);
    await j.click('#settingsBtn');
    await j.waitFor('settings panel', () => !!document.getElementById('storageDirInput'));
    await j.type('#storageDirInput', root);
    await j.click('#saveSettingsBtn');
    await j.waitStatus('Storage changed. Moved 1 managed item. Shell icons stayed in default cache.');
    const screen = await j.snapshot();
    assert.equal(screen.storageLine, `Storage: ${root}`);
    assert.equal(await j.exec(() => document.getElementById('storageDirInput').value), root);
    assert.ok(fs.existsSync(path.join(root, `_b_&_'__b_ x`, NASTY_FILE)));
  });

  await j.step('everything reads the same after a restart', async () => {
    await j.restart();
    const screen = await j.snapshot();
    assert.equal(screen.groups.at(-1).name, NASTY_GROUP);
    assert.equal(screen.heading, NASTY_GROUP);
    assert.deepEqual(screen.items.map((item) => item.label), [NASTY_LABEL, NASTY_FILE]);
    assert.equal(screen.items[0].target, NASTY_URL);
    assert.deepEqual(await j.exec(injected), { count: 0, title: 'Tuckbox' });
  });
});
