// The zoom and appearance rules: which key presses zoom, the steps and their ends, and what a
// saved (or hand-edited) value means.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appearanceOf, stepZoom, themeFor, zoomKey, zoomOf } from '../../ui/src/panels/appearance/look.js';

test('the zoom keys: plus, equals and the keypad plus in; minus out; 0 back; only with Ctrl alone', () => {
  const cases = [
    // key, code, modifiers, direction
    ['+', 'Equal', { ctrlKey: true, shiftKey: true }, 1],
    ['=', 'Equal', { ctrlKey: true }, 1],
    ['+', 'NumpadAdd', { ctrlKey: true }, 1],
    ['+', 'BracketRight', { ctrlKey: true }, 1], // "+" of a German keyboard
    ['-', 'Minus', { ctrlKey: true }, -1],
    ['-', 'NumpadSubtract', { ctrlKey: true }, -1],
    ['0', 'Digit0', { ctrlKey: true }, 0],
    ['0', 'Numpad0', { ctrlKey: true }, 0],
    ['à', 'Digit0', { ctrlKey: true }, 0], // French keyboard
    ['=', 'Equal', { metaKey: true }, 1],
    ['+', 'Equal', { shiftKey: true }, null],
    ['-', 'Minus', {}, null],
    ['-', 'Minus', { ctrlKey: true, altKey: true }, null],
    ['=', 'Digit0', { ctrlKey: true, shiftKey: true }, 1], // Ctrl+Shift+0 on a German keyboard is "="
    ['1', 'Digit1', { ctrlKey: true }, null], // Ctrl+1 picks the first category
  ];
  for (const [key, code, mods, direction] of cases) {
    assert.equal(zoomKey({ key, code, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...mods }),
      direction, `${JSON.stringify(mods)} ${key} ${code}`);
  }
});

test('the zoom steps from 80 to 200 %, held at the ends; a level not on the steps counts as 100', () => {
  assert.equal(stepZoom(100, 1), 110);
  assert.equal(stepZoom(110, 1), 125);
  assert.equal(stepZoom(100, -1), 90);
  assert.equal(stepZoom(80, -1), 80);
  assert.equal(stepZoom(200, 1), 200);
  assert.equal(stepZoom(133, 1), 110);
  assert.equal(zoomOf({}), 100);
  assert.equal(zoomOf({ zoom: 150 }), 150);
  for (const odd of [0, 133, '150', null, -1, 1e9]) assert.equal(zoomOf({ zoom: odd }), 100);
});

test('the appearance: dark unless chosen otherwise; "system" follows the system', () => {
  assert.equal(appearanceOf({}), 'dark');
  assert.equal(appearanceOf({ appearance: 'light' }), 'light');
  assert.equal(appearanceOf({ appearance: 'Light' }), 'dark');
  assert.equal(themeFor('dark', true), 'dark');
  assert.equal(themeFor('light', false), 'light');
  assert.equal(themeFor('system', true), 'light');
  assert.equal(themeFor('system', false), 'dark');
});
