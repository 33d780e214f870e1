// What a screen reader reads of the board. xterm.js's own accessible rows trail the screen by up
// to a second, and its live region reads every character printed, borders and padding included,
// as one run. The page keeps its own rendering instead, brought up to date as soon as each write
// is parsed: the rows as a table (reader-board.js), and a log that announces what changed, one
// announcement per write with its rows in reading order and a pause between them, without
// box-drawing characters, with runs of spaces shortened and with the game's abbreviations and
// symbols in words (reader-text.js). xterm.js's accessibility tree stays (screenReaderMode keeps
// the keyboard as screen readers need it) but is hidden from assistive technology, so nothing is
// announced twice. What a screen shows only by colour is said in words; a long table is
// announced by its prompt and a summary, with the whole reading on F4; a prompt that comes back
// says what it waits for; the status a pop-up brings is said with the screen after it.
import './reader.css';
import {screenOf} from './board.js';
import {cellsOf, columnsOf, createBoardTable} from './reader-board.js';
import {changedText, kFrame, rowText, withColour} from './reader-text.js';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

// A write that changes this many rows draws a new screen; fewer is a notice, a pop-up or a
// prompt's echo over the screen.
const kNewScreenRows = 8;
// Announcements kept in the log (older ones have been read).
const kLogLines = 40;
// Screens that come back after every command (the port menu), by the names the game gives
// them: read in full the first time, then, drawn again as they were, by their title and their
// status row only.
const kReturningScreens = new Set(['port-menu']);
// Names of what shows over a screen for a moment (a pop-up, the menu's notice): the screen under
// it is still the one named before.
const kOverScreens = new Set(['popup', 'notice']);
// A table of this many numbered rows or more is announced by its title, its prompt and a summary;
// F4 reads it all.
const kTableRows = 5;
const kReadAllKey = 'F4';
/**
 * What the rest of the page asks of the reader: `quiet` empties the log (its lines would be
 * read again as new when a dialog that hid them closes), `sayScreen` announces which screen the
 * game is on, in one line (`lead` first), `sayAll` the whole screen, `forget` drops what was read
 * of the last game; `screenShown` tells it the name of the screen the game shows, as soon as the
 * terminal has parsed the write that drew it.
 * @typedef {{quiet: () => void, sayScreen: (lead: string) => void, sayAll: () => void,
 *            forget: () => void, screenShown: (name: string) => void}} Reader
 */

/**
 * Keeps the rendering of `term`'s board up to date after every write.
 * @param {Terminal} term
 * @returns {Reader}
 */
export function attachReader(term) {
  const ownTree = term.element?.querySelector('.xterm-accessibility');
  if (ownTree) ownTree.setAttribute('aria-hidden', 'true');
  const {table, log} = createRendering(term);
  /** @type {string[][]} */
  let shown = [];     // each row's cells as last read
  /** @type {string[]} */
  let notes = [];     // each row's words for what only its colour shows, as last read
  /** @type {string[]} */
  let baseline = [];  // each row as the last new screen drew it
  let typed = '';     // what the player typed that the screen has not echoed yet
  let statusSaid = '';  // the status row as last said
  /** @type {Map<string, string[]>} */
  const readBefore = new Map();  // the brief screens' rows as last read, by title
  let screen = '';  // the name of the screen the game shows
  let under = '';   // the name of the screen under a pop-up or notice (or of the screen)
  let entered = ''; // the answer just entered, said first in what the game answers
  // One announcement, the answer entered first: two added at once reach Orca in either order.
  const say = (/** @type {string[]} */ lines) => {
    if (lines.length === 0) return;
    announce(log, entered ? [entered, ...lines] : lines);
    entered = '';
  };

  term.onData((data) => {
    typed = (typed + data).slice(-16);
    // An answer entered is read back whole (the keyboard's echo said it a key at a time).
    if (data.includes('\r')) {
      const answer = enteredAnswer(term, shown);
      if (answer) entered = `Entered ${answer}`;
    }
  });

  // Reads what changed: once a named screen's write is parsed (before any later write, so that
  // the rows read are that screen's), and after every parse for what has no name (typed keys).
  function update() {
    const rows = readRows(term);
    const texts = rows.map(rowText);
    const marks = colourWords(term, under);
    /** @type {number[]} */
    const changed = [];
    rows.forEach((cells, y) => {
      if (cells.join('') !== (shown[y] || []).join('') || marks[y] !== notes[y]) changed.push(y);
    });
    if (changed.length === 0) return;
    const newScreen = changed.length >= kNewScreenRows;
    if (newScreen) baseline = rows.map((cells) => cells.join(''));
    const columns = columnsOf(texts, rows);
    draw(rows, marks, changed, columns);
    const over = kOverScreens.has(screen);
    const said = (/** @type {number} */ y, /** @type {string} */ text) => withColour(text, marks[y]);
    /** @type {string[]} */
    const lines = [];
    let restored = !newScreen;  // every changed row is back as the screen drew it
    for (const y of changed) {
      // A row back as the screen drew it: a pop-up or notice over it went away.
      if (!newScreen && rows[y].join('') === baseline[y]) continue;
      restored = false;
      // The keys the player typed, shown at a prompt: the screen reader's keyboard echo said
      // them.
      const echo = newScreen ? null : echoed(shown[y] || [], rows[y]);
      if (echo !== null && typed.endsWith(echo)) {
        typed = typed.slice(0, typed.length - echo.length);
        continue;
      }
      const text = changedText(shown[y] || [], rows[y]);
      // The status that comes with a pop-up or notice is said with the screen after it, so that
      // what shows next (the strike's notice after the thanks) never waits behind it.
      if (!text || (over && !newScreen && isStatus(texts[y]))) continue;
      lines.push(said(y, text));
      if (!newScreen && isStatus(texts[y])) statusSaid = texts[y];
    }
    shown = rows;
    notes = marks;
    if (lines.length > 0) typed = '';
    /** @type {string[]} */
    let announced = lines;
    if (newScreen) {
      const brief = kReturningScreens.has(screen) ? briefly(texts, lines, readBefore, statusSaid) : lines;
      announced = brief !== lines ? brief : summarised(term, rows, texts, marks, lines, columns) || lines;
    } else if (restored) {
      // The screen is back as it was drawn (a pop-up went): its question again.
      announced = promptAgain(term, texts, under);
    }
    const status = texts.find(isStatus);
    // A status not said yet (it came with a pop-up) is said with the screen that follows, before
    // the prompt where that ends with one.
    if ((newScreen || restored) && !over && status && status !== statusSaid && !announced.some(isStatus)) {
      announced = beforePrompt(announced, status, promptOf(term, texts));
    }
    if (status && announced.some(isStatus)) statusSaid = status;
    say(announced);
  }
  // The board's table: the rows that changed drawn again, and all of them when the screen's
  // list of numbered rows (its columns) changed.
  let drawnColumns = '';
  function draw(/** @type {string[][]} */ rows, /** @type {string[]} */ marks, /** @type {number[]} */ changed,
                /** @type {import('./reader-board.js').Columns | null} */ columns) {
    const layout = JSON.stringify(columns);
    const redrawn = layout === drawnColumns ? changed : rows.map((_, y) => y);
    drawnColumns = layout;
    for (const y of redrawn) table.draw(y, cellsOf(rows[y], y, columns), y === columns?.heading, marks[y]);
  }
  term.onWriteParsed(update);

  const sayAll = () => announce(log, shown.map(rowText).map((text, y) => withColour(text, notes[y]))
      .filter((text) => text !== ''));
  // F4 reads the whole screen; the game never sees it.
  window.addEventListener('keydown', (event) => {
    if (event.key !== kReadAllKey || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey ||
        document.querySelector('dialog[open]')) {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    sayAll();
  }, true);

  return {
    quiet: () => log.replaceChildren(),
    sayScreen: (lead) => announce(log, [lead, ...screenAndCursor(term, shown)]),
    sayAll,
    forget: () => {
      shown = [];
      notes = [];
      baseline = [];
      statusSaid = '';
      readBefore.clear();
    },
    screenShown: (name) => {
      screen = name;
      if (!kOverScreens.has(name)) under = name;
      update();
    },
  };
}

// What each row shows only by its colour or blink, in words: on the shipyard's list the package
// fitted (drawn in green), on the buy list an empty lot (in red), anywhere a blinking warning.
function colourWords(/** @type {Terminal} */ term, /** @type {string} */ name) {
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  /** @type {string[]} */
  const marks = [];
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    let mark = '';
    for (let x = 0; line && x < term.cols && !mark; ++x) {
      if (!line.getCell(x, cell) || cell.getChars().trim() === '' || kFrame.test(cell.getChars())) continue;
      if (cell.isBlink()) mark = 'warning';
      else if (name === 'shipyard' && cell.isFgPalette() && cell.getFgColor() % 8 === 2) mark = 'fitted';
      else if (name === 'buy' && cell.getChars() === 'E' && cell.isBgPalette() && cell.getBgColor() === 1) {
        mark = 'nothing for sale';
      }
    }
    marks.push(mark);
  }
  return marks;
}

const isStatus = (/** @type {string} */ text) => /^Account: /.test(text);

// A new screen with a table of numbered rows: its title, its prompt and a summary (how many
// rows, their columns, the rows marked by colour), then the status row if it changed; null for
// any other screen.
function summarised(/** @type {Terminal} */ term, /** @type {string[][]} */ rows, /** @type {string[]} */ texts,
                    /** @type {string[]} */ marks, /** @type {string[]} */ lines,
                    /** @type {import('./reader-board.js').Columns | null} */ columns) {
  if (!columns || columns.numbered.length < kTableRows) return null;
  const {numbered} = columns;
  const title = texts.find((text) => text !== '') || '';
  const headings = columns.heading < 0 ? [] : cellsOf(rows[columns.heading], columns.heading, columns)
      .map(({text}) => text).filter((text) => text !== '');
  const prompt = promptOf(term, texts);
  const marked = numbered.filter((y) => marks[y]).map((y) => withColour(texts[y], marks[y]));
  const status = lines.filter((line) => isStatus(line));
  const of = headings.length ? ` of ${headings.join(', ')}` : '';
  return [title, ...(prompt ? [`${prompt}.`] : []), `${numbered.length} rows${of}`, ...marked,
    `${kReadAllKey} reads them all`, ...status];
}

// `lines` with `line` added before `prompt`, or last where they do not hold it.
function beforePrompt(/** @type {string[]} */ lines, /** @type {string} */ line, /** @type {string} */ prompt) {
  const at = prompt ? lines.indexOf(prompt) : -1;
  return at < 0 ? [...lines, line] : [...lines.slice(0, at), line, ...lines.slice(at)];
}

// The prompt where the game waits for an answer, when it asks something ("...: ", "(Y/N)",
// "Press any key"): the row of the cursor where the player types; where nothing is typed the
// game rests its cursor on the board's last row, and the prompt is the lowest row above the
// status bar that asks.
function promptOf(/** @type {Terminal} */ term, /** @type {string[]} */ texts) {
  const title = texts.find((text) => text !== '');
  const asks = (/** @type {string} */ text) => /[:?]|^Press /.test(text) && text !== title;
  const y = term.buffer.active.cursorY;
  const cursor = y === term.rows - 1 ? texts.slice(0, term.rows - 3).filter(asks).pop() : texts[y];
  return cursor !== undefined && asks(cursor) ? cursor : '';
}

// The screen back after a pop-up: its question, and on the negotiation the crew's demand.
function promptAgain(/** @type {Terminal} */ term, /** @type {string[]} */ texts, /** @type {string} */ name) {
  const prompt = promptOf(term, texts);
  if (!prompt) return [];
  const demand = name === 'negotiation' ? texts.filter((text) => /asking for/.test(text)) : [];
  return [...demand, prompt];
}

// What the player typed at the cursor's prompt, as Enter takes it: the row's text after the
// prompt's colon.
function enteredAnswer(/** @type {Terminal} */ term, /** @type {string[][]} */ rows) {
  const cells = rows[term.buffer.active.cursorY];
  if (!cells) return '';
  const match = /:\s+(\S+)\s*$/.exec(cells.map((c) => (kFrame.test(c) ? ' ' : c)).join(''));
  return match ? match[1] : '';
}

// A brief screen drawn again as it was last read says its title and its status row (its last),
// the status only if it changed since it was said; any other new screen says `lines`, its rows.
function briefly(/** @type {string[]} */ texts, /** @type {string[]} */ lines,
                 /** @type {Map<string, string[]>} */ readBefore, /** @type {string} */ statusSaid) {
  const said = texts.filter((text) => text !== '');
  const title = said[0] || '';
  if (said.length < 2) return lines;
  const before = readBefore.get(title);
  readBefore.set(title, texts);
  const status = said[said.length - 1];
  const same = before && texts.every((text, y) => text === before[y] || text === status || before[y] === status);
  if (!same) return lines;
  return status === statusSaid ? [title] : [title, status];
}

// The screen's title (its first row with text) and its prompt (promptOf).
function screenAndCursor(/** @type {Terminal} */ term, /** @type {string[][]} */ rows) {
  const texts = rows.map(rowText);
  const title = texts.find((text) => text !== '');
  const prompt = promptOf(term, texts);
  return [title || 'The board is empty', ...(prompt ? [prompt] : [])];
}

// The board's table laid over the screen (reader-board.js), and the log of announcements.
function createRendering(/** @type {Terminal} */ term) {
  const reader = document.createElement('div');
  reader.className = 'reader';
  const table = createBoardTable(reader, term.rows, term.cols);
  const log = document.createElement('div');
  log.className = 'reader-log';
  log.setAttribute('role', 'log');
  log.setAttribute('aria-label', 'What changed on the board');
  reader.append(log);
  screenOf(term).appendChild(reader);
  return {table, log};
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

