// Writes the screen into #app. Every render replaces the whole markup; the text fields that
// have the keyboard focus keep it, with their caret, and the two scrolling lists keep their
// place while the same category stays on screen.
import { renderMarkup } from './markup.js';

const FOCUS_KEEPERS = ['searchBox', 'quickAddInput'];
const SCROLLERS = ['.group-list', '.items'];

function rememberFocus(doc) {
  const active = doc.activeElement;
  if (!active || !FOCUS_KEEPERS.includes(active.id)) return null;
  return {
    id: active.id,
    start: active.selectionStart,
    end: active.selectionEnd,
    direction: active.selectionDirection ?? 'none',
  };
}

function restoreFocus(doc, focus) {
  if (!focus) return;
  const field = doc.getElementById(focus.id);
  if (!field) return;
  field.focus({ preventScroll: true });
  if (focus.start != null && focus.end != null) {
    try {
      field.setSelectionRange(focus.start, focus.end, focus.direction);
    } catch {
      // The field kind may not offer a caret; the focus is what matters.
    }
  }
}

function screenKey(app) {
  return `${app.config.activeGroupId}\n${app.config.settings.viewMode}`;
}

export function createView(doc, logoSrc) {
  let firstRenderDone = false;
  let lastScreenKey = '';

  return {
    render(app) {
      const root = doc.getElementById('app');
      if (!root) return;
      const focus = rememberFocus(doc);
      const sameScreen = screenKey(app) === lastScreenKey;
      const scroll = sameScreen ? SCROLLERS.map((selector) => root.querySelector(selector)?.scrollTop ?? 0) : null;

      root.innerHTML = renderMarkup(app, logoSrc);
      lastScreenKey = screenKey(app);

      if (scroll) {
        SCROLLERS.forEach((selector, i) => {
          const element = root.querySelector(selector);
          if (element && scroll[i]) element.scrollTop = scroll[i];
        });
      }
      restoreFocus(doc, focus);
      app.onRendered?.(root);

      if (!firstRenderDone) {
        firstRenderDone = true;
        doc.documentElement.dataset.tuckboxReady = '1';
        doc.defaultView.__tuckboxFirstRenderAt = doc.defaultView.performance.now();
      }
    },

    showStatus(text) {
      const line = doc.getElementById('statusText');
      if (line) line.textContent = text == null ? '' : String(text);
    },
  };
}
