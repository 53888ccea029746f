// Native file drags from another program: the shell tests' drag source (a small GTK window at
// the top left of the screen offering its files as text/uri-list), driven by xdotool.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const buildDir = path.resolve(process.env.TUCKBOX_BUILD_DIR || 'build');
export const dragSourcePath =
  process.env.TUCKBOX_DRAG_SOURCE || path.join(buildDir, 'tests/host/gtk/tuckbox-test-drag-source');

// Where the source window offers its files: inside its 120 by 100 window at (0, 0).
export const SOURCE_POINT = { x: 60, y: 50 };

let buttonHeld = false;

// Starts the drag source for `files` and waits until its window is on screen.
export async function startDragSource(env, files) {
  if (!fs.existsSync(dragSourcePath)) throw new Error(`the drag source is missing: ${dragSourcePath}`);
  const child = spawn(dragSourcePath, files, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr = (stderr + chunk).slice(-2000);
  });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`drag source not ready: ${stderr}`)), 10000);
    child.stdout.on('data', (chunk) => {
      if (String(chunk).includes('ready')) {
        clearTimeout(timer);
        resolve();
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`drag source exited with ${code}: ${stderr}`));
    });
  });
  return {
    // Lets go of a drag that a failed step left held, so the next journey starts clean.
    stop() {
      if (buttonHeld) {
        buttonHeld = false;
        try {
          xdotool(env, ['mouseup', '1']);
        } catch {
          // nothing held after all
        }
      }
      if (child.exitCode === null) child.kill('SIGTERM');
    },
  };
}

export function xdotool(env, args) {
  return execFileSync('xdotool', args, { env, encoding: 'utf8', timeout: 30000 });
}

// xdotool words for pointer moves from `from` to `to` in `count` steps.
export function moveWords(from, to, count = 12, pause = '0.03') {
  const words = [];
  for (let i = 1; i <= count; i += 1) {
    words.push('mousemove', String(Math.round(from.x + ((to.x - from.x) * i) / count)));
    words.push(String(Math.round(from.y + ((to.y - from.y) * i) / count)), 'sleep', pause);
  }
  return words;
}

// Presses on the drag source and moves into the window to `to` (screen coordinates), leaving
// the button down.
export function beginDrag(env, to) {
  buttonHeld = true;
  xdotool(env, ['mousemove', String(SOURCE_POINT.x), String(SOURCE_POINT.y), 'sleep', '0.2', 'mousedown', '1', 'sleep', '0.2',
    ...moveWords(SOURCE_POINT, to)]);
}

export function finishDrag(env, to, from) {
  xdotool(env, [...(from ? moveWords(from, to, 6) : []), 'sleep', '0.3', 'mouseup', '1']);
  buttonHeld = false;
}

// Screen position of an element's centre: the window's position plus the element's place in
// the page (the window has no frame, so the page starts at its top left corner).
export async function screenPoint(j, css) {
  const windowRect = await j.session.windowRect();
  const centre = await j.centre(css);
  return { x: windowRect.x + centre.x, y: windowRect.y + centre.y };
}
