// Keeps the page's files so that the game plays offline once loaded. The build writes its own
// version and its files, each with its SHA-256, below (web/tools/write-worker.mjs); each
// version has a cache of its own, named by the scope the worker serves, so that two copies of
// the game on one site keep theirs.
//
// A new build never reaches a page of the old one: its worker fills its cache straight from the
// server (past the browser's HTTP cache, which an ordinary static host lets keep the old files
// for minutes), then waits. It takes over once no page of the old build is open, or earlier when
// the only open page asks for it because no game runs there (update.js), and that page then
// reloads. Taking over, the new worker becomes that page's too, until its reload: what the page
// still asks for meanwhile (a font its style fetches only once it draws the characters, the
// rules on F1) comes from the old build's cache, kept until no page of it is open. So every page
// is served from one build's cache from its first file to its last.
//
// It installs only a whole build: a file whose bytes are not the ones this build was made with
// (an upload half done, a cache of the host's that still has an older file) fails the install.
// The older version then goes on, and the browser tries again when it next checks for a new
// worker (each visit), by which time the host may have the whole build.
'use strict';
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const kVersion = '@VERSION@';
/** @type {Record<string, string>} each file: "sha256-" and the base64 of its SHA-256 */
const kFiles = ({/* @FILES@ */});
// A scope has no spaces (a URL), so no scope's names start with another's.
const kOwnPrefix = `quenthar ${worker.registration.scope} `;
const kCache = kOwnPrefix + kVersion;
// The headers a cached file keeps: what it is, and the host's policy for it.
const kKeptHeaders = ['content-type', 'content-security-policy', 'x-content-type-options'];

// The file as this build has it, from the server; a plain response of its bytes (a redirected
// response, as some hosts send for index.html or ./, cannot answer a page's navigation).
async function fetchChecked(/** @type {string} */ file) {
  const response = await fetch(new Request(file, {cache: 'reload'}));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  if (`sha256-${btoa(String.fromCharCode(...digest))}` !== kFiles[file]) {
    throw new Error(`${file} is not this build's: the host has another version of it`);
  }
  const headers = new Headers();
  for (const name of kKeptHeaders) {
    const value = response.headers.get(name);
    if (value !== null) headers.set(name, value);
  }
  return new Response(bytes, {status: 200, headers});
}

worker.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = Object.keys(kFiles);
    // Every file is fetched and checked before any is kept.
    const responses = await Promise.all(files.map(fetchChecked));
    const cache = await caches.open(kCache);
    await Promise.all(files.map((file, i) => cache.put(file, /** @type {Response} */ (responses[i]))));
  })().catch(async (error) => {
    // A half-filled cache must not be taken for this version's.
    await caches.delete(kCache);
    throw error;
  }));
});

// Whether a cache named as this worker's were before caches were named by scope
// ("quenthar-VERSION") holds this scope's files: the scope's own address and names in it.
async function oursFromBefore(/** @type {string} */ name) {
  if (!/^quenthar-[0-9a-f]{16}$/.test(name)) return false;
  const scope = worker.registration.scope;
  const requests = await (await caches.open(name)).keys();
  return requests.length > 0 && requests.every(
      (request) => request.url.startsWith(scope) && !request.url.slice(scope.length).includes('/'));
}

// This scope's caches of older versions, in the order they were made.
async function olderCaches() {
  const older = [];
  for (const name of await caches.keys()) {
    if ((name.startsWith(kOwnPrefix) && name !== kCache) || await oursFromBefore(name)) older.push(name);
  }
  return older;
}

// The pages of the older version open when this one took over, and the cache they are served
// from: {cache, pages (their client ids)}, or null. Kept in that cache too (under kOlderPages),
// for a worker that the browser stops and starts again meanwhile.
const kOlderPages = 'quenthar-older-pages';
/** @type {Promise<{cache: string, pages: string[]} | null> | null} */
let olderPages = null;
// Chromium can hand this worker a page's request while it is still activating: the request
// waits for the pages to be known.
/** @type {() => void} */
let activated = () => {};
const activation = new Promise((resolve) => { activated = () => resolve(undefined); });

async function readOlderPages() {
  for (const name of await olderCaches()) {
    const record = await (await caches.open(name)).match(kOlderPages);
    if (record) return {cache: name, pages: /** @type {string[]} */ (await record.json())};
  }
  return null;
}

// Drops the older version's cache once none of its pages is open (each has reloaded).
async function dropOlderOnceGone() {
  const older = await (olderPages ??= readOlderPages());
  if (!older) return;
  const open = await Promise.all(older.pages.map((id) => worker.clients.get(id)));
  if (open.some((page) => page !== undefined)) return;
  olderPages = Promise.resolve(null);
  await caches.delete(older.cache);
}

worker.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = await olderCaches();
    // Every page this worker takes over was loaded by the older version, from the newest older
    // cache: it keeps those files until it reloads. (A page no worker served, after a reload
    // that bypassed the worker, took its files from the host, and is not taken over.)
    const pages = older.length ? await worker.clients.matchAll({type: 'window'}) : [];
    const kept = pages.length ? older.at(-1) : undefined;
    await Promise.all(older.filter((name) => name !== kept).map((name) => caches.delete(name)));
    if (kept) {
      const record = {cache: kept, pages: pages.map((page) => page.id)};
      await (await caches.open(kept)).put(kOlderPages, new Response(JSON.stringify(record.pages)));
      olderPages = Promise.resolve(record);
    } else {
      olderPages = Promise.resolve(null);
    }
    // The first version on this browser takes the page that installed it, so that it plays
    // offline from then on. A page of an older version is never taken unasked.
    if (older.length === 0) await worker.clients.claim();
  })().finally(activated));
});

// The page that asks, when it is the only page of the game open and no game runs in it.
worker.addEventListener('message', (event) => {
  const source = event.source;
  if (event.data !== 'activate' || !(source instanceof Client)) return;
  event.waitUntil(worker.clients.matchAll({type: 'window', includeUncontrolled: true}).then((pages) => {
    if (pages.length === 1 && pages[0]?.id === source.id) return worker.skipWaiting();
    source.postMessage('other-pages');
    return undefined;
  }));
});

// The cache that answers a request: the older version's for the files its pages still open
// ask for, else this version's. (A page's navigation, its reload included, is a new page;
// chromium gives it the id of the page it replaces.)
async function cacheFor(/** @type {FetchEvent} */ event) {
  if (event.request.mode === 'navigate' || !event.clientId) return kCache;
  if (worker.registration.active?.state === 'activating') await activation;
  const older = await (olderPages ??= readOlderPages());
  return older && older.pages.includes(event.clientId) ? older.cache : kCache;
}

// The page's own files from its version's cache (the address's query does not matter), else
// the network.
worker.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(cacheFor(event)
                        .then((name) => caches.open(name))
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(event.request)));
  // Once a new page asks for its files, the older pages it replaced have gone.
  if (event.request.mode === 'navigate' || !event.clientId) return;
  event.waitUntil(dropOlderOnceGone());
});
