import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mapInOrder } from '../../ui/src/core/pipeline.js';

test('answers come back in the order of the values, with no more than the limit under way', async () => {
  let underWay = 0;
  let most = 0;
  const started = [];
  // Later values answer sooner, so an order taken from the answers would come out reversed.
  const answers = await mapInOrder([5, 4, 3, 2, 1, 0], 3, async (value) => {
    started.push(value);
    underWay += 1;
    most = Math.max(most, underWay);
    await new Promise((resolve) => setTimeout(resolve, value * 3));
    underWay -= 1;
    return value * 10;
  });
  assert.deepEqual(answers, [50, 40, 30, 20, 10, 0]);
  assert.deepEqual(started, [5, 4, 3, 2, 1, 0]);
  assert.equal(most, 3);
  assert.deepEqual(await mapInOrder([], 3, async () => 1), []);
});
