// Keeps the keyboard with the game: a click anywhere that is not a control gives it back, the
// page shows plainly when the game does not have it ("Click to play"), keys a terminal would send
// to the program reach it with the browser's default stopped, the browser's own keys stay the
// browser's, and leaving the page in the middle of a game asks first. page.js tells this module
// when a game starts, when a key is typed and when the game ends.
'use strict';

window.QuentharKeyboard = (function() {
  // Keys the terminal sends to the program that the browser would otherwise act on: help, find,
  // the address bar, caret browsing, the menu, scrolling, focus moves.
  const kGameKeys = new Set([
    'F1', 'F2', 'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10', 'F12', 'ArrowUp', 'ArrowDown',
    'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Tab',
    'Escape',
  ]);
  // With Ctrl: the browser's tabs and windows, reload and zoom. They never reach the game.
  const kBrowserCtrlKeys = new Set(['r', 'w', 't', 'n', 'tab', 'pageup', 'pagedown', '+', '=', '-', '_', '0']);

  let term = null;
  let sign = null;
  // 'introduction' until the first key typed past it, 'playing' until the program ends, 'ended'.
  let state = 'introduction';

  // Full screen, reload and the Ctrl shortcuts above; Cmd (Meta) shortcuts are all the browser's.
  function browserOwns(event) {
    if (event.metaKey || event.key === 'F5' || event.key === 'F11') return true;
    return event.ctrlKey && !event.altKey && kBrowserCtrlKeys.has(event.key.toLowerCase());
  }

  // On a Mac, Option+letter types a character (as in its terminals), which must not be stopped.
  const kMac = /Mac|iPhone|iPad/.test(navigator.platform);

  function stopsDefault(event) {
    if (kGameKeys.has(event.key)) return true;
    return !kMac && event.altKey && !event.ctrlKey && event.key.length === 1;  // Alt+letter: ESC letter
  }

  // xterm.js asks before it handles a key; false leaves the key to the browser untouched. In
  // screen-reader mode xterm.js itself stops the default only for keys with Ctrl or Alt.
  function handleKey(event) {
    if (browserOwns(event)) return false;
    if (event.type === 'keydown' && stopsDefault(event)) event.preventDefault();
    return true;
  }

  function rulesOpen() { return document.querySelector('dialog[open]') !== null; }

  function newGameButton() {
    const ended = document.getElementById('ended');
    return ended && !ended.hidden ? document.getElementById('new-game') : null;
  }

  // Where the keyboard belongs: the game, or "New game" once the game has ended.
  function keyboardHome() {
    return (state === 'ended' && newGameButton()) || term.textarea;
  }

  function focusGame() {
    if (!term || rulesOpen()) return;
    if (keyboardHome() === term.textarea) term.focus();
    else keyboardHome().focus();
    showFocus();
  }

  function showFocus() {
    const away = state !== 'ended' && !rulesOpen() && document.activeElement !== term.textarea;
    document.body.classList.toggle('game-away', away);
    sign.hidden = !away;
  }

  // Links, buttons and dialogs keep their own clicks; any other click goes to the game.
  function isControl(target) {
    return target instanceof Element && target.closest('a, button, input, select, textarea, dialog') !== null &&
           !term.element.contains(target);
  }

  // The introduction is the program's white-on-blue full screen; play begins with the first key
  // typed on any other screen it has drawn.
  function pastIntroduction() {
    const buffer = term.buffer.active;
    const line = buffer.getLine(buffer.viewportY + 1);
    if (!line || buffer.getLine(buffer.viewportY).translateToString(true) === '') return false;
    const cell = line.getCell(1);
    return !(cell.isBgPalette() && cell.getBgColor() === 4);
  }

  function attach(terminal) {
    term = terminal;
    sign = document.createElement('div');
    sign.className = 'notice focus-sign';
    sign.textContent = 'Click to play';
    sign.hidden = true;
    document.body.appendChild(sign);
    term.attachCustomKeyEventHandler(handleKey);
    document.addEventListener('focusin', showFocus);
    // Focus passes through the body on its way from one element to the next.
    document.addEventListener('focusout', () => setTimeout(showFocus, 0));
    window.addEventListener('focus', showFocus);  // focus moves in a window without it are silent
    document.addEventListener('mousedown', (event) => {
      if (event.button !== 0 || isControl(event.target) || term.element.contains(event.target)) return;
      event.preventDefault();  // the focus stays where it is rather than going to the page
      focusGame();
    });
    document.addEventListener('click', (event) => {
      if (!isControl(event.target) && document.activeElement !== keyboardHome()) focusGame();
    });
    // Back from another page (the browser kept this one) or a return to the tab.
    window.addEventListener('pageshow', focusGame);
    // The game keeps nothing: leaving in the middle of one asks first.
    window.addEventListener('beforeunload', (event) => {
      if (state !== 'playing') return;
      event.preventDefault();
      event.returnValue = 'The game in progress will be lost.';  // browsers show their own text
    });
  }

  return {
    attach,
    focusGame,
    gameStarted: () => {
      state = 'introduction';
      focusGame();
    },
    keyTyped: () => { if (state === 'introduction' && pastIntroduction()) state = 'playing'; },
    gameEnded: () => {
      state = 'ended';
      showFocus();
    },
    // 'introduction', 'playing' or 'ended'.
    state: () => state,
  };
})();
