// Writes a compressed copy (.br and .gz) beside each compressible file of a page directory, for
// hosts that serve such files as they are (web/tools/serve.mjs does; so do nginx's
// gzip_static and brotli_static): node web/tools/precompress.mjs DIR. A copy that would not be
// smaller is not written. The copies are the same bytes on every build (gzip's header carries
// no time nor name).
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {kCompressible, kEncodings} from './serve.mjs';

const [directory] = process.argv.slice(2);
if (!directory) {
  console.error('usage: node precompress.mjs DIR');
  process.exit(64);
}
for (const name of readdirSync(directory).sort()) {
  if (!kCompressible.has(path.extname(name))) continue;
  const file = path.join(directory, name);
  const bytes = readFileSync(file);
  for (const encoding of kEncodings) {
    const packed = encoding.compress(bytes);
    if (packed.length < bytes.length) writeFileSync(file + encoding.suffix, packed);
  }
}
