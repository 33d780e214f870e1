// Keeps the page's files so that the game plays offline once loaded. The build writes its own
// version and file list below; each version has a cache of its own.
//
// A new build never reaches a page of the old one: its worker fills its cache straight from the
// server (past the browser's HTTP cache, which an ordinary static host lets keep the old files
// for minutes), then waits. It takes over once no page of the old build is open, or earlier when
// the only open page asks for it because no game runs there (update.js), and that page then
// reloads. So every page is served from one build's cache from its first file to its last.
'use strict';
const kVersion = '@VERSION@';
const kFiles = [@FILES@];
const kCache = 'quenthar-' + kVersion;
const kPrefix = 'quenthar-';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => Promise.all(kFiles.map(async (file) => {
    const response = await fetch(new Request(file, {cache: 'reload'}));
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    await cache.put(file, response);
  }))).catch(async (error) => {
    // A half-filled cache must not be taken for this version's.
    await caches.delete(kCache);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then(async (names) => {
    const older = names.filter((name) => name.startsWith(kPrefix) && name !== kCache);
    await Promise.all(older.map((name) => caches.delete(name)));
    // The first version on this browser takes the page that installed it, so that it plays
    // offline from then on. A page of an older version is never taken: its files are its own.
    if (older.length === 0) await self.clients.claim();
  }));
});

// The page that asks, when it is the only page of the game open and no game runs in it.
self.addEventListener('message', (event) => {
  if (event.data !== 'activate') return;
  event.waitUntil(self.clients.matchAll({type: 'window', includeUncontrolled: true}).then((pages) => {
    if (pages.length === 1 && pages[0].id === event.source.id) return self.skipWaiting();
    event.source.postMessage('other-pages');
  }));
});

// The page's own files from this version's cache (the address's query does not matter), else
// the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(event.request)));
});
