// What the settings-panel layout tests measure in the page, in headless Chromium and in the real
// window alike: each function is self-contained, so its source can be sent to the page.

// Every control of the settings panel: scrolled into view, is it the topmost element at its
// centre, wholly inside the panel's visible box (nothing cut), and clear of the status line?
export function controlsReport() {
  const panel = document.querySelector('.settings-panel');
  const status = document.querySelector('.status').getBoundingClientRect();
  const problems = [];
  const controls = panel.querySelectorAll('button, input, select, label');
  for (const control of controls) {
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = control.getBoundingClientRect();
    const seen = panel.getBoundingClientRect();
    const name = control.id || control.getAttribute('aria-label') || control.textContent.trim() || control.outerHTML.slice(0, 60);
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const top = document.elementFromPoint(x, y);
    if (!top || !(control === top || control.contains(top) || top.contains(control) || top.closest('label') === control)) {
      problems.push(`${name}: covered by ${top?.className || top?.tagName}`);
    }
    if (box.right > seen.right + 0.5 || box.left < seen.left - 0.5) problems.push(`${name}: cut at the side`);
    if (box.bottom > status.top + 0.5) problems.push(`${name}: under the status line`);
    if (control.tagName === 'BUTTON' && control.scrollWidth > control.clientWidth + 1) problems.push(`${name}: text cut`);
  }
  return { count: controls.length, problems };
}

export function layoutReport() {
  const rect = (selector) => document.querySelector(selector).getBoundingClientRect();
  const status = rect('.status');
  const panel = rect('.panel');
  const items = rect('.items');
  const head = rect('.panel-head');
  return {
    panelEndsAboveStatus: panel.bottom <= status.top + 0.5,
    headAboveStatus: head.bottom <= status.top + 0.5,
    itemsHeight: Math.round(Math.min(items.bottom, status.top) - items.top),
    firstCardShown: (() => {
      const card = document.querySelector('.item').getBoundingClientRect();
      return card.top >= items.top - 0.5 && card.top < Math.min(items.bottom, status.top) - 20;
    })(),
  };
}

/** The settings panel's fixture: four categories of six links each and four tidy rules. */
export const FOUR_CATEGORIES = ['Files', 'Images', 'Documents', 'Archives'].map((name) => ({
  id: name.toLowerCase(),
  name,
  items: Array.from({ length: 6 }, (_, i) => ({
    id: `${name}-${i}`, label: `${name} link ${i + 1}`, target: `https://example.com/${name}/${i}`,
    type: 'url', icon: '\u{1F310}', stored: false,
  })),
}));

export const FOUR_RULES = [
  { id: 'r1', match: 'extensions', value: '.jpg .png .gif', groupId: 'images' },
  { id: 'r2', match: 'pattern', value: 'Invoice-*.pdf', groupId: 'documents' },
  { id: 'r3', match: 'extensions', value: '.zip .7z .tar.gz', groupId: 'archives' },
  { id: 'r4', match: 'folders', value: '', groupId: 'files' },
];
