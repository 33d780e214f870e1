// Bundles the page's modules (web/src, entry main.js) with xterm.js into one minified script,
// page.js, and their styles into one stylesheet, page.css; and stand-in.js, the small script
// that sizes the introduction's stand-in before the first paint: node web/tools/bundle.mjs DIR.
// The same sources give the same bytes on every build; licence comments are kept, at the end
// of each file.
import {build} from 'esbuild';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {boxFont} from './box-font.mjs';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [directory] = process.argv.slice(2);
if (!directory) {
  console.error('usage: node bundle.mjs DIR');
  process.exit(64);
}
// Every browser the page supports: the same features the page's own code uses.
const kTarget = ['es2022', 'chrome100', 'firefox100', 'safari15.4'];
const common = {
  absWorkingDir: web, outdir: path.resolve(directory), bundle: true, minify: true, target: kTarget,
  charset: 'utf8', legalComments: 'eof', logLevel: 'warning',
};
// The page: one module.
// box.ttf is written beside them (below), not bundled.
await build({...common, entryPoints: {page: 'src/main.js'}, format: 'esm', external: ['*.ttf']});
// The stand-in's size, a classic script that runs in the page's head before the first paint.
await build({...common, entryPoints: {'stand-in': 'src/stand-in.js'}, format: 'iife'});
// The board's box-drawing font (box-font.mjs).
writeFileSync(path.join(path.resolve(directory), 'box.ttf'), boxFont());
