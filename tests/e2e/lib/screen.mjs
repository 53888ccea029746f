// What the screen shows, read through the element ids, classes and texts that the document's
// markup promises.

export const SNAPSHOT_SCRIPT = `
const text = (el) => (el ? el.textContent : null);
const app = document.getElementById('app');
const frame = document.getElementById('dropZone');
const label = (card) => {
  const bold = card.querySelector('.item-text b, .item-text strong');
  return bold ? bold.textContent : null;
};
return {
  groups: [...document.querySelectorAll('.group-list .group')].map((g) => ({
    id: g.getAttribute('data-group-id'),
    name: text(g.querySelector('.group-name')),
    count: text(g.querySelector('.count')),
    active: g.classList.contains('active'),
    dropTarget: g.classList.contains('drop-target'),
  })),
  heading: text(document.querySelector('.panel-head h1, .panel-head h2, .panel-head h3')),
  across: [...document.querySelectorAll('.across .item')].map((card) => [label(card), text(card.querySelector('.item-group'))]),
  items: [...document.querySelectorAll('.items > .item')].map((card) => ({
    id: card.getAttribute('data-item-id'),
    label: label(card),
    target: card.getAttribute('title'),
    stored: !!card.querySelector('.badge'),
    selected: card.classList.contains('selected'),
    // The system's picture of the target once it has arrived, else the emoji of the item rules.
    icon: card.querySelector('.item-icon-image') ? 'system icon' : text(card.querySelector('.item-icon')),
  })),
  empty: text(document.querySelector('.items .empty')),
  status: text(document.getElementById('statusText')),
  storageLine: text(document.querySelector('.storage-line')),
  frameClasses: frame ? [...frame.classList] : null,
  appClasses: app ? [...app.classList] : null,
  viewButton: text(document.getElementById('viewBtn')),
  settingsOpen: !!document.querySelector('.settings-panel'),
  aboutOpen: !!document.querySelector('.about-panel'),
  focused: document.activeElement ? document.activeElement.id || document.activeElement.tagName : null,
};
`;

export const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// A stored file shows the system's icon once the lazy request answers; until then the emoji of
// the item rules. Either is right: this answers the emoji expected in both cases, and anything
// else (a wrong emoji) as it is.
export const ruleIcon = (item, emoji) => (item.icon === 'system icon' ? emoji : item.icon);
