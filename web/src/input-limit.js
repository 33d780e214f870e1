// Keeps what the program has to read bounded, as a terminal's input buffer keeps it. In a
// terminal, typed and pasted bytes wait for the program in the kernel's buffer, 4096 bytes of
// it, and the game drops what waits there before each screen that asks for a decision. On the
// page they wait in the program's input queue, which the game reads at once, without giving
// the page a turn: a paste of a megabyte at a prompt would hold the page for seconds. So the
// queue takes no more than a terminal's buffer holds; what would go beyond it (only a paste
// does that: keys come a few bytes at a time) is dropped, and the page says so. What the game
// receives of a paste is its beginning, whole characters only.

import './input-limit.css';

// The input buffer of a Linux terminal (N_TTY_BUF_SIZE).
export const kInputLimit = 4096;
const kNoticeMs = 8000;
const kNotice = 'The paste was too long for the game: only its first 4 KB were typed.';

// The length of the longest start of UTF-8 `bytes` no longer than `limit` that ends between
// two characters.
function wholeCharacters(/** @type {Uint8Array} */ bytes, /** @type {number} */ limit) {
  let end = Math.min(limit, bytes.length);
  while (end > 0 && end < bytes.length && ((bytes[end] ?? 0) & 0xc0) === 0x80) --end;
  return end;
}

// The notice that a paste was cut, in the footer with the page's other notes; it goes after a
// few seconds.
function noticeShower() {
  /** @type {HTMLElement | null} */
  let notice = null;
  let timer = 0;
  return () => {
    if (!notice) {
      notice = document.createElement('span');
      notice.className = 'input-cut';
      notice.setAttribute('role', 'status');
      (document.querySelector('footer') || document.body).prepend(notice);
    }
    const shown = notice;
    shown.textContent = kNotice;
    shown.hidden = false;
    clearTimeout(timer);
    timer = window.setTimeout(() => { shown.hidden = true; }, kNoticeMs);
  };
}

/**
 * Hands typed bytes to a program's input queue while it holds at most kInputLimit bytes.
 * @returns {(queue: QuentharInput, bytes: Uint8Array) => void}
 */
export function createInputLimit() {
  const showNotice = noticeShower();
  let queue = /** @type {QuentharInput | null} */ (null);
  // Bytes handed to `queue` since it was last seen empty: at least what it holds.
  let held = 0;
  return (to, bytes) => {
    if (to !== queue || !to.readable()) held = 0;
    queue = to;
    const taken = wholeCharacters(bytes, kInputLimit - held);
    if (taken > 0) to.push(taken === bytes.length ? bytes : bytes.subarray(0, taken));
    held += taken;
    if (taken < bytes.length) showNotice();
  };
}
