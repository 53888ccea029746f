// Automatic tidying in the real window: with "Tidy automatically" on, a new file that matches a
// rule is taken in once it has settled (the wait shortened by the test build); a partial
// download and what lay there before stay on the desktop.

import { assert, fs, journey, path, sleep } from './lib/journey.mjs';

journey('tidy automatically: a new matching file is taken in once settled', async (j) => {
  j.paths.env.TUCKBOX_TEST_TIDY_QUIET_MS = '1500';
  const desk = (name) => path.join(j.paths.desktop, name);
  fs.writeFileSync(desk('old.txt'), 'there before');
  await j.start();

  await j.step('a rule and the checkbox', async () => {
    await j.click('#settingsBtn');
    await j.click('#addTidyRuleBtn');
    await j.waitFor('rule 1', () => document.querySelectorAll('.tidy-rule').length === 1);
    await j.exec(() => {
      const field = document.querySelector('[aria-label="Rule 1: extensions or name pattern"]');
      field.value = '.txt .part';
      field.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await j.eventually(() => assert.equal(j.config().tidy.rules[0].value, '.txt .part'));
    await j.click('#tidyAutomaticallyBox');
    await j.eventually(() => assert.equal(j.config().tidy.automatic, true));
  });

  await j.step('a new file is taken in after it settles; the partial one stays', async () => {
    await sleep(1500); // the watch starts after the setting's save
    fs.writeFileSync(desk('report.txt'), 'new');
    fs.writeFileSync(desk('movie.mkv.part'), 'half');
    await j.waitStatus('1 item moved into System storage.', 15000);
    assert.deepEqual(j.tree(j.paths.desktop), ['movie.mkv.part', 'old.txt']);
    assert.deepEqual(j.tree(j.paths.storage), ['System/', 'System/report.txt']);
  });
});
