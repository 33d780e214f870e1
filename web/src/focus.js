// Keeps the keyboard with the game: a click anywhere that is not a control gives it back, and so
// does a key typed while the focus is on no control (a screen reader's browse mode leaves it on
// the page's body), the key itself reaching the game; the page shows and says plainly when the
// game does not have the keyboard ("Press Enter or Space on the board, or click it, to play"),
// and hands the keyboard back only once no key is held, so that a screen reader takes the focus as a
// return to its focus mode; keys a terminal would
// send to the program reach it with the browser's default stopped, the browser's own keys stay
// the browser's, and leaving the page in the middle of a game asks first.
import './focus.css';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */
/** @typedef {import('./game-state.js').GameState} GameState */

// Keys the terminal sends to the program that the browser would otherwise act on: help, find,
// the address bar, caret browsing, the menu, scrolling, focus moves.
const kGameKeys = new Set([
  'F1', 'F2', 'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10', 'F12', 'ArrowUp', 'ArrowDown',
  'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Tab',
  'Escape',
]);
// With Ctrl: the browser's tabs and windows, reload and zoom. They never reach the game.
const kBrowserCtrlKeys = new Set(['r', 'w', 't', 'n', 'tab', 'pageup', 'pagedown', '+', '=', '-', '_', '0']);
// Keys that are nobody's game on their own, or that move the focus on purpose (Tab), or that
// are a screen reader's (Insert is Orca's and NVDA's modifier).
const kNotForTheGame = new Set([
  'Tab', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock', 'ScrollLock',
  'Insert', 'ContextMenu', 'Dead', 'Process', 'Unidentified',
]);
// How long the keyboard waits for held keys to be released, and then for the screen reader to
// have taken the release and ended the reading the key cut short (Orca 43 took the release
// 130 ms after chromium, behind the events of the press, and on two busy cores was still in its
// say-all 440 ms after the press; keys typed meanwhile still reach the game).
const kHeldAtMost = 1000;
const kAfterRelease = 800;
// The sign while the game lacks the keyboard. Enter and Space, unlike letters, reach the page in a
// screen reader's browse mode too (its letters move through the page).
export const kSign = 'Press Enter or Space on the board, or click it, to play';
// On a Mac, Option+letter types a character (as in its terminals), which must not be stopped.
const kMac = /Mac|iPhone|iPad/.test(navigator.platform);

// Full screen, reload and the Ctrl shortcuts above; Cmd (Meta) shortcuts are all the browser's.
function browserOwns(/** @type {KeyboardEvent} */ event) {
  if (event.metaKey || event.key === 'F5' || event.key === 'F11') return true;
  return event.ctrlKey && !event.altKey && kBrowserCtrlKeys.has(event.key.toLowerCase());
}

function stopsDefault(/** @type {KeyboardEvent} */ event) {
  if (kGameKeys.has(event.key)) return true;
  return !kMac && event.altKey && !event.ctrlKey && event.key.length === 1;  // Alt+letter: ESC letter
}

// xterm.js asks before it handles a key; false leaves the key to the browser untouched. In
// screen-reader mode xterm.js itself stops the default only for keys with Ctrl or Alt.
function handleKey(/** @type {KeyboardEvent} */ event) {
  if (browserOwns(event)) return false;
  if (event.type === 'keydown' && stopsDefault(event)) event.preventDefault();
  return true;
}

function rulesOpen() { return document.querySelector('dialog[open]') !== null; }

// Types `event`'s key into the terminal as if it had been typed there: a character as text, any
// other key through the terminal's own key handling (its sequences, the cursor keys' mode).
function typeKey(/** @type {Terminal} */ term, /** @type {KeyboardEvent} */ event) {
  if (event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
    term.input(event.key, true);
    return;
  }
  term.textarea?.dispatchEvent(new KeyboardEvent('keydown', {
    key: event.key, code: event.code, keyCode: event.keyCode, location: event.location,
    ctrlKey: event.ctrlKey, altKey: event.altKey, shiftKey: event.shiftKey, metaKey: event.metaKey,
    repeat: event.repeat, bubbles: true, cancelable: true,
  }));
}

/**
 * Holds the keyboard for the game before the terminal exists: a field of the board's, focused
 * at once. The page loads before its terminal opens (that waits for the first paint), and Orca,
 * finding no field focused when the page has loaded, reads the whole page in browse mode; a
 * focus that comes during that reading leaves browse mode on, and letters go to Orca. With this
 * field focused when the page has loaded, Orca stays in focus mode, and the terminal's own
 * field takes over from it (attachKeyboard). The field stays in the page: Orca may take the
 * load's events only after the terminal has taken over (on a busy machine), and finding the
 * field gone it read the page in browse mode and stayed there, until a key has reached the game;
 * a key typed on it goes to the game. It holds a space with the caret before it: where Orca takes
 * the load before the focus, it starts from the page's caret, and an empty field (the caret at
 * its end) sent it on to the board's text, read in browse mode.
 * @param {HTMLElement} board
 */
export function holdKeyboard(board) {
  // The page's own field (index.html), in the page from its first parse: Orca looks for the
  // first thing in the page as the page loads, and a field added by this script could come too
  // late for it (it then found the stand-in's text, read the page in browse mode, and stayed
  // there). Made here where the page lacks it.
  let field = /** @type {HTMLTextAreaElement | null} */ (board.querySelector('.keyboard-hold'));
  if (!field) {
    field = document.createElement('textarea');
    field.className = 'keyboard-hold';
    field.setAttribute('aria-label', 'Terminal input');
    field.setAttribute('inputmode', 'none');  // no device keyboard over the stand-in
    field.readOnly = true;
    field.tabIndex = -1;
    field.value = ' ';
    board.prepend(field);
  }
  field.setSelectionRange(0, 0);
  field.focus({preventScroll: true});
}

/**
 * Hands the keyboard to `term`'s game and keeps it there; returns what gives it back.
 * @param {Terminal} term
 * @param {GameState} gameState
 */
export function attachKeyboard(term, gameState) {
  const textarea = /** @type {HTMLTextAreaElement} */ (term.textarea);
  const termElement = /** @type {HTMLElement} */ (term.element);
  const ended = /** @type {HTMLElement} */ (document.getElementById('ended'));
  const newGameButton = /** @type {HTMLElement} */ (document.getElementById('new-game'));
  // The sign sits in a status region that stays in the page, so that screen readers say it
  // each time it shows.
  const status = document.createElement('div');
  status.setAttribute('role', 'status');
  const sign = document.createElement('div');
  sign.className = 'notice focus-sign';
  sign.textContent = kSign;
  sign.hidden = true;
  status.appendChild(sign);
  document.body.appendChild(status);

  // Keys held down, and the wait for their release (focusGame, below).
  const held = new Set();
  /** @type {number | undefined} */
  let waiting;
  // Where the keyboard belongs: the game, or "New game" once the game has ended.
  const keyboardHome = () => (gameState.phase === 'ended' && !ended.hidden ? newGameButton : textarea);

  function showFocus() {
    // While the keyboard waits for a key's release the game is not away: it is on its way back.
    const away = gameState.phase !== 'ended' && !rulesOpen() && document.activeElement !== textarea &&
                 waiting === undefined;
    document.body.classList.toggle('game-away', away);
    sign.hidden = !away;
  }

  // Orca takes a focus that comes while the key that cut its reading short is still held as part
  // of that reading, and stays in browse mode (where letters move through the page): the focus
  // waits for the key's release to have reached it, and for a screen reader's own keys, which may
  // never reach the page released, a moment at most.
  const settle = () => {
    if (waiting === undefined) return;
    clearTimeout(waiting);
    waiting = window.setTimeout(giveKeyboard, kAfterRelease);
  };
  window.addEventListener('keydown', (event) => { held.add(event.code); }, true);
  window.addEventListener('keyup', (event) => {
    held.delete(event.code);
    if (held.size === 0) settle();
  }, true);
  window.addEventListener('blur', () => { held.clear(); settle(); });

  function giveKeyboard() {
    waiting = undefined;
    if (rulesOpen()) return;
    if (keyboardHome() === textarea) term.focus();
    else keyboardHome().focus();
    showFocus();
  }

  function focusGame() {
    if (rulesOpen()) return;
    if (held.size === 0) {
      giveKeyboard();
      return;
    }
    if (waiting === undefined) {
      waiting = window.setTimeout(() => {
        held.clear();
        giveKeyboard();
      }, kHeldAtMost);
    }
  }

  // Links, buttons and dialogs keep their own clicks; any other click goes to the game. The held
  // field (holdKeyboard) is the game's too.
  const isControl = (/** @type {EventTarget | null} */ target) =>
    target instanceof Element && target.closest('a, button, input, select, textarea, dialog') !== null &&
    !termElement.contains(target) && !target.matches('.keyboard-hold');

  term.attachCustomKeyEventHandler(handleKey);
  // The field that held the keyboard at the start goes once a key has reached the game from
  // elsewhere: the screen reader has long taken the page's load, and in browse mode it would
  // read a second "Terminal input".
  const hold = document.querySelector('.keyboard-hold');
  const dropHold = term.onData(() => {
    if (document.activeElement === hold) return;
    hold?.remove();
    dropHold.dispose();
  });
  document.addEventListener('focusin', showFocus);
  // Focus passes through the body on its way from one element to the next.
  document.addEventListener('focusout', () => setTimeout(showFocus, 0));
  window.addEventListener('focus', showFocus);  // focus moves in a window without it are silent
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || isControl(event.target) ||
        (event.target instanceof Node && termElement.contains(event.target))) {
      return;
    }
    event.preventDefault();  // the focus stays where it is rather than going to the page
    focusGame();
  });
  document.addEventListener('click', (event) => {
    if (!isControl(event.target) && document.activeElement !== keyboardHome()) focusGame();
  });
  // A key typed with the focus on no control: the game takes the keyboard back, and the key.
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.isComposing || rulesOpen() || gameState.phase === 'ended' ||
        event.target === textarea || isControl(event.target) || browserOwns(event) ||
        kNotForTheGame.has(event.key)) {
      return;
    }
    event.preventDefault();
    focusGame();
    typeKey(term, event);
  });
  // Back from another page (the browser kept this one) or a return to the tab.
  window.addEventListener('pageshow', focusGame);
  // The game keeps nothing: leaving in the middle of one asks first.
  window.addEventListener('beforeunload', (event) => {
    if (!gameState.inProgress()) return;
    event.preventDefault();
    event.returnValue = 'The game in progress will be lost.';  // browsers show their own text
  });
  // A new game takes the keyboard; an ended one no longer dims the board.
  // A new game started by a key on "New game": the button goes, and Orca, reading, would take the
  // terminal's field, the first thing it finds in the page, as its focus already (so that the
  // focus, once given, would be no change to it, and browse mode would stay): the board holds the
  // focus until the key is released.
  const board = /** @type {HTMLElement} */ (termElement.parentElement);
  gameState.onChange((change) => {
    if (change === 'started') {
      focusGame();
      if (waiting !== undefined && document.activeElement !== textarea) {
        board.tabIndex = -1;
        board.focus({preventScroll: true});
      }
    } else if (change === 'ended') {
      showFocus();
    }
  });
  return {focusGame};
}
