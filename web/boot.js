// Runs first: the game's WebAssembly is fetched and compiled while the page's other scripts
// load (page.js instantiates it).
'use strict';
window.quentharWasm = WebAssembly.compileStreaming(fetch('quenthar.wasm'));
