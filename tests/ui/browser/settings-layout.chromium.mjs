// The settings panel at the window's smallest size and at its starting size, with four tidy
// rules and the saved layouts listed: every control of the panel can be scrolled to and clicked
// where it shows, nothing is cut at the right, the status line draws over nothing, and the item
// list keeps room on screen. Screenshots go to $TUCKBOX_SCREENS_DIR when it is set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { useDock } from './harness.mjs';
import { FOUR_CATEGORIES, FOUR_RULES, controlsReport, layoutReport } from './settings-probe.mjs';

const dock = useDock();

const CONFIG = {
  activeGroupId: 'files',
  groups: FOUR_CATEGORIES,
  settings: { storageDir: '/home/ada/Documents/Tuckbox_Storage', showSettings: true },
  tidy: { rules: FOUR_RULES },
};
const LAYOUTS = Array.from({ length: 10 }, (_, i) => ({
  name: `tuckbox-2026-12-1${i}T14-03-07Z.json`, time: `2026-12-1${i}T14:03:07Z`, categories: 4, items: 24 - i,
}));

for (const [width, height] of [[700, 410], [990, 598]]) {
  test(`settings panel at ${width}×${height}: every control reachable and whole, the items still shown`, async () => {
    const { page, errors } = await dock.open({ answers: {
      load_config: JSON.stringify(CONFIG), list_config_snapshots: LAYOUTS,
    } });
    page.setDefaultTimeout(5000);
    await page.setViewportSize({ width, height });
    if (!(await page.isVisible('.settings-panel'))) await page.click('#settingsBtn');
    await page.click('#savedLayoutsBtn');
    await page.waitForSelector('[data-restore-layout]');
    if (process.env.TUCKBOX_SCREENS_DIR) {
      await page.screenshot({ path: path.join(process.env.TUCKBOX_SCREENS_DIR, `settings-${width}x${height}-chromium.png`) });
    }
    const layout = await page.evaluate(layoutReport);
    assert.deepEqual(
      { ...layout, itemsHeight: layout.itemsHeight >= 80 },
      { panelEndsAboveStatus: true, headAboveStatus: true, itemsHeight: true, firstCardShown: true },
      `layout at ${width}×${height}: ${JSON.stringify(layout)}`);
    const controls = await page.evaluate(controlsReport);
    assert.ok(controls.count >= 25, `the panel's controls: ${controls.count}`);
    assert.deepEqual(controls.problems, []);

    // The wheel over the panel scrolls it down to "+ Rule", which then takes a click.
    await page.evaluate(() => { document.querySelector('.settings-panel').scrollTop = 0; });
    const panelBox = await page.locator('.settings-panel').boundingBox();
    await page.mouse.move(panelBox.x + 20, panelBox.y + 10);
    for (let i = 0; i < 20; i += 1) await page.mouse.wheel(0, 120);
    const add = await page.locator('#addTidyRuleBtn').boundingBox();
    await page.mouse.click(add.x + add.width / 2, add.y + add.height / 2);
    await page.waitForFunction(() => document.querySelectorAll('.tidy-rule').length === 5);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
