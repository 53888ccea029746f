// The native drop hook against a stand-in script interface, and the candidate points for a
// native drop position.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  HOOKS_FAILED_STATUS,
  HOOKS_READY_STATUS,
  NO_PATHS_STATUS,
  installDropHook,
} from '../../ui/src/input/native-drop.js';
import { candidatePoints, groupForPosition } from '../../ui/src/input/locate.js';
import { connectHostInterface } from '../../ui/src/core/host-interface.js';
import { scriptedApp, smallDock, settle } from './ops-harness.mjs';

// The script interface with listen; it still offers the shell's older drag-drop stream, which
// reports every drop a second time (as hosts did before the host events were the one stream).
function standInInterface({ refuseListen = false } = {}) {
  const listeners = {};
  let dragDrop = () => {};
  const tuckboxShell = {
    platform: 'windows',
    invoke: () => Promise.reject('unused'),
    listen(name, handler) {
      if (refuseListen) return Promise.reject('Command plugin:event|listen not allowed by ACL');
      listeners[name] = handler;
      return Promise.resolve(() => {});
    },
    window: {
      startDragging: () => Promise.resolve(),
      onDragDropEvent(handler) {
        dragDrop = handler;
        return Promise.resolve(() => {});
      },
    },
  };
  return {
    hostInterface: connectHostInterface({ tuckboxShell }),
    listening: () => Object.keys(listeners).sort(),
    emit: (name, payload) => listeners[name]({ event: name, payload }),
    dragDrop: (event) => dragDrop(event),
  };
}

const noPage = {}; // no document: positions find no category on screen

// A page of two categories stacked at 100 CSS px, and the app element's classes.
function pageOf(app) {
  const [upper, lower] = app.config.groups;
  const classes = new Set();
  return {
    classes,
    devicePixelRatio: 1,
    document: {
      getElementById: (id) => (id === 'app'
        ? { classList: { toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)) } }
        : null),
      elementFromPoint: (x, y) => ({
        closest: () => ({ getAttribute: () => (y < 100 ? upper.id : lower.id) }),
      }),
    },
  };
}

test('the hook listens to the two host events and says drops are ready; refused: the failure status', async (t) => {
  const error = t.mock.method(console, 'error', () => {});
  for (const [refuseListen, installed, status, errors] of [
    [false, true, HOOKS_READY_STATUS, 0],
    [true, false, HOOKS_FAILED_STATUS, 1],
  ]) {
    const s = scriptedApp({ config: smallDock() });
    const stand = standInInterface({ refuseListen });
    assert.equal(await installDropHook(s.app, stand.hostInterface, pageOf(s.app)), installed);
    assert.equal(s.status(), status);
    assert.equal(error.mock.callCount(), errors);
    if (installed) assert.deepEqual(stand.listening(), ['tuckbox-files-dragging', 'tuckbox-files-dropped']);
  }
});

// The repeat guard is not what keeps one drop single: with the guard's window long past
// between the reports, the drop is still taken in once, from the host event.
test('one drop is taken in once, into the category under its position, whatever else reports it', async () => {
  const s = scriptedApp({
    config: smallDock({ activeGroupId: 'files' }),
    commands: { move_to_storage: (args) => `C:\\Store\\${args.groupName}\\a.txt` },
  });
  const page = pageOf(s.app);
  const stand = standInInterface();
  await installDropHook(s.app, stand.hostInterface, page);
  stand.emit('tuckbox-files-dragging', true);
  assert.deepEqual([...page.classes], ['dragging']);
  stand.emit('tuckbox-files-dropped', { paths: ['C:\\Desk\\a.txt'], position: { x: 5, y: 150 } });
  await settle();
  s.advance(5000);
  stand.dragDrop({ kind: 'drop', paths: ['C:\\Desk\\a.txt'], position: { x: 5, y: 150 } });
  await settle();
  assert.deepEqual(s.callsOf('move_to_storage').map((args) => args.groupName), ['Apps']);
  assert.equal(s.status(), '1 item moved into Apps storage.');
  assert.equal(s.app.config.activeGroupId, 'apps');
  assert.deepEqual([...page.classes], []);
  stand.emit('tuckbox-files-dragging', true);
  stand.emit('tuckbox-files-dragging', false);
  assert.deepEqual([...page.classes], []);
});

test('a host drop without paths sets the explaining status and calls nothing', async () => {
  const s = scriptedApp({ config: smallDock() });
  const stand = standInInterface();
  await installDropHook(s.app, stand.hostInterface, pageOf(s.app));
  for (const payload of [null, { paths: [] }, { paths: 'C:\\a.txt' }]) {
    s.app.setStatus('x');
    stand.emit('tuckbox-files-dropped', payload);
    await settle();
    assert.equal(s.status(), NO_PATHS_STATUS, JSON.stringify(payload));
  }
  assert.equal(s.calls.length, 0);
});

test('candidate points: the position divided by the host\'s scale, then the last pointer', () => {
  const last = { x: 3, y: 4 };
  assert.deepEqual(candidatePoints({ x: 200, y: 100 }, 1, last), [{ x: 200, y: 100 }, last]);
  assert.deepEqual(candidatePoints({ x: 200, y: 100 }, 2, last), [{ x: 100, y: 50 }, last]);
  assert.deepEqual(candidatePoints({ x: 200, y: 100 }, undefined, null), [{ x: 200, y: 100 }]);
  assert.deepEqual(candidatePoints({ x: '200', y: 100 }, 2, last), [last]);
  assert.deepEqual(candidatePoints(undefined, 1.5, last), [last]);
});

// Two categories stacked at 100 CSS px: a physical point whose raw value lies in the lower one
// but whose CSS position lies in the upper one.
test('a Windows drop at 125 % and 150 % lands in the category under it, not its neighbour', () => {
  const s = scriptedApp({ config: smallDock() });
  const [upper, lower] = s.app.config.groups;
  const page = (ratio, platform) => ({
    devicePixelRatio: ratio,
    tuckboxShell: { platform },
    document: {
      elementFromPoint: (x, y) => ({
        closest: () => ({ getAttribute: () => (y < 100 ? upper.id : lower.id) }),
      }),
    },
  });
  for (const [ratio, physicalY] of [[1.25, 110], [1.5, 140]]) {
    assert.equal(groupForPosition(s.app, { x: 40, y: physicalY }, page(ratio, 'windows')).id, upper.id, `at ${ratio}`);
    // The GTK host's positions are CSS pixels already, whatever the ratio.
    assert.equal(groupForPosition(s.app, { x: 40, y: physicalY }, page(ratio, 'linux')).id, lower.id, `linux at ${ratio}`);
  }
});

test('with no category under the points: the last hovered category, else the active one', () => {
  const s = scriptedApp({ config: smallDock() });
  assert.equal(groupForPosition(s.app, { x: 1, y: 1 }, noPage).id, 'files');
  s.app.transient.lastHoveredGroupId = 'apps';
  assert.equal(groupForPosition(s.app, undefined, noPage).id, 'apps');
  s.app.transient.lastHoveredGroupId = 'deleted';
  assert.equal(groupForPosition(s.app, undefined, noPage).id, 'files');
});
