// The drag visuals, written straight into the page while a drag is under way rather than by a
// render (one for every pointer move would be too slow): the `dragging` class of #app, the
// category marked as the drop target, and the floating label of an item drag. Only the input
// modules that own drags call these.

const GHOST_ID = 'internalDragGhost';
const GHOST_OFFSET_PX = 12;

/** Something is dragged over the window (or no longer is): the drop area's highlight. */
export function setDragging(on, scope = globalThis) {
  const element = scope.document ? scope.document.getElementById('app') : null;
  if (element) element.classList.toggle('dragging', Boolean(on));
}

/** Marks a category button as the place a drop would land, or takes the mark off. */
export function markDropTarget(element, on) {
  if (on) element.classList.add('drop-target');
  else element.classList.remove('drop-target');
}

export function clearDropTargets(doc) {
  for (const element of doc.querySelectorAll('.drop-target')) element.classList.remove('drop-target');
}

/** An item drag has started: its card, the whole page and the floating label show it. */
export function showItemDrag(doc, card, label) {
  card.classList.add('internal-dragging');
  const root = doc.getElementById('app');
  if (root) root.classList.add('dragging', 'internal-drag-active');
  const ghost = doc.createElement('div');
  ghost.id = GHOST_ID;
  ghost.className = 'internal-drag-ghost';
  ghost.textContent = label || 'Move item';
  doc.body.appendChild(ghost);
}

/** The floating label follows the pointer, a little below and to the right of it. */
export function moveDragLabel(doc, x, y) {
  const ghost = doc.getElementById(GHOST_ID);
  if (ghost) ghost.style.transform = `translate(${x + GHOST_OFFSET_PX}px, ${y + GHOST_OFFSET_PX}px)`;
}

/** Takes every drag visual off the page. */
export function cleanDragState(doc = globalThis.document) {
  clearDropTargets(doc);
  for (const card of doc.querySelectorAll('.internal-dragging')) card.classList.remove('internal-dragging');
  const ghost = doc.getElementById(GHOST_ID);
  if (ghost) ghost.remove();
  const root = doc.getElementById('app');
  if (root) root.classList.remove('dragging', 'internal-drag-active');
}
