// Bundles the document's script and stylesheet under the fixed names the page refers to, and
// copies the page beside them: the folder the host embeds. CMake gives every fact:
//   node ui/build.mjs --out DIR --version X.Y.Z --script assets/NAME.js --style assets/NAME.css
import { build } from 'esbuild';
import { copyFile, mkdir, readFile } from 'node:fs/promises';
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

// The page names the bundle's files itself; a name it does not use would leave it unstyled or
// without its script.
const pagePath = path.join(here, 'index.html');
const page = await readFile(pagePath, 'utf8');
for (const file of [args.script, args.style]) {
  if (!page.includes(`"/${file}"`)) throw new Error(`build.mjs: index.html does not refer to /${file}`);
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

await copyFile(pagePath, path.join(outDir, 'index.html'));
