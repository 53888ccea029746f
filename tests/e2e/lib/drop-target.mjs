// Another program to drag items out to: the shell tests' drop target (a small GTK window at the
// top left of the screen that takes text/uri-list or text and prints each drop).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const buildDir = path.resolve(process.env.TUCKBOX_BUILD_DIR || 'build');
export const dropTargetPath =
  process.env.TUCKBOX_DROP_TARGET || path.join(buildDir, 'tests/host/gtk/tuckbox-test-drop-target');

// Where the target takes drops: inside its 200 by 160 window at (0, 0).
export const TARGET_POINT = { x: 70, y: 60 };

// Starts the target and waits until its window is on screen. drop() answers the lines of the
// next drop ("drop ACTIONS CHOSEN", "uri ..." or "text ...").
export async function startDropTarget(env) {
  if (!fs.existsSync(dropTargetPath)) throw new Error(`the drop target is missing: ${dropTargetPath}`);
  const child = spawn(dropTargetPath, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  let consumed = 0;
  const waiters = [];
  child.stdout.on('data', (chunk) => {
    output += chunk;
    for (const wake of waiters.splice(0)) wake();
  });
  const until = (test, what, timeoutMs) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`drop target: no ${what} (output: ${JSON.stringify(output)})`)), timeoutMs);
    const check = () => {
      const found = test();
      if (found !== undefined) {
        clearTimeout(timer);
        resolve(found);
      } else {
        waiters.push(check);
      }
    };
    check();
  });
  await until(() => (output.includes('ready\n') ? true : undefined), 'ready', 10000);
  consumed = output.indexOf('ready\n') + 'ready\n'.length;
  return {
    drop(timeoutMs = 8000) {
      return until(() => {
        const end = output.indexOf('end\n', consumed);
        if (end < 0) return undefined;
        const lines = output.slice(consumed, end).split('\n').filter(Boolean);
        consumed = end + 'end\n'.length;
        return lines;
      }, 'drop', timeoutMs);
    },
    stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
    },
  };
}
