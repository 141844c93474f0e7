// Installing and offline play, loaded by the page once the game is on screen
// (so none of it delays the first screen): the manifest (name, icons, full
// screen) and the service worker that keeps this build's files (sw.js, see
// service_worker.js). A page started from the home screen asks the browser
// to keep its local storage, the player's progress, when space runs short.
(function () {
  'use strict';
  [['manifest', 'manifest.webmanifest'], ['apple-touch-icon', 'icon-maskable-512.png']].forEach(function (l) {
    var link = document.createElement('link');
    link.rel = l[0];
    link.href = l[1];
    document.head.appendChild(link);
  });
  var installed = ['fullscreen', 'standalone'].some(function (mode) {
    return window.matchMedia('(display-mode: ' + mode + ')').matches;
  }) || navigator.standalone === true;
  if (installed && navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  if (!window.toppleBuild || !('serviceWorker' in navigator)) return;
  // The worker's address names the build, so a page of a newer build
  // installs the newer worker at once. With no connection that fails; the
  // build this page came from still plays offline.
  navigator.serviceWorker.register('sw.js?v=' + window.toppleBuild).catch(function (e) {
    if (!navigator.serviceWorker.controller) console.warn('topple: offline play is not available: ' + ((e && e.message) || e));
  });
})();
