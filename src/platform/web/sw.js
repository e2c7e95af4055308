// The offline cache of the web build. Everything the game needs is stored at
// install; afterwards every request is answered from the cache first, so the
// game starts without a network. The build writes its own version below: a
// new build is a new worker with a new cache, and the old cache is removed.
const VERSION = '@WF_BUILD_VERSION@';
const CACHE = 'wellflight-' + VERSION;
const FILES = ['./', 'index.html', 'wellflight.js', 'wellflight.wasm', 'wellflight.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('wellflight-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
