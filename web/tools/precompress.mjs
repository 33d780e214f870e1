// Writes a compressed copy (.br and .gz) beside each compressible file of a page directory, for
// hosts that serve such files as they are (web/tools/serve.mjs does; so do nginx's
// gzip_static and brotli_static): node web/tools/precompress.mjs DIR. A copy that would not be
// smaller is not written. The copies are the same bytes on every build (gzip's header carries
// no time nor name). The server sends a copy only while it decompresses to its file.
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {kCompressible, kEncodings} from './serve.mjs';

const [directory] = process.argv.slice(2);
if (!directory) {
  console.error('usage: node precompress.mjs DIR');
  process.exit(64);
}
// All at once: zlib compresses on its threads.
const names = readdirSync(directory).filter((name) => kCompressible.has(path.extname(name)));
await Promise.all(names.flatMap((name) => {
  const file = path.join(directory, name);
  const bytes = readFileSync(file);
  return kEncodings.map(async (encoding) => {
    const packed = await encoding.compress(bytes);
    if (packed.length < bytes.length) writeFileSync(file + encoding.suffix, packed);
  });
}));
