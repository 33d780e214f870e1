// The game's WebAssembly, fetched and compiled once, as soon as the page's script runs (index.html
// asks for the file even earlier, with a preload). Each new game instantiates it again
// (program.js).

/** @type {Promise<WebAssembly.Module>} */
export const compiledProgram = WebAssembly.compileStreaming(fetch('quenthar.wasm'));
