// A new build of the page reaches the player between games, never in the middle of one. The
// service worker (service-worker.js) installs a new build in the background and waits. When a
// page loads while a new build waits and the player has typed nothing yet, the page switches to
// it at once (so a reload runs the new build). When a new build is found while the page is open,
// the page says so, with a button, as long as no game runs: on the introduction before the first
// key, and once a game has ended. The button asks the new worker to take over; it does so only
// if this is the game's only open page, and the page then reloads.

/** @typedef {import('./game-state.js').GameState} GameState */

const kReady = 'A new version of Quenthar is ready.';
const kOtherPages = 'A new version of Quenthar is ready: close the game\'s other tabs to use it.';

// Registers the service worker and offers its new builds while `gameState` says no game runs.
export function watchForUpdates(/** @type {GameState} */ gameState) {
  if (!('serviceWorker' in navigator)) return;
  const offer = document.createElement('span');
  offer.className = 'update-offer';
  offer.setAttribute('role', 'status');
  const text = document.createElement('span');
  text.textContent = kReady;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'Update now';
  offer.append(text, ' ', button);
  offer.hidden = true;
  (document.querySelector('footer') || document.body).prepend(offer);

  /** @type {ServiceWorkerRegistration | null} */
  let registration = null;
  /** @type {ServiceWorker | null} */
  let ready = null;       // the installed worker of a newer build, waiting
  let switchNow = false;  // a newer build waited when this page loaded
  let asked = false;

  function refresh() {
    const waiting = ready !== null && ready.state === 'installed';
    if (waiting && gameState.untouched() && switchNow) {
      switchNow = false;
      activate();
    }
    offer.hidden = !waiting || !gameState.untouched() || asked;
  }
  function activate() {
    asked = true;
    ready?.postMessage('activate');
  }
  function track(/** @type {ServiceWorker | null} */ worker) {
    if (!worker) return;
    const check = () => {
      // Without a controller this is the first version: nothing older runs.
      if (worker.state === 'installed' && navigator.serviceWorker.controller) ready = worker;
      refresh();
    };
    worker.addEventListener('statechange', check);
    check();
  }

  button.addEventListener('click', () => { if (ready) activate(); refresh(); });
  // A game that ends may have waited long: it is a good moment to look for a new build.
  gameState.onChange((change) => {
    if (change === 'ended') registration?.update().catch(() => {});
    refresh();
  });

  navigator.serviceWorker.addEventListener('controllerchange', () => { if (asked) location.reload(); });
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data !== 'other-pages') return;
    asked = false;
    text.textContent = kOtherPages;
    refresh();
  });

  navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'}).then((found) => {
    registration = found;
    switchNow = found.waiting !== null;
    track(found.waiting);
    track(found.installing);
    found.addEventListener('updatefound', () => track(found.installing));
  }).catch((error) => {
    console.warn('The page cannot be kept for offline play:', error.message);
  });
}

