// Writes a page's service worker: node web/tools/write-worker.mjs PAGE_DIR. From
// web/service-worker.js, with the page's version (a hash of all its files, so that every build
// that changes a file replaces the offline cache) and each file with its SHA-256 in the form of
// a subresource integrity ("sha256-" and base64), by which the worker checks what it caches.
// The page's own address, './', is index.html. Run by web/tools/assemble before the compressed
// copies are written: the browser asks for the plain names only.
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const kWorker = 'service-worker.js';

// Replaces the one `marker` in `text`; a template without it is a mistake of the build's.
function fill(text, marker, value) {
  const parts = text.split(marker);
  if (parts.length !== 2) throw new Error(`${kWorker}: ${marker} should stand there once`);
  return parts.join(value);
}

// Writes DIR/service-worker.js for the files in DIR (every file but the worker and compressed
// copies); returns its version.
export function writeWorker(directory) {
  // In the same order whatever the locale: the version hashes the files in it.
  const names = readdirSync(directory)
      .filter((name) => name !== kWorker && !/\.(br|gz)$/.test(name))
      .sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const version = createHash('sha256');
  const files = {};
  for (const name of names) {
    const bytes = readFileSync(path.join(directory, name));
    version.update(bytes);
    files[name] = 'sha256-' + createHash('sha256').update(bytes).digest('base64');
  }
  if (!files['index.html']) throw new Error(`${directory} has no index.html`);
  const listed = {'./': files['index.html'], ...files};
  const hex = version.digest('hex').slice(0, 16);
  let text = readFileSync(path.join(here, '..', kWorker), 'utf8');
  text = fill(text, '@VERSION@', hex);
  text = fill(text, '{/* @FILES@ */}', JSON.stringify(listed, null, 2));
  writeFileSync(path.join(directory, kWorker), text);
  return hex;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [directory] = process.argv.slice(2);
  if (!directory) {
    console.error('usage: node write-worker.mjs PAGE_DIR');
    process.exit(64);
  }
  writeWorker(directory);
}
