// The system's icons for the cards on screen, asked for lazily: a card is asked for when it comes
// near the visible part of the list, each target once per session (app.transient.targetIcons).
// An answer replaces the emoji of the cards showing that target in place, without a render, so
// a slow answer never holds the screen back; later renders take the icon from the cache.
import { wantsSystemIcon } from '../core/rules.js';
import { activeGroup } from '../core/state.js';
import { COMMANDS, callHost } from '../core/host-commands.js';

// The host answers one command at a time; a few icon requests in flight keep the user's own
// commands from queueing behind a whole screen of them.
const MAX_IN_FLIGHT = 3;

// How far outside the visible list a card is still asked for, in CSS pixels.
const MARGIN_PX = 120;

const isImage = (value) => typeof value === 'string' && value.startsWith('data:image/');
const isCard = (element) => element.tagName === 'ARTICLE' && element.classList.contains('item');

// The cards within MARGIN_PX of the visible part of the list. The list's own cards come first,
// laid out row by row in document order, so their tops never decrease: a binary search finds the
// first one near the view and the walk stops at the first one below it. This reads a few dozen
// boxes per look, where an intersection observer on every card of a 5,000-card list would cost
// the layout of each batch and of every scrolled frame. The matches from other categories below
// the results are few and checked one by one.
function cardsNearView(list) {
  const view = list.getBoundingClientRect();
  const top = view.top - MARGIN_PX;
  const bottom = view.bottom + MARGIN_PX;
  const near = [];
  const children = list.children;
  let end = children.length;
  while (end > 0 && !isCard(children[end - 1])) end -= 1;
  let low = 0;
  let high = end;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (children[middle].getBoundingClientRect().bottom < top) low = middle + 1;
    else high = middle;
  }
  for (let i = low; i < end; i += 1) {
    if (children[i].getBoundingClientRect().top > bottom) break;
    near.push(children[i]);
  }
  for (const card of list.querySelectorAll(':scope > .across article.item')) {
    const box = card.getBoundingClientRect();
    if (box.bottom >= top && box.top <= bottom) near.push(card);
  }
  return near;
}

export function createIconLoader(app, win) {
  if (typeof win?.requestAnimationFrame !== 'function') return { watch() {} };

  const waiting = []; // targets to ask for, in the order their cards came into view
  const cardsOf = new Map(); // target → cards waiting for its icon
  const looked = new WeakSet(); // cards already taken care of
  let inFlight = 0;
  let list = null; // the item list on screen; every render makes a new one
  let lookPending = false;

  function paint(card, url) {
    const icon = card.querySelector('.item-icon');
    if (!icon || !card.isConnected) return;
    const image = card.ownerDocument.createElement('img');
    image.className = 'item-icon-image';
    image.alt = '';
    image.draggable = false;
    image.src = url;
    icon.replaceChildren(image);
  }

  function pump() {
    while (inFlight < MAX_IN_FLIGHT && waiting.length > 0) {
      const target = waiting.shift();
      inFlight += 1;
      Promise.resolve()
        .then(() => callHost(app.host, COMMANDS.getTargetIcon, { target }))
        .then((answer) => (isImage(answer) ? answer : null), () => null)
        .then((url) => {
          inFlight -= 1;
          app.transient.targetIcons.set(target, url);
          const cards = cardsOf.get(target) ?? [];
          cardsOf.delete(target);
          if (url) for (const card of cards) paint(card, url);
          pump();
        });
    }
  }

  function look() {
    lookPending = false;
    if (!list?.isConnected) return;
    let itemsById = null;
    for (const card of cardsNearView(list)) {
      if (looked.has(card)) continue;
      looked.add(card);
      itemsById ??= new Map((activeGroup(app.config).items ?? []).map((item) => [item.id, item]));
      const item = itemsById.get(card.dataset.itemId);
      if (!wantsSystemIcon(item)) continue;
      const { targetIcons } = app.transient;
      if (targetIcons.has(item.target)) {
        const known = targetIcons.get(item.target);
        if (known && !card.querySelector('.item-icon-image')) paint(card, known);
        continue;
      }
      if (!cardsOf.has(item.target)) {
        cardsOf.set(item.target, []);
        waiting.push(item.target);
      }
      cardsOf.get(item.target).push(card);
    }
    pump();
  }

  // One look per frame at most, after the frame's changes are in.
  function lookSoon() {
    if (lookPending) return;
    lookPending = true;
    win.requestAnimationFrame(look);
  }

  win.addEventListener('resize', lookSoon);

  return {
    /** Looks for cards near the view under `root`: after a render and after cards were added. */
    watch(root) {
      const current = root.querySelector('.items');
      if (current && current !== list) {
        list = current;
        list.addEventListener('scroll', lookSoon, { passive: true });
      }
      lookSoon();
    },
  };
}
