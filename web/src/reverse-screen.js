// The terminal's reverse-screen mode (DECSCNM: CSI ? 5 h on, CSI ? 5 l off), which the game's
// screen flash sends around its pause on leaving a starport. xterm.js 6 ignores the mode, so
// the page shows it on the board itself: the class "board-reversed" on the board (page.css
// reverses it) for as long as the mode is on.

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

// Watches `term`'s input for the mode and marks `board`; returns what resets it for a new game.
export function attachReverseScreen(/** @type {Terminal} */ term, /** @type {HTMLElement} */ board) {
  const mode = (/** @type {boolean} */ on) => (/** @type {(number | number[])[]} */ params) => {
    if (params.includes(5)) board.classList.toggle('board-reversed', on);
    return false;  // xterm.js still handles any other mode the sequence sets
  };
  term.parser.registerCsiHandler({prefix: '?', final: 'h'}, mode(true));
  term.parser.registerCsiHandler({prefix: '?', final: 'l'}, mode(false));
  return {reset: () => board.classList.remove('board-reversed')};
}
