// The game's program on the board: started (and started again for a new game) from the
// compiled WebAssembly, typed keys handed to its input queue (no more at once than a terminal
// would hold, input-limit.js), its output written to the terminal, and the page's ended state
// with "New game" once it ends.
import {createInputLimit} from './input-limit.js';
import {compiledProgram} from './program-file.js';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */
/** @typedef {import('./game-state.js').GameState} GameState */

/**
 * `value`, one task later.
 * @template T
 * @param {T} value
 * @returns {Promise<T>}
 */
function nextTask(value) {
  return new Promise((resolve) => setTimeout(() => resolve(value)));
}

// The introduction is the program's white-on-blue full screen: a key typed on any other screen
// the program has drawn begins play.
function showsIntroduction(/** @type {Terminal} */ term) {
  const buffer = term.buffer.active;
  const line = buffer.getLine(buffer.viewportY + 1);
  if (!line || buffer.getLine(buffer.viewportY)?.translateToString(true) === '') return true;
  const cell = line.getCell(1);
  return cell !== undefined && cell.isBgPalette() && cell.getBgColor() === 4;
}

/**
 * @param {{term: Terminal, board: HTMLElement, gameState: GameState,
 *          onStart: () => void}} parts
 *   `onStart` resets what the page shows of the last game (the screen flash's mode).
 */
export function createProgram({term, board, gameState, onStart}) {
  const ended = /** @type {HTMLElement} */ (document.getElementById('ended'));
  const newGameButton = /** @type {HTMLButtonElement} */ (document.getElementById('new-game'));
  const encoder = new TextEncoder();
  /** @type {QuentharProgram | null} */
  let game = null;  // the running program's module, while it runs

  const send = createInputLimit();

  term.onData((text) => {
    if (!game?.quentharInput) return;
    gameState.keyTyped(gameState.phase === 'introduction' && !showsIntroduction(term));
    send(game.quentharInput, encoder.encode(text));
  });
  term.onBinary((text) => {
    if (game?.quentharInput) send(game.quentharInput, Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff));
  });

  function start() {
    ended.hidden = true;
    board.classList.remove('board-ended');
    term.reset();
    onStart();
    document.title = 'Quenthar';
    // The program's Module is this object: its input queue exists as soon as it is created.
    /** @type {QuentharProgram} */
    const program = {
      quentharWrite: (bytes) => term.write(bytes),
      // The program's instantiation and its run up to its first wait each in a task of their own.
      instantiateWasm: (imports, done) => {
        compiledProgram.then(nextTask).then((module) => WebAssembly.instantiate(module, imports))
            .then(nextTask).then((instance) => done(instance))
            .catch((error) => {
              console.error('The game could not be loaded:', error.message);
              showEnded();
            });
        return {};
      },
      quentharEnded: showEnded,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    createQuenthar(program);
    game = program;
    gameState.started();
  }

  function showEnded() {
    game = null;
    // The program has left curses mode: its terminal stays, dimmed, without a cursor.
    term.write('\x1b[?25l');
    board.classList.add('board-ended');
    ended.hidden = false;
    document.title = 'Quenthar: the game has ended';
    gameState.ended();
    newGameButton.focus();
  }

  newGameButton.addEventListener('click', start);
  // Before the terminal, which would stop the key, had it the focus: Enter anywhere starts the
  // new game, and goes no further (it is not the new game's first key). Enter on a link or a
  // button does what that control says.
  document.addEventListener('keydown', (event) => {
    const target = /** @type {Element} */ (event.target);
    if (!ended.hidden && event.key === 'Enter' && !target.closest('a, button, dialog')) {
      event.preventDefault();
      event.stopPropagation();
      start();
    }
  }, true);
  return {start};
}
