// A new build of the page reaches the player between games, never in the middle of one. The
// service worker (service-worker.js) installs a new build in the background and waits. When a
// page loads while a new build waits and the player has typed nothing yet, the page switches to
// it at once (so a reload runs the new build). When a new build is found while the page is open,
// the page says so, with a button, as long as no game runs: on the introduction before the first
// key, and once a game has ended. The button asks the new worker to take over; it does so only
// if this is the game's only open page, and the page then reloads.
'use strict';

window.QuentharUpdate = (function() {
  const kReady = 'A new version of Quenthar is ready.';
  const kOtherPages = 'A new version of Quenthar is ready: close the game\'s other tabs to use it.';

  // `ended`: the page's ended state, shown while no program runs.
  function watch(term, ended) {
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

    let registration = null;
    let ready = null;       // the installed worker of a newer build, waiting
    let playing = false;    // the player has typed into the running program
    let switchNow = false;  // a newer build waited when this page loaded
    let asked = false;

    function refresh() {
      const waiting = ready !== null && ready.state === 'installed';
      if (waiting && !playing && switchNow) {
        switchNow = false;
        activate();
      }
      offer.hidden = !waiting || playing || asked;
    }
    function activate() {
      asked = true;
      ready.postMessage('activate');
    }
    function track(worker) {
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
    term.onData(() => {
      if (!ended.hidden || playing) return;
      playing = true;
      refresh();
    });
    // A game ends, or a new one starts on its introduction: neither has a key typed yet.
    new MutationObserver(() => {
      playing = false;
      if (!ended.hidden) registration?.update().catch(() => {});
      refresh();
    }).observe(ended, {attributes: true, attributeFilter: ['hidden']});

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

  return {watch};
})();
