// Bundles the document's script and stylesheet into ui/assets under the fixed names the page
// and the host use. Usage: node ui/build.mjs [output folder]
import { build } from 'esbuild';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const outDir = path.resolve(process.argv[2] ?? path.join(here, 'assets'));
await mkdir(outDir, { recursive: true });

const common = { bundle: true, minify: true, logLevel: 'warning', legalComments: 'none' };

await build({
  ...common,
  entryPoints: [path.join(here, 'src/main.js')],
  outfile: path.join(outDir, 'index-GVm8a0OC.js'),
  format: 'esm',
  target: ['es2020'],
  charset: 'utf8',
  loader: { '.svg': 'text' },
});

await build({
  ...common,
  entryPoints: [path.join(here, 'src/styles.css')],
  outfile: path.join(outDir, 'index-Ai_IVA4-.css'),
  charset: 'utf8',
});
