// The global shortcut as recorded from a key press: which physical key, which modifiers, and the
// text the host reads ("Ctrl+Alt+T"). Pure.
import { wordsFor } from '../core/platform-words.js';

const NAMED_CODES = {
  Space: 'Space',
  Enter: 'Enter',
  Tab: 'Tab',
  Backspace: 'Backspace',
  Insert: 'Insert',
  Delete: 'Delete',
  Home: 'Home',
  End: 'End',
  PageUp: 'PageUp',
  PageDown: 'PageDown',
  ArrowLeft: 'Left',
  ArrowUp: 'Up',
  ArrowRight: 'Right',
  ArrowDown: 'Down',
};

const MODIFIER_KEYS = new Set(['Control', 'Alt', 'AltGraph', 'Shift', 'Meta', 'OS', 'Super', 'Hyper']);

/** What a shortcut may be made of, in this platform's words. */
export const shortcutHint = (platform) =>
  `Use Ctrl, Alt or ${wordsFor(platform).superKey} with a letter, a digit, F1–F24, Space or an arrow or editing key.`;

/**
 * The host's name of the key at `code` (KeyboardEvent.code: the physical key, whatever the
 * layout), or null for keys a shortcut cannot use.
 */
export function keyNameFromCode(code) {
  const text = String(code ?? '');
  let match = /^Key([A-Z])$/.exec(text);
  if (match) return match[1];
  match = /^Digit([0-9])$/.exec(text);
  if (match) return match[1];
  match = /^F([1-9][0-9]?)$/.exec(text);
  if (match && Number(match[1]) <= 24) return `F${match[1]}`;
  return Object.hasOwn(NAMED_CODES, text) ? NAMED_CODES[text] : null;
}

/** The word for the Windows key on this platform. */
export const superWord = (platform) => (platform === 'windows' ? 'Win' : 'Super');

/**
 * What a key press means while a shortcut is being recorded:
 * { kind: 'cancel' } (Escape), { kind: 'wait' } (a modifier alone, the user is still pressing),
 * { kind: 'invalid', message }, or { kind: 'shortcut', text }.
 */
export function readShortcutPress(event, platform) {
  if (event.key === 'Escape') return { kind: 'cancel' };
  if (MODIFIER_KEYS.has(event.key)) return { kind: 'wait' };
  const key = keyNameFromCode(event.code);
  if (key === null) return { kind: 'invalid', message: `That key cannot be used. ${shortcutHint(platform)}` };
  if (!event.ctrlKey && !event.altKey && !event.metaKey) {
    return { kind: 'invalid', message: `A shortcut needs Ctrl, Alt or ${superWord(platform)}. ${shortcutHint(platform)}` };
  }
  const parts = [];
  if (event.ctrlKey) parts.push('Ctrl');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  if (event.metaKey) parts.push(superWord(platform));
  parts.push(key);
  return { kind: 'shortcut', text: parts.join('+') };
}
