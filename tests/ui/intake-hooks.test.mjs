// The drop hooks against a stand-in script interface, and the candidate points for a
// native drop position.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  HOOKS_FAILED_STATUS,
  HOOKS_READY_STATUS,
  NO_PATHS_STATUS,
  installDropHooks,
} from '../../ui/src/input/native-drop.js';
import { candidatePoints, groupForPosition } from '../../ui/src/input/locate.js';
import { connectHostInterface } from '../../ui/src/core/host-interface.js';
import { scriptedApp, smallDock, settle } from './ops-harness.mjs';

// The script interface as the Linux host offers it: the window's drag-drop stream and listen.
function standInInterface({ refuseWindow = false, refuseListen = false } = {}) {
  const listeners = {};
  let dragDrop = null;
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
        if (refuseWindow) return Promise.reject('no drag-drop stream');
        dragDrop = handler;
        return Promise.resolve(() => {});
      },
    },
  };
  return {
    hostInterface: connectHostInterface({ tuckboxShell }),
    emit: (name, payload) => listeners[name]({ event: name, payload }),
    dragDrop: (event) => dragDrop(event),
  };
}

const noPage = {}; // no document: positions find no category on screen

test('window stream and host events install; the other two hooks fail with debug lines', async (t) => {
  const error = t.mock.method(console, 'error', () => {});
  const debug = t.mock.method(console, 'debug', () => {});
  const s = scriptedApp({ config: smallDock() });
  const stand = standInInterface();
  assert.equal(await installDropHooks(s.app, stand.hostInterface, noPage), 2);
  assert.equal(s.status(), HOOKS_READY_STATUS);
  assert.equal(error.mock.callCount(), 0);
  assert.equal(debug.mock.callCount(), 2);
});

test('nothing installed: error lines for the window and host hooks, and the failure status', async (t) => {
  const error = t.mock.method(console, 'error', () => {});
  t.mock.method(console, 'debug', () => {});
  const s = scriptedApp({ config: smallDock() });
  const stand = standInInterface({ refuseWindow: true, refuseListen: true });
  assert.equal(await installDropHooks(s.app, stand.hostInterface, noPage), 0);
  assert.equal(s.status(), HOOKS_FAILED_STATUS);
  assert.equal(error.mock.callCount(), 2);
});

test('one drop reported by the window stream and the host event is taken in once', async (t) => {
  t.mock.method(console, 'debug', () => {});
  const s = scriptedApp({
    config: smallDock({ activeGroupId: 'apps' }),
    commands: { move_to_storage: (args) => `C:\\Store\\${args.groupName}\\a.txt` },
  });
  const stand = standInInterface();
  await installDropHooks(s.app, stand.hostInterface, noPage);
  stand.dragDrop({ kind: 'drop', paths: ['C:\\Desk\\a.txt'], position: { x: 5, y: 5 } });
  stand.emit('tuckbox-files-dropped', { paths: ['C:\\Desk\\a.txt'] });
  await settle();
  assert.equal(s.callsOf('move_to_storage').length, 1);
  assert.equal(s.status(), '1 item moved into Apps storage.');
});

test('a drop without paths sets the explaining status; a host payload without paths too', async (t) => {
  t.mock.method(console, 'debug', () => {});
  const s = scriptedApp({ config: smallDock() });
  const stand = standInInterface();
  await installDropHooks(s.app, stand.hostInterface, noPage);
  stand.emit('tuckbox-files-dropped', null);
  await settle();
  assert.equal(s.status(), NO_PATHS_STATUS);
  s.app.setStatus('x');
  stand.dragDrop({ kind: 'drop', paths: [], position: { x: 1, y: 1 } });
  await settle();
  assert.equal(s.status(), NO_PATHS_STATUS);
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
