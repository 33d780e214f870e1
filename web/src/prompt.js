// What kind of prompt the game waits at, as the page can tell it from the board: one that reads
// a line (a number typed and ended with Enter) shows its question before the cursor, on the
// cursor's row; every other screen reads single keys.

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

// The questions of the prompts that read a line: a cargo bay, a star system, a counter-offer.
const kLinePrompts = ['Select cargo bay to sell: ', 'Select target star system by number: ',
                      'Enter your counter-offer: '];

export function readsLine(/** @type {Terminal} */ term) {
  const buffer = term.buffer.active;
  const row = buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(false) ?? '';
  const beforeCursor = row.slice(0, buffer.cursorX);
  return kLinePrompts.some((prompt) => beforeCursor.includes(prompt));
}
