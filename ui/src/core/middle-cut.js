// A long target is cut in its middle, not at its end: the last name (what tells items apart)
// stays whole and the folders before it give way to an ellipsis.

const isSeparator = (ch) => ch === '/' || ch === '\\';

/**
 * Splits a target into [head, tail]: the tail is its last name together with any separators
 * after it, the head everything before. A text without a separator is all tail.
 */
export function splitAtLastName(text) {
  const value = text == null ? '' : String(text);
  let end = value.length;
  while (end > 0 && isSeparator(value[end - 1])) end -= 1;
  if (end === 0) return ['', value];
  let start = end;
  while (start > 0 && !isSeparator(value[start - 1])) start -= 1;
  return [value.slice(0, start), value.slice(start)];
}
