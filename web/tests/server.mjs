// The page's server (web/tools/serve.mjs) and the built page's precompressed files:
//   node web/tests/server.mjs
// Compressed responses as the browser accepts them (Content-Encoding, Vary, Content-Length, HEAD
// too), a precompressed file preferred unless it is older than its file, 304 for an unchanged
// file, the headers a host should send, refusals; and build/web's .br and .gz files, which must
// decompress to the bytes of the files beside them. CTest runs it as web.server.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import {mkdtemp, rm, utimes, writeFile} from 'node:fs/promises';
import http from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import {kPages} from './harness.mjs';
import {kCompressible, startServer} from '../tools/serve.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const decoders = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
const decode = (encoding, bytes) => (encoding ? decoders[encoding](bytes) : bytes);

// One request, the body kept as bytes (nothing decoded on the way).
function request(origin, file, {method = 'GET', headers = {}} = {}) {
  return new Promise((resolve, reject) => {
    http.request(origin + file, {method, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks)}));
    }).on('error', reject).end();
  });
}

describe('the page server', () => {
  const script = Buffer.from('// a script\n' + 'const answer = 42;\n'.repeat(400));
  const html = readFileSync(path.join(here, '../index.html'));
  const picture = Buffer.from(Array.from({length: 3000}, (_, i) => (i * 7919) % 256));
  let directory;
  let server;
  let origin;
  before(async () => {
    directory = await mkdtemp(path.join(tmpdir(), 'quenthar-serve-'));
    await writeFile(path.join(directory, 'index.html'), html);
    await writeFile(path.join(directory, 'game.js'), script);
    await writeFile(path.join(directory, 'picture.png'), picture);
    // A precompressed copy that differs, byte for byte, from what the server would make itself.
    await writeFile(path.join(directory, 'game.js.gz'), zlib.gzipSync(script, {level: 1}));
    // A stale one: older than its file, which has changed since.
    await writeFile(path.join(directory, 'index.html.gz'), zlib.gzipSync(Buffer.from('<p>old build</p>')));
    const past = new Date(Date.now() - 3600e3);
    await utimes(path.join(directory, 'index.html.gz'), past, past);
    server = await startServer(directory, 0);
    origin = `http://127.0.0.1:${server.address().port}`;
  });
  after(async () => {
    await new Promise((resolve) => server.close(resolve));
    await rm(directory, {recursive: true, force: true});
  });

  const kAccepted = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['*', 'br'],
    ['gzip;q=0, *', 'br'],
    ['deflate, identity', undefined],
    ['', undefined],
  ];
  for (const [accept, expected] of kAccepted) {
    test(`Accept-Encoding "${accept}" gets ${expected || 'the file as it is'}, on GET and HEAD`, async () => {
      for (const file of ['/game.js', '/']) {
        const got = await request(origin, file, {headers: {'accept-encoding': accept}});
        assert.equal(got.status, 200);
        assert.equal(got.headers['content-encoding'], expected, file);
        assert.equal(got.headers.vary, 'Accept-Encoding', file);
        assert.equal(Number(got.headers['content-length']), got.body.length, file);
        assert.deepEqual(decode(expected, got.body), file === '/' ? html : script, file);
        const head = await request(origin, file, {method: 'HEAD', headers: {'accept-encoding': accept}});
        assert.equal(head.status, 200);
        assert.equal(head.body.length, 0);
        for (const name of ['content-encoding', 'content-length', 'content-type', 'vary', 'etag']) {
          assert.equal(head.headers[name], got.headers[name], `${file}: ${name} of HEAD`);
        }
      }
    });
  }

  test('a precompressed file is sent as it is, unless it is older than its file', async () => {
    const fresh = await request(origin, '/game.js', {headers: {'accept-encoding': 'gzip'}});
    assert.deepEqual(fresh.body, readFileSync(path.join(directory, 'game.js.gz')));
    const stale = await request(origin, '/index.html', {headers: {'accept-encoding': 'gzip'}});
    assert.deepEqual(zlib.gunzipSync(stale.body), html);
  });

  test('an image goes as it is, without Vary', async () => {
    const got = await request(origin, '/picture.png', {headers: {'accept-encoding': 'gzip, br'}});
    assert.equal(got.headers['content-encoding'], undefined);
    assert.equal(got.headers.vary, undefined);
    assert.equal(got.headers['content-type'], 'image/png');
    assert.deepEqual(got.body, picture);
  });

  test('the headers of a host: the page\'s policy with frame-ancestors, nosniff, no-cache', async () => {
    const meta = html.toString().match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1];
    for (const file of ['/', '/game.js', '/picture.png', '/missing.js']) {
      const got = await request(origin, file);
      const policy = got.headers['content-security-policy'];
      for (const directive of meta.split(';')) assert.ok(policy.includes(directive.trim()), `${file}: ${directive}`);
      assert.match(policy, /frame-ancestors 'none'/);
      assert.equal(got.headers['x-content-type-options'], 'nosniff', file);
      assert.equal(got.headers['cache-control'], 'no-cache', file);
    }
  });

  test('an unchanged file is answered 304 for its encoding only', async () => {
    const first = await request(origin, '/game.js', {headers: {'accept-encoding': 'br'}});
    const again = await request(origin, '/game.js',
                                {headers: {'accept-encoding': 'br', 'if-none-match': first.headers.etag}});
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await request(origin, '/game.js',
                                {headers: {'accept-encoding': 'gzip', 'if-none-match': first.headers.etag}});
    assert.equal(other.status, 200);
    assert.notEqual(other.headers.etag, first.headers.etag);
  });

  test('refusals: other methods, missing files, paths out of the directory', async () => {
    const post = await request(origin, '/game.js', {method: 'POST'});
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
    for (const file of ['/missing.js', '/%2e%2e/%2e%2e/etc/passwd', '/..%2fetc%2fpasswd', '/%zz']) {
      assert.equal((await request(origin, file)).status, 404, file);
    }
  });
});

describe('the built page\'s precompressed files', () => {
  const page = kPages.shipped;
  const files = readdirSync(page);

  test('each decompresses to the bytes of the file beside it', () => {
    const packed = files.filter((file) => file.endsWith('.gz') || file.endsWith('.br'));
    assert.ok(packed.length > 0, `no precompressed files in ${page}`);
    for (const file of packed) {
      const plain = file.slice(0, -3);
      assert.ok(files.includes(plain), `${file} has no file beside it`);
      const decoded = decode(file.endsWith('.gz') ? 'gzip' : 'br', readFileSync(path.join(page, file)));
      assert.ok(decoded.equals(readFileSync(path.join(page, plain))), `${file} is not ${plain}`);
    }
  });

  test('every file that compresses has both, and the service worker keeps neither', () => {
    const worker = readFileSync(path.join(page, 'service-worker.js'), 'utf8');
    for (const file of files.filter((name) => kCompressible.has(path.extname(name)))) {
      if (readFileSync(path.join(page, file)).length < 1024) continue;
      assert.ok(files.includes(file + '.gz') && files.includes(file + '.br'), `${file} is not precompressed`);
      if (file !== 'service-worker.js') assert.ok(worker.includes(`'${file}'`), `the service worker does not keep ${file}`);
    }
    assert.doesNotMatch(worker, /\.(gz|br)'/);
  });
});
