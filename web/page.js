// The page around the game: an 80 x 25 xterm.js terminal as large as the window allows, the
// program (quenthar.js and .wasm) on it, the ended state with "New game", and the service
// worker that keeps the page playable offline.
'use strict';

// After the first paint, so that the introduction's text in index.html shows before the
// terminal's start-up work (a hidden tab paints nothing: it starts at once). A frame's
// callbacks run before that frame reaches the screen, so the work waits for the next one:
// with one frame only, a browser could still be showing the previous page when the game's
// first drawing had already taken the text away.
(document.hidden ? (run) => run()
                 : (run) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(run))))(function() {
  const kRows = 25;
  const kCols = 80;
  const kFont = '"DejaVu Sans Mono", "Menlo", "Consolas", monospace';
  // xterm's colours, with black as black, white a little lighter and cyan darker: every
  // colour pair the game draws reads at 4.5:1 at least (docs/browser.md).
  const kTheme = {
    background: '#000000', foreground: '#eeeeee', cursor: '#eeeeee', cursorAccent: '#000000',
    black: '#000000', red: '#cd0000', green: '#00cd00', yellow: '#cdcd00', blue: '#0000ee',
    magenta: '#cd00cd', cyan: '#007878', white: '#eeeeee', brightBlack: '#7f7f7f',
    brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00', brightBlue: '#5c5cff',
    brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
  };

  const board = document.getElementById('board');
  const ended = document.getElementById('ended');
  const newGameButton = document.getElementById('new-game');
  // The font size at which the board would just fill the space, from the font's own cell at
  // 100 px: the terminal then starts at about its final size and fitBoard only corrects.
  function estimatedFontSize() {
    const probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal;' +
                          `font-family:${kFont};font-size:100px`;
    probe.textContent = 'W'.repeat(kCols);
    document.body.appendChild(probe);
    const cell = probe.getBoundingClientRect();
    probe.remove();
    const space = board.getBoundingClientRect();
    const size = Math.floor(Math.min((100 * space.width) / cell.width,
                                     (100 * space.height) / (kRows * cell.height)));
    return Number.isFinite(size) && size > 4 ? size : 16;
  }
  const term = new Terminal({
    rows: kRows, cols: kCols, fontFamily: kFont, fontSize: estimatedFontSize(), lineHeight: 1,
    letterSpacing: 0, theme: kTheme, screenReaderMode: true, scrollback: 0, cursorBlink: false,
    drawBoldTextInBrightColors: true, customGlyphs: true,
  });
  term.open(board);
  QuentharKeyboard.attach(term);
  window.QuentharReader.attach(term);
  const reverseScreen = window.QuentharReverseScreen.attach(term, board);  // the screen flash
  // The game's own title request ("Quenthar") names the page while it plays.
  term.onTitleChange((title) => { if (title) document.title = title; });

  // The largest whole font size at which the 80 x 25 cells fit the space the board has. The
  // cells grow in proportion to the font: one measurement gives the size, a step or two
  // corrects the rounding.
  function fitBoard() {
    const space = board.getBoundingClientRect();
    const screen = term.element.querySelector('.xterm-screen');
    const measured = screen.getBoundingClientRect();
    if (space.width <= 0 || space.height <= 0 || measured.width <= 0) return;
    const scale = Math.min(space.width / measured.width, space.height / measured.height);
    let size = Math.max(4, Math.floor(term.options.fontSize * scale));
    const fits = () => {
      const box = screen.getBoundingClientRect();
      return box.width <= space.width && box.height <= space.height;
    };
    if (size !== term.options.fontSize) term.options.fontSize = size;
    while (!fits() && size > 4) term.options.fontSize = --size;
    // One size larger only where the cells would still fit by their proportions.
    let box = screen.getBoundingClientRect();
    while ((box.width * (size + 1)) / size <= space.width &&
           (box.height * (size + 1)) / size <= space.height) {
      term.options.fontSize = size + 1;
      if (!fits()) break;
      ++size;
      box = screen.getBoundingClientRect();
    }
    term.options.fontSize = size;
  }
  fitBoard();
  new ResizeObserver(fitBoard).observe(board);

  // Cells drawn blinking (xterm.js shows them steady) get a cover in their background colour
  // that comes and goes, laid over the terminal's screen.
  const blinkLayer = document.createElement('div');
  blinkLayer.className = 'blink-layer';
  term.element.querySelector('.xterm-screen').appendChild(blinkLayer);
  function coverBlinkingCells() {
    const covers = [];
    const buffer = term.buffer.active;
    const cell = buffer.getNullCell();
    for (let y = 0; y < kRows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; line && x < kCols; ++x) {
        if (!line.getCell(x, cell).isBlink()) continue;
        const background = cellBackground(cell);
        let width = 1;
        while (x + width < kCols && line.getCell(x + width, cell).isBlink()) ++width;
        covers.push({x, y, width, background});
        x += width - 1;
      }
    }
    const layout = JSON.stringify(covers);
    if (layout === blinkLayer.dataset.layout) return;
    blinkLayer.dataset.layout = layout;
    blinkLayer.replaceChildren(...covers.map(({x, y, width, background}) => {
      const cover = document.createElement('div');
      cover.className = 'blink-cover';
      cover.style.left = `${(100 * x) / kCols}%`;
      cover.style.top = `${(100 * y) / kRows}%`;
      cover.style.width = `${(100 * width) / kCols}%`;
      cover.style.height = `${100 / kRows}%`;
      cover.style.background = background;
      return cover;
    }));
  }
  function cellBackground(cell) {
    const palette = [kTheme.black, kTheme.red, kTheme.green, kTheme.yellow, kTheme.blue,
                     kTheme.magenta, kTheme.cyan, kTheme.white];
    if (cell.isBgPalette() && cell.getBgColor() < 8) return palette[cell.getBgColor()];
    return kTheme.background;
  }
  term.onWriteParsed(coverBlinkingCells);
  // The introduction's text in index.html stands in for the board until the game first draws;
  // the service worker comes then too (see keepForOffline).
  const drawn = term.onWriteParsed(() => {
    drawn.dispose();
    document.getElementById('loading')?.remove();
    keepForOffline();
  });

  // The WebAssembly, compiled once (boot.js began as the page loaded); a new game instantiates
  // it again.
  const wasm = window.quentharWasm;
  const encoder = new TextEncoder();
  let game = null;  // the running program's module, while it runs

  term.onData((text) => {
    if (!game) return;
    QuentharKeyboard.keyTyped();
    game.quentharInput.push(encoder.encode(text));
  });
  term.onBinary((text) => {
    if (game) game.quentharInput.push(Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff));
  });

  function start() {
    ended.hidden = true;
    board.classList.remove('board-ended');
    term.reset();
    QuentharKeyboard.gameStarted();
    reverseScreen.reset();
    document.title = 'Quenthar';
    // The program's Module is this object: its input queue exists as soon as it is created.
    const program = {
      quentharWrite: (bytes) => term.write(bytes),
      instantiateWasm: (imports, done) => {
        wasm.then((module) => WebAssembly.instantiate(module, imports))
            .then((instance) => done(instance))
            .catch((error) => {
              console.error('The game could not be loaded:', error.message);
              showEnded();
            });
        return {};
      },
      quentharEnded: showEnded,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    createQuenthar(program);
    game = program;
  }

  function showEnded() {
    game = null;
    QuentharKeyboard.gameEnded();
    // The program has left curses mode: its terminal stays, dimmed, without a cursor.
    term.write('\x1b[?25l');
    board.classList.add('board-ended');
    ended.hidden = false;
    document.title = 'Quenthar: the game has ended';
    newGameButton.focus();
  }

  newGameButton.addEventListener('click', start);
  document.addEventListener('keydown', (event) => {
    // Enter on a link or a button does what that control says.
    if (!ended.hidden && event.key === 'Enter' && !event.target.closest('a, button, dialog')) {
      event.preventDefault();
      start();
    }
  });

  // For the browser tests and the benchmark: the terminal whose buffer they read.
  window.quentharTerminal = term;
  // The key pad for touch screens (keypad.js) types through the terminal; the board's space,
  // which fitBoard follows, is what the pad leaves.
  window.QuentharKeypad?.attach(term);

  // Offline play, and a new build between games (update.js); only once the game has drawn:
  // installing, the service worker downloads the page's files, which on a slow link would
  // compete with the page's own first download of them.
  function keepForOffline() {
    window.QuentharUpdate.watch(term, ended);
  }
  start();
});
