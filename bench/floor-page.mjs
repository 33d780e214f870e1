// The floor for the page's first frame: xterm.js alone, the same build of it that the page
// bundles (web/node_modules, bundled and minified as web/tools/bundle.mjs does), writing the
// bytes it is given (the game's introduction, as the program writes it) into an 80 x 25
// terminal as soon as its script runs. Nothing else: no stand-in, no program, no service
// worker. bench/web.mjs writes it into a scratch directory for one run and measures its LCP
// beside the page's.
import {writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../web');
// The page's own esbuild, where its xterm.js is.
const {build} = createRequire(path.join(web, 'package.json'))('esbuild');

const kPage = `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>xterm.js alone</title>
<link rel="stylesheet" href="floor.css">
<style>html, body { margin: 0; height: 100%; background: #000; }</style>
<script src="floor.js" type="module"></script>
</head>
<body>
<main id="board"></main>
</body>
</html>
`;

// The terminal at about the board's size: the stand-in's own estimate (page.css) of the font
// size that fits the window.
const floorScript = (bytes) => `import {Terminal} from '@xterm/xterm';
import '@xterm/xterm/css/xterm.css';
const size = Math.max(4, Math.floor(Math.min(innerWidth / 48.2, (innerHeight - 20) / 29)));
const term = new Terminal({rows: 25, cols: 80, fontFamily: '"DejaVu Sans Mono", monospace', fontSize: size,
                           lineHeight: 1, scrollback: 0, theme: {background: '#000000'}});
term.open(document.getElementById('board'));
term.write(Uint8Array.from(atob('${Buffer.from(bytes).toString('base64')}'), (c) => c.charCodeAt(0)));
`;

// Writes the floor page (index.html, floor.js, floor.css) into `directory`.
export async function writeFloorPage(directory, bytes) {
  writeFileSync(path.join(directory, 'index.html'), kPage);
  await build({
    stdin: {contents: floorScript(bytes), resolveDir: web, sourcefile: 'floor.js'},
    outfile: path.join(directory, 'floor.js'), bundle: true, minify: true, format: 'esm',
    target: ['es2022', 'chrome100', 'firefox100', 'safari15.4'], charset: 'utf8', legalComments: 'eof',
    logLevel: 'warning',
  });
}
