// A small static file server for the page: node web/tools/serve.mjs DIR [PORT]. It listens on
// 127.0.0.1 only, serves .wasm as application/wasm (needed for streaming compilation), sends
// compressed files to browsers that accept them and the headers a host of the page should send.
// The browser tests start it on a free port.
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// The files worth compressing (a .png is compressed already).
export const kCompressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg', '.webmanifest', '.json', '.ttf']);
const kBrotli = {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}};
// The encodings the server can send, best first, with the suffix of a precompressed file
// (web/tools/precompress writes them beside the page's files).
export const kEncodings = [
  {name: 'br', suffix: '.br', compress: (bytes) => zlib.brotliCompressSync(bytes, kBrotli)},
  {name: 'gzip', suffix: '.gz', compress: (bytes) => zlib.gzipSync(bytes, {level: 9})},
];

// The headers a host of the page should send (docs/browser.md, "Publishing"): the page's
// Content-Security-Policy (its <meta> in index.html) with frame-ancestors, which only a header
// can carry, no type sniffing, and no-cache on every file. The files keep their names from
// build to build, so a browser must check each one with the server before using its copy (a
// 304 when it has not changed): an old quenthar.js must never meet a new quenthar.wasm, nor an
// old service worker go on serving the old build. The service worker's versioned cache, not
// the HTTP cache, is what keeps the page offline.
export const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
                       "style-src 'self' 'unsafe-inline'; img-src 'self' data:; object-src 'none'; " +
                       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
const kHeaders = {
  'Content-Security-Policy': kPolicy,
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-cache',
};

// The encodings an Accept-Encoding header allows: names with a non-zero q, '*' for any other.
export function acceptedEncodings(header = '') {
  const given = new Map();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) continue;
    const q = params.find((p) => p.startsWith('q='));
    given.set(name, q === undefined ? 1 : Number(q.slice(2)) || 0);
  }
  const accepts = (name) => (given.has(name) ? given.get(name) : given.get('*') || 0) > 0;
  return kEncodings.filter((encoding) => accepts(encoding.name)).map((encoding) => encoding.name);
}

// Compressed copies made on the fly, kept while their file is unchanged.
const compressed = new Map();

// What to send for `file` (its stat given) to a browser accepting `accepted`: the file itself,
// its precompressed copy (when it is not older than the file), or a copy compressed here.
async function representation(file, stat, accepted) {
  const encoding = kCompressible.has(path.extname(file)) &&
                   kEncodings.find((candidate) => accepted.includes(candidate.name));
  if (!encoding) return {file, size: stat.size, tag: tagOf(stat)};
  const ready = await fs.stat(file + encoding.suffix).catch(() => null);
  if (ready?.isFile() && ready.mtimeMs >= stat.mtimeMs) {
    return {file: file + encoding.suffix, size: ready.size, encoding: encoding.name,
            tag: tagOf(stat, encoding.name)};
  }
  const key = `${file}\0${encoding.name}`;
  let kept = compressed.get(key);
  if (!kept || kept.mtimeMs !== stat.mtimeMs || kept.size !== stat.size) {
    const bytes = encoding.compress(await fs.readFile(file));
    kept = {mtimeMs: stat.mtimeMs, size: stat.size, bytes: bytes.length < stat.size ? bytes : null};
    compressed.set(key, kept);
  }
  if (!kept.bytes) return {file, size: stat.size, tag: tagOf(stat)};
  return {bytes: kept.bytes, size: kept.bytes.length, encoding: encoding.name,
          tag: tagOf(stat, encoding.name)};
}

// A validator for one encoding of one version of a file.
function tagOf(stat, encoding = '') {
  return `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding && '-' + encoding}"`;
}

// Resolves to the listening server; port 0 picks a free one (server.address().port). GET and
// HEAD only; compressed (br, else gzip) for browsers that accept it; 304 for an unchanged file.
export function startServer(directory, port = 8000, host = '127.0.0.1') {
  const root = path.resolve(directory);
  const server = http.createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {...kHeaders, 'Allow': 'GET, HEAD', 'Content-Type': 'text/plain; charset=utf-8'});
      return response.end('Method not allowed\n');
    }
    let sent;
    try {
      const url = new URL(request.url, 'http://localhost');
      let file = path.join(root, decodeURIComponent(url.pathname));
      if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
      if ((await fs.stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const stat = await fs.stat(file);
      if (!stat.isFile()) throw new Error('not a file');
      sent = await representation(file, stat, acceptedEncodings(request.headers['accept-encoding']));
      const headers = {...kHeaders, 'ETag': sent.tag};
      if (kCompressible.has(path.extname(file))) headers['Vary'] = 'Accept-Encoding';
      if (request.headers['if-none-match']?.split(',').some((tag) => tag.trim() === sent.tag)) {
        response.writeHead(304, headers);
        return response.end();
      }
      headers['Content-Type'] = kTypes[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = sent.size;
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      response.writeHead(200, headers);
    } catch {
      response.writeHead(404, {...kHeaders, 'Content-Type': 'text/plain; charset=utf-8'});
      return response.end('Not found\n');
    }
    if (request.method === 'HEAD') return response.end();
    if (sent.bytes) return response.end(sent.bytes);
    createReadStream(sent.file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// Run by scripts/web, which takes --port: a port already in use, or one that needs privileges,
// is said in one line that names the option, not in a stack trace.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [directory = 'build/web', port = '8000'] = process.argv.slice(2);
  try {
    const server = await startServer(directory, Number(port));
    console.log(`Quenthar is served on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  } catch (error) {
    const reasons = {
      EADDRINUSE: 'is in use (by another server?)',
      EACCES: 'needs privileges',
    };
    const reason = reasons[error.code];
    console.error(reason ?
        `Port ${port} of 127.0.0.1 ${reason}: choose another with scripts/web --port N` :
        `serve.mjs: ${error.message}`);
    process.exit(1);
  }
}
