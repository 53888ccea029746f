// Failures: a dropped file that vanished before the move is reported in the collected alert and
// adds nothing; a config file that is not JSON starts the dock on its defaults and is kept
// aside, not lost, when the first change is saved.

import { assert, fs, journey, path } from './lib/journey.mjs';
import { beginDrag, finishDrag, screenPoint, startDragSource } from './lib/native-drag.mjs';

journey('failures: a vanished dropped file is reported; it adds nothing', async (j) => {
  const kept = path.join(j.paths.desktop, 'kept.txt');
  const gone = path.join(j.paths.desktop, 'gone.txt');
  fs.writeFileSync(kept, 'kept');
  fs.writeFileSync(gone, 'gone');
  await j.start();
  const source = await startDragSource(j.paths.env, [kept, gone]);
  try {
    await j.step('one of two dragged files is deleted before the drop', async () => {
      const target = await screenPoint(j, '.group[data-group-id="files"]');
      beginDrag(j.paths.env, target);
      fs.rmSync(gone);
      finishDrag(j.paths.env, target);
    });

    await j.step('the other file is taken in, then the alert names the failed one', async () => {
      const text = await j.answer(
        /^Tuckbox could not move 1 dropped item into storage\. Nothing was added for failed items\.\n\n/,
        true,
      );
      const record = text.split('\n\n').slice(1).join('\n\n');
      assert.ok(record.startsWith(`${gone}\n`), `the record starts with the path and a line break: ${JSON.stringify(record)}`);
      assert.ok(record.length > gone.length + 1, 'the host error follows');
      await j.waitStatus('1 item moved into Files storage.');
      assert.deepEqual(j.tree(j.paths.storage), ['Files/', 'Files/kept.txt']);
      const files = j.config().groups.find((g) => g.id === 'files').items;
      assert.deepEqual(files.map((item) => item.label), ['kept.txt']);
      assert.deepEqual((await j.snapshot()).items.map((item) => item.label), ['kept.txt']);
    });
  } finally {
    source.stop();
  }
});

journey('failures: a config that is not JSON starts on defaults and is kept aside at the first save', async (j) => {
  const unreadable = '{ "activeGroupId": "files", "groups": [ oops';
  fs.mkdirSync(j.paths.configDir, { recursive: true });
  fs.writeFileSync(j.paths.configFile, unreadable);
  await j.start();

  await j.step('the dock starts on the default state', async () => {
    const screen = await j.snapshot();
    assert.deepEqual(screen.groups.map((g) => g.name), ['System', 'Files', 'Apps', 'Web', 'Projects']);
    assert.equal(screen.groups.find((g) => g.active).id, 'system');
    assert.equal(screen.storageLine, `Storage: ${j.paths.storage}`);
    await j.expectNoDialog();
  });

  // The saved layouts live in their own folder beside the config, and the window's place in its
  // own file; only the config's files count here.
  const configFiles = () => fs.readdirSync(j.paths.configDir)
    .filter((name) => name !== 'tuckbox-snapshots' && name !== 'window-place.json');

  await j.step('the unreadable text stays in place until something is saved', async () => {
    assert.equal(j.configText(), unreadable);
    assert.deepEqual(configFiles(), ['tuckbox.json']);
  });


  await j.step('the first change saves the new state and keeps the old text beside it', async () => {
    await j.click('.group[data-group-id="web"]');
    await j.eventually(() => assert.equal(j.config().activeGroupId, 'web'));
    const names = configFiles().sort();
    assert.equal(names.length, 2, JSON.stringify(names));
    assert.equal(names[0], 'tuckbox.json');
    assert.match(names[1], /^tuckbox\.json\.unreadable-\d{8}-\d{6}(-\d+)?$/);
    assert.equal(fs.readFileSync(path.join(j.paths.configDir, names[1]), 'utf8'), unreadable);
    assert.equal(j.config().groups.length, 5);
  });

  await j.step('later saves keep the one copy', async () => {
    await j.click('.group[data-group-id="apps"]');
    await j.eventually(() => assert.equal(j.config().activeGroupId, 'apps'));
    assert.equal(configFiles().length, 2);
  });
});
