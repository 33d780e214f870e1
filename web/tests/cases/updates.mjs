// A new build behind an ordinary static host. Build A is visited; then the server serves build
// B, a copy in which every file differs, from a server that lets browsers keep files for ten
// minutes with only Last-Modified to check them by, or from one that sends no validators at
// all. With no game running, the next reload runs B, or the page offers B and the offer gives
// it; during a game nothing switches. Every response a page gets is told apart by its bytes:
// no page ever loads files of both builds.
//
// And what hosts do besides: an upload half done (B's worker and scripts beside A's
// WebAssembly) is not installed, the page goes on with A, and B installs on a visit once its
// upload is whole; a host that redirects index.html to ./, or ./ to index.html, opens at both
// addresses, online and offline; two copies of the game on one site, under /a/ and /b/, each
// play offline after the other was visited.
import {promises as fs} from 'node:fs';
import http from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {writeWorker} from '../../tools/write-worker.mjs';
import {check, Failure, kPages, kTimeout} from '../harness.mjs';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// What each kind of host sends besides the file.
const kHosts = {
  last_modified: (stat) => ({'Last-Modified': stat.mtime.toUTCString(), 'Cache-Control': 'max-age=600'}),
  no_validators: () => ({}),
};

// A static host for one directory at a time; `directory` can change under it, as a deployment
// changes the files. It answers If-Modified-Since where it sends Last-Modified. `redirects`
// sends some addresses elsewhere (301, as hosts do for their canonical addresses); `locate`
// says which file an address is.
function host(kind, redirects = {}) {
  const served = {directory: null, server: null};
  served.locate = (pathname) => path.join(served.directory, pathname === '/' ? 'index.html' : path.basename(pathname));
  served.serve = (directory) => {
    served.directory = directory;
    served.server = http.createServer(async (request, response) => {
      try {
        const url = new URL(request.url, 'http://localhost');
        if (redirects[url.pathname]) {
          response.writeHead(301, {'Location': redirects[url.pathname]});
          return response.end();
        }
        const file = served.locate(url.pathname);
        const stat = await fs.stat(file);
        const headers = kHosts[kind](stat);
        const since = request.headers['if-modified-since'];
        if (headers['Last-Modified'] && since && Date.parse(since) >= Math.floor(stat.mtimeMs / 1000) * 1000) {
          response.writeHead(304, headers);
          return response.end();
        }
        response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', ...headers});
        response.end(await fs.readFile(file));
      } catch {
        response.writeHead(404, {'Content-Type': 'text/plain'});
        response.end('Not found\n');
      }
    });
    return new Promise((resolve) => served.server.listen(0, '127.0.0.1', () => resolve(served.server)));
  };
  return served;
}

// The mark build B puts in a file of each kind, so that no byte of B is taken for A.
function marked(name, bytes) {
  const text = (suffix) => Buffer.concat([bytes, Buffer.from(suffix)]);
  switch (path.extname(name)) {
    case '.html': case '.svg': return text('<!-- build B -->\n');
    case '.js': case '.css': return text('\n/* build B */\n');
    case '.webmanifest': return Buffer.from(JSON.stringify({...JSON.parse(bytes), quentharBuild: 'B'}));
    // A custom section: id 0, its size, its name's size and name ("build"), its content ("B").
    case '.wasm': return Buffer.concat([bytes, Buffer.from([0, 7, 5, ...Buffer.from('buildB')])]);
    // Bytes after a PNG's last chunk are never read as the image, nor after a font's last table.
    case '.png': case '.ttf': return text('build B');
    default: throw new Error(`no mark for ${name}`);
  }
}

// Whether a service worker takes the page.
const controlled = (t) => t.waitUntil(() => navigator.serviceWorker.controller !== null, kTimeout);

// Build A (the shipped page) and build B beside it, with a service worker of its own (its
// version and its files' hashes); B's files are a minute newer.
async function makeBuilds() {
  const root = await fs.mkdtemp(path.join(tmpdir(), 'quenthar-builds-'));
  const a = path.join(root, 'a');
  const b = path.join(root, 'b');
  await fs.cp(kPages.shipped, a, {recursive: true});
  await fs.mkdir(b);
  const worker = await fs.readFile(path.join(a, 'service-worker.js'), 'utf8');
  const version = worker.match(/kVersion = '([^']+)'/)[1];
  for (const name of await fs.readdir(a)) {
    // The compressed copies are for hosts that serve them; the test hosts here do not.
    if (name === 'service-worker.js' || /\.(br|gz)$/.test(name)) continue;
    await fs.writeFile(path.join(b, name), marked(name, await fs.readFile(path.join(a, name))));
  }
  const next = writeWorker(b);
  check(next !== version, 'build B has the version of A');
  const later = new Date(Date.now() + 60000);
  for (const name of await fs.readdir(b)) await fs.utimes(path.join(b, name), later, later);
  return {root, a, b, versions: {A: version, B: next}};
}

// A case on builds A and B (makeBuilds) behind a host of `kind` (host's `redirects` with it):
// the page opens on build A, or on the directory `prepare(builds, served)` returns, after it has
// added what the case needs; `run(t, builds, served)` plays it; the builds go afterwards.
function buildsCase({name, about, kind = 'no_validators', redirects, prepare, run}) {
  let builds = null;
  const served = host(kind, redirects);
  return {
    name, about,
    page: async () => {
      builds = await makeBuilds();
      return (await prepare?.(builds, served)) ?? builds.a;
    },
    serve: (directory) => served.serve(directory),
    cleanUp: async () => {
      if (builds) await fs.rm(builds.root, {recursive: true, force: true});
    },
    run: (t) => run(t, builds, served),
  };
}

// Which build each response of each page came from: A, B, or both where the file is the same.
function recordPages(t, builds) {
  const pages = [];
  const reads = [];
  t.page.on('response', (response) => {
    const request = response.request();
    if (request.frame() !== t.page.mainFrame()) return;
    const url = new URL(response.url());
    if (request.isNavigationRequest()) pages.push([]);
    const page = pages.at(-1);
    if (!page || response.status() !== 200) return;
    const name = url.pathname === '/' ? 'index.html' : path.basename(url.pathname);
    reads.push(response.buffer().then(async (bytes) => {
      const from = [];
      for (const build of ['A', 'B']) {
        const file = path.join(build === 'A' ? builds.a : builds.b, name);
        if (bytes.equals(await fs.readFile(file).catch(() => Buffer.alloc(0)))) from.push(build);
      }
      page.push({name, from: from.join('') || 'neither'});
    }, (error) => page.push({name, from: `unread: ${error.message}`})));
  });
  return async () => {
    await Promise.all(reads);
    return pages;
  };
}

// The build of a page's files. A file the page left before its body could be read (the page
// reloading itself) tells nothing.
function pageBuild(page) {
  const builds = new Set(page.filter(({from}) => !from.startsWith('unread')).map(({from}) => from));
  return builds.size === 1 ? [...builds][0] : `mixed: ${JSON.stringify(page)}`;
}

// Every page so far took all its files from one build; the last one from `build`.
async function expectPages(recorded, build) {
  const pages = await recorded();
  for (const page of pages) {
    const from = pageBuild(page);
    check(from === 'A' || from === 'B', `a page loaded ${from}`);
  }
  check(pageBuild(pages.at(-1)) === build, `the last page is not build ${build}: ${JSON.stringify(pages.at(-1))}`);
  check(pages.at(-1).some(({name}) => name === 'page.js'), 'the last page did not load page.js');
}

// The page's document is build `build`'s index.html (B's carries its mark, A's none).
function runs(build) {
  const marks = [...document.childNodes].filter((node) => node.nodeType === Node.COMMENT_NODE);
  return build === 'A' ? marks.length === 0 : marks.some((node) => node.data.trim() === `build ${build}`);
}

const offerShown = () => document.querySelector('.update-offer')?.hidden === false;

async function waitingWorker(t) {
  return t.waitUntil(async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting), 2 * kTimeout);
}

// The name of the cache of a version of the copy of the game at `scope`.
const cacheName = (t, version, scope = '/') => `quenthar ${t.origin}${scope} ${version}`;

// Of the game's caches, build B's is left, and `others` (not this copy's).
async function expectCaches(t, versions, others = []) {
  const expected = JSON.stringify([cacheName(t, versions.B), ...others].sort());
  check(await t.waitUntil(async (names) => JSON.stringify((await caches.keys()).sort()) === names,
                          kTimeout, expected),
        `the caches are not build B's and ${others.join(', ') || 'no other'}: ` +
        `${await t.page.evaluate(() => caches.keys())}`);
}

// Caches as builds named them before the names had the scope: one of this copy's (it goes
// with the older versions) and one of a copy at /other/ (it stays).
const kNamedBefore = {ours: 'quenthar-00000000000000aa', other: 'quenthar-00000000000000bb'};
async function cachesNamedBefore(t) {
  await t.page.evaluate(async ({ours, other}) => {
    const put = async (name, address) => (await caches.open(name)).put(address, new Response('before'));
    await put(ours, 'index.html');
    await put(ours, './');
    await put(other, 'other/index.html');
  }, kNamedBefore);
}

// The worker's state, for a failure's message.
async function workers(t) {
  return t.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return JSON.stringify(['installing', 'waiting', 'active'].map((k) => [k, registration?.[k]?.state]));
  }).catch((error) => error.message);
}

// The page comes to run build B, and B's game draws its introduction.
async function expectBuildB(t) {
  check(await t.waitUntil(runs, 2 * kTimeout, 'B'),
        `build B does not run: ${await workers(t)}, the offer: ${await t.page.evaluate(() =>
            document.querySelector('.update-offer')?.outerHTML)}`);
  await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
  await t.expectText(20, 25, 'Press any key to continue...');
}

// Build B installs, then the page offers it (or, where B had installed before the page's own
// scripts ran, switches to it at once: no key was typed yet); the offer gives B.
async function takeOffer(t) {
  check(await t.waitUntil(() => document.querySelector('.update-offer')?.hidden === false ||
                                [...document.childNodes].some((node) => node.nodeType === Node.COMMENT_NODE),
                          2 * kTimeout),
        `the page neither offers nor runs the new version: ${await workers(t)}`);
  if (await t.page.evaluate(runs, 'B')) return;
  await Promise.all([t.page.waitForNavigation({waitUntil: 'load'}), t.page.click('.update-offer button')]);
}

// In every page from now on, before the page's own scripts: the page's reload on the switch to
// the new worker waits until the page has asked for box.ttf, as its style does when it first
// draws box characters, which can come after the switch (the answer's build is recorded with
// the page's other files).
function askLateAtSwitch() {
  navigator.serviceWorker.addEventListener('controllerchange', (event) => {
    event.stopImmediatePropagation();
    void fetch('box.ttf', {cache: 'no-store'}).then((response) => response.arrayBuffer())
        .finally(() => location.reload());
  });
}

// The ways build B reaches a page of build A.
const kWays = {
  // The reload loads A (its worker still serves it) and finds B, which installs meanwhile; the
  // page offers it, and the offer gives it.
  offer: async (t) => {
    await t.page.reload({waitUntil: 'load'});
    await takeOffer(t);
  },
  // The reload after B has installed runs B.
  reload: async (t) => {
    await t.page.reload({waitUntil: 'load'});
    check(await waitingWorker(t), 'build B was not installed');
    await t.page.reload({waitUntil: 'load'});
  },
  // As `offer`, with a file asked for after the switch and before the page's reload.
  late_file: async (t) => {
    await t.page.evaluateOnNewDocument(askLateAtSwitch);
    await t.page.reload({waitUntil: 'load'});
    await takeOffer(t);
  },
  // B installs during a game: nothing switches until the game has ended, then the page offers B.
  game: async (t) => {
    await t.passIntroduction();
    await t.page.evaluate(() => { window.quentharSameDocument = true; });
    await t.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    check(await waitingWorker(t), 'build B was not installed');
    await t.type('m');
    await t.expectText(20, 27, 'Press any key');
    check(!(await t.page.evaluate(offerShown)), 'the page offers the new version during a game');
    await t.type(' ');
    await t.expectText(14, 27, 'Q');
    check(await t.page.evaluate(() => window.quentharSameDocument === true), 'the page was reloaded');
    check(await t.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return navigator.serviceWorker.controller === registration.active && registration.waiting !== null;
    }), 'the new build took the page during the game');
    await t.type('q');
    check(await t.waitEnded(), 'no ended state after quitting');
    check(await t.waitUntil(offerShown, kTimeout), 'the page does not offer the new version once the game has ended');
    await Promise.all([t.page.waitForNavigation({waitUntil: 'load'}), t.page.click('.update-offer button')]);
  },
  // B is uploaded during a game and nothing looks for it: the page does when the game ends (a
  // player may have kept the tab open for days), and offers it.
  ended: async (t) => {
    await t.passIntroduction();
    await t.page.evaluate(() => { window.quentharSameDocument = true; });
    await t.type('q');
    check(await t.waitEnded(), 'no ended state after quitting');
    check(await t.waitUntil(offerShown, 2 * kTimeout), 'the page does not look for a new version when the game ends');
    check(await t.page.evaluate(() => window.quentharSameDocument === true), 'the page was reloaded');
    await Promise.all([t.page.waitForNavigation({waitUntil: 'load'}), t.page.click('.update-offer button')]);
  },
};

// What a way needs done while the host still serves build A.
const kBeforeUpload = {
  // The check the browser makes after a visit's navigation is over (one asked for meanwhile
  // joins it and ends with it), so that only the page's own can find build B.
  ended: (t) => t.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update()),
};

function updateCase(kind, way) {
  return buildsCase({
    name: `update_${way}_${kind}`,
    about: `build B behind a host with ${kind.replace('_', ' ')}: ` +
           {offer: 'the page offers it, the offer gives it', reload: 'the next reload runs it',
            game: 'nothing switches during a game, the offer comes after',
            ended: 'uploaded during a game, it is looked for when the game ends, and offered',
            late_file: 'a file the page asks for between the switch and its reload is still its own build\'s'}[way],
    kind,
    run: async (t, builds, served) => {
      const recorded = recordPages(t, builds);
      check(await controlled(t), 'no service worker took the page');
      // A second visit, recorded from its first response; the browser's HTTP cache holds build
      // A's files by now.
      await t.goto();
      await t.expectText(20, 25, 'Press any key to continue...');
      await kBeforeUpload[way]?.(t);
      served.directory = builds.b;
      await kWays[way](t);
      await expectBuildB(t);
      await expectPages(recorded, 'B');
      await expectCaches(t, builds.versions);
    },
  });
}

// Asks the browser to look for a new worker now and waits for what becomes of it: 'redundant'
// for an install that failed, 'installed' for one that waits, null when none was found.
async function installOutcome(t) {
  return t.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (!worker) return registration.waiting?.state ?? null;
    await new Promise((resolve) => {
      const check = () => { if (worker.state !== 'installing') resolve(); };
      worker.addEventListener('statechange', check);
      check();
    });
    return worker.state;
  });
}

// Build B uploaded in two steps: first its worker and scripts beside A's WebAssembly, as a
// host has them midway through an upload that replaces the files one by one (or a CDN edge
// that still has the old file).
const halfUploadCase = buildsCase({
  name: 'update_half_upload',
  about: 'an upload half done is not installed and the page goes on with build A; once the ' +
         'upload is whole, the next visit installs build B, whose activation drops this ' +
         'copy\'s older caches only',
  prepare: async (builds) => {
    builds.half = path.join(builds.root, 'half');
    await fs.cp(builds.b, builds.half, {recursive: true});
    await fs.copyFile(path.join(builds.a, 'quenthar.wasm'), path.join(builds.half, 'quenthar.wasm'));
  },
  run: async (t, builds, served) => {
    const recorded = recordPages(t, builds);
    check(await controlled(t), 'no service worker took the page');
    served.directory = builds.half;
    const outcome = await installOutcome(t);
    check(outcome === 'redundant', `the half-uploaded build was not refused: its worker is ${outcome}`);
    // The next visit, still halfway: build A, whole, and it plays.
    await t.goto();
    await t.expectText(20, 25, 'Press any key to continue...');
    await t.type(' ');
    await t.expectText(20, 25, 'Press any key to start');
    check(await t.page.evaluate(runs, 'A'), 'the page is not build A');
    check(await t.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting === null),
          'a worker of the half-uploaded build waits');
    // The upload is whole: the next visit installs B, and the page runs it.
    await cachesNamedBefore(t);
    served.directory = builds.b;
    await t.page.reload({waitUntil: 'load'});
    await takeOffer(t);
    await expectBuildB(t);
    await expectPages(recorded, 'B');
    await expectCaches(t, builds.versions, [kNamedBefore.other]);
  },
});

// The offer shows, in the footer where the player sees it, with `text`.
const offerSays = (text) => {
  const offer = document.querySelector('.update-offer');
  const box = offer?.getBoundingClientRect();
  return offer?.hidden === false && offer.textContent.includes(text) && box.height > 0 &&
         offer.querySelector('button')?.textContent === 'Update now' &&
         box.bottom <= innerHeight && offer.closest('footer') !== null;
};

// The game open in a second tab: the new worker may not take over, so the offer, taken, says
// to close the other tab and stays; once the tab is closed, it gives build B.
const otherTabCase = buildsCase({
  name: 'update_other_tab',
  about: 'with the game open in a second tab, "Update now" says to close the other tabs and stays ' +
         'offered, nothing switches; once that tab is closed, the offer gives build B',
  run: async (t, builds, served) => {
    check(await controlled(t), 'no service worker took the page');
    const other = await t.browser.newPage();
    t.watch(other);
    await other.goto(`${t.origin}/`, {waitUntil: 'load'});
    await other.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
    await t.page.bringToFront();
    await t.page.evaluate(() => { window.quentharSameDocument = true; });
    served.directory = builds.b;
    await t.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    check(await waitingWorker(t), 'build B was not installed');
    check(await t.waitUntil(offerSays, kTimeout, 'A new version of Quenthar is ready.'),
          'the page does not offer the new version');
    await t.page.click('.update-offer button');
    check(await t.waitUntil(offerSays, kTimeout, 'close the game\'s other tabs to use it'),
          `the offer, taken with another tab open, does not say to close it: ${await t.page.evaluate(() =>
              document.querySelector('.update-offer')?.outerHTML)}`);
    check(await t.page.evaluate(() => window.quentharSameDocument === true) && await t.page.evaluate(runs, 'A'),
          'the page switched with another tab open');
    check(await waitingWorker(t), `build B no longer waits: ${await workers(t)}`);
    await other.close();
    await Promise.all([t.page.waitForNavigation({waitUntil: 'load'}), t.page.click('.update-offer button')]);
    await expectBuildB(t);
    await expectCaches(t, builds.versions);
  },
});

// Opens the game at `address` (of the session's origin) and waits for its introduction.
async function openAt(t, address) {
  await t.page.goto(t.origin + address, {waitUntil: 'load'});
  await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
  await t.expectText(20, 25, 'Press any key to continue...');
}

// Hosts that redirect one of the game's two addresses to the other.
const kRedirects = {
  index_to_root: {'/index.html': './'},
  root_to_index: {'/': './index.html'},
};

function redirectCase(kind) {
  const served = host('no_validators', kRedirects[kind]);
  return {
    name: `redirect_${kind}`,
    about: `a host that redirects ${Object.entries(kRedirects[kind])[0].join(' to ')}: ` +
           'both addresses open the game, online and offline',
    page: 'shipped',
    serve: (directory) => served.serve(directory),
    run: async (t) => {
      check(await controlled(t), 'no service worker took the page');
      for (const online of [true, false]) {
        if (!online) await t.stopServer();
        for (const address of ['/', '/index.html']) {
          await openAt(t, address).catch((error) => {
            throw new Failure(`${address} does not open ${online ? 'online' : 'offline'}: ${error.message}`);
          });
        }
      }
    },
  };
}

// Two copies of the game on one site: A under /a/, B under /b/ ('/' leads to /a/).
const twoCopiesCase = buildsCase({
  name: 'two_copies_offline',
  about: 'two copies of the game under /a/ and /b/ of one site: each plays offline after the ' +
         'other was visited',
  redirects: {'/': '/a/'},
  prepare: (builds, served) => {
    served.locate = (pathname) => {
      const [, copy, name] = pathname.match(/^\/([ab])\/([^/]*)$/);
      return path.join(copy === 'a' ? builds.a : builds.b, name || 'index.html');
    };
    return builds.root;
  },
  run: async (t) => {
    check(await controlled(t), 'no service worker took the page at /a/');
    await openAt(t, '/b/');
    check(await controlled(t), 'no service worker took the page at /b/');
    await openAt(t, '/a/');
    await t.stopServer();
    for (const [address, build] of [['/a/', 'A'], ['/b/', 'B']]) {
      await openAt(t, address).catch((error) => {
        throw new Failure(`${address} does not open offline: ${error.message}`);
      });
      check(await t.page.evaluate(runs, build), `${address} is not build ${build}`);
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
    }
  },
});

// The hosts each way is tried behind (by default, every one).
const kWayHosts = {late_file: ['no_validators'], ended: ['no_validators']};

export const updateCases = [
  ...Object.keys(kWays).flatMap((way) => (kWayHosts[way] || Object.keys(kHosts)).map((kind) => updateCase(kind, way))),
  halfUploadCase,
  otherTabCase,
  ...Object.keys(kRedirects).map(redirectCase),
  twoCopiesCase,
];
