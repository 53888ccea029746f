// The dock's keys, on the whole page.
import { undo } from './undo.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the action failed.', error));
}

// Text fields keep their own editing keys (their own Ctrl+Z included).
function isTextField(element) {
  if (!element) return false;
  const tag = element.tagName;
  return tag === 'TEXTAREA' || (tag === 'INPUT' && !['button', 'checkbox', 'radio'].includes(element.type));
}

export function installKeyboard(app, scope = globalThis) {
  const doc = scope.document;
  doc.addEventListener('keydown', (event) => {
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && !event.altKey && !event.shiftKey && event.key.toLowerCase() === 'z' &&
        !isTextField(event.target)) {
      event.preventDefault();
      run(undo(app));
    }
  });
}
