// Benchmark (prints figures, asserts nothing): a native drop of N files (default 1,000) from
// another program onto a category that is not active, timed until every file is moved, the
// state saved and the category's cards rendered; then Ctrl+Z, timed until every file is back on
// the desktop, the state saved and the screen rendered. Run through scripts/bench-drop.sh.

import fs from 'node:fs';
import path from 'node:path';

import { Journey, KEY } from '../lib/journey.mjs';
import { beginDrag, finishDrag, screenPoint, startDragSource } from '../lib/native-drag.mjs';

const count = Number(process.env.TUCKBOX_BENCH_FILES || 1000);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const j = new Journey(`bench drop ${count}`, { diagnostic: () => {} });
let source;
try {
  const files = [];
  for (let i = 0; i < count; i += 1) {
    const file = path.join(j.paths.desktop, `file-${String(i).padStart(4, '0')}.txt`);
    fs.writeFileSync(file, `file ${i}\n`);
    files.push(file);
  }
  await j.start();
  source = await startDragSource(j.paths.env, files);

  // Page-side clock: when the host's report of the drop arrives, when the status line reports
  // the intake (set after the save has been answered), when the last card is on screen.
  const done = `${count} items moved into Files storage.`;
  await j.exec((doneText, expected) => {
    const marks = { dropReported: null, statusDone: null, rendered: null };
    window.__benchMarks = marks;
    window.tuckboxShell.listen('tuckbox-files-dropped', () => {
      if (marks.dropReported === null) marks.dropReported = performance.now();
    });
    const check = () => {
      const now = performance.now();
      if (marks.statusDone === null && document.getElementById('statusText')?.textContent === doneText) marks.statusDone = now;
      const group = document.querySelector('.group.active');
      if (marks.rendered === null && group?.dataset.groupId === 'files' && document.querySelectorAll('.items .item').length === expected) {
        marks.rendered = now;
      }
    };
    new MutationObserver(check).observe(document.getElementById('app'), { childList: true, subtree: true, characterData: true });
  }, [done, count]);

  const target = await screenPoint(j, '.group[data-group-id="files"]');
  beginDrag(j.paths.env, target);
  const released = Date.now();
  finishDrag(j.paths.env, target);

  const deadline = Date.now() + 120000;
  let marks;
  for (;;) {
    marks = await j.exec(() => window.__benchMarks);
    if (marks.statusDone !== null && marks.rendered !== null) break;
    if (Date.now() > deadline) throw new Error(`not finished after 120 s: ${JSON.stringify(marks)}`);
    await sleep(20);
  }
  const observed = Date.now();
  const stored = fs.readdirSync(path.join(j.paths.storage, 'Files')).length;
  const config = j.config();
  const saved = config.groups.find((g) => g.id === 'files').items.length;
  const left = fs.readdirSync(j.paths.desktop).length;

  const ms = (value) => `${Math.round(value)} ms`;
  console.log(`drop of ${count} files onto a category (native drag from another program)`);
  console.log(`  moved into storage: ${stored}, items saved in the config: ${saved}, left on the desktop: ${left}`);
  console.log(`  drop reported → moved and saved (status line): ${ms(marks.statusDone - marks.dropReported)}`);
  console.log(`  drop reported → all ${count} cards rendered:       ${ms(marks.rendered - marks.dropReported)}`);
  console.log(`  button released → seen complete from outside:  ${ms(observed - released)} (includes the final 0.3 s pause of the drag and polling)`);
  console.log(`  goal: ≤ 2000 ms from the drop to all moved, saved and rendered`);

  // Undo: from the key press (page clock) to the status line of the undo, which is set after
  // every file moved back and the save was answered, and to the emptied list on screen.
  const undone = `Undone: taking in ${count} items to Files.`;
  await j.exec((doneText) => {
    const marks = { pressed: null, statusDone: null, rendered: null };
    window.__undoMarks = marks;
    document.addEventListener('keydown', () => {
      if (marks.pressed === null) marks.pressed = performance.now();
    }, true);
    const check = () => {
      const now = performance.now();
      if (marks.statusDone === null && document.getElementById('statusText')?.textContent === doneText) marks.statusDone = now;
      // The undo makes the category that was active before the drop active again.
      const filesCount = document.querySelector('.group[data-group-id="files"] .count')?.textContent;
      if (marks.rendered === null && marks.pressed !== null && filesCount === '0') marks.rendered = now;
    };
    new MutationObserver(check).observe(document.getElementById('app'), { childList: true, subtree: true, characterData: true });
    document.activeElement?.blur();
  }, [undone]);
  await j.press(KEY.CONTROL, 'z');
  let undoMarks;
  for (;;) {
    undoMarks = await j.exec(() => window.__undoMarks);
    if (undoMarks.statusDone !== null && undoMarks.rendered !== null) break;
    if (Date.now() > deadline + 120000) {
      const count = await j.exec(() => [document.querySelectorAll('.items .item').length, document.getElementById('statusText')?.textContent, document.querySelector('.group.active')?.dataset.groupId]);
      throw new Error(`undo not finished: ${JSON.stringify(undoMarks)} ${JSON.stringify(count)} desktop ${fs.readdirSync(j.paths.desktop).length}`);
    }
    await sleep(20);
  }
  const back = fs.readdirSync(j.paths.desktop).length;
  console.log(`undo of that take-in with Ctrl+Z (every file moved back to the desktop)`);
  console.log(`  back on the desktop: ${back}, left in storage: ${fs.readdirSync(path.join(j.paths.storage, 'Files')).length}`);
  console.log(`  key pressed → moved back and saved (status line): ${ms(undoMarks.statusDone - undoMarks.pressed)}`);
  console.log(`  key pressed → the category shows no items:      ${ms(undoMarks.rendered - undoMarks.pressed)}`);
  console.log(`  goal: ≤ 2000 ms`);
  console.log(`  load average: ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
} finally {
  source?.stop();
  await j.dispose();
}
