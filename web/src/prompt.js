// What kind of prompt the game waits at, from the name of the screen it shows (the board's
// data-screen, which the program announces): the sell, destination and counter-offer prompts
// read a line (a number, ended with Enter); every other screen reads single keys.

const kLineScreens = new Set(['sell', 'destination', 'negotiation']);

export const readsLine = (/** @type {HTMLElement} */ board) => kLineScreens.has(board.dataset.screen ?? '');
