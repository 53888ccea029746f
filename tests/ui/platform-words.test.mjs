// The words for the system's parts: Windows keeps its own texts exactly; on Linux no line speaks
// of Explorer, Windows paths or the Windows key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { itemMenuMessage } from '../../ui/src/screen/prompts.js';
import { readShortcutPress } from '../../ui/src/input/shortcut-keys.js';
import { handleWebDrop } from '../../ui/src/input/web-drop.js';
import { dropAction } from '../../ui/src/input/native-drop.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

const WINDOWS_TEXTS = {
  menu: '3. Show in Explorer',
  noPaths: 'Drop detected, but Windows did not provide file paths. Try dropping from File Explorer/Desktop, not from inside another app.',
  browserLayer: 'Drop reached the browser layer but Windows paths were not exposed. ' +
    "Drops from File Explorer are taken in through the shell's native file-drop path.",
};

// What each line reads on a platform: the menu, the shortcut refusal, the two failed drops.
async function linesOn(platform) {
  const s = scriptedApp({ config: smallDock(), platform });
  const nothing = { getData: () => '', files: [] };
  await handleWebDrop(s.app, { preventDefault() {}, stopPropagation() {}, dataTransfer: nothing, target: null }, null, {});
  const browserLayer = s.status();
  await dropAction(s.app, { paths: [] }, {});
  const noPaths = s.status();
  const shortcut = readShortcutPress({ code: 'KeyT', key: 't', ctrlKey: false, altKey: false, shiftKey: false, metaKey: false }, platform).message;
  return { menu: itemMenuMessage(platform), shortcut, browserLayer, noPaths };
}

test('Windows keeps its texts; Linux speaks of the file manager and the Super key in plain words', async () => {
  const windows = await linesOn('windows');
  assert.ok(windows.menu.includes(WINDOWS_TEXTS.menu));
  assert.equal(windows.noPaths, WINDOWS_TEXTS.noPaths);
  assert.equal(windows.browserLayer, WINDOWS_TEXTS.browserLayer);
  assert.match(windows.shortcut, /the Windows key/);

  const linux = await linesOn('linux');
  assert.ok(linux.menu.includes('3. Show in file manager'));
  assert.match(linux.shortcut, /needs Ctrl, Alt or Super\. Use Ctrl, Alt or the Super key with/);
  assert.match(linux.noPaths, /file manager/);
  assert.match(linux.browserLayer, /^That drop carried no files Tuckbox can take\./);
  for (const [name, line] of Object.entries(linux)) {
    assert.doesNotMatch(line, /Explorer|Windows|browser layer/, name);
  }
});
