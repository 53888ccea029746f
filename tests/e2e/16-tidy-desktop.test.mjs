// Tidying the desktop by rules in the real window: two rules set in the settings panel, "Tidy"
// asks once, the files land in their category folders and the dock, and one Ctrl+Z puts them
// all back on the desktop.

import { KEY, assert, fs, journey, path } from './lib/journey.mjs';

// Sets a rule's control as a person would, then lets its change event fire.
async function setField(j, css, value) {
  await j.exec((selector, text) => {
    const field = document.querySelector(selector);
    field.value = text;
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }, [css, value]);
}

journey('tidy: two rules, one confirmation, files in their categories, one undo', async (j) => {
  const names = ['holiday.JPG', 'shot.png', 'Game project', 'setup.sh'];
  fs.writeFileSync(path.join(j.paths.desktop, 'holiday.JPG'), 'jpg bytes');
  fs.writeFileSync(path.join(j.paths.desktop, 'shot.png'), 'png bytes');
  fs.mkdirSync(path.join(j.paths.desktop, 'Game project'));
  fs.writeFileSync(path.join(j.paths.desktop, 'Game project', 'level.txt'), 'level');
  fs.writeFileSync(path.join(j.paths.desktop, 'setup.sh'), '#!/bin/sh\n');
  fs.writeFileSync(path.join(j.paths.desktop, '.hidden.png'), 'hidden');
  await j.start();

  await j.step('add two rules in the settings panel', async () => {
    await j.click('#settingsBtn');
    await j.click('#addTidyRuleBtn');
    await j.waitFor('rule 1', () => document.querySelectorAll('.tidy-rule').length === 1);
    await setField(j, '[aria-label="Rule 1: extensions or name pattern"]', '.jpg .png');
    await j.click('#addTidyRuleBtn');
    await j.waitFor('rule 2', () => document.querySelectorAll('.tidy-rule').length === 2);
    await setField(j, '[aria-label="Rule 2: matches"]', 'folders');
    await setField(j, '[aria-label="Rule 2: category"]', 'projects');
    await j.eventually(() => {
      const rules = j.config().tidy.rules.map((r) => [r.match, r.value, r.groupId]);
      assert.deepEqual(rules, [['extensions', '.jpg .png', 'system'], ['folders', '', 'projects']]);
    });
    await setField(j, '[aria-label="Rule 1: category"]', 'files');
  });

  await j.step('Tidy asks once and moves what the rules take', async () => {
    await j.click('#tidyBtn');
    await j.answer('Move 3 items: 2 to Files, 1 to Projects?', true);
    await j.waitStatus('3 items moved into storage: 2 to Files, 1 to Projects.');
    assert.deepEqual(j.tree(j.paths.storage), ['Files/', 'Files/holiday.JPG', 'Files/shot.png',
      'Projects/', 'Projects/Game project/', 'Projects/Game project/level.txt']);
    assert.deepEqual(j.tree(j.paths.desktop), ['.hidden.png', 'setup.sh']);
    const files = j.config().groups.find((g) => g.id === 'files').items.map((i) => i.label).sort();
    assert.deepEqual(files, ['holiday.JPG', 'shot.png']);
  });

  await j.step('one Ctrl+Z puts everything back on the desktop', async () => {
    await j.exec(() => document.activeElement?.blur());
    await j.press(KEY.CONTROL, 'z');
    await j.waitStatus('Undone: tidying 3 items from the desktop.');
    assert.deepEqual(j.tree(j.paths.storage), ['Files/', 'Projects/']);
    for (const name of names) assert.ok(fs.existsSync(path.join(j.paths.desktop, name)), name);
    assert.equal(fs.readFileSync(path.join(j.paths.desktop, 'Game project', 'level.txt'), 'utf8'), 'level');
  });
});
