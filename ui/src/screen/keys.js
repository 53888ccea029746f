// The dock's keys as the about panel lists them (the README lists the same).
export const KEYS = [
  ['Tab, Shift+Tab', 'Go to the next or previous group: title bar, categories, tools, toolbar, search, items'],
  ['Arrow keys, Home, End', 'Move within a group; move the selection through the cards'],
  ['Ctrl+click, Shift+click', 'Select several cards, or a range of them'],
  ['Shift with the arrow keys, Home, End', 'Select a range of cards'],
  ['Ctrl+A', 'Select every card shown'],
  ['Enter or Right on a category', 'Show its items and go to them'],
  ['Enter on a card', 'Open or run the item'],
  ['F2', 'Rename the selected item or the focused category'],
  ['Delete', 'Remove the selected item or the focused category'],
  ['Menu key, Shift+F10', 'The selected item\u2019s menu (every card action)'],
  ['Ctrl+Up, Ctrl+Down', 'Move the selected item or the focused category'],
  ['Ctrl+1 \u2026 Ctrl+9', 'Show a category by its number'],
  ['Ctrl+F, /', 'Search'],
  ['Escape', 'Clear the search; close the open panel; clear the selection'],
  ['Ctrl+Z', 'Undo'],
  ['Ctrl+Y, Ctrl+Shift+Z', 'Redo what Ctrl+Z undid'],
];
