// The differential test: one seeded key sequence played on the native test driver in a
// pseudo-terminal and on the test page, with the screens compared after every key. Both
// screens are read from the same terminal emulator (xterm.js: headless for the native side),
// so what differs is the program's doing. A step ends once both programs wait for a key with
// nothing left to read and everything they wrote has been drawn: the page's glue says when its
// program waits (quentharInput.awaiting); the native driver's /proc entry shows it asleep in
// its wait for a key (pselect without a time limit) after having read what was sent.
//
// Run directly for longer runs (each sequence on a fresh page and a fresh driver):
//   node web/tests/differential.mjs [--seed N] [--sequences N] [--keys N]
// The browser tests run QUENTHAR_PARITY_SEQUENCES sequences (default 6) of QUENTHAR_PARITY_KEYS
// keys (default 150) from QUENTHAR_PARITY_SEED (default 1) on, one case each.
import {spawn} from 'node:child_process';
import {existsSync} from 'node:fs';
import {readdir, readFile} from 'node:fs/promises';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {check, kTimeout} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
export const kDriver = process.env.QUENTHAR_TEST_DRIVER ||
                       path.join(root, 'build/default/tests/e2e/quenthar_test_driver');

// Where a sequence starts (test driver options, the same on both sides), and the keys that
// first take it to a kind of question and press Backspace there; generated keys follow.
const kStarts = [
  {query: '', route: ['T', '{Backspace}', '2', '{Enter}']},             // the destination prompt
  {query: 'intro', route: ['{Backspace}', ' ', '{Backspace}']},          // "Press any key"
  {query: 'credits=3000000&lease-time=1.998&bay=0:3:10:1000:100:0&lot=0:3:5:40000:40',
   route: ['S', '1', '{Enter}', '{Backspace}']},                          // the lease, echo on
  {query: 'credits=100000000&damage=10&roll-range=1',
   route: ['R', '{Backspace}', 'y', '{Backspace}']},                      // repair, counter-offer
  {query: 'credits=1000', route: ['T', '2', '{Enter}', ' ', '{Backspace}']},  // "Play Again?"
  {query: 'credits=5000000&bay=0:3:10:1000:100:0&bay=1:4:10:1000:100:0',
   route: ['S', '{Backspace}', '1', '{Backspace}']},                      // the bay to sell
];

// What the generator types, with weights. Keys and characters are typed on the page's
// keyboard (xterm.js chooses the bytes); a burst of keys typed ahead arrives at once, as from
// a fast typist. 'q' is left out: it quits at once.
const kCharacters = ['ы', 'Ж', 'Ν', 'λ', 'é', 'ạ', 'ñ', '€', '😀'];
const kKinds = [
  {weight: 22, keys: [...'bslmtiurBSLMTIUR']},
  {weight: 20, keys: [...'0123456789']},
  {weight: 14, keys: ['{Enter}']},
  {weight: 10, keys: ['{Backspace}']},
  {weight: 8, keys: [...'yYnN']},
  {weight: 4, keys: [...'aAx ']},
  {weight: 3, keys: ['{Escape}', '{ArrowUp}', '{F2}']},
  {weight: 10, keys: kCharacters, character: true},
  {weight: 9, burst: true},
];
const kBurstKeys = [...'bslmtiur0123456789yYnNaA \r\x7f', ...kCharacters];

// A small seeded generator (mulberry32): the same seed gives the same sequence everywhere.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    below: (n) => Math.floor(next() * n),
    pick(list) { return list[this.below(list.length)]; },
  };
}

// The sequence for a seed: where it starts, the driver's seed, and its steps: {keys} pressed
// (the harness's notation), a {character} typed, or {text} typed ahead at once.
export function makeSequence(seed, count) {
  const random = generator(seed);
  const total = kKinds.reduce((sum, kind) => sum + kind.weight, 0);
  const start = kStarts[seed % kStarts.length];
  const steps = start.route.slice(0, count).map((keys) => ({keys}));
  while (steps.length < count) {
    let roll = random.below(total);
    const kind = kKinds.find((k) => (roll -= k.weight) < 0);
    if (kind.burst) {
      let text = '';
      for (let n = 2 + random.below(6); n > 0; --n) text += random.pick(kBurstKeys);
      steps.push({text});
    } else if (kind.character) {
      steps.push({character: random.pick(kind.keys)});
    } else {
      steps.push({keys: random.pick(kind.keys)});
    }
  }
  const query = [start.query, `seed=${seed}`].filter((part) => part !== '').join('&');
  return {seed, query, steps};
}

// The driver's command line for the test page's query (web/glue/test_arguments.js).
function driverArguments(query) {
  const words = [];
  new URLSearchParams(query).forEach((value, name) => {
    if (name === 'quirk') return;  // the page's own
    words.push('--' + name);
    if (value !== '') words.push(value);
  });
  return words;
}

// Everything a player sees of a screen, from an xterm.js terminal (the page's or a headless
// one): the rows' text, each row's colours and attributes as runs, the cursor. Runs in the
// page too, so it uses nothing from outside.
export function describeScreen(term) {
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  const colour = (isDefault, isPalette, value) =>
    isDefault ? 'default' : isPalette ? String(value) : '#' + value.toString(16);
  const rows = [];
  const looks = [];
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    let text = '';
    let look = '';
    let last = '';
    for (let x = 0; x < term.cols; ++x) {
      line.getCell(x, cell);
      if (cell.getWidth() === 0) continue;  // the second half of a wide character
      text += cell.getChars() || ' ';
      const attributes = [
        colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
        'on', colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
        cell.isBold() ? 'bold' : '', cell.isDim() ? 'dim' : '', cell.isItalic() ? 'italic' : '',
        cell.isUnderline() ? 'underline' : '', cell.isBlink() ? 'blink' : '',
        cell.isInverse() ? 'reverse' : '', cell.isInvisible() ? 'invisible' : '',
      ].filter((a) => a !== '').join(' ');
      if (attributes !== last) look += `${x}: ${attributes}; `;
      last = attributes;
    }
    rows.push(text);
    looks.push(look);
  }
  const core = term._core;  // xterm.js keeps the cursor's visibility to itself
  return {
    rows, looks, cursor: [buffer.cursorX, buffer.cursorY],
    cursorHidden: core?.coreService ? core.coreService.isCursorHidden : null,
  };
}

// --- the native side ---------------------------------------------------------------------

// pselect6, the driver's wait for a key, by machine.
const kPselect = {x64: 270, arm64: 72, ia32: 308, arm: 335};

async function procField(pid, file) {
  try {
    return await readFile(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return null;  // the driver has gone
  }
}

async function until(condition, timeout, what) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}

// The test driver in a pseudo-terminal of 80 x 25 made by util-linux's script, its output
// drawn by a headless xterm.js as the page's terminal draws the page's.
class NativeGame {
  static async start(query) {
    check(existsSync(kDriver), `no native test driver at ${kDriver} (build the default preset)`);
    check(kPselect[process.arch] !== undefined, `no system call table for ${process.arch}`);
    const game = new NativeGame();
    const {default: headless} = await import('@xterm/headless');
    game.term = new headless.Terminal({cols: 80, rows: 25, scrollback: 0, allowProposedApi: true});
    game.reversals = 0;  // the screen flashes: reverse-screen mode set
    game.term.parser.registerCsiHandler({prefix: '?', final: 'h'}, (params) => {
      if (params.includes(5)) ++game.reversals;
      return false;
    });
    game.lastOutput = Date.now();
    game.pending = 0;  // writes not yet parsed
    const words = [kDriver, ...driverArguments(query)].map((w) => `'${w.replaceAll("'", "'\\''")}'`);
    game.child = spawn('script', ['-q', '-e', '-c', `stty rows 25 cols 80 && exec ${words.join(' ')}`,
                                  '/dev/null'], {
      env: {PATH: process.env.PATH, HOME: process.env.HOME || '/', TERM: 'xterm-256color',
            LANG: 'C.UTF-8'},
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    game.child.stderr.resume();  // script's own words on its end
    game.exited = new Promise((resolve) => game.child.on('close', resolve));
    game.child.stdout.on('data', (data) => {
      game.lastOutput = Date.now();
      ++game.pending;
      game.term.write(data, () => --game.pending);
    });
    // Answers the terminal gives (none are expected) go back, as on the page.
    game.term.onData((data) => game.child.stdin.write(data));
    await until(async () => (game.pid = await game.findDriver()) !== null, kTimeout,
                'the driver to start');
    return game;
  }

  // The driver: script's child once it has become the driver.
  async findDriver() {
    for (const entry of await readdir('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      const stat = await procField(entry, 'stat');
      if (stat === null) continue;
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      if (Number(fields[1]) === this.child.pid && path.basename(kDriver).startsWith(name)) {
        return Number(entry);
      }
    }
    return null;
  }

  async bytesRead() {
    const io = await procField(this.pid, 'io');
    return io === null ? Infinity : Number(io.match(/^rchar: (\d+)/m)[1]);
  }

  // Asleep in its wait for a key: pselect with no time limit (a curses read with a time
  // limit, as for the rest of an escape sequence, or a pause is not that).
  async waitsForKey() {
    const call = await procField(this.pid, 'syscall');
    if (call === null) return true;  // gone
    const numbers = call.trim().split(' ');
    return Number(numbers[0]) === kPselect[process.arch] && BigInt(numbers[5]) === 0n;
  }

  async gone() { return (await procField(this.pid, 'syscall')) === null; }

  send(text) { this.child.stdin.write(Buffer.from(text, 'utf8')); }

  // Waits until the driver has read since `before` bytes were counted and waits for a key
  // again (or has ended), and all it wrote so far has been drawn.
  async settle(before) {
    await until(async () => (await this.bytesRead()) > before && (await this.waitsForKey()),
                kTimeout, 'the native driver to read the key and wait again');
    await this.drawn();
  }

  drawn() { return new Promise((resolve) => this.term.write('', resolve)); }

  screen() { return {...describeScreen(this.term), reversals: this.reversals}; }

  async stop() {
    this.child.stdin.end();
    this.child.kill();
    await this.exited;
  }
}

// --- the page's side ---------------------------------------------------------------------

// Types one character as a player does: a key event carrying the text, as from a keyboard
// whose layout has the character, or, for a character beyond one UTF-16 unit (an emoji), an
// input method's composition, which is how those arrive.
export async function typeCharacter(t, char) {
  // A composition reaches the terminal's data a task after it ends: the next key waits for it,
  // as a player's next key comes after the character has appeared.
  await t.page.evaluate((c) => {
    window.characterArrived = false;
    const listener = window.quentharTerminal.onData((data) => {
      if (!data.includes(c)) return;
      listener.dispose();
      window.characterArrived = true;
    });
  }, char);
  const client = await t.page.createCDPSession();
  if (char.length === 1) {
    await client.send('Input.dispatchKeyEvent', {type: 'keyDown', key: char, text: char, unmodifiedText: char});
    await client.send('Input.dispatchKeyEvent', {type: 'keyUp', key: char});
  } else {
    await client.send('Input.imeSetComposition', {text: char, selectionStart: char.length,
                                                  selectionEnd: char.length});
    await client.send('Input.insertText', {text: char});
  }
  await client.detach();
  check(await t.waitUntil(() => window.characterArrived, kTimeout),
        `${char} never reached the game`);
}

// Records what the page's terminal sends the program and shows of the screen flash.
async function watchPage(t) {
  await t.page.evaluate(() => {
    const term = window.quentharTerminal;
    window.paritySent = [];
    term.onData((data) => window.paritySent.push(data));
    // A reversal counts when the board is still reversed once the page has its turn, that is
    // when it could be seen; on and off within one piece of output shows nothing.
    window.parityReversals = 0;
    let reversed = false;
    const board = document.getElementById('board');
    new MutationObserver(() => {
      const now = board.classList.contains('board-reversed');
      if (now && !reversed) ++window.parityReversals;
      reversed = now;
    }).observe(board, {attributes: true, attributeFilter: ['class']});
  });
}

const pageScreen = `(async () => {
  const term = window.quentharTerminal;
  const ended = () => !document.getElementById('ended').hidden;
  while (!ended() && !window.quentharTestProgram?.quentharInput?.awaiting?.()) {
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  await new Promise((resolve) => term.write('', resolve));
  const sent = window.paritySent.join('');
  window.paritySent = [];
  return {screen: {...(${describeScreen})(term), reversals: window.parityReversals},
          ended: ended(), sent};
})()`;

async function pageSettled(t) {
  return Promise.race([
    t.page.evaluate(pageScreen),
    new Promise((resolve, reject) => setTimeout(
        () => reject(new Error('the page did not come to wait for a key')), kTimeout)),
  ]);
}

// --- comparing -----------------------------------------------------------------------------

function differences(page, native, ended) {
  const found = [];
  for (let y = 0; y < page.rows.length; ++y) {
    if (page.rows[y] !== native.rows[y]) {
      found.push(`row ${y} text\n  page:     |${page.rows[y]}|\n  terminal: |${native.rows[y]}|`);
    } else if (page.looks[y] !== native.looks[y]) {
      found.push(`row ${y} colours\n  page:     ${page.looks[y]}\n  terminal: ${native.looks[y]}`);
    }
  }
  if (!ended) {  // the ended page hides its cursor; the game has gone by then
    if (page.cursor.join() !== native.cursor.join()) {
      found.push(`cursor at ${page.cursor} on the page, ${native.cursor} in the terminal`);
    }
    if (page.cursorHidden !== native.cursorHidden) {
      found.push(`cursor ${page.cursorHidden ? 'hidden' : 'shown'} on the page only`);
    }
  }
  if (page.reversals !== native.reversals) {
    found.push(`screen flashes shown so far: ${page.reversals} on the page, ` +
               `${native.reversals} in the terminal`);
  }
  return found;
}

function label(step) {
  return step.keys ?? step.character ?? JSON.stringify(step.text);
}

// Plays `sequence` on the test page of session `t` (opened at sequence.query) and on the
// native driver; fails at the first key after which the screens differ.
export async function playSequence(t, sequence) {
  await watchPage(t);
  const native = await NativeGame.start(sequence.query);
  try {
    const played = [];
    let page = await pageSettled(t);
    await native.settle(-1);
    await compare(native, page, played, sequence);
    for (const step of sequence.steps) {
      if (page.ended) break;
      played.push(label(step));
      if (step.keys !== undefined) {
        await t.type(step.keys);
      } else if (step.character !== undefined) {
        await typeCharacter(t, step.character);
      } else {
        await t.page.evaluate((text) => window.quentharTerminal.input(text, true), step.text);
      }
      const before = await native.bytesRead();
      // What the page's terminal sent for the key, sent as it is to the native driver.
      page = await pageSettled(t);
      check(page.sent !== '', `the page's terminal sent nothing for ${label(step)}`);
      native.send(page.sent);
      await native.settle(before);
      await compare(native, page, played, sequence);
    }
    if (page.ended) {
      await until(() => native.gone(), kTimeout, 'the native driver to end with the page');
    }
    return {keys: played.length, ended: page.ended};
  } finally {
    await native.stop();
  }
}

// The screens after a step. Output can still be on its way through the pseudo-terminal when
// the driver waits again: a difference counts only once the terminal has been quiet a while
// since then.
async function compare(native, page, played, sequence) {
  const kQuietMs = 1000;
  const idle = Date.now();
  let found = differences(page.screen, native.screen(), page.ended);
  while (found.length > 0 && Date.now() - Math.max(native.lastOutput, idle) < kQuietMs) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    await native.drawn();
    found = differences(page.screen, native.screen(), page.ended);
  }
  const kShown = 8;
  const more = found.length > kShown ? `\n... and ${found.length - kShown} more` : '';
  check(found.length === 0,
        `seed ${sequence.seed} (?${sequence.query}), after key ${played.length} ` +
        `[${played.slice(-12).join(' ')}]:\n${found.slice(0, kShown).join('\n')}${more}\n` +
        `keys from the start: ${played.join(' ')}`);
}

// --- running it directly -------------------------------------------------------------------

async function main() {
  const {Session, Failure} = await import('./harness.mjs');
  const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 ? Number(process.argv[at + 1]) : fallback;
  };
  const seed = option('--seed', 1);
  const count = option('--sequences', 6);
  const keys = option('--keys', 150);
  let failed = 0;
  for (let i = 0; i < count; ++i) {
    const sequence = makeSequence(seed + i, keys);
    let session;
    try {
      session = await Session.open({query: sequence.query});
      const played = await playSequence(session, sequence);
      if (session.problems.length) throw new Failure(session.problems.join('\n'));
      console.log(`ok   seed ${sequence.seed} (?${sequence.query}): ${played.keys} keys` +
                  (played.ended ? ', then the game ended' : ''));
    } catch (error) {
      ++failed;
      console.log(`FAIL seed ${sequence.seed}: ${error instanceof Failure ? error.message : error.stack}`);
    } finally {
      await session?.close();
    }
  }
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main();
}
