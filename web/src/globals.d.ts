// What the page finds outside its own modules: the program's factory, which emscripten's
// quenthar.js defines as a global (with the glue in web/glue), and the one handle the browser
// tests and the benchmark read the board through.
import type {Terminal} from '@xterm/xterm';

declare global {
  // The program's queue of typed bytes (web/glue/terminal.js).
  interface QuentharInput {
    push(data: Uint8Array): void;
    // Whether bytes are queued.
    readable(): boolean;
    // Whether the program waits for a key with none queued.
    awaiting(): boolean;
  }

  // The program's Module: what the page passes in, and what the glue adds to it.
  interface QuentharProgram {
    quentharWrite: (bytes: Uint8Array) => void;
    // The name of the screen the program shows, once all it wrote before has gone to
    // quentharWrite.
    quentharScreen: (name: string) => void;
    quentharEnded: (status: number) => void;
    instantiateWasm: (imports: WebAssembly.Imports,
                      done: (instance: WebAssembly.Instance) => void) => object;
    print: (text: string) => void;
    printErr: (text: string) => void;
    quentharInput?: QuentharInput;
  }

  function createQuenthar(program: QuentharProgram): Promise<QuentharProgram>;

  interface Window {
    quentharTerminal?: Terminal;
  }
}
