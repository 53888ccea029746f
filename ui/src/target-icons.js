// The system's icons for the cards on screen, asked for lazily: a card is asked for when it comes
// near the visible part of the list, each target once per session (app.transient.targetIcons).
// An answer replaces the emoji of the cards showing that target in place, without a render, so
// a slow answer never holds the screen back; later renders take the icon from the cache.
import { wantsSystemIcon } from './rules.js';
import { activeGroup } from './state.js';

// The host answers one command at a time; a few icon requests in flight keep the user's own
// commands from queueing behind a whole screen of them.
const MAX_IN_FLIGHT = 3;

const isImage = (value) => typeof value === 'string' && value.startsWith('data:image/');

export function createIconLoader(app, win) {
  const Observer = win?.IntersectionObserver;
  if (typeof Observer !== 'function') return { watch() {} };

  const waiting = []; // targets to ask for, in the order their cards came into view
  const cardsOf = new Map(); // target → cards waiting for its icon
  const watched = new WeakSet();
  let inFlight = 0;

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
        .then(() => app.host.invoke('get_target_icon', { target }))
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

  function seen(entries, observer) {
    let itemsById = null;
    for (const entry of entries) {
      if (!entry.isIntersecting) continue;
      const card = entry.target;
      observer.unobserve(card);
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

  const observer = new Observer(seen, { rootMargin: '120px 0px' });

  return {
    /** Watches the cards under `root` that are not watched yet. */
    watch(root) {
      for (const card of root.querySelectorAll('article.item')) {
        if (watched.has(card)) continue;
        watched.add(card);
        observer.observe(card);
      }
    },
  };
}
