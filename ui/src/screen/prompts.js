// Texts of the numbered prompts and the reading of their answers. Pure: no DOM, no globals.
import { wordsFor } from '../core/platform-words.js';

export const ENTER_NUMBER = 'Enter number:';
export const NUMBERED_DEFAULT = '1';

export const ITEM_MENU_ENTRIES = [
  'Open / Run',
  'Rename',
  'Show in Explorer',
  'Move to Group',
  'Edit Target',
  'Export Copy',
  'Move Out',
  'Export Copy to Desktop',
  'Move Out to Desktop',
  'Remove',
];

// Offered after the others in the menu of an item whose file or folder is gone.
export const LOCATE_ENTRY = 'Locate\u2026';

function numberedLines(labels) {
  return labels.map((label, index) => `${index + 1}. ${label}`).join('\n');
}

export function specialItemsMessage(specialItems) {
  return `Add special item:\n\n${numberedLines(specialItems.map((s) => s.label))}\n\n${ENTER_NUMBER}`;
}

export function moveToGroupMessage(groups) {
  return `Move to group:\n\n${numberedLines(groups.map((g) => g.name))}\n\n${ENTER_NUMBER}`;
}

export function destinationMessage(title) {
  return `${title}:\n1. Desktop\n2. Choose folder...\n\n${ENTER_NUMBER}`;
}

/** The item menu's entries in this platform's words. */
export function itemMenuEntries(platform = 'windows', { missing = false } = {}) {
  const entries = ITEM_MENU_ENTRIES.map((entry, index) => (index === 2 ? wordsFor(platform).showInFileManager : entry));
  return missing ? [...entries, LOCATE_ENTRY] : entries;
}

export function itemMenuMessage(platform = 'windows', options = {}) {
  return `Item menu:\n${numberedLines(itemMenuEntries(platform, options))}\n\n${ENTER_NUMBER}`;
}

// A numbered answer: read as a number with blanks around it allowed; only a whole number
// from 1 to count counts. Answers the number, or null.
export function parseNumberedAnswer(answer, count) {
  if (typeof answer !== 'string') return null;
  const text = answer.trim();
  if (text === '') return null;
  const value = Number(text);
  if (!Number.isInteger(value) || value < 1 || value > count) return null;
  return value;
}

// The item menu compares the answer with the entry numbers exactly as typed.
export function parseItemMenuAnswer(answer, { missing = false } = {}) {
  if (typeof answer !== 'string') return null;
  const count = ITEM_MENU_ENTRIES.length + (missing ? 1 : 0);
  const index = Array.from({ length: count }).findIndex((_, i) => String(i + 1) === answer);
  return index < 0 ? null : index + 1;
}

// The destination prompt: "1" is the desktop, "2" a chosen folder, anything else nothing.
export function parseDestinationAnswer(answer) {
  if (typeof answer !== 'string') return null;
  const text = answer.trim();
  if (text === '1') return 'desktop';
  if (text === '2') return 'choose';
  return null;
}
