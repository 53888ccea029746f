// Which category lies under a point of the page, and the category a native drop belongs to.
import { activeGroup, findGroup } from '../core/state.js';

const GROUP_SELECTOR = '[data-group-id]';

// The category button holding an element (or the element itself), or null.
export function groupElementOf(element) {
  if (!element || typeof element.closest !== 'function') return null;
  return element.closest(GROUP_SELECTOR);
}

// The category button under a viewport point: the topmost element there and its nearest
// enclosing category. Null when there is none.
export function groupElementAt(doc, x, y) {
  if (!Number.isFinite(x) || !Number.isFinite(y)) return null;
  return groupElementOf(doc.elementFromPoint(x, y));
}

// The category of the dock under a viewport point, or null.
export function groupAtPoint(app, doc, x, y) {
  const element = groupElementAt(doc, x, y);
  return element ? findGroup(app.config, element.getAttribute('data-group-id')) : null;
}

const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

// Native pixels per CSS pixel of a host's drop positions. The Windows host reports physical
// pixels of the web view; WebView2 renders the page at the control's rasterization scale, which
// is the page's devicePixelRatio (the shells keep their own zoom at 100 %; the dock's zoom is CSS
// zoom on #app, which leaves viewport positions as they are). The GTK host reports CSS
// pixels already.
export function nativeScale(scope) {
  const ratio = scope.devicePixelRatio;
  const windows = scope.tuckboxShell && scope.tuckboxShell.platform === 'windows';
  return windows && isNumber(ratio) && ratio > 0 ? ratio : 1;
}

// The points tried for a native position, in order: the position in CSS pixels (divided by the
// host's scale, the one conversion), then the last pointer position.
export function candidatePoints(position, scale, lastPointer) {
  const points = [];
  if (position && isNumber(position.x) && isNumber(position.y)) {
    const divisor = isNumber(scale) && scale > 0 ? scale : 1;
    points.push({ x: position.x / divisor, y: position.y / divisor });
  }
  if (lastPointer) points.push({ x: lastPointer.x, y: lastPointer.y });
  return points;
}

// The first category found at one of the candidate points of a position, or null.
export function groupUnderPosition(app, position, scope = globalThis) {
  const doc = scope.document;
  if (!doc) return null;
  for (const point of candidatePoints(position, nativeScale(scope), app.transient.lastPointer)) {
    const group = groupAtPoint(app, doc, point.x, point.y);
    if (group) return group;
  }
  return null;
}

// The category a native drop at this position goes to: the one under it, else the last hovered
// category, else the active one.
export function groupForPosition(app, position, scope = globalThis) {
  return groupUnderPosition(app, position, scope) ||
    findGroup(app.config, app.transient.lastHoveredGroupId) ||
    activeGroup(app.config);
}
