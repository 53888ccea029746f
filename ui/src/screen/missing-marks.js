// Marks the cards whose file or folder is gone. The shown category's targets are checked with one
// host request (`check_targets`) when a category comes on screen and when the window comes back
// (shown again or focused); a host that refuses or lacks the command leaves the cards unmarked.
// The answer lives in app.transient.missingTargets, and the markup reads it on every render.
import { activeGroup } from '../core/state.js';
import { applyAnswer, checkablePaths, sameMissing } from '../core/missing.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

export function createMissingChecker(app, win) {
  app.transient.missingTargets ??= new Set();
  let checkedGroupId = null;
  let running = false;
  let again = false;

  async function checkOnce() {
    const group = activeGroup(app.config);
    checkedGroupId = group.id;
    const paths = checkablePaths(Array.isArray(group.items) ? group.items : [], app.platform);
    if (paths.length === 0) return;
    let answer;
    try {
      answer = await callHost(app.host, COMMANDS.checkTargets, { paths });
    } catch {
      return; // an older host, or a refusal: nothing is known, nothing is marked
    }
    const before = app.transient.missingTargets;
    const next = applyAnswer(before, paths, answer);
    if (next === null || sameMissing(before, next)) return;
    app.transient.missingTargets = next;
    // A card being dragged stays as it is; the marks come with the render that ends the drag.
    if (!app.transient.pointerDrag) app.render();
  }

  // One check at a time; a request made meanwhile runs once after it, for the state then.
  async function check() {
    if (running) {
      again = true;
      return;
    }
    running = true;
    try {
      do {
        again = false;
        await checkOnce();
      } while (again);
    } catch (error) {
      console.error('Tuckbox: checking the targets failed.', error);
    } finally {
      running = false;
    }
  }

  const doc = win?.document;
  win?.addEventListener?.('focus', () => check());
  doc?.addEventListener?.('visibilitychange', () => {
    if (doc.visibilityState === 'visible') check();
  });

  return {
    check,
    /** After each render: a category that just came on screen is checked. */
    rendered() {
      if (activeGroup(app.config).id !== checkedGroupId) check();
    },
  };
}
