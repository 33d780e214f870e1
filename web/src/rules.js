// "How to play" without leaving the game: the rules (rules.html, the manual page) in a panel over
// the board, opened by F1 or the footer's link and closed by Escape, F1 or its button; the game
// waits behind it and gets the keyboard back. Once the game has ended the link is an ordinary
// link to the rules' own page.
import './rules.css';

/** @typedef {import('./game-state.js').GameState} GameState */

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
  text.tabIndex = 0;  // scrolls by keyboard
  text.setAttribute('role', 'document');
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
  const rules = new DOMParser().parseFromString(await response.text(), 'text/html').querySelector('pre');
  if (!rules) throw new Error('rules.html holds no rules');
  return rules;
}

/**
 * Sets up the panel and its keys. `focusGame` gives the game the keyboard back when the panel
 * closes.
 * @param {{focusGame: () => void, gameState: GameState}} parts
 */
export function attachRules({focusGame, gameState}) {
  const {panel, closeButton, text} = createPanel();

  // The rules' own page, read once: its text goes into the panel.
  /** @type {Promise<void> | null} */
  let loading = null;
  function load() {
    if (loading) return;
    text.textContent = 'Loading the rules…';
    loading = fetchRules()
        .then((rules) => text.replaceChildren(document.importNode(rules, true)))
        .catch((error) => {
          loading = null;  // the next opening tries again
          const page = document.createElement('a');
          page.href = 'rules.html';
          page.target = '_blank';
          page.textContent = 'open them in a new tab';
          text.replaceChildren(`The rules could not be loaded (${error.message}); `, page, '.');
        });
  }

  function open() {
    if (panel.open) return;
    load();
    panel.showModal();
    text.focus();
  }

  function close() { if (panel.open) panel.close(); }

  closeButton.addEventListener('click', close);
  // A click on the backdrop, outside the panel's box, closes it too.
  panel.addEventListener('click', (event) => {
    if (event.target !== panel) return;
    const box = panel.getBoundingClientRect();
    const inside = event.clientX >= box.left && event.clientX <= box.right &&
                   event.clientY >= box.top && event.clientY <= box.bottom;
    if (!inside) close();
  });
  panel.addEventListener('close', focusGame);
  // The key is taken before the terminal sees it: the game never reads F1 (it is no command).
  window.addEventListener('keydown', (event) => {
    if (event.key !== kKey || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    if (panel.open) close();
    else open();
  }, true);

  const link = document.querySelector('a[href="rules.html"]');
  if (link instanceof HTMLAnchorElement) {
    link.setAttribute('aria-keyshortcuts', kKey);
    link.append(` (${kKey})`);
    link.addEventListener('click', (event) => {
      const plain = event.button === 0 && !event.ctrlKey && !event.metaKey && !event.shiftKey && !event.altKey;
      if (!plain || gameState.phase === 'ended') return;
      event.preventDefault();
      open();
    });
  }
}
