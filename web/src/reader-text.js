// The words a screen reader is given for the board's text: its stretches of text without frames
// or runs of spaces, and the game's abbreviations and symbols in words. The screen itself is
// left as it is.

// Box drawing and block elements: the frames of pop-ups and screens.
export const kFrame = /[\u2500-\u259f]/;

// What a screen shows that a reader would say badly, and the words for it.
/** @type {[RegExp, string][]} */
const kSpoken = [
  [/^\[(.*)\]$/, '$1'],                                  // a title in brackets
  [/ - /g, ', '],                                         // "Arrival Report - Alpha Centauri"
  [/Bays: (\d+) \/ (\d+)/g, '$1 of $2 bays'],
  [/(\d)°/g, '$1 degrees'],
  [/(\d) ?%/g, '$1 percent'],
  [/(^| )%(?= |$)/g, '$1percent'],                         // a column's heading
  [/\bcr\.\/yr\./g, 'credits per year'],
  [/\bcr\./g, 'credits'],
  [/\byrs\./g, 'years'],
  [/(\d) ly\b/g, '$1 light-years'],
];

// A row's text as it is best said: abbreviations and symbols in words.
export function spoken(/** @type {string} */ text) {
  return kSpoken.reduce((said, [pattern, words]) => said.replace(pattern, words), text);
}

// The row's words as a reader says them: no frames, a pause between its stretches of text.
export function rowText(/** @type {string[]} */ cells) {
  return changedText([], cells);
}

// The stretches of text on a row: words separated by single spaces. Two spaces or a frame
// character part them (columns of a table, a label and its value, a pop-up and the row under
// it).
export function segments(/** @type {string[]} */ cells) {
  /** @type {{start: number, end: number, text: string}[]} */
  const found = [];
  const gap = (/** @type {string} */ c) => c === ' ' || kFrame.test(c);
  for (let x = 0; x < cells.length;) {
    if (gap(cells[x])) { ++x; continue; }
    let end = x + 1;
    while (end < cells.length &&
           (!gap(cells[end]) || (cells[end] === ' ' && end + 1 < cells.length && !gap(cells[end + 1])))) {
      ++end;
    }
    found.push({start: x, end, text: cells.slice(x, end).join('')});
    x = end;
  }
  return found;
}

// The stretches of the new row in which any cell changed, whole: a notice or a pop-up's text
// without the row around it, a changed title with its unchanged words. A comma parts them (a
// pause between a table's columns) unless the first ends in a stop of its own.
export function changedText(/** @type {string[]} */ before, /** @type {string[]} */ cells) {
  return segments(cells)
      .filter(({start, end}) => cells.slice(start, end).some((c, i) => c !== (before[start + i] || ' ')))
      .map(({text}) => spoken(text))
      .reduce((said, text) => (said === '' ? text : `${said}${/[.,:;!?]$/.test(said) ? '' : ','} ${text}`), '');
}

// A row's words with what only its colour says: a warning's blink before them, a mark after.
export function withColour(/** @type {string} */ text, /** @type {string | undefined} */ mark) {
  if (!text || !mark) return text;
  return mark === 'warning' ? `Warning: ${text}` : `${text}, ${mark}`;
}
