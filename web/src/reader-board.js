// The board as a screen reader moves through it: a table laid over the screen, one of its rows
// for each screen row. The rows of a list of numbered rows (the star map, the lots for sale, the
// shipyard's packages) and the heading above them keep the list's columns, so that a player
// moves through it by row and by column (Orca: Alt+Shift and an arrow) and hears each column's
// heading; any other row's cells are its stretches of text. Each cell lies over the characters
// it stands for, where touch and mouse exploration look for it.
import {changedText, segments, spoken, withColour} from './reader-text.js';

/**
 * A list of numbered rows on the screen: its `numbered` rows, from `first` to `last`, the row of
 * its heading (-1 where it has none) and the column where each of its columns begins.
 * @typedef {{numbered: number[], first: number, last: number, heading: number, starts: number[]}} Columns
 */

/** @typedef {{start: number, end: number, text: string}} Cell */

// A row of such a list begins with its number ("1.", "1,", "1" before a gap).
const isNumbered = (/** @type {string} */ text) => /^\d+[.,]? /.test(text);

/**
 * The list of numbered rows among the screen's rows (`texts` as read, `rows` their characters),
 * or null: its columns begin where the first row's stretches of text do, and its heading is the
 * last row with text above the list, unless that is the screen's title.
 * @param {string[]} texts
 * @param {string[][]} rows
 * @returns {Columns | null}
 */
export function columnsOf(texts, rows) {
  const numbered = texts.map((_, y) => y).filter((y) => isNumbered(texts[y]));
  if (numbered.length < 2) return null;
  const first = numbered[0];
  const title = texts.findIndex((text) => text !== '');
  let heading = first - 1;
  while (heading > title && texts[heading] === '') --heading;
  return {numbered, first, last: numbered[numbered.length - 1], heading: heading > title ? heading : -1,
          starts: segments(rows[first]).map(({start}) => start)};
}

/**
 * The cells of screen row `y` (its characters `cells`): within the list of numbered rows, its
 * text in each of the list's columns (an empty column keeps its cell); elsewhere its stretches
 * of text.
 * @param {string[]} cells
 * @param {number} y
 * @param {Columns | null} columns
 * @returns {Cell[]}
 */
export function cellsOf(cells, y, columns) {
  if (!columns || !(y === columns.heading || (y >= columns.first && y <= columns.last))) {
    return segments(cells).map(({start, end, text}) => ({start, end, text: spoken(text)}));
  }
  const {starts} = columns;
  return starts.map((start, i) => {
    const from = i === 0 ? 0 : start;
    const to = i + 1 < starts.length ? starts[i + 1] : cells.length;
    return {start: from, end: to, text: changedText([], cells.slice(from, to))};
  });
}

/**
 * The table over the board in `container`, its rows hidden until they have text; returns what
 * draws a row again.
 * @param {HTMLElement} container
 * @param {number} rowCount
 * @param {number} columnCount
 */
export function createBoardTable(container, rowCount, columnCount) {
  const table = document.createElement('div');
  table.setAttribute('role', 'table');
  table.setAttribute('aria-label', 'The board');
  /** @type {HTMLElement[]} */
  const rows = [];
  for (let y = 0; y < rowCount; ++y) {
    const row = document.createElement('div');
    row.setAttribute('role', 'row');
    row.className = 'reader-row';
    row.style.top = `${(100 * y) / rowCount}%`;
    row.style.height = `${100 / rowCount}%`;
    row.hidden = true;
    rows.push(row);
  }
  table.append(...rows);
  container.append(table);
  const at = (/** @type {number} */ x) => `${(100 * x) / columnCount}%`;

  /**
   * Draws row `y` anew: `cells` (cellsOf), column headings where `heading`, and `mark`, what
   * only its colour shows (a warning before its first cell, a mark after its last).
   * @param {number} y
   * @param {Cell[]} cells
   * @param {boolean} heading
   * @param {string} mark
   */
  function draw(y, cells, heading, mark) {
    const last = cells.length - 1;
    rows[y].replaceChildren(...cells.map(({start, end, text}, i) => {
      const cell = document.createElement('span');
      cell.setAttribute('role', heading ? 'columnheader' : 'cell');
      cell.className = 'reader-cell';
      cell.style.left = at(start);
      cell.style.width = at(end - start);
      const marked = (mark === 'warning' && i === 0) || (mark !== 'warning' && i === last);
      cell.textContent = marked ? withColour(text, mark) : text;
      return cell;
    }));
    rows[y].hidden = cells.every(({text}) => text === '');
  }
  return {draw};
}
