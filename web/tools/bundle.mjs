// Bundles the page's modules (web/src, entry main.js) with xterm.js into one minified script,
// page.js, and their styles into one stylesheet, page.css: node web/tools/bundle.mjs DIR.
// The same sources give the same bytes on every build; licence comments are kept, at the end
// of each file.
import {build} from 'esbuild';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [directory] = process.argv.slice(2);
if (!directory) {
  console.error('usage: node bundle.mjs DIR');
  process.exit(64);
}
await build({
  absWorkingDir: web,
  entryPoints: {page: 'src/main.js'},
  outdir: path.resolve(directory),
  bundle: true,
  minify: true,
  format: 'esm',
  // Every browser the page supports: the same features the page's own code uses.
  target: ['es2022', 'chrome100', 'firefox100', 'safari15.4'],
  charset: 'utf8',
  legalComments: 'eof',
  logLevel: 'warning',
});
