// The Linux journeys that move files, on the released tuckbox.exe under Wine with the stand-in
// runtime: a real X11 drag from another program onto the Win32 window, Ctrl+Z, move out, tidy by
// a rule and a saved layout restored. The drag steps are the Linux journeys' own
// (tests/e2e/lib/native-drag.mjs); the screen is read with their SNAPSHOT_SCRIPT.
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { assert, missing, profile, resetProfile, sleep, WindowsProgram } from './harness.mjs';
import { beginDrag, dragSourcePath, finishDrag, startDragSource } from '../../e2e/lib/native-drag.mjs';
import { ruleIcon } from '../../e2e/lib/screen.mjs';

const skip = missing();
const dragSkip = skip ?? (process.env.TUCKBOX_DRAG_SOURCE && fs.existsSync(dragSourcePath) ? false : 'TUCKBOX_DRAG_SOURCE (the Linux drag source program) is not built');
const READY = 'Ready. Drop files/folders from Desktop or File Explorer onto a category.';

// Relative paths of every file and folder below a folder (folders end with "/"), sorted.
function tree(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, { recursive: true, withFileTypes: true })
    .map((entry) => {
      const rel = path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join('/');
      return entry.isDirectory() ? `${rel}/` : rel;
    })
    .sort();
}

// A clean profile and a desktop holding `files` (name to contents); answers their Linux paths.
function freshDesktop(files) {
  resetProfile();
  const { desktop } = profile();
  fs.rmSync(desktop, { recursive: true, force: true });
  fs.mkdirSync(desktop, { recursive: true });
  return Object.entries(files).map(([name, contents]) => {
    const file = path.join(desktop, name);
    if (contents === null) fs.mkdirSync(file);
    else fs.writeFileSync(file, contents);
    return file;
  });
}

// Screen position of an element's centre: the dock's X window, the control's bounds inside it
// (the page begins inside the resize strip) and the element's place in the page (Wine's 96 DPI:
// one CSS pixel is one screen pixel).
async function screenPoint(program, css) {
  const geometry = execFileSync('xdotool', ['getwindowgeometry', '--shell', program.dockWindows[0]], { encoding: 'utf8' });
  const at = (key) => Number(new RegExp(`^${key}=(-?\\d+)$`, 'm').exec(geometry)[1]);
  const bounds = program.calls('bounds').at(-1);
  const rect = await program.evaluate((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, css);
  return { x: Math.round(at('X') + bounds.left + rect.x), y: Math.round(at('Y') + bounds.top + rect.y) };
}

// Drags the files offered by the drag source onto an element of the page. The drop takes the
// last position the drag reported: on a busy machine a late one from the way there, unless the
// pointer lingers and moves again at the target.
async function dropOn(program, css) {
  const target = await screenPoint(program, css);
  beginDrag(process.env, target);
  await sleep(300);
  finishDrag(process.env, target, { x: target.x + 1, y: target.y });
}

async function pressInPage(program, keys) {
  const page = await program.page();
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press(keys);
}

test('files dragged from another program onto the window move into storage; Ctrl+Z takes them back', { skip: dragSkip, timeout: 180000 }, async () => {
  const contents = {
    'summary.pdf': 'first draft\n',
    'photo 1.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x10, 0x0d, 0x0a]),
  };
  const files = freshDesktop(contents);
  const program = await WindowsProgram.start();
  const source = await startDragSource(process.env, files);
  try {
    await program.waitStatus(READY);
    const p = profile();
    const before = fs.readFileSync(p.config, 'utf8');

    await dropOn(program, '.group[data-group-id="projects"]');
    await program.waitStatus('2 items moved into Projects storage.', 20000);
    for (const file of files) assert.equal(fs.existsSync(file), false, `${file} left the desktop`);
    assert.deepEqual(tree(p.storage), ['Projects/', 'Projects/photo 1.png', 'Projects/summary.pdf']);
    const screen = await program.snapshot();
    assert.equal(screen.groups.find((g) => g.active).id, 'projects');
    assert.deepEqual(
      screen.items.map((item, i) => [item.label, item.stored, ruleIcon(item, ['\u{1F4D5}', '\u{1F5BC}\uFE0F'][i])]),
      [['summary.pdf', true, '\u{1F4D5}'], ['photo 1.png', true, '\u{1F5BC}\uFE0F']],
    );
    const config = JSON.parse(fs.readFileSync(p.config, 'utf8'));
    assert.deepEqual(
      config.groups.find((g) => g.id === 'projects').items.map((item) => [item.label, item.target, item.stored]),
      ['summary.pdf', 'photo 1.png'].map((name) => [name, `${p.storageWindows}\\Projects\\${name}`, true]),
    );

    // A real Ctrl+Z at the page: the files are back on the desktop byte for byte.
    await program.waitInPage('the Undo offer', () => document.getElementById('undoBtn') !== null);
    await pressInPage(program, 'Control+z');
    await program.waitStatus('Undone: taking in 2 items to Projects.');
    for (const file of files) assert.deepEqual(fs.readFileSync(file), Buffer.from(contents[path.basename(file)]), file);
    assert.deepEqual(tree(p.storage), ['Projects/']);
    assert.equal((await program.snapshot()).groups.find((g) => g.active).id, 'system');
    assert.equal(fs.readFileSync(p.config, 'utf8'), before, 'the saved state is the one before the drop');
    // The source's window sits at the top left, over Wine's tray.
    source.stop();
    await sleep(500);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    source.stop();
    await program.stop();
  }
});

test('a stored file moves out to the desktop through the program\'s own prompt', { skip: skip ?? false, timeout: 180000 }, async () => {
  const [file] = freshDesktop({ 'report.txt': 'stored copy\n' });
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const p = profile();
    const page = await program.page();
    await page.click('.group[data-group-id="files"]');
    await page.fill('#quickAddInput', path.win32.join(p.desktopWindows, 'report.txt'));
    await page.press('#quickAddInput', 'Enter');
    await program.waitStatus('Added report.txt to Files.');
    assert.deepEqual(tree(p.storage), ['Files/', 'Files/report.txt']);
    fs.writeFileSync(file, 'newer desktop file\n');

    // Out asks where; "1" typed into the program's dialog is the desktop, under the next free name.
    const id = (await program.snapshot()).items[0].id;
    const clicked = page.click(`[data-putback-id="${id}"]`, { noWaitAfter: true });
    await program.answerDialog(['Return'], '1');
    await clicked;
    const out = path.win32.join(p.desktopWindows, 'report (2).txt');
    await program.waitStatus(`Moved report.txt out to ${out}`);
    assert.equal(fs.readFileSync(path.join(p.desktop, 'report (2).txt'), 'utf8'), 'stored copy\n');
    assert.equal(fs.readFileSync(file, 'utf8'), 'newer desktop file\n');
    assert.deepEqual(tree(p.storage), ['Files/']);
    assert.deepEqual((await program.snapshot()).items, []);
    assert.deepEqual(JSON.parse(fs.readFileSync(p.config, 'utf8')).groups.find((g) => g.id === 'files').items, []);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

// Sets a control of the settings panel as a person would, then lets its change event fire.
function setField(program, css, value) {
  return program.evaluate(([selector, text]) => {
    const field = document.querySelector(selector);
    field.value = text;
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }, [css, value]);
}

test('tidy by a rule: confirmed in the program\'s dialog, the files land in their category', { skip: skip ?? false, timeout: 180000 }, async () => {
  freshDesktop({ 'holiday.JPG': 'jpg bytes', 'shot.png': 'png bytes', 'setup.cmd': 'echo\n' });
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const p = profile();
    const page = await program.page();
    await page.click('#settingsBtn');
    await page.click('#addTidyRuleBtn');
    await program.waitInPage('rule 1', () => document.querySelectorAll('.tidy-rule').length === 1);
    await setField(program, '[aria-label="Rule 1: extensions or name pattern"]', '.jpg .png');
    await setField(program, '[aria-label="Rule 1: category"]', 'files');
    const saved = () => JSON.parse(fs.readFileSync(p.config, 'utf8')).tidy?.rules?.map((r) => [r.match, r.value, r.groupId]);
    for (let i = 0; i < 50 && JSON.stringify(saved()) !== JSON.stringify([['extensions', '.jpg .png', 'files']]); i += 1) await sleep(100);
    assert.deepEqual(saved(), [['extensions', '.jpg .png', 'files']]);

    // "Tidy" asks once, in the program's own dialog: Escape moves nothing, Return moves both.
    let clicked = page.click('#tidyBtn', { noWaitAfter: true });
    await program.answerDialog(['Escape']);
    await clicked;
    assert.deepEqual(tree(p.desktop), ['holiday.JPG', 'setup.cmd', 'shot.png']);
    clicked = page.click('#tidyBtn', { noWaitAfter: true });
    await program.answerDialog(['Return']);
    await clicked;
    await program.waitStatus('2 items moved into Files storage.');
    assert.deepEqual(tree(p.storage), ['Files/', 'Files/holiday.JPG', 'Files/shot.png']);
    assert.deepEqual(tree(p.desktop), ['setup.cmd']);
    const files = JSON.parse(fs.readFileSync(p.config, 'utf8')).groups.find((g) => g.id === 'files').items;
    assert.deepEqual(files.map((i) => [i.label, i.target]).sort(),
      ['holiday.JPG', 'shot.png'].map((name) => [name, `${p.storageWindows}\\Files\\${name}`]));
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});

test('a saved layout restored after the page\'s own question; Escape keeps the dock, Ctrl+Z takes the restore back', { skip: skip ?? false, timeout: 180000 }, async () => {
  resetProfile();
  const p = profile();
  const layout = 'tuckbox-2026-12-15T14-02-00Z.json';
  fs.mkdirSync(path.join(p.settings, 'tuckbox-snapshots'), { recursive: true });
  fs.writeFileSync(path.join(p.settings, 'tuckbox-snapshots', layout), JSON.stringify({
    activeGroupId: 'old-files',
    groups: [
      { id: 'old-files', name: 'Old Files', items: [
        { id: 'o1', label: 'plan', target: 'C:\\nowhere\\plan.txt', stored: false },
        { id: 'o2', label: 'list', target: 'C:\\nowhere\\list.txt', stored: false },
      ] },
      { id: 'old-web', name: 'Old Web', items: [{ id: 'o3', label: 'example.com', target: 'https://example.com/', stored: false }] },
    ],
    settings: { storageDir: 'C:\\nowhere\\else', viewMode: 'icon' },
  }, null, 2));
  const program = await WindowsProgram.start();
  try {
    await program.waitStatus(READY);
    const before = JSON.parse(fs.readFileSync(p.config, 'utf8'));
    const page = await program.page();
    await page.click('#settingsBtn');
    await page.click('#savedLayoutsBtn');
    await page.click(`[data-restore-layout="${layout}"]`);
    await program.waitInPage('the question', () => document.querySelector('.restore-ask[role="alertdialog"]') !== null);
    assert.match(await program.evaluate(() => document.getElementById('restoreAskText').textContent),
      /^Restore the layout of 2026-12-1[56] \d\d:02: 2 categories, 3 items\?$/);
    assert.equal(await program.evaluate(() => document.activeElement.id), 'restoreConfirmBtn');

    await page.keyboard.press('Escape');
    await program.waitStatus('Layout not restored.');
    assert.deepEqual(JSON.parse(fs.readFileSync(p.config, 'utf8')).groups, before.groups);

    await page.click(`[data-restore-layout="${layout}"]`);
    await page.click('#restoreConfirmBtn');
    await program.waitStatus(/^Restored the layout of .+ \(2 categories, 3 items\)\.$/);
    const restored = JSON.parse(fs.readFileSync(p.config, 'utf8'));
    assert.deepEqual(restored.groups.map((g) => g.name), ['Old Files', 'Old Web']);
    assert.equal(restored.settings.storageDir, p.storageWindows, 'the storage folder stays');
    assert.deepEqual((await program.snapshot()).groups.map((g) => g.name), ['Old Files', 'Old Web']);

    await pressInPage(program, 'Control+z');
    await program.waitStatus(/^Undone: restoring the layout/);
    assert.deepEqual(JSON.parse(fs.readFileSync(p.config, 'utf8')).groups, before.groups);
    assert.equal(await program.exitFromTray(), 0);
  } finally {
    await program.stop();
  }
});
