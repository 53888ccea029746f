// Toolbar and panel operations.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeAbout,
  cycleViewMode,
  hideWindow,
  nextViewMode,
  openConfigFolder,
  openStorageFolder,
  openStorePage,
  toggleAbout,
  toggleAlwaysOnTop,
  toggleSettings,
  writeToSupport,
} from '../../ui/src/dock/toolbar.js';
import { STORE_URL, SUPPORT_EMAIL } from '../../ui/src/core/constants.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

test('always on top: sends the flipped value, then saves; a refusal leaves the value unsaved', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { set_always_on_top: null } });
  await toggleAlwaysOnTop(s.app);
  assert.deepEqual(s.callsOf('set_always_on_top'), [{ enabled: true }]);
  assert.equal(s.savedConfigs()[0].settings.alwaysOnTop, true);

  const refused = scriptedApp({ config: smallDock(), commands: { set_always_on_top: () => { throw 'no window'; } } });
  await assert.rejects(toggleAlwaysOnTop(refused.app));
  assert.equal(refused.app.config.settings.alwaysOnTop, true);
  assert.equal(refused.callsOf('save_config').length, 0);
  assert.deepEqual(refused.messages.alert, []);
});

test('view mode cycles details, compact, icon; an unknown mode goes to details', async () => {
  assert.deepEqual(['details', 'compact', 'icon', 'grid', undefined].map(nextViewMode),
    ['compact', 'icon', 'details', 'details', 'details']);
  const s = scriptedApp({ config: smallDock() });
  await cycleViewMode(s.app);
  assert.equal(s.savedConfigs()[0].settings.viewMode, 'compact');
});

test('at most one panel is open; each change is saved', async () => {
  const s = scriptedApp({ config: smallDock() });
  const panels = () => [s.app.config.settings.showSettings, s.app.config.settings.showAbout];
  await toggleSettings(s.app);
  assert.deepEqual(panels(), [true, false]);
  await toggleAbout(s.app);
  assert.deepEqual(panels(), [false, true]);
  await toggleSettings(s.app);
  assert.deepEqual(panels(), [true, false]);
  await toggleSettings(s.app);
  assert.deepEqual(panels(), [false, false]);
  await toggleAbout(s.app);
  await closeAbout(s.app);
  assert.deepEqual(panels(), [false, false]);
  assert.equal(s.callsOf('save_config').length, 6);
});

test('store and support buttons open their targets with status texts naming them', async () => {
  const s = scriptedApp({ config: smallDock(), commands: { launch_target: null } });
  await openStorePage(s.app);
  assert.equal(s.status(), `Opened ${STORE_URL}.`);
  await writeToSupport(s.app);
  assert.deepEqual(s.callsOf('launch_target'), [{ target: STORE_URL }, { target: `mailto:${SUPPORT_EMAIL}` }]);
  assert.equal(s.status(), `Opened mailto:${SUPPORT_EMAIL}.`);
});

test('config and storage folders: a failure alerts the error text alone; hiding reports nothing', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: {
      open_config_folder: () => { throw 'Could not open config folder: denied'; },
      open_storage_folder: null,
      hide_window: () => { throw 'no window'; },
    },
  });
  await openConfigFolder(s.app);
  await openStorageFolder(s.app);
  await hideWindow(s.app);
  assert.deepEqual(s.callsOf('open_storage_folder'), [{ storageDir: 'C:\\Store' }]);
  assert.deepEqual(s.messages.alert, ['Could not open config folder: denied']);
});
