// The page's service worker: every file of the site is kept as it was last fetched, so that
// the page opens without a network after one visit. The network comes first: a file that
// changed on the server is taken (and kept) at once, and the kept copy serves only when the
// network cannot.
'use strict';
const KEPT = 'vortaniq';
const FILES = ['./', 'index.html', 'vortaniq.js', 'vortaniq.wasm', 'manifest.webmanifest',
               'icon.svg'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(KEPT).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  e.respondWith(fetch(e.request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      e.waitUntil(caches.open(KEPT).then((c) => c.put(e.request, copy)));
    }
    return response;
  }, () => caches.open(KEPT).then((c) => c.match(e.request, {ignoreSearch: true}))
              .then((kept) => kept || Response.error())));
});
