// What a screen reader reads of the board. xterm.js's own accessible rows trail the screen by up
// to a second, and its live region reads every character printed, borders and padding included,
// as one run. The page keeps its own rendering instead, brought up to date as soon as each write
// is parsed: the rows as a list, and a log that announces what changed, one announcement per
// write with its rows in reading order and a pause between them, without box-drawing
// characters, with runs of spaces shortened and with the game's abbreviations and symbols in
// words. xterm.js's accessibility tree stays (screenReaderMode keeps the keyboard as screen
// readers need it) but is hidden from assistive technology, so nothing is announced twice.
import './reader.css';
import {screenOf} from './board.js';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

// Box drawing and block elements: the frames of pop-ups and screens.
const kFrame = /[\u2500-\u259f]/;
// A write that changes this many rows draws a new screen; fewer is a notice, a pop-up or a
// prompt's echo over the screen.
const kNewScreenRows = 8;
// Announcements kept in the log (older ones have been read).
const kLogLines = 40;
// Screens that come back after every command (the port menu), by the names the game gives
// them: read in full the first time, then, drawn again as they were, by their title and their
// status row only.
const kReturningScreens = new Set(['port-menu']);
// What a screen shows that a reader would say badly, and the words for it. The screen itself
// is left as it is.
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

/**
 * What the rest of the page asks of the reader: `quiet` empties the log (its lines would be
 * read again as new when a dialog that hid them closes), `sayScreen` announces which screen the
 * game is on, in one line (`lead` first); `screenShown` tells it the name of the screen the
 * game shows, as soon as the terminal has parsed the write that drew it.
 * @typedef {{quiet: () => void, sayScreen: (lead: string) => void,
 *            screenShown: (name: string) => void}} Reader
 */

/**
 * Keeps the rendering of `term`'s board up to date after every write.
 * @param {Terminal} term
 * @returns {Reader}
 */
export function attachReader(term) {
  const ownTree = term.element?.querySelector('.xterm-accessibility');
  if (ownTree) ownTree.setAttribute('aria-hidden', 'true');
  const {items, log} = createRendering(term);
  /** @type {string[][]} */
  let shown = [];     // each row's cells as last read
  /** @type {string[]} */
  let baseline = [];  // each row as the last new screen drew it
  let typed = '';     // what the player typed that the screen has not echoed yet
  /** @type {Map<string, string[]>} */
  const readBefore = new Map();  // the brief screens' rows as last read, by title
  let screen = '';  // the name of the screen the game shows

  term.onData((data) => { typed = (typed + data).slice(-16); });

  // Reads what changed: once a named screen's write is parsed (before any later write, so that
  // the rows read are that screen's), and after every parse for what has no name (typed keys).
  function update() {
    const rows = readRows(term);
    /** @type {number[]} */
    const changed = [];
    rows.forEach((cells, y) => { if (cells.join('') !== (shown[y] || []).join('')) changed.push(y); });
    if (changed.length === 0) return;
    const newScreen = changed.length >= kNewScreenRows;
    if (newScreen) baseline = rows.map((cells) => cells.join(''));
    /** @type {string[]} */
    const lines = [];
    for (const y of changed) {
      items[y].textContent = rowText(rows[y]);
      items[y].hidden = items[y].textContent === '';
      // A row back as the screen drew it: a pop-up or notice over it went away.
      if (!newScreen && rows[y].join('') === baseline[y]) continue;
      // The keys the player typed, shown at a prompt: the screen reader's keyboard echo said
      // them.
      const echo = newScreen ? null : echoed(shown[y] || [], rows[y]);
      if (echo !== null && typed.endsWith(echo)) {
        typed = typed.slice(0, typed.length - echo.length);
        continue;
      }
      const text = changedText(shown[y] || [], rows[y]);
      if (text) lines.push(text);
    }
    shown = rows;
    if (lines.length > 0) typed = '';
    announce(log, newScreen && kReturningScreens.has(screen) ? briefly(rows, lines, readBefore) : lines);
  }
  term.onWriteParsed(update);

  return {
    quiet: () => log.replaceChildren(),
    sayScreen: (lead) => announce(log, [lead, ...screenAndCursor(term, shown)]),
    screenShown: (name) => {
      screen = name;
      update();
    },
  };
}

// A brief screen drawn again as it was last read says its title and status row (its last);
// drawn otherwise, it says `lines`, its rows.
function briefly(/** @type {string[][]} */ rows, /** @type {string[]} */ lines,
                 /** @type {Map<string, string[]>} */ readBefore) {
  const texts = rows.map(rowText);
  const said = texts.filter((text) => text !== '');
  const title = said[0] || '';
  if (said.length < 2) return lines;
  const before = readBefore.get(title);
  readBefore.set(title, texts);
  const status = said[said.length - 1];
  const same = before && texts.every((text, y) => text === before[y] || text === status || before[y] === status);
  return same ? [title, status] : lines;
}

// The screen's title (its first row with text) and the prompt where the game waits for an
// answer, when it asks something ("...: ", "(Y/N)", "Press any key"): the row of the cursor
// where the player types; where nothing is typed the game rests its cursor on the board's last
// row, and the prompt is the lowest row above the status bar that asks.
function screenAndCursor(/** @type {Terminal} */ term, /** @type {string[][]} */ rows) {
  const texts = rows.map(rowText);
  const title = texts.find((text) => text !== '');
  const asks = (/** @type {string} */ text) => /[:?]|^Press /.test(text) && text !== title;
  const y = term.buffer.active.cursorY;
  const cursor = y === term.rows - 1 ? texts.slice(0, term.rows - 3).filter(asks).pop() : texts[y];
  const prompt = cursor !== undefined && asks(cursor) ? [cursor] : [];
  return [title || 'The board is empty', ...prompt];
}

// A row's text as it is best said: abbreviations and symbols in words.
function spoken(/** @type {string} */ text) {
  return kSpoken.reduce((said, [pattern, words]) => said.replace(pattern, words), text);
}

// The rows, as a list laid over the screen's rows, and the log of announcements.
function createRendering(/** @type {Terminal} */ term) {
  const reader = document.createElement('div');
  reader.className = 'reader';
  const list = document.createElement('div');
  list.setAttribute('role', 'list');
  list.setAttribute('aria-label', 'The board');
  const items = [];
  for (let y = 0; y < term.rows; ++y) {
    const item = document.createElement('div');
    item.setAttribute('role', 'listitem');
    item.className = 'reader-row';
    item.style.top = `${(100 * y) / term.rows}%`;
    item.style.height = `${100 / term.rows}%`;
    item.hidden = true;
    items.push(item);
  }
  list.append(...items);
  const log = document.createElement('div');
  log.className = 'reader-log';
  log.setAttribute('role', 'log');
  log.setAttribute('aria-label', 'What changed on the board');
  reader.append(list, log);
  screenOf(term).appendChild(reader);
  return {items, log};
}

function readRows(/** @type {Terminal} */ term) {
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  /** @type {string[][]} */
  const rows = [];
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    /** @type {string[]} */
    const cells = [];
    for (let x = 0; x < term.cols; ++x) cells.push((line && line.getCell(x, cell)?.getChars()) || ' ');
    rows.push(cells);
  }
  return rows;
}

// The row's words as a reader says them: no frames, a pause between its stretches of text.
function rowText(/** @type {string[]} */ cells) {
  return changedText([], cells);
}

// The stretches of text on a row: words separated by single spaces. Two spaces or a frame
// character part them (columns of a table, a label and its value, a pop-up and the row under
// it).
function segments(/** @type {string[]} */ cells) {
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
function changedText(/** @type {string[]} */ before, /** @type {string[]} */ cells) {
  return segments(cells)
      .filter(({start, end}) => cells.slice(start, end).some((c, i) => c !== (before[start + i] || ' ')))
      .map(({text}) => spoken(text))
      .reduce((said, text) => (said === '' ? text : `${said}${/[.,:;!?]$/.test(said) ? '' : ','} ${text}`), '');
}

// The characters a write added to a row that it otherwise left alone, left to right; null
// when it changed more than a few characters.
function echoed(/** @type {string[]} */ before, /** @type {string[]} */ cells) {
  const added = cells.filter((c, x) => c !== (before[x] || ' '));
  return added.length > 0 && added.length <= 4 && !added.includes(' ') ? added.join('') : null;
}

// One element for the whole write: several elements added at once reach a screen reader in an
// order of the browser's own.
function announce(/** @type {HTMLElement} */ log, /** @type {string[]} */ lines) {
  if (lines.length === 0) return;
  const announcement = document.createElement('div');
  announcement.textContent = withPauses(lines);
  log.append(announcement);
  while (log.childElementCount > kLogLines) log.firstElementChild?.remove();
}

// The lines as one text, a full stop after each line that ends without one, except where a
// sentence goes on in the next line (it starts in lower case, or this one ends in a comma).
function withPauses(/** @type {string[]} */ lines) {
  return lines.map((line, i) => {
    const next = lines[i + 1];
    if (next === undefined || /[.!?:;,]$/.test(line) || /^[a-z]/.test(next)) return line;
    return line + '.';
  }).join(' ');
}

