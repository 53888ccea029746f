// Changing the storage root from the settings panel: managed items move along, shell items and
// links stay as they are; the same root written differently moves nothing; "Default" goes back.

import { ENTER, assert, fs, journey, path } from './lib/journey.mjs';

journey('storage root change: managed items move, shell items stay', async (j) => {
  const oldRoot = j.paths.storage;
  const newRoot = path.join(j.paths.home, 'Archive', 'Dock');
  await j.start();

  await j.step('two stored files, a web link and the shell items', async () => {
    for (const [group, name] of [['files', 'a.txt'], ['projects', 'b.txt']]) {
      const source = path.join(j.paths.desktop, name);
      fs.writeFileSync(source, name);
      await j.click(`.group[data-group-id="${group}"]`);
      await j.waitFor('active category', (id) => document.querySelector('.group.active')?.dataset.groupId === id, [group]);
      await j.type('#quickAddInput', `${source}${ENTER}`);
      await j.waitStatus(new RegExp(`^Added ${name.replace('.', '\\.')} to `));
    }
    await j.type('#quickAddInput', `https://example.org/page${ENTER}`);
    await j.waitStatus('Added example.org to Projects.');
    assert.deepEqual(j.tree(oldRoot), ['Files/', 'Files/a.txt', 'Projects/', 'Projects/b.txt']);
  });

  const unmanaged = () =>
    j.config().groups.flatMap((g) => g.items).filter((item) => !item.stored).map((item) => [item.label, item.target]);
  let unmanagedBefore;

  await j.step('the settings panel shows the current root', async () => {
    unmanagedBefore = unmanaged();
    await j.click('#settingsBtn');
    await j.waitFor('settings panel', () => !!document.querySelector('.settings-panel'));
    assert.equal(await j.exec(() => document.getElementById('storageDirInput').value), oldRoot);
    assert.equal(j.config().settings.showSettings, true);
  });

  await j.step('Save Settings with a new folder moves the managed items there', async () => {
    await j.type('#storageDirInput', `  ${newRoot}  `);
    await j.click('#saveSettingsBtn');
    await j.waitStatus('Storage changed. Moved 2 managed items. Shell icons stayed in default cache.');
    assert.deepEqual(j.tree(newRoot), ['Files/', 'Files/a.txt', 'Projects/', 'Projects/b.txt']);
    assert.equal(fs.readFileSync(path.join(newRoot, 'Files', 'a.txt'), 'utf8'), 'a.txt');
    assert.equal(fs.existsSync(path.join(oldRoot, 'Files', 'a.txt')), false);
    assert.equal(fs.existsSync(path.join(oldRoot, 'Projects', 'b.txt')), false);
    const config = j.config();
    assert.equal(config.settings.storageDir, newRoot);
    const stored = config.groups.flatMap((g) => g.items).filter((item) => item.stored);
    assert.deepEqual(stored.map((item) => item.target), [path.join(newRoot, 'Files', 'a.txt'), path.join(newRoot, 'Projects', 'b.txt')]);
    assert.deepEqual(unmanaged(), unmanagedBefore, 'shell items and links are left alone');
    assert.equal((await j.snapshot()).storageLine, `Storage: ${newRoot}`);
  });

  await j.step('the same root with a final slash moves nothing', async () => {
    await j.type('#storageDirInput', `${newRoot}/`);
    await j.click('#saveSettingsBtn');
    await j.waitStatus(`Storage already set to ${newRoot}/`);
    assert.equal(j.config().settings.storageDir, `${newRoot}/`);
    assert.deepEqual(j.tree(newRoot), ['Files/', 'Files/a.txt', 'Projects/', 'Projects/b.txt']);
  });

  await j.step('the sync lists the new root: nothing is lost', async () => {
    await j.click('#syncStorageBtn');
    await j.waitStatus('Storage scan complete. No changes found.');
  });

  await j.step('Default moves the managed items back to the default root', async () => {
    await j.click('#defaultStorageBtn');
    await j.waitStatus('Storage changed. Moved 2 managed items. Shell icons stayed in default cache.');
    assert.deepEqual(j.tree(oldRoot), ['Files/', 'Files/a.txt', 'Projects/', 'Projects/b.txt']);
    assert.deepEqual(j.tree(newRoot), ['Files/', 'Projects/']);
    assert.equal(j.config().settings.storageDir, oldRoot);
    assert.equal(await j.exec(() => document.getElementById('storageDirInput').value), oldRoot);
  });
});
