// The page's server (web/tools/serve.mjs) and the built page's precompressed files and worker:
//   node web/tests/server.mjs
// Compressed responses as the browser accepts them (Content-Encoding, Vary, Content-Length, HEAD
// too), a precompressed file sent only when it decompresses to its file (never a stale or
// truncated one, whatever its time), an ETag that follows the content, 304 for an unchanged file
// (weak tags and * too), the headers a host should send, refusals (other methods, CONNECT,
// paths and symlinks out of the directory); as a program, its options, and no file or
// connection left open by downloads cut short or by a client that stops reading; and build/web's
// .br and .gz files, which must decompress to the bytes of the files beside them, and its service
// worker's hashes, which must be its files'. CTest runs it as web.server.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync} from 'node:fs';
import {mkdir, mkdtemp, rm, stat, symlink, utimes, writeFile} from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import {kPages} from './harness.mjs';
import {kCompressible, startServer} from '../tools/serve.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const kServe = path.join(here, '../tools/serve.mjs');
const decoders = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
const decode = (encoding, bytes) => (encoding ? decoders[encoding](bytes) : bytes);
// Long enough for a loaded machine; a condition met earlier ends the wait at once.
const kWait = 15000;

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

// Waits until `condition()` holds; false after `timeout` ms.
async function waitFor(condition, timeout = kWait) {
  const deadline = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return true;
}

// A file's bytes changed in place with its size and times kept, as `cp -p`, `rsync -t` or tar
// leave a file they bring back.
async function rewriteKeepingTimes(file, bytes) {
  const before = await stat(file);
  await writeFile(file, bytes);
  await utimes(file, before.atime, before.mtime);
}

describe('the page server', () => {
  const script = Buffer.from('// a script\n' + 'const answer = 42;\n'.repeat(400));
  const style = Buffer.from('/* a style */\n' + 'body { color: white; }\n'.repeat(300));
  const data = Buffer.from('// data\n' + 'const value = 1;\n'.repeat(300));
  const html = readFileSync(path.join(here, '../index.html'));
  const picture = Buffer.from(Array.from({length: 3000}, (_, i) => (i * 7919) % 256));
  let directory;
  let outside;
  let server;
  let origin;
  const later = new Date(Date.now() + 3600e3);
  before(async () => {
    directory = await mkdtemp(path.join(tmpdir(), 'quenthar-serve-'));
    outside = await mkdtemp(path.join(tmpdir(), 'quenthar-outside-'));
    const put = (name, bytes) => writeFile(path.join(directory, name), bytes);
    await put('index.html', html);
    await put('game.js', script);
    await put('picture.png', picture);
    await put('data.js', data);
    await put('data.js.gz', zlib.gzipSync(data));
    await put('style.css', style);
    // A precompressed copy that differs, byte for byte, from what the server would make itself.
    await put('game.js.gz', zlib.gzipSync(script, {level: 1}));
    // A stale copy, of an older build, and a truncated one: both newer than their files.
    await put('index.html.gz', zlib.gzipSync(Buffer.from('<p>old build</p>')));
    const packed = zlib.gzipSync(style);
    await put('style.css.gz', packed.subarray(0, packed.length >> 1));
    for (const name of ['index.html.gz', 'style.css.gz']) await utimes(path.join(directory, name), later, later);
    // Symlinks: one to a file beside it, two that lead out of the directory.
    await writeFile(path.join(outside, 'secret.txt'), 'not for the page\n');
    await symlink('game.js', path.join(directory, 'alias.js'));
    await symlink(path.join(outside, 'secret.txt'), path.join(directory, 'secret.txt'));
    await symlink(outside, path.join(directory, 'elsewhere'));
    await mkdir(path.join(directory, 'sub'));
    await symlink('../../' + path.basename(outside) + '/secret.txt', path.join(directory, 'sub/up.txt'));
    server = await startServer(directory, 0);
    origin = `http://127.0.0.1:${server.address().port}`;
  });
  after(async () => {
    await new Promise((resolve) => server.close(resolve));
    await rm(directory, {recursive: true, force: true});
    await rm(outside, {recursive: true, force: true});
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

  test('a precompressed copy that decompresses to its file is sent as it is', async () => {
    const got = await request(origin, '/game.js', {headers: {'accept-encoding': 'gzip'}});
    assert.deepEqual(got.body, readFileSync(path.join(directory, 'game.js.gz')));
  });

  test('a stale or truncated copy is never sent, though newer than its file', async () => {
    for (const [file, bytes] of [['/index.html', html], ['/style.css', style]]) {
      const got = await request(origin, file, {headers: {'accept-encoding': 'gzip'}});
      assert.equal(got.headers['content-encoding'], 'gzip', file);
      assert.deepEqual(zlib.gunzipSync(got.body), bytes, file);
    }
  });

  test('a file changed with its times kept: its new bytes, not its old copy, and a new ETag', async () => {
    const file = path.join(directory, 'data.js');
    const before = {};
    for (const accept of ['gzip', '']) {
      before[accept] = await request(origin, '/data.js', {headers: {'accept-encoding': accept}});
    }
    assert.deepEqual(before.gzip.body, readFileSync(file + '.gz'));
    const changed = Buffer.from(data.toString().replace('value = 1', 'value = 2'));
    assert.equal(changed.length, data.length);
    await rewriteKeepingTimes(file, changed);
    for (const accept of ['gzip', '']) {
      const got = await request(origin, '/data.js', {
        headers: {'accept-encoding': accept, 'if-none-match': before[accept].headers.etag}});
      assert.equal(got.status, 200, `"${accept}": the old ETag still matches`);
      assert.notEqual(got.headers.etag, before[accept].headers.etag);
      assert.deepEqual(decode(got.headers['content-encoding'], got.body), changed, `"${accept}"`);
    }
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

  test('If-None-Match: a weak tag matches as the strong one, * matches any, another does not', async () => {
    const {etag} = (await request(origin, '/game.js')).headers;
    const kTags = [[`W/${etag}`, 304], ['*', 304], [`"other", W/${etag}`, 304], ['"other"', 200],
                   [`W/"${etag.slice(1, -2)}"`, 200]];
    for (const [given, status] of kTags) {
      assert.equal((await request(origin, '/game.js', {headers: {'if-none-match': given}})).status, status, given);
    }
  });

  test('refusals: other methods, missing files, paths out of the directory', async () => {
    const post = await request(origin, '/game.js', {method: 'POST'});
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
    for (const file of ['/missing.js', '/%2e%2e/%2e%2e/etc/passwd', '/..%2fetc%2fpasswd', '/%zz']) {
      assert.equal((await request(origin, file)).status, 404, file);
    }
  });

  test('a symlink is followed within the directory only', async () => {
    const alias = await request(origin, '/alias.js');
    assert.equal(alias.status, 200);
    assert.deepEqual(alias.body, script);
    for (const file of ['/secret.txt', '/elsewhere/secret.txt', '/sub/up.txt', '/elsewhere/']) {
      const got = await request(origin, file);
      assert.equal(got.status, 404, file);
      assert.doesNotMatch(got.body.toString(), /not for the page/, file);
    }
  });

  test('CONNECT is answered 405, not with a closed connection', async () => {
    const answer = await new Promise((resolve, reject) => {
      http.request(origin, {method: 'CONNECT', path: 'example.com:443'})
          .on('connect', (response, socket) => {
            socket.destroy();
            resolve(response);
          })
          .on('error', reject).end();
    });
    assert.equal(answer.statusCode, 405);
    assert.equal(answer.headers.allow, 'GET, HEAD');
  });
});

// The server as scripts/web runs it, in a process of its own whose descriptors can be counted.
class ServerProcess {
  // `serve`: the server's script (this project's by default); `cwd`: where it runs.
  static async start(args, {cwd, serve = kServe} = {}) {
    const server = new ServerProcess();
    server.child = spawn(process.execPath, [serve, ...args], {stdio: ['ignore', 'pipe', 'pipe'], cwd});
    server.output = '';
    server.child.stdout.on('data', (chunk) => server.output += chunk);
    server.child.stderr.on('data', (chunk) => server.output += chunk);
    server.status = new Promise((resolve) => server.child.on('close', resolve));
    const started = await waitFor(() => /served on http:\/\/127\.0\.0\.1:\d+\//.test(server.output) ||
                                        server.child.exitCode !== null);
    server.port = Number(server.output.match(/127\.0\.0\.1:(\d+)/)?.[1]);
    assert.ok(started && server.port > 0, `the server did not start: ${server.output}`);
    server.origin = `http://127.0.0.1:${server.port}`;
    return server;
  }

  descriptors() { return readdirSync(`/proc/${this.child.pid}/fd`).length; }

  async stop() {
    this.child.kill();
    await this.status;
  }
}

// A port free a moment ago.
async function freePort() {
  const holder = net.createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  const {port} = holder.address();
  await new Promise((resolve) => holder.close(resolve));
  return port;
}

// The command's exit status and output, for a command line that should not start a server.
function run(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [kServe, ...args], {stdio: ['ignore', 'pipe', 'pipe']});
    let output = '';
    child.stdout.on('data', (chunk) => output += chunk);
    child.stderr.on('data', (chunk) => output += chunk);
    const timer = setTimeout(() => child.kill(), kWait);  // a server started after all
    child.on('close', (status) => {
      clearTimeout(timer);
      resolve({status, output});
    });
  });
}

describe('the server as a program', () => {
  const big = Buffer.alloc(16 << 20, 'quenthar');  // more than a connection's buffers hold
  let directory;
  let server;
  before(async () => {
    directory = await mkdtemp(path.join(tmpdir(), 'quenthar-serve-'));
    await writeFile(path.join(directory, 'index.html'), '<p>the page</p>\n');
    await writeFile(path.join(directory, 'big.bin'), big);
    // A short timeout, yet long enough for the server to hash the big file on a loaded machine.
    server = await ServerProcess.start(['--timeout', '2', '--port', '0', directory]);
  });
  after(async () => {
    await server?.stop();
    await rm(directory, {recursive: true, force: true});
  });

  // Every connection of the test closed by now, and the server's descriptors back to what
  // they were before `work`: a download of everything once, so that whatever the server opens
  // for good (its threads' files) is counted first.
  async function expectNothingLeftOpen(work) {
    const whole = await request(server.origin, '/big.bin', {headers: {connection: 'close'}});
    assert.equal(whole.body.length, big.length);
    let settled = server.descriptors();
    await waitFor(async () => {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const now = server.descriptors();
      const same = now === settled;
      settled = now;
      return same;
    });
    await work();
    const closed = await waitFor(() => server.descriptors() <= settled);
    assert.ok(closed, `${server.descriptors()} descriptors open, ${settled} before`);
  }

  test('--port N serves the directory on port N; --port=N too', async () => {
    for (const form of [(port) => ['--port', String(port)], (port) => [`--port=${port}`]]) {
      const port = await freePort();
      const other = await ServerProcess.start([...form(port), directory]);
      try {
        assert.equal(other.port, port);
        const got = await request(other.origin, '/');
        assert.equal(got.status, 200);
        assert.equal(got.body.toString(), '<p>the page</p>\n');
      } finally {
        await other.stop();
      }
    }
  });

  // A copy of the server in a project of its own (its build/web and build/web-test beside its
  // web/), started from another folder that has a build/web too: as a player runs it, from
  // anywhere.
  describe('its folder', () => {
    let project;
    let elsewhere;
    let copy;
    before(async () => {
      project = await mkdtemp(path.join(tmpdir(), 'quenthar-project-'));
      elsewhere = await mkdtemp(path.join(tmpdir(), 'quenthar-elsewhere-'));
      copy = path.join(project, 'web/tools/serve.mjs');
      await mkdir(path.dirname(copy), {recursive: true});
      await writeFile(copy, readFileSync(kServe));
      for (const [root, folder, text] of [[project, 'build/web', 'the shipped page'],
                                          [project, 'build/web-test', 'the test page'],
                                          [elsewhere, 'build/web', 'a page where it runs']]) {
        await mkdir(path.join(root, folder), {recursive: true});
        await writeFile(path.join(root, folder, 'index.html'), `<p>${text}</p>\n`);
      }
    });
    after(async () => {
      for (const folder of [project, elsewhere]) await rm(folder, {recursive: true, force: true});
    });

    const kFolders = [
      ['with none, its own project\'s build/web, not the test page nor a build/web where it runs', [], 'the shipped page'],
      ['one given is taken from where it runs', ['build/web'], 'a page where it runs'],
    ];
    for (const [what, folder, text] of kFolders) {
      test(what, async () => {
        const server = await ServerProcess.start(['--port', '0', ...folder], {cwd: elsewhere, serve: copy});
        try {
          const got = await request(server.origin, '/');
          assert.equal(got.status, 200);
          assert.equal(got.body.toString(), `<p>${text}</p>\n`);
        } finally {
          await server.stop();
        }
      });
    }
  });

  const kRefused = [
    [['--verbose'], 'an unknown option'],
    [['--port'], 'no port'],
    [['--port', 'eighty'], 'a port that is not a number'],
    [['--port', '65536'], 'a port beyond 65535'],
    [['--timeout', '0'], 'no timeout'],
    [['here', 'there'], 'two directories'],
  ];
  for (const [args, what] of kRefused) {
    test(`refused with the usage line: ${what}`, async () => {
      const {status, output} = await run(args);
      assert.equal(status, 64, output);
      assert.match(output, /usage: node serve\.mjs \[--port N\]/);
    });
  }

  test('twenty downloads cut short leave no file nor connection open', async () => {
    await expectNothingLeftOpen(async () => {
      for (let i = 0; i < 20; ++i) {
        await new Promise((resolve, reject) => {
          const cut = http.get(server.origin + '/big.bin', {agent: false}, (response) => {
            response.once('data', () => cut.destroy());
          });
          cut.on('close', resolve);
          cut.on('error', (error) => (error.code === 'ECONNRESET' ? resolve() : reject(error)));
        });
      }
    });
  });

  test('a client that stops reading is cut off after the timeout', async () => {
    let reader;
    await expectNothingLeftOpen(async () => {
      const before = server.descriptors();
      reader = net.connect(server.port, '127.0.0.1');
      reader.on('error', () => {});
      reader.write('GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
      reader.pause();  // and never reads: the server's writes stop once the buffers are full
      assert.ok(await waitFor(() => server.descriptors() >= before + 2),
                'the server did not open the file for the client');
    });
    reader.destroy();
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
    for (const file of files.filter((name) => kCompressible.has(path.extname(name)))) {
      if (readFileSync(path.join(page, file)).length < 1024) continue;
      assert.ok(files.includes(file + '.gz') && files.includes(file + '.br'), `${file} is not precompressed`);
    }
    assert.ok(Object.keys(workerFiles()).every((file) => !/\.(gz|br)$/.test(file)));
  });

  // The files the service worker caches, with the hashes it checks them by.
  function workerFiles() {
    const worker = readFileSync(path.join(page, 'service-worker.js'), 'utf8');
    return JSON.parse(worker.match(/const kFiles = \((\{[^)]*\})\);/)[1]);
  }

  test('the service worker keeps every file of the page, each with its SHA-256, and ./ as index.html', () => {
    const listed = workerFiles();
    const plain = files.filter((file) => !/\.(gz|br)$/.test(file) && file !== 'service-worker.js');
    assert.deepEqual(Object.keys(listed).sort(), ['./', ...plain].sort());
    for (const file of plain) {
      const hash = 'sha256-' + createHash('sha256').update(readFileSync(path.join(page, file))).digest('base64');
      assert.equal(listed[file], hash, file);
    }
    assert.equal(listed['./'], listed['index.html']);
  });
});
