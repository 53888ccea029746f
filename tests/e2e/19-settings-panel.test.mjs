// The settings panel in the real window: at the smallest window size and at the starting size,
// with four tidy rules and the saved layouts listed, every control of the panel can be scrolled
// to and clicked and the item list stays on screen; and the rules editor keeps what the user
// types, picks and clicks (each edit changes its rule in place).

import { KEY, assert, fs, journey, path, sleep } from './lib/journey.mjs';
import { FOUR_CATEGORIES, FOUR_RULES, controlsReport, layoutReport } from '../ui/browser/settings-probe.mjs';

const ruleValues = (j) => j.config().tidy.rules.map((r) => [r.match, r.value, r.groupId]);

journey('settings panel: reachable at every window size; the rules editor keeps input', async (j) => {
  const config = { activeGroupId: 'files', groups: FOUR_CATEGORIES, settings: {}, tidy: { rules: FOUR_RULES, automatic: false } };
  const text = JSON.stringify(config, null, 2);
  fs.mkdirSync(path.join(j.paths.configDir, 'tuckbox-snapshots'), { recursive: true });
  fs.writeFileSync(j.paths.configFile, text);
  for (let day = 10; day < 16; day += 1) {
    fs.writeFileSync(path.join(j.paths.configDir, 'tuckbox-snapshots', `tuckbox-2026-12-${day}T14-03-07Z.json`), text);
  }
  await j.start();

  await j.step('open the settings panel and list the saved layouts', async () => {
    await j.click('#settingsBtn');
    await j.click('#savedLayoutsBtn');
    await j.waitFor('the saved layouts', () => document.querySelectorAll('[data-restore-layout]').length >= 6);
  });

  for (const [width, height] of [[700, 410], [990, 598]]) {
    await j.step(`at ${width}×${height}: every control reachable and whole, the items on screen`, async () => {
      await j.session.setWindowRect({ width, height });
      await j.waitFor(`a ${width}×${height} page`, (w, h) => innerWidth === w && innerHeight === h, [width, height]);
      await sleep(100);
      await j.exec(() => { document.querySelector('.settings-panel').scrollTop = 0; });
      const shot = await j.screenshot(`settings-${width}x${height}`);
      if (process.env.TUCKBOX_SHOTS_DIR) fs.copyFileSync(shot, path.join(process.env.TUCKBOX_SHOTS_DIR, path.basename(shot)));
      const layout = await j.exec(layoutReport);
      assert.deepEqual({ ...layout, itemsHeight: layout.itemsHeight >= 80 },
        { panelEndsAboveStatus: true, headAboveStatus: true, itemsHeight: true, firstCardShown: true },
        JSON.stringify(layout));
      const controls = await j.exec(controlsReport);
      assert.ok(controls.count >= 25, `the panel's controls: ${controls.count}`);
      assert.deepEqual(controls.problems, []);
      await j.exec(() => document.getElementById('addTidyRuleBtn').scrollIntoView({ block: 'nearest' }));
      const scrolled = await j.screenshot(`settings-${width}x${height}-scrolled`);
      if (process.env.TUCKBOX_SHOTS_DIR) fs.copyFileSync(scrolled, path.join(process.env.TUCKBOX_SHOTS_DIR, path.basename(scrolled)));
      // WebDriver's click scrolls the control into view and refuses one that something covers.
      await j.exec(() => { document.querySelector('.settings-panel').scrollTop = 0; });
      await j.click('#tidyAutomaticallyBox');
      await j.eventually(() => assert.equal(j.config().tidy.automatic, true));
      await j.click('#tidyAutomaticallyBox');
      await j.eventually(() => assert.equal(j.config().tidy.automatic, false));
    });
  }

  await j.step('a category picked by keyboard right after typing a pattern is kept', async () => {
    await j.click('[aria-label="Rule 1: extensions or name pattern"]');
    await j.session.sendKeys(await j.el('[aria-label="Rule 1: extensions or name pattern"]'), ' .webp');
    await j.press(KEY.TAB);
    await j.press(KEY.DOWN);
    await j.eventually(() => assert.deepEqual(ruleValues(j)[0], ['extensions', '.jpg .png .gif .webp', 'documents']));
    assert.equal(await j.exec(() => document.activeElement.getAttribute('aria-label')), 'Rule 1: category');
  });

  await j.step('the first click on "+ Rule" right after typing adds the rule', async () => {
    const field = await j.el('[aria-label="Rule 2: extensions or name pattern"]');
    await j.session.click(field);
    await j.session.sendKeys(field, `${KEY.END} Receipt-*.pdf`);
    const add = await j.centre('#addTidyRuleBtn');
    await j.session.pointer([
      { type: 'pointerMove', origin: 'viewport', x: add.x, y: add.y },
      { type: 'pointerDown', button: 0 },
      { type: 'pause', duration: 30 },
      { type: 'pointerUp', button: 0 },
    ]);
    await j.waitFor('a fifth rule', () => document.querySelectorAll('.tidy-rule').length === 5);
    await j.eventually(() => assert.deepEqual(ruleValues(j).slice(1, 2), [['pattern', 'Invoice-*.pdf Receipt-*.pdf', 'documents']]));
    assert.equal(j.config().tidy.rules.length, 5);
  });
});
