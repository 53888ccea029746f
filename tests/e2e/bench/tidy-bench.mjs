// Benchmark (prints figures, asserts nothing): "Tidy desktop" over N files (default 1,000) on
// the desktop folder with one rule, timed from the confirmation to every file moved, the state
// saved and the category's count on screen; then, with "Tidy automatically" on, the CPU time the
// program's processes (the shell and its web processes) use in 60 idle seconds. Run through
// scripts/bench-tidy.sh.

import fs from 'node:fs';
import path from 'node:path';

import { Journey } from '../lib/journey.mjs';

const count = Number(process.env.TUCKBOX_BENCH_FILES || 1000);
const idleSeconds = Number(process.env.TUCKBOX_BENCH_IDLE_SECONDS || 60);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ms = (value) => `${Math.round(value)} ms`;

// Every process below these, with the CPU ticks each has used so far.
function cpuTicks(rootPids) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(entry, fields[1]);
      ticks.set(entry, Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended meanwhile.
    }
  }
  const inTree = (pid) => {
    for (let at = pid; at && at !== '0'; at = parents.get(at)) if (rootPids.includes(at)) return true;
    return false;
  };
  let total = 0;
  for (const [pid, used] of ticks) if (inTree(pid)) total += used;
  return total;
}

const j = new Journey(`bench tidy ${count}`, { diagnostic: () => {} });
try {
  for (let i = 0; i < count; i += 1) {
    fs.writeFileSync(path.join(j.paths.desktop, `note-${String(i).padStart(4, '0')}.txt`), `note ${i}\n`);
  }
  await j.start();
  await j.click('#settingsBtn');
  await j.click('#addTidyRuleBtn');
  await j.waitFor('a rule', () => document.querySelectorAll('.tidy-rule').length === 1);
  await j.exec(() => {
    const field = document.querySelector('[aria-label="Rule 1: extensions or name pattern"]');
    field.value = '.txt';
    field.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await j.eventually(() => {
    if (j.config().tidy?.rules?.[0]?.value !== '.txt') throw new Error('rule not saved yet');
  });

  // Page clock: the confirmation answered at once (no dialog round trip through the driver),
  // the status line of the take-in (set after the save was answered), the category's count.
  const done = `${count} items moved into System storage.`;
  await j.exec((doneText, expected) => {
    const marks = { confirmed: null, statusDone: null, counted: null };
    window.__tidyMarks = marks;
    window.confirm = () => {
      marks.confirmed = performance.now();
      return true;
    };
    const check = () => {
      const now = performance.now();
      if (marks.statusDone === null && document.getElementById('statusText')?.textContent === doneText) marks.statusDone = now;
      const shown = Number(document.querySelector('.group[data-group-id="system"] .count')?.textContent);
      if (marks.counted === null && marks.confirmed !== null && shown >= expected) marks.counted = now;
    };
    new MutationObserver(check).observe(document.getElementById('app'), { childList: true, subtree: true, characterData: true });
  }, [done, count]);
  await j.click('#tidyBtn');
  const deadline = Date.now() + 120000;
  let marks;
  for (;;) {
    marks = await j.exec(() => window.__tidyMarks);
    if (marks.statusDone !== null && marks.counted !== null) break;
    if (Date.now() > deadline) throw new Error(`tidy not finished after 120 s: ${JSON.stringify(marks)}`);
    await sleep(20);
  }
  const stored = fs.readdirSync(path.join(j.paths.storage, 'System')).length;
  console.log(`"Tidy desktop" of ${count} files by one rule (same volume)`);
  console.log(`  moved into storage: ${stored}, left on the desktop: ${fs.readdirSync(j.paths.desktop).length}`);
  console.log(`  confirmed → moved and saved (status line): ${ms(marks.statusDone - marks.confirmed)}`);
  console.log(`  confirmed → the category's count on screen: ${ms(marks.counted - marks.confirmed)}`);
  console.log('  goal: ≤ 2000 ms');

  await j.click('#tidyAutomaticallyBox');
  await j.eventually(() => {
    if (j.config().tidy?.automatic !== true) throw new Error('not saved yet');
  });
  // Idle means after the last cards of the take-in were laid out and their icons asked for.
  const settleStart = Date.now();
  await j.waitFor('every card on screen', () => !document.documentElement.dataset.tuckboxCardsPending, [], 120000);
  // The web process keeps laying out and painting a thousand new cards for a while after that.
  await sleep(20000);
  console.log(`  (the remaining cards were laid out within ${ms(Date.now() - settleStart - 20000)} of turning it on)`);
  const pids = j.driver.childPids();
  const hertz = 100; // USER_HZ on Linux
  const before = cpuTicks(pids);
  await sleep(idleSeconds * 1000);
  const used = (cpuTicks(pids) - before) / hertz;
  console.log(`idle dock with "Tidy automatically" on, ${idleSeconds} s with no change on the desktop`);
  console.log(`  CPU time of the program and its web processes: ${(used * 1000).toFixed(0)} ms ` +
    `(${((used / idleSeconds) * 100).toFixed(2)} % of one core)`);
  console.log(`  load average: ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
} finally {
  await j.dispose();
}
