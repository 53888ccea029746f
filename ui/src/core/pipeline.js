// Host commands run one at a time, in the order they arrive. Sending the next request before the
// previous answer is back keeps the host busy instead of waiting on each round trip, without
// changing the order in which the files move.

// Transfers of one drop or one undo step that may be sent ahead of the answers.
export const TRANSFERS_UNDER_WAY = 32;

/** The answers of work(value) for every value, in order, with at most `limit` under way. */
export async function mapInOrder(values, limit, work) {
  const answers = new Array(values.length);
  let next = 0;
  const lane = async () => {
    while (next < values.length) {
      const index = next++;
      answers[index] = await work(values[index], index);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, values.length) }, lane));
  return answers;
}
