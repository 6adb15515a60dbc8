// Keeps the app working without a network after the first visit: every file of the site is
// kept in a cache as it arrives; a request goes to the network first (so that a new build is
// picked up at once) and is answered from the cache when the network fails. The virtual toy
// and a paired toy need nothing from the server.
const kCache = "doda-site";
const kFiles = ["./", "index.html", "doda.js", "doda.wasm", "doda.data", "later.pack", "fonts/DejaVuSans.woff2",
                "fonts/DejaVuSans-Bold.woff2", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => { event.waitUntil(self.clients.claim()); });

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Promise.reject(new Error("offline")))));
});
