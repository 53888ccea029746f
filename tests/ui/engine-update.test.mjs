import { test } from 'node:test';
import assert from 'node:assert/strict';

import { ENGINE_UPDATE_EVENT, ENGINE_UPDATE_STATUS, listenForEngineUpdate } from '../../ui/src/engine-update.js';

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
