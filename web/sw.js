// Keeps the page and the build this browser runs, so that it starts offline after its first load.
// The name changes with every build (build-web.sh writes it), so that a new build replaces the old.
"use strict";
const CACHE = "proportion-walk-@BUILD_ID@";
const SHELL = ["./", "index.html", "qtloader.js", "manifest.webmanifest", "icon.svg", "icon-192.png",
               "icon-512.png"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
                    .then(names => Promise.all(names.filter(n => n.startsWith("proportion-walk-") && n !== CACHE)
                                                 .map(n => caches.delete(n))))
                    .then(() => self.clients.claim()));
});

// The page names the files of its build once it runs: they were fetched before this worker was there.
self.addEventListener("message", event => {
  const keep = event.data && event.data.keep;
  if (Array.isArray(keep))
    event.waitUntil(caches.open(CACHE).then(cache => Promise.all(keep.map(async url => {
      if (!(await cache.match(url)))
        await cache.add(url);
    }))));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin)
    return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself whatever its query (?build=...).
    const kept = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
    if (kept)
      return kept;
    const response = await fetch(request);
    if (response.ok)
      cache.put(request, response.clone());
    return response;
  })());
});
