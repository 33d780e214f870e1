// A small static file server for the page, for one player on this machine:
//   node web/tools/serve.mjs [--port N] [--timeout SECONDS] [DIR]
// DIR is this project's build/web by default, wherever the server is started from; a DIR given
// is taken from where it runs.
// It listens on 127.0.0.1 only, serves .wasm as application/wasm (needed for streaming
// compilation), sends compressed files to browsers that accept them and the headers a host of
// the page should send. The browser tests start it on a free port (startServer).
//
// It never runs out of files: a file is read through a pipeline that closes it when the client
// goes away, and a connection that makes no progress for the timeout (a client that stops
// reading) is closed. What it sends is always the file as it is now: a compressed copy beside
// a file (.br, .gz) is sent only once it has been found to decompress to the file's bytes, and
// the ETag is a hash of those bytes.
import {createHash} from 'node:crypto';
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pipeline} from 'node:stream/promises';
import {fileURLToPath} from 'node:url';
import {parseArgs, promisify} from 'node:util';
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
const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);
// The encodings the server can send, best first, with the suffix of a precompressed file
// (web/tools/precompress.mjs writes them beside the page's files). Both directions run on
// zlib's threads, off the event loop.
export const kEncodings = [
  {name: 'br', suffix: '.br', compress: (bytes) => brotli(bytes, kBrotli),
   decompress: promisify(zlib.brotliDecompress)},
  {name: 'gzip', suffix: '.gz', compress: (bytes) => gzip(bytes, {level: 9}),
   decompress: promisify(zlib.gunzip)},
];

// Seconds a connection may go without progress (no byte read from it or taken by the client)
// before it is closed.
const kTimeoutSeconds = 30;

// The headers a host of the page should send (docs/browser.md, "Publishing"): the page's
// Content-Security-Policy (its <meta> in index.html) with frame-ancestors, which only a header
// can carry, no type sniffing, and no-cache on every file. The files keep their names from
// build to build, so a browser must check each one with the server before using its copy (a
// 304 when it has not changed). The service worker's versioned cache, not the HTTP cache, is
// what keeps the page offline.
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

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('base64url');

// What has been worked out about files, each kept while its file stays the same: the same
// inode, size, modification and change times (a write, a rename over it, a copy that keeps old
// times all change the change time), and whatever else `key` names.
const known = new Map();
function remember(name, stat, key, work) {
  const identity = [stat.dev, stat.ino, stat.size, stat.mtimeMs, stat.ctimeMs, key].join(' ');
  let entry = known.get(name);
  if (entry?.identity !== identity) {
    const made = {identity, value: work()};
    known.set(name, made);
    // A failure (the file gone meanwhile) is not kept.
    made.value.catch(() => { if (known.get(name) === made) known.delete(name); });
    entry = made;
  }
  return entry.value;
}

// The hash of a file's bytes.
function contentHash(file, stat) {
  return remember(`hash ${file}`, stat, '', async () => hashOf(await fs.readFile(file)));
}

// The stat of the compressed copy `copy` when it decompresses to the bytes whose hash is
// `hash`, else null: a copy that is stale (made from an older file) or truncated is not used.
async function goodCopy(copy, encoding, hash) {
  const stat = await fs.stat(copy).catch(() => null);
  if (!stat?.isFile()) return null;
  const good = await remember(`copy ${copy}`, stat, hash, async () => {
    try {
      return hashOf(await encoding.decompress(await fs.readFile(copy))) === hash;
    } catch {
      return false;
    }
  });
  return good ? stat : null;
}

// The file compressed here, when it has no good copy beside it: null when it would not be
// smaller, or when the file changed from the bytes whose hash is `hash` meanwhile.
function compressHere(file, stat, encoding, hash) {
  return remember(`${encoding.name} ${file}`, stat, hash, async () => {
    const bytes = await fs.readFile(file);
    if (hashOf(bytes) !== hash) return null;
    const packed = await encoding.compress(bytes);
    return packed.length < bytes.length ? packed : null;
  });
}

// What to send for `file` (its stat given) to a browser accepting `accepted`: the file itself,
// its precompressed copy, or a copy compressed here. `tag` is its ETag's value.
async function representation(file, stat, accepted) {
  const hash = await contentHash(file, stat);
  const plain = {file, size: stat.size, tag: `"${hash}"`};
  const encoding = kCompressible.has(path.extname(file)) &&
                   kEncodings.find((candidate) => accepted.includes(candidate.name));
  if (!encoding) return plain;
  const tag = `"${hash}-${encoding.name}"`;
  const copy = file + encoding.suffix;
  const copyStat = await goodCopy(copy, encoding, hash);
  if (copyStat) return {file: copy, size: copyStat.size, encoding: encoding.name, tag};
  const bytes = await compressHere(file, stat, encoding, hash);
  return bytes ? {bytes, size: bytes.length, encoding: encoding.name, tag} : plain;
}

// Whether an If-None-Match header names `tag`: any tag for '*', weak ones (W/"…") as strong.
function noneMatch(header, tag) {
  if (header === undefined) return false;
  return header.split(',').map((given) => given.trim().replace(/^W\//, '')).some(
      (given) => given === '*' || given === tag);
}

// The file a request's address names under `root` (a real path), with its stat; null for none.
// A symlink is followed only where it stays within the root.
async function findFile(root, address) {
  const within = async (name) => {
    const real = await fs.realpath(name);
    if (real !== root && !real.startsWith(root + path.sep)) throw new Error('outside');
    return {real, stat: await fs.stat(real)};
  };
  try {
    const pathname = decodeURIComponent(new URL(address, 'http://localhost').pathname);
    let {real, stat} = await within(path.join(root, pathname));
    if (stat.isDirectory()) ({real, stat} = await within(path.join(real, 'index.html')));
    return stat.isFile() ? {file: real, stat} : null;
  } catch {
    return null;
  }
}

function refuse(response, status, text, headers = {}) {
  response.writeHead(status, {...kHeaders, ...headers, 'Content-Type': 'text/plain; charset=utf-8'});
  response.end(text);
}

async function answer(directory, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    return refuse(response, 405, 'Method not allowed\n', {'Allow': 'GET, HEAD'});
  }
  // Taken again for each request: the directory may be made, or moved into place, later.
  const root = await fs.realpath(directory).catch(() => null);
  const found = root && await findFile(root, request.url);
  if (!found) return refuse(response, 404, 'Not found\n');
  const sent = await representation(found.file, found.stat, acceptedEncodings(request.headers['accept-encoding']));
  const headers = {...kHeaders, 'ETag': sent.tag};
  if (kCompressible.has(path.extname(found.file))) headers['Vary'] = 'Accept-Encoding';
  if (noneMatch(request.headers['if-none-match'], sent.tag)) {
    response.writeHead(304, headers);
    return response.end();
  }
  headers['Content-Type'] = kTypes[path.extname(found.file)] || 'application/octet-stream';
  headers['Content-Length'] = sent.size;
  if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') return response.end();
  if (sent.bytes) return response.end(sent.bytes);
  // The file is closed however the response ends: sent, or cut short by the client or the
  // timeout.
  await pipeline(createReadStream(sent.file), response).catch(() => {});
}

// Resolves to the listening server; port 0 picks a free one (server.address().port). GET and
// HEAD only; compressed (br, else gzip) for browsers that accept it; 304 for an unchanged file.
// `timeout`: seconds a connection may go without progress.
export function startServer(directory, port = 8000, {timeout = kTimeoutSeconds} = {}) {
  const absolute = path.resolve(directory);
  const server = http.createServer((request, response) => {
    answer(absolute, request, response).catch(() => response.destroy());
  });
  server.setTimeout(timeout * 1000);  // a connection without progress is closed
  // A proxy's request for a tunnel, which this server is not.
  server.on('connect', (request, socket) => {
    socket.end('HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\n' +
               'Connection: close\r\n\r\n');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// The page this project builds, wherever the server is started from: build/web beside web/.
const kBuiltPage = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web');
const kUsage = 'usage: node serve.mjs [--port N] [--timeout SECONDS] [DIR]  (DIR: the project\'s build/web, port 8000)';

// The command line's directory (one given is taken from where the server runs), port and
// timeout; an error's message for a wrong one.
export function parseCommandLine(args) {
  const {values, positionals} = parseArgs({
    args, allowPositionals: true, strict: true,
    options: {port: {type: 'string'}, timeout: {type: 'string'}},
  });
  if (positionals.length > 1) throw new Error(`one directory only, not ${positionals.join(' ')}`);
  const port = values.port ?? '8000';
  if (!/^\d{1,5}$/.test(port) || Number(port) > 65535) throw new Error(`--port takes 0 to 65535, not "${port}"`);
  const timeout = Number(values.timeout ?? kTimeoutSeconds);
  if (!(timeout > 0)) throw new Error(`--timeout takes a number of seconds above 0, not "${values.timeout}"`);
  return {directory: positionals[0] ?? kBuiltPage, port: Number(port), timeout};
}

// Run by scripts/web, which takes --port: a port already in use, or one that needs privileges,
// is said in one line that names the option, not in a stack trace.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  let options;
  try {
    options = parseCommandLine(process.argv.slice(2));
  } catch (error) {
    console.error(`serve.mjs: ${error.message}\n${kUsage}`);
    process.exit(64);
  }
  try {
    const server = await startServer(options.directory, options.port, options);
    console.log(`Quenthar is served on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  } catch (error) {
    const reasons = {
      EADDRINUSE: 'is in use (by another server?)',
      EACCES: 'needs privileges',
    };
    const reason = reasons[error.code];
    console.error(reason ?
        `Port ${options.port} of 127.0.0.1 ${reason}: choose another with scripts/web --port N` :
        `serve.mjs: ${error.message}`);
    process.exit(1);
  }
}
