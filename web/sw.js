// Keeps a copy of the build so the game starts offline after the first visit. Every request
// goes to the network first (the server answers "no-cache", so an unchanged file costs a 304
// and a new build is picked up at once); only when the network fails does the copy answer.
'use strict';

const CACHE = 'velloren';
const BUILD = [
  './',
  'index.html',
  'page.js',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'velloren.js',
  'velloren.wasm',
  'velloren.data',
  'velloren.worker.js',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A build without one of the optional files (the data embedded, no threads) still installs.
    await Promise.all(BUILD.map(async (url) => {
      try {
        const response = await fetch(url, { cache: 'no-cache' });
        if (response.ok) await cache.put(url, response);
      } catch (e) {
        // Offline during install: the next visit's fetches fill the copy.
      }
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok && response.status === 200) cache.put(request, response.clone()).catch(() => {});
      return response;
    } catch (e) {
      // The page's address may carry options (?editor): the copy of the page answers them all.
      const copy = (await cache.match(request, { ignoreSearch: true })) ||
        (request.mode === 'navigate' ? await cache.match('./') : undefined);
      if (copy) return copy;
      throw e;
    }
  })());
});
