// When the page's first paint (the introduction's stand-in text) is on screen: from then on the
// page asks for what only the game needs, its WebAssembly and emscripten's runtime, so that
// neither is on the path to that paint, nor shares the link with the files it waits for
// (index.html, page.css, stand-in.js). The moment is the browser's own report of the first
// contentful paint, which comes once the frame has reached the screen; two animation frames are
// not enough for that, since a frame can still be on its way to the screen when the next one
// starts. At once in a hidden tab, which paints nothing, or when the tab is hidden before it
// paints; two animation frames and a task where the browser does not report paints; and in any
// case after five seconds, so that the game never waits on a report that does not come.

const kLatestMs = 5000;

/** @param {() => void} run called once, then */
export function afterFirstPaint(run) {
  let done = false;
  /** @type {PerformanceObserver | undefined} */
  let observer;
  const timer = setTimeout(() => once(), kLatestMs);
  const onHidden = () => { if (document.hidden) once(); };
  function once() {
    if (done) return;
    done = true;
    observer?.disconnect();
    clearTimeout(timer);
    document.removeEventListener('visibilitychange', onHidden);
    run();
  }
  if (document.hidden) {
    once();
    return;
  }
  document.addEventListener('visibilitychange', onHidden);
  try {
    if (!PerformanceObserver.supportedEntryTypes.includes('paint')) throw new Error('no paint timing');
    observer = new PerformanceObserver((list) => {
      if (list.getEntriesByName('first-contentful-paint').length) once();
    });
    // Buffered: a paint reported before this script ran counts too.
    observer.observe({type: 'paint', buffered: true});
  } catch {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(once)));
  }
}
