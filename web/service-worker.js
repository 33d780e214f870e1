// Keeps the page's files so that the game plays offline once loaded. The build writes its own
// version and its files, each with its SHA-256, below (web/tools/write-worker.mjs); each
// version has a cache of its own, named by the scope the worker serves, so that two copies of
// the game on one site keep theirs.
//
// A new build never reaches a page of the old one: its worker fills its cache straight from the
// server (past the browser's HTTP cache, which an ordinary static host lets keep the old files
// for minutes), then waits. It takes over once no page of the old build is open, or earlier when
// the only open page asks for it because no game runs there (update.js), and that page then
// reloads. So every page is served from one build's cache from its first file to its last.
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

worker.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    const older = [];
    for (const name of names) {
      if ((name.startsWith(kOwnPrefix) && name !== kCache) || await oursFromBefore(name)) older.push(name);
    }
    await Promise.all(older.map((name) => caches.delete(name)));
    // The first version on this browser takes the page that installed it, so that it plays
    // offline from then on. A page of an older version is never taken: its files are its own.
    if (older.length === 0) await worker.clients.claim();
  })());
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

// The page's own files from this version's cache (the address's query does not matter), else
// the network.
worker.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(event.request)));
});
