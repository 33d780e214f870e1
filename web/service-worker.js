// Keeps the page's files so that the game plays offline once loaded. The build writes its own
// version and file list below; a new build therefore installs a new cache and drops the old.
'use strict';
const kVersion = '@VERSION@';
const kFiles = [@FILES@];
const kCache = 'quenthar-' + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name !== kCache)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's query does not matter), else the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((cached) => cached || fetch(event.request)));
});
