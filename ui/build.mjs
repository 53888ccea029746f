// Bundles the document's script and stylesheet under the fixed names CMake gives, and writes the
// page beside them with those names in it: the folder the host embeds. CMake gives every fact:
//   node ui/build.mjs --out DIR --version X.Y.Z --script assets/NAME.js --style assets/NAME.css
import { build } from 'esbuild';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const required = ['out', 'version', 'script', 'style'];
const { values: args } = parseArgs({
  options: Object.fromEntries(required.map((name) => [name, { type: 'string' }])),
});
for (const name of required) {
  if (!args[name]) throw new Error(`build.mjs: --${name} is required`);
}

// The page's template holds one place for each bundle file; the names are written in here, so
// the build's names are the only ones.
const pagePath = path.join(here, 'index.html');
let page = await readFile(pagePath, 'utf8');
for (const [slot, file] of [['{{TUCKBOX_SCRIPT}}', args.script], ['{{TUCKBOX_STYLE}}', args.style]]) {
  if (page.split(slot).length !== 2) throw new Error(`build.mjs: index.html must hold ${slot} once`);
  page = page.replace(slot, () => file);
}

const outDir = path.resolve(args.out);
await mkdir(outDir, { recursive: true });
const common = { bundle: true, minify: true, logLevel: 'warning', legalComments: 'none' };

await build({
  ...common,
  entryPoints: [path.join(here, 'src/main.js')],
  outfile: path.join(outDir, args.script),
  format: 'esm',
  target: ['es2020'],
  charset: 'utf8',
  loader: { '.svg': 'text' },
  define: { TUCKBOX_VERSION: JSON.stringify(args.version) },
});

await build({
  ...common,
  entryPoints: [path.join(here, 'src/styles.css')],
  outfile: path.join(outDir, args.style),
  charset: 'utf8',
});

await writeFile(path.join(outDir, 'index.html'), page);
