// The game's program: its WebAssembly, fetched and compiled once, and emscripten's runtime
// (quenthar.js, which defines createQuenthar), both asked for once the page's first paint is on
// screen (first-paint.js; stand-in.js has asked for both then too, and these requests take
// its). Each new game instantiates the WebAssembly again (program.js).
import {afterFirstPaint} from './first-paint.js';

const painted = new Promise((resolve) => { afterFirstPaint(() => resolve(undefined)); });

/** @type {Promise<WebAssembly.Module>} */
export const compiledProgram = WebAssembly.compileStreaming(painted.then(() => fetch('quenthar.wasm')));

/** @type {Promise<void>} settled once the runtime has run (or failed to load) */
export const programRuntime = painted.then(() => new Promise((resolve, reject) => {
  const script = document.createElement('script');
  script.src = 'quenthar.js';
  script.onload = () => resolve();
  script.onerror = () => reject(new Error('quenthar.js could not be loaded'));
  document.head.append(script);
}));
