import { chromium } from 'playwright-core';
const browser = await chromium.connectOverCDP(`http://127.0.0.1:${process.argv[2]}`);
const pages = browser.contexts().flatMap((c) => c.pages());
console.log(pages.map((p) => p.url()));
await pages[0].screenshot({ path: process.argv[3] });
console.log(await pages[0].evaluate(() => document.querySelector('.status, [role=status]')?.textContent));
