// The logo, from the one vector drawing shared with the tray and program icons (the bundler loads
// logo.svg as text). It is drawn inline, in the page's own document: as an image it would cost
// the engine a second SVG document of its own, some 5 MB for a 28 px logo.
import logoSvg from '../logo.svg';

const drawing = logoSvg.trim();
const made = new Map(); // place → markup: every render writes the logo

/**
 * The logo's markup, named for a screen reader. `place` keeps the ids inside the drawing apart
 * from those of another copy on the same screen (the about panel shows one too).
 */
export function logoMarkup(place) {
  if (!made.has(place)) {
    made.set(place, drawing
      .replace('<svg ', '<svg role="img" aria-label="Tuckbox" ')
      .replace(/\bglow\b/g, `logo-glow-${place}`));
  }
  return made.get(place);
}
