// The web game's service worker: the game plays with no connection once it
// has been opened.
//
// scripts/web-offline writes it into the site as sw.js, filling in BUILD (a
// hash of the site's content) and FILES (each file the game needs, with the
// SHA-256 of the bytes the page gets). One cache per build, "topple-BUILD":
//   - installing fetches every file anew and checks each against its hash;
//     one that differs (a site half-way through an upload) fails the
//     install, so a cache never holds files of two builds;
//   - activating deletes every other build's cache;
//   - the page asks for its files with "?v=BUILD": a request names the build
//     it belongs to and is answered from that build's cache only, else from
//     the network, never with another build's file;
//   - the page itself (a navigation) comes from the network first, so a new
//     build is seen at once, and from the cache when there is no connection;
//   - settings.json comes from the network first (a changed file is seen at
//     once); its last answer is kept for playing offline;
//   - requests to other origins (the promotion server) and anything other
//     than GET are never touched.
'use strict';

const BUILD = '@BUILD@';
const FILES = '@FILES@';
const CACHE = 'topple-' + BUILD;
const PREFIX = 'topple-';
const SETTINGS = 'settings.json';
// A page that does not come in this time is taken from the cache.
const NAVIGATION_TIMEOUT_MS = 4000;

const scope = new URL(self.registration.scope);
const local = (url) => (url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A response as the page gets it: the decoded body, with only the headers
// that describe it (the server's Content-Encoding and Content-Length were
// about the compressed transfer).
async function plain(response) {
  const body = await response.arrayBuffer();
  const headers = new Headers();
  const type = response.headers.get('content-type');
  if (type) headers.set('content-type', type);
  return { body, response: new Response(body, { status: response.status, statusText: response.statusText, headers }) };
}

async function precache() {
  const cache = await caches.open(CACHE);
  try {
    for (const [name, sha256] of Object.entries(FILES)) {
      const got = await fetch(new URL(name, scope), { cache: 'no-store', credentials: 'same-origin' });
      if (!got.ok) throw new Error(`${name}: HTTP ${got.status}`);
      const { body, response } = await plain(got);
      const digest = hex(await crypto.subtle.digest('SHA-256', body));
      if (digest !== sha256) throw new Error(`${name} is not the file of build ${BUILD}`);
      await cache.put(new URL(name, scope), response);
    }
    await refreshSettings(cache);
  } catch (e) {
    await caches.delete(CACHE);
    console.warn(`topple: build ${BUILD} is not kept for offline play: ${e.message}`);
    throw e;
  }
}

// The game reads at most 64 KiB of settings and tells a larger file by its
// one byte more; nothing past that is read or kept.
const SETTINGS_LIMIT = 64 * 1024 + 1;

async function readCapped(response, limit) {
  const chunks = [];
  let total = 0;
  if (response.body) {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      total += value.byteLength;
      if (total >= limit) {
        reader.cancel().catch(() => {});
        break;
      }
    }
  }
  const bytes = new Uint8Array(Math.min(total, limit));
  let at = 0;
  for (const c of chunks) {
    const part = c.subarray(0, bytes.length - at);
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// Fetches settings.json and keeps its answer (a file or a 404). Returns the
// response for the page, or throws when the network does not answer.
async function refreshSettings(cache, request) {
  const url = new URL(SETTINGS, scope);
  const got = await fetch(request ? request.url : url, { cache: 'no-store', credentials: 'same-origin' });
  if (!got.ok && got.status !== 404) return got;
  const headers = new Headers();
  const type = got.headers.get('content-type');
  if (type) headers.set('content-type', type);
  const body = await readCapped(got, SETTINGS_LIMIT);
  const response = new Response(body, { status: got.status, statusText: got.statusText, headers });
  await cache.put(url, response.clone());
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function fromCache(cacheName, name) {
  if (!(await caches.has(cacheName))) return undefined;
  const cache = await caches.open(cacheName);
  return cache.match(new URL(name, scope));
}

async function navigation(request) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), NAVIGATION_TIMEOUT_MS);
  try {
    const got = await fetch(request, { signal: controller.signal });
    if (got.ok) return got;
    return (await fromCache(CACHE, 'index.html')) || got;
  } catch (e) {
    const kept = await fromCache(CACHE, 'index.html');
    if (kept) return kept;
    throw e;
  } finally {
    clearTimeout(timer);
  }
}

async function settings(request) {
  const cache = await caches.open(CACHE);
  try {
    return await refreshSettings(cache, request);
  } catch (e) {
    const kept = await cache.match(new URL(SETTINGS, scope));
    if (kept) return kept;
    throw e;
  }
}

async function file(request, name, build) {
  const kept = await fromCache(build ? PREFIX + build : CACHE, name);
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  const name = local(url);
  if (name === null) return;
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
    event.respondWith(navigation(request));
  } else if (name === SETTINGS) {
    event.respondWith(settings(request));
  } else if (Object.prototype.hasOwnProperty.call(FILES, name) && name !== 'index.html') {
    const build = url.searchParams.get('v');
    event.respondWith(file(request, name, build && /^[0-9a-f]+$/.test(build) ? build : null));
  }
});
