// Brings the item list on screen to a new set of cards, keeping the cards that stay the same:
// they keep their elements, and with them their layout, so a search keystroke lays out only the
// cards it brings. The cards that go are removed; those that come are parsed in one go and put
// in place. A search narrows or widens a list without reordering it, so the kept cards are never
// taken out of the document.

/**
 * `list` holds cards, then its other content (the empty state, the other categories' matches).
 * `cards` are the cards to show, [{ id, html }], in order; `rest` the markup of what follows
 * them. `written` maps each card on screen (its item id) to the markup it was written from; a
 * card is kept only when that markup is the same, and the map is brought up to date.
 */
export function updateList(list, cards, rest, written) {
  const onScreen = new Map();
  for (const child of [...list.children]) {
    if (child.tagName === 'ARTICLE') onScreen.set(child.dataset.itemId, child);
    else child.remove();
  }
  const fresh = cards.filter((card) => !onScreen.has(card.id) || written.get(card.id) !== card.html);
  const parsed = list.ownerDocument.createElement('template');
  parsed.innerHTML = fresh.map((card) => card.html).join('');
  const nodes = [...parsed.content.children];
  const freshNodes = new Map(fresh.map((card, i) => [card.id, nodes[i]]));

  const staying = new Set(cards.map((card) => card.id).filter((id) => !freshNodes.has(id)));
  // The cards after the last one that stays go in one step (a long list cut to its first screen).
  let last = list.lastElementChild;
  while (last && !staying.has(last.dataset.itemId)) last = last.previousElementSibling;
  if (list.lastElementChild !== last) {
    const range = list.ownerDocument.createRange();
    if (last) range.setStartAfter(last);
    else range.setStart(list, 0);
    range.setEnd(list, list.childNodes.length);
    range.deleteContents();
  }
  for (const [id, card] of onScreen) {
    if (staying.has(id)) continue;
    if (card.parentNode === list) card.remove();
    written.delete(id);
  }
  let cursor = list.firstElementChild; // the kept cards, in their order
  for (const card of cards) {
    const node = freshNodes.get(card.id) ?? onScreen.get(card.id);
    if (node === cursor) cursor = cursor.nextElementSibling;
    else list.insertBefore(node, cursor);
    written.set(card.id, card.html);
  }
  list.insertAdjacentHTML('beforeend', rest);
}
