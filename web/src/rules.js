// "How to play" without leaving the game: the rules (rules.html, the manual page) in a panel over
// the board, opened by F1 or the footer's link and closed by Escape, F1 or its button; the game
// waits behind it and gets the keyboard back. The panel reads as a document: real headings and
// paragraphs, the focus on the rules' first paragraph, what they are about, once the text is
// there (a screen reader says the panel's title and that paragraph, and reads on by line), H
// and Shift+H to move by heading, the arrows and Page keys to scroll.
// The board's log of announcements is emptied while it is hidden (closing would bring its old
// lines back as new), and the return says which screen the game is on, in one line. Once the
// game has ended the link is an ordinary link to the rules' own page.
import './rules.css';

/** @typedef {import('./game-state.js').GameState} GameState */
/** @typedef {import('./reader.js').Reader} Reader */

const kKey = 'F1';

// The panel, added to the page, closed.
function createPanel() {
  const panel = document.createElement('dialog');
  panel.id = 'rules';
  panel.setAttribute('aria-labelledby', 'rules-title');
  const heading = document.createElement('h2');
  heading.id = 'rules-title';
  heading.textContent = 'How to play';
  const closeButton = document.createElement('button');
  closeButton.type = 'button';
  closeButton.textContent = 'Back to the game (Escape)';
  const text = document.createElement('div');
  text.className = 'rules-text';
  text.tabIndex = -1;  // takes the focus while the rules load
  const header = document.createElement('div');
  header.className = 'rules-header';
  header.append(heading, closeButton);
  panel.append(header, text);
  document.body.appendChild(panel);
  return {panel, closeButton, text};
}

// The rules' own page, fetched: its text, or why it could not be had.
async function fetchRules() {
  const response = await fetch('rules.html');
  if (!response.ok) throw new Error(`the server answered ${response.status}`);
  const rules = new DOMParser().parseFromString(await response.text(), 'text/html').querySelector('article');
  if (!rules) throw new Error('rules.html holds no rules');
  // Each heading takes the focus when the keys move to it, and the first paragraph on opening:
  // named by the panel's title, so that a screen reader says the title, then the paragraph (the
  // dialog's own name is said as the focus comes into it, on "Loading the rules…").
  for (const heading of rules.querySelectorAll('h2, h3')) heading.setAttribute('tabindex', '-1');
  const first = rules.querySelector('p');
  first?.setAttribute('tabindex', '-1');
  first?.setAttribute('aria-labelledby', 'rules-title');
  return rules;
}

// Moves the focus to the next heading after the focus (`step` 1) or the one before it (-1).
function moveByHeading(/** @type {HTMLElement} */ text, /** @type {number} */ step) {
  const headings = [...text.querySelectorAll('h2, h3')];
  const focused = document.activeElement;
  const after = (/** @type {Element} */ heading) =>
    focused instanceof Node && (focused.compareDocumentPosition(heading) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  const target = step > 0 ? headings.find(after) : headings.reverse().find((heading) => !after(heading) && heading !== focused);
  if (target instanceof HTMLElement) target.focus();
}

/**
 * Sets up the panel and its keys. `focusGame` gives the game the keyboard back when the panel
 * closes; `reader` is the board's screen-reader rendering.
 * @param {{focusGame: () => void, gameState: GameState, reader: Reader}} parts
 */
export function attachRules({focusGame, gameState, reader}) {
  const {panel, closeButton, text} = createPanel();

  // The rules' own page, read once: its text goes into the panel.
  /** @type {Promise<boolean> | null} */
  let loading = null;
  function load() {
    if (loading) return loading;
    text.textContent = 'Loading the rules…';
    loading = fetchRules()
        .then((rules) => {
          text.replaceChildren(document.importNode(rules, true));
          return true;
        })
        .catch((error) => {
          loading = null;  // the next opening tries again
          const page = document.createElement('a');
          page.href = 'rules.html';
          page.target = '_blank';
          page.textContent = 'open them in a new tab';
          text.replaceChildren(`The rules could not be loaded (${error.message}); `, page, '.');
          return false;
        });
    return loading;
  }

  // The focus goes to the rules' first paragraph once they are there: a screen reader says the
  // panel's title and what the rules are about (on "Loading the rules…" it would say that and
  // nothing after it; on the first heading, only the section's name).
  async function open() {
    if (panel.open) return;
    reader.quiet();
    panel.showModal();
    text.focus();
    const loaded = await load();
    if (!panel.open) return;
    const first = text.querySelector('p');
    if (loaded && first instanceof HTMLElement) first.focus();
    else text.focus();
  }

  function close() { if (panel.open) panel.close(); }

  closeButton.addEventListener('click', close);
  // A click on the backdrop, outside the panel's box, closes it too. (Heard on the document: a
  // listener on the panel would make screen readers call everything in it "clickable".)
  document.addEventListener('click', (event) => {
    if (event.target !== panel) return;
    const box = panel.getBoundingClientRect();
    const inside = event.clientX >= box.left && event.clientX <= box.right &&
                   event.clientY >= box.top && event.clientY <= box.bottom;
    if (!inside) close();
  });
  panel.addEventListener('close', () => {
    focusGame();
    reader.sayScreen('Back to the game:');
  });
  // H and Shift+H move by heading, as in a screen reader's browse mode.
  panel.addEventListener('keydown', (event) => {
    if (event.key.toLowerCase() !== 'h' || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    moveByHeading(text, event.key === 'H' ? -1 : 1);
  });
  // The key is taken before the terminal sees it: the game never reads F1 (it is no command).
  window.addEventListener('keydown', (event) => {
    if (event.key !== kKey || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    if (panel.open) close();
    else void open();
  }, true);

  const link = document.querySelector('a[href="rules.html"]');
  if (link instanceof HTMLAnchorElement) {
    link.setAttribute('aria-keyshortcuts', kKey);
    link.append(` (${kKey})`);
    link.addEventListener('click', (event) => {
      const plain = event.button === 0 && !event.ctrlKey && !event.metaKey && !event.shiftKey && !event.altKey;
      if (!plain || gameState.phase === 'ended') return;
      event.preventDefault();
      void open();
    });
  }
}
