import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  ENGINE_RECOVERED_EVENT, ENGINE_RECOVERED_STATUS, ENGINE_UPDATE_EVENT, ENGINE_UPDATE_STATUS,
  listenForEngineUpdate, listenForRecovery,
} from '../../ui/src/core/engine-update.js';

test('the host\'s engine update notice becomes the status line', async () => {
  const listeners = new Map();
  const statuses = [];
  const app = {
    hostInterface: { listen: async (event, handler) => listeners.set(event, handler) },
    setStatus: (text) => statuses.push(text),
  };
  await listenForEngineUpdate(app);
  assert.deepEqual(statuses, []);
  listeners.get(ENGINE_UPDATE_EVENT)({ payload: null });
  assert.deepEqual(statuses, [ENGINE_UPDATE_STATUS]);
});

test('after a recovery the new page says so once its start-up is done, whichever comes first', async () => {
  for (const order of [['event', 'startup'], ['startup', 'event']]) {
    const listeners = new Map();
    const statuses = [];
    const app = {
      hostInterface: { listen: async (event, handler) => listeners.set(event, handler) },
      setStatus: (text) => statuses.push(text),
    };
    const recovery = listenForRecovery(app);
    for (const step of order) {
      if (step === 'event') listeners.get(ENGINE_RECOVERED_EVENT)({ payload: null });
      else recovery.startedUp();
    }
    assert.deepEqual(statuses, [ENGINE_RECOVERED_STATUS], order.join(' then '));
  }
});

test('without a recovery start-up leaves the status line alone', () => {
  const statuses = [];
  const recovery = listenForRecovery({ hostInterface: { listen: async () => {} }, setStatus: (t) => statuses.push(t) });
  recovery.startedUp();
  assert.deepEqual(statuses, []);
});
