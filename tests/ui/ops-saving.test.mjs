// Which operations save: every change of the dock saves the whole state exactly once and
// renders after the save; selecting, opening, showing, exporting and opening folders never save.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as adding from '../../ui/src/dock/adding.js';
import * as categories from '../../ui/src/dock/categories.js';
import * as items from '../../ui/src/dock/items.js';
import * as sendOut from '../../ui/src/dock/send-out.js';
import * as toolbar from '../../ui/src/dock/toolbar.js';
import { changeStorageRoot, intake, syncStorage } from '../../ui/src/dock/intake.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const ops = { ...adding, ...categories, ...items, ...sendOut, ...toolbar };

const storeMove = (args) => `C:\\Store\\${args.groupName}\\${args.source.split('\\').pop()}`;
const COMMANDS = {
  move_to_storage: storeMove,
  pick_file: 'C:\\Desk\\a.txt',
  pick_folder: 'C:\\Desk\\Folder',
  get_desktop_dir: 'C:\\Users\\me\\Desktop',
  copy_to_folder: 'C:\\Users\\me\\Desktop\\report.pdf',
  move_out_of_storage: 'C:\\Users\\me\\Desktop\\report.pdf',
  launch_target: null,
  reveal_target: null,
  set_always_on_top: null,
  open_config_folder: null,
  open_storage_folder: null,
  scan_storage: [],
};

// [name, run, saves, answers]
const CASES = [
  ['add category', (a) => ops.addGroup(a), 1, { prompts: ['Work'] }],
  ['rename category', (a) => ops.renameGroup(a, 'apps'), 1, { prompts: ['Tools'] }],
  ['delete category', (a) => ops.deleteGroup(a, 'apps'), 1, { confirms: [true] }],
  ['activate category', (a) => ops.activateGroup(a, 'apps'), 1],
  ['add file', (a) => ops.addFile(a), 1],
  ['add folder', (a) => ops.addFolder(a), 1],
  ['add web address', (a) => ops.addUrl(a), 1, { prompts: ['https://a.example/', 'A'] }],
  ['add special item', (a) => ops.addSpecial(a), 1, { prompts: ['3'] }],
  ['quick add', (a) => { a.transient.quickAddText = 'https://q.example/'; return ops.quickAdd(a); }, 1],
  ['rename item', (a) => ops.renameItem(a, 'site'), 1, { prompts: ['Site'] }],
  ['edit target', (a) => ops.editTarget(a, 'site'), 1, { prompts: ['https://b.example/'] }],
  ['remove item', (a) => ops.removeItem(a, 'site'), 1, { confirms: [true] }],
  ['move item to a category', (a) => ops.moveItemToGroup(a, 'report', 'apps'), 1],
  ['move out', (a) => ops.moveOut(a, 'report', { toDesktop: true }), 1],
  ['always on top', (a) => ops.toggleAlwaysOnTop(a), 1],
  ['cycle view mode', (a) => ops.cycleViewMode(a), 1],
  ['settings panel', (a) => ops.toggleSettings(a), 1],
  ['about panel', (a) => ops.toggleAbout(a), 1],
  ['close the about panel', (a) => ops.closeAbout(a), 1],
  ['change the storage root', (a) => changeStorageRoot(a, 'D:\\New'), 1],
  ['sync that removes an item', (a) => syncStorage(a, { reported: true }), 1],
  ['intake that adds an item', (a) => intake(a, ['C:\\Desk\\b.txt']), 1],
  ['select item', (a) => ops.selectItem(a, 'site'), 0],
  ['open item', (a) => ops.openItem(a, 'site'), 0],
  ['show item', (a) => ops.revealItem(a, 'report'), 0],
  ['export copy', (a) => ops.exportCopy(a, 'report', { toDesktop: true }), 0],
  ['open the config folder', (a) => ops.openConfigFolder(a), 0],
  ['open the storage folder', (a) => ops.openStorageFolder(a), 0],
];

test('changes save once, then render; everything else never saves', async (t) => {
  for (const [name, run, saves, answers = {}] of CASES) {
    await t.test(name, async () => {
      const s = scriptedApp({ config: smallDock(), commands: COMMANDS, ...answers });
      await run(s.app);
      assert.deepEqual(s.messages.alert, []);
      const saved = s.log.indexOf('invoke:save_config');
      assert.equal(s.callsOf('save_config').length, saves);
      if (saves === 0) return;
      assert.equal(s.log[saved + 1], 'render', 'the render follows the save');
      assert.ok(!s.log.slice(0, saved).includes('render'), 'nothing is rendered before the save');
      assert.deepEqual(s.savedConfigs()[0], JSON.parse(JSON.stringify(s.app.config)));
    });
  }
});
