// Every text colour of both themes against the surfaces it is drawn on, read from the
// stylesheet's colour tokens: a colour change that takes a text below 4.5:1 fails here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const css = readFileSync(new URL('../../ui/src/styles.css', import.meta.url), 'utf8')
  .replace(/\/\*[\s\S]*?\*\//g, '');

function tokenBlock(selector) {
  const start = css.indexOf(`${selector} {`);
  assert.notEqual(start, -1, `no ${selector} block`);
  const body = css.slice(start, css.indexOf('}', start));
  return Object.fromEntries([...body.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

const dark = tokenBlock(':root');
const THEMES = { dark, light: { ...dark, ...tokenBlock(":root[data-theme='light']") } };

function parseColour(tokens, text) {
  const ref = /^var\((--[\w-]+)\)$/.exec(text);
  if (ref) return parseColour(tokens, tokens[ref[1]]);
  let m = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text);
  if (m) {
    const n = (i) => parseInt(m[1].slice(i, i + 2), 16);
    return { rgb: [n(0), n(2), n(4)], alpha: m[2] ? parseInt(m[2], 16) / 255 : 1 };
  }
  m = /^rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)$/.exec(text);
  if (m) return { rgb: [+m[1], +m[2], +m[3]], alpha: m[4] === undefined ? 1 : +m[4] };
  throw new Error(`not a colour: ${text}`);
}

const over = (top, alpha, below) => top.map((v, i) => v * alpha + below[i] * (1 - alpha));

// Layers from the back: the first is the page's own background.
function surface(tokens, layers) {
  return layers.reduce((below, name) => {
    const { rgb, alpha } = parseColour(tokens, tokens[name]);
    return below ? over(rgb, alpha, below) : rgb;
  }, null);
}

function luminance(rgb) {
  const [r, g, b] = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The surfaces text sits on, as the stylesheet stacks them. The frame's top left carries the
// accent glow, the lightest corner in the dark theme.
const FRAME = ['--bg', '--shell-top', '--accent-18'];
const S = {
  frame: FRAME,
  frameBottom: ['--bg', '--shell-bottom'],
  category: [...FRAME, '--sidebar', '--control'],
  activeCategory: [...FRAME, '--sidebar', '--accent-20'],
  categoryChip: [...FRAME, '--sidebar', '--control', '--chip'],
  activeCategoryChip: [...FRAME, '--sidebar', '--accent-20', '--chip'],
  chosenTool: ['--bg', '--shell-bottom', '--sidebar', '--accent-20'],
  toolbarButton: [...FRAME, '--control'],
  toolbarButtonHover: [...FRAME, '--control-hover'],
  settings: [...FRAME, '--panel-tint'],
  settingsButton: [...FRAME, '--panel-tint', '--control'],
  settingsField: [...FRAME, '--panel-tint', '--field'],
  about: [...FRAME, '--about-tint'],
  settingsAsk: [...FRAME, '--panel-tint', '--accent-12'], // "Restore" asking in the panel
  card: ['--bg', '--shell-bottom', '--card'],
  cardSelected: ['--bg', '--shell-bottom', '--card', '--accent-12'],
  cardButton: ['--bg', '--shell-bottom', '--card', '--control'],
  cardChip: ['--bg', '--shell-bottom', '--card', '--chip'],
  badge: ['--bg', '--shell-bottom', '--card', '--accent-20'],
  empty: ['--bg', '--shell-bottom', '--empty-fill'],
  ghost: ['--bg', '--ghost'],
  menu: ['--menu'],
};

// [text token, opacity of the text, surfaces]
const TEXTS = [
  ['--text', 1, ['frame', 'frameBottom', 'category', 'activeCategory', 'toolbarButton', 'toolbarButtonHover',
    'settings', 'settingsButton', 'settingsField', 'settingsAsk', 'about', 'card', 'cardSelected', 'cardButton', 'ghost', 'menu']],
  ['--muted', 1, ['frame', 'frameBottom', 'categoryChip', 'activeCategoryChip', 'settings', 'settingsAsk', 'about', 'card',
    'cardSelected', 'cardChip', 'empty']],
  ['--muted', 0.7, ['settingsField']], // placeholders
  ['--hint', 1, ['category', 'activeCategory']], // "drop here"
  ['--accent2', 0.95, ['category', 'activeCategory']], // "drop here" during a card drag
  ['--accent2', 1, ['badge']],
  ['--text-strong', 1, ['chosenTool']],
  ['--danger-text', 1, ['settingsButton', 'cardButton']],
];

test('every text colour reaches 4.5:1 on each surface it is drawn on, in both themes', () => {
  const low = [];
  for (const [theme, tokens] of Object.entries(THEMES)) {
    for (const [text, opacity, surfaces] of TEXTS) {
      for (const name of surfaces) {
        const back = surface(tokens, S[name]);
        const { rgb, alpha } = parseColour(tokens, tokens[text]);
        const ratio = contrast(over(rgb, alpha * opacity, back), back);
        if (ratio < 4.5) low.push(`${theme}: ${text}${opacity < 1 ? ` at ${opacity}` : ''} on ${name} is ${ratio.toFixed(2)}:1`);
      }
    }
  }
  assert.deepEqual(low, []);
});

test('the light theme redefines every colour token of the dark one', () => {
  const light = tokenBlock(":root[data-theme='light']");
  const missing = Object.keys(dark).filter((name) => !(name in light));
  assert.deepEqual(missing, []);
});

test('the rules draw their colours from the tokens alone', () => {
  // Past the two token blocks, a literal colour would stay the same in both themes.
  const rules = css.slice(css.indexOf('#app {'));
  const literals = rules.match(/#[0-9a-f]{3,8}\b(?![\w-])|rgba?\([^)]*\)/gi)?.filter((m) => !m.startsWith('#app')) ?? [];
  assert.deepEqual(literals, []);
});

test('the contrast arithmetic gives the known figures', () => {
  assert.equal(contrast([0, 0, 0], [255, 255, 255]).toFixed(2), '21.00');
  assert.equal(contrast([118, 118, 118], [255, 255, 255]).toFixed(2), '4.54');
});
