// Render timings of the built document in headless Chromium (prints figures; asserts nothing):
// activating a category of 5,000 items, one search keystroke over 1,000 items, one search
// keystroke over 5,000 items in 20 categories (with the matches of the other categories), and
// one arrow-key step in a category of 5,000 items. Each figure is the median of several runs,
// from the event to the end of layout of the new screen; for the two keys, the rendering work of
// the frame that follows is printed too, and for the search both when typing narrows the
// results and when every key replaces every card; the same keystroke with the list sorted by name
// and every item selected; and selecting all 5,000 items and moving them to another category
// through the stand-in host, until moved, saved and shown. The undo of a 1,000-file take-in, with
// its real moves, is measured in the real window by scripts/bench-drop.sh.
import os from 'node:os';
import { launchBrowser, openDock, startServer } from '../tests/ui/browser/harness.mjs';

const RUNS = Number(process.env.TUCKBOX_BENCH_RUNS ?? 21);

function itemsOf(count, prefix) {
  const items = [];
  for (let i = 0; i < count; i += 1) {
    const kind = i % 4;
    const target =
      kind === 0
        ? `C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\${prefix}\\report-${i}.pdf`
        : kind === 1
          ? `https://www.example${i}.com/path/${i}`
          : kind === 2
            ? `D:\\Projects\\${prefix}-${i}\\`
            : `C:\\Tools\\tool-${i}.exe`;
    items.push({ id: `${prefix}-${i}`, label: `${prefix} item ${i}`, target, stored: kind === 0 });
  }
  return items;
}

const config = {
  activeGroupId: 'big',
  groups: [
    { id: 'big', name: 'Big', items: itemsOf(5000, 'Big') },
    { id: 'thousand', name: 'Thousand', items: itemsOf(1000, 'Thousand') },
    { id: 'empty', name: 'Empty', items: [] },
  ],
  settings: { storageDir: 'C:\\Users\\Ann\\Documents\\Tuckbox_Storage' },
};
// The start-up sync keeps the stored items when the scan lists them.
const scan = config.groups.flatMap((group) =>
  group.items.filter((item) => item.stored).map((item) => ({ group: group.name, name: item.label, path: item.target, kind: 'file' })),
);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The rendering work of the frames that follow each key (style, layout, paint), read from a
// trace of the page: the cards' contents are laid out in the frame after the key, once the
// engine knows which of them are on screen. Tracing itself slows the page somewhat, so these
// figures are on the high side.
const FRAME_WORK = new Set(['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize']);
async function withFrameWork(page, measure) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (message) => events.push(...message.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline', transferMode: 'ReportEvents' });
  const result = await measure();
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  const keys = events
    .filter((e) => e.ph === 'X' && e.name === 'EventDispatch' && ['keydown', 'input'].includes(e.args?.data?.type))
    .sort((a, b) => a.ts - b.ts);
  const work = events.filter((e) => e.ph === 'X' && FRAME_WORK.has(e.name)).sort((a, b) => a.ts - b.ts);
  const perKey = keys.map((key, i) => {
    const from = key.ts + key.dur;
    const to = keys[i + 1]?.ts ?? Infinity;
    let total = 0;
    let end = 0; // nested events (a paint inside a paint) count once
    for (const e of work) {
      if (e.ts < from || e.ts >= to || e.ts < end) continue;
      total += e.dur / 1000;
      end = e.ts + e.dur;
    }
    return total;
  });
  return { ...result, frames: perKey };
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const { page, errors } = await openDock(browser.context, server.url, {
    answers: { load_config: JSON.stringify(config), scan_storage: scan },
  });
  if (errors.length) throw new Error(errors.join('\n'));

  // Times one screen change: from the event to the layout of the first screen, and to the moment
  // all `count` cards are in place and laid out (the later batches of a long list).
  const figures = await page.evaluate(async ({ runs, total }) => {
    const untilCards = (count) =>
      new Promise((resolve) => {
        const check = () => (document.querySelectorAll('article.item').length >= count ? resolve() : setTimeout(check, 0));
        check();
      });
    async function timed(action, count) {
      const start = performance.now();
      await action();
      void document.body.offsetHeight;
      const first = performance.now() - start;
      await untilCards(count);
      void document.body.offsetHeight;
      return [first, performance.now() - start];
    }
    const rendered = () =>
      new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          observer.disconnect();
          resolve();
        });
        observer.observe(document.getElementById('app'), { childList: true });
      });
    const search = (text) => async () => {
      const box = document.getElementById('searchBox');
      box.value = text;
      box.dispatchEvent(new Event('input', { bubbles: true }));
    };
    const click = (groupId) => async () => {
      const done = rendered();
      document.querySelector(`.group[data-group-id="${groupId}"]`).click();
      await done;
    };
    const results = { show: [[], []], again: [[], []], activate: [[], []] };
    const note = (name, [first, full]) => {
      results[name][0].push(first);
      results[name][1].push(full);
    };
    await click('big')();
    for (let i = 0; i < runs; i += 1) {
      await timed(search('no such item'), 0);
      note('show', await timed(search(''), total));
      note('again', await timed(search(''), total));
      await timed(click('empty'), 0);
      note('activate', await timed(click('big'), total));
    }
    return results;
  }, { runs: RUNS, total: 5000 });

  await page.click('.group[data-group-id="thousand"]');
  await page.waitForFunction(() => document.querySelectorAll('article.item').length === 1000);
  const search = await page.evaluate(async (runs) => {
    const times = [];
    const words = ['i', 'it', 'ite', 'item', 'item ', 'item 1'];
    for (let i = 0; i < runs; i += 1) {
      const box = document.getElementById('searchBox');
      box.focus();
      box.value = words[i % words.length];
      const start = performance.now();
      box.dispatchEvent(new Event('input', { bubbles: true }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      await new Promise((resolve) => setTimeout(resolve, 120)); // a fast typist
    }
    return { times, focused: document.activeElement.id };
  }, RUNS);

  // One keystroke in the search box over 20 categories of 250 items each.
  const spread = {
    activeGroupId: 'g0',
    groups: Array.from({ length: 20 }, (_, g) => ({ id: `g${g}`, name: `Group ${g}`, items: itemsOf(250, `G${g}`) })),
    settings: config.settings,
  };
  const { page: spreadPage } = await openDock(browser.context, server.url, {
    answers: { load_config: JSON.stringify(spread), scan_storage: [] },
  });
  const typeInSpread = (words) => withFrameWork(spreadPage, () => spreadPage.evaluate(async ({ runs, words }) => {
    const times = [];
    let matches = 0;
    for (let i = 0; i < runs; i += 1) {
      const box = document.getElementById('searchBox');
      box.focus();
      box.value = words[i % words.length];
      const start = performance.now();
      box.dispatchEvent(new Event('input', { bubbles: true }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      await new Promise((resolve) => setTimeout(resolve, 120));
    }
    // The matches below the results arrive with the later batches.
    await new Promise((resolve) => {
      const check = () => ('tuckboxCardsPending' in document.documentElement.dataset ? setTimeout(check, 20) : resolve());
      check();
    });
    matches = document.querySelectorAll('.across .item').length;
    return { times, matches };
  }, { runs: RUNS, words }));
  const across = await typeInSpread(['i', 'it', 'ite', 'item', 'item ', 'item 1']);
  // Every key replaces every card on screen: items 1…, then 2…, and so on.
  const replacing = await typeInSpread(['item 1', 'item 2', 'item 3', 'item 4', 'item 5', 'item 6']);

  // One arrow-key step in the category of 5,000 items, from a card in the middle of the list.
  await page.bringToFront(); // a page behind another draws no frames
  await page.click('.group[data-group-id="big"]');
  await page.evaluate(() => {
    const box = document.getElementById('searchBox');
    box.value = '';
    box.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await page.waitForFunction(() => !document.documentElement.dataset.tuckboxCardsPending);
  await page.click('.items > .item:nth-child(2) .item-main');
  const arrows = await withFrameWork(page, () => page.evaluate(async (runs) => {
    const times = [];
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true, cancelable: true }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return { times, selected: document.querySelector('.item.selected')?.dataset.itemId };
  }, RUNS));

  // A search keystroke in the list of 5,000 items shown sorted by name with every card selected.
  const { page: sortedPage } = await openDock(browser.context, server.url, {
    answers: { load_config: JSON.stringify({ ...config, settings: { ...config.settings, itemSort: 'name' } }), scan_storage: scan },
  });
  await sortedPage.waitForFunction(() => !document.documentElement.dataset.tuckboxCardsPending);
  await sortedPage.evaluate(() => document.body.dispatchEvent(
    new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true, cancelable: true })));
  const sortedKeys = await sortedPage.evaluate(async (runs) => {
    const times = [];
    const words = ['i', 'it', 'ite', 'item', 'item ', 'item 1'];
    for (let i = 0; i < runs; i += 1) {
      const box = document.getElementById('searchBox');
      box.focus();
      box.value = words[i % words.length];
      const start = performance.now();
      box.dispatchEvent(new Event('input', { bubbles: true }));
      void document.body.offsetHeight;
      times.push(performance.now() - start);
      await new Promise((resolve) => setTimeout(resolve, 120));
    }
    return { times, selected: document.querySelectorAll('.item.selected').length };
  }, RUNS);

  // Select all 5,000 and move them to another category with the card's "Move" (the category
  // asked by number, one confirmation), until every file is moved, the dock saved and shown.
  const { page: movePage } = await openDock(browser.context, server.url, {
    answers: { load_config: JSON.stringify(config), scan_storage: scan, move_to_storage: 'C:\\Users\\Ann\\Documents\\Tuckbox_Storage\\Thousand\\moved' },
  });
  await movePage.bringToFront();
  await movePage.waitForFunction(() => !document.documentElement.dataset.tuckboxCardsPending);
  const { selectAll, moveAll, allShown, moveCalls, moveStatus } = await movePage.evaluate(async () => {
    window.prompt = () => '2';
    window.confirm = () => true;
    const start = performance.now();
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true, cancelable: true }));
    void document.body.offsetHeight;
    const selected = performance.now() - start;
    const before = window.__shellCalls.length;
    const moveStart = performance.now();
    document.querySelector('[data-move-id]').click();
    const until = (done) => new Promise((resolve) => {
      const check = () => (done() ? resolve() : setTimeout(check, 5));
      check();
    });
    // The status line changes once every file is moved and the dock saved and drawn.
    await until(() => document.getElementById('statusText').textContent.startsWith('Moved'));
    const savedAt = performance.now() - moveStart;
    await until(() => !document.documentElement.dataset.tuckboxCardsPending);
    const calls = window.__shellCalls.slice(before);
    return {
      selectAll: selected,
      moveAll: savedAt,
      allShown: performance.now() - moveStart,
      moveCalls: calls.filter((c) => c.command === 'move_to_storage').length,
      moveStatus: document.getElementById('statusText').textContent,
    };
  });

  const ms = (values) => `${median(values).toFixed(1)} ms (best ${Math.min(...values).toFixed(1)})`;
  const line = (label, [first, full]) => console.log(`  ${label}: first screen ${ms(first)}, all 5000 cards laid out ${ms(full)}`);
  console.log(`category of 5,000 items, medians over ${RUNS} runs (goal <= 50 ms):`);
  line('render (search cleared)', figures.show);
  line('render again with 5,000 cards on screen', figures.again);
  line('activate the category (includes saving 6,000 items)', figures.activate);
  console.log(`search keystroke over 1,000 items: median ${ms(search.times)} over ${RUNS} runs (goal <= 16 ms; focus kept on ${search.focused})`);
  console.log(`search keystroke over 5,000 items in 20 categories: median ${ms(across.times)} over ${RUNS} runs (goal <= 16 ms; ${across.matches} matches shown from other categories)`);
  console.log(`  then the next frame's style, layout and paint (traced): median ${ms(across.frames)}`);
  console.log(`  when every key replaces every card on screen ("item 1", "item 2", ...): median ${ms(replacing.times)}, then the next frame ${ms(replacing.frames)}`);
  console.log(`arrow-key step in the category of 5,000 items: median ${ms(arrows.times)} over ${RUNS} runs (goal <= 8 ms; ended on ${arrows.selected})`);
  console.log(`  then the next frame's style, layout and paint (traced): median ${ms(arrows.frames)}`);
  console.log(`search keystroke over 5,000 items sorted by name, all selected: median ${ms(sortedKeys.times)} over ${RUNS} runs (goal <= 16 ms; ${sortedKeys.selected} cards marked selected)`);
  console.log(`select all 5,000 items (Ctrl+A): ${selectAll.toFixed(1)} ms; move them to another category (one confirmation, every file moved through the stand-in host and saved, then shown): ${moveAll.toFixed(1)} ms (goal <= 3000 ms; ${moveCalls} file moves, "${moveStatus}"), all 5,000 cards shown in their new category after ${allShown.toFixed(1)} ms`);
  console.log(`load average while measuring: ${os.loadavg().map((n) => n.toFixed(2)).join(' ')} on ${os.cpus().length} cores`);
} finally {
  await browser.close();
  await server.close();
}
