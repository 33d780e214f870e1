// The page plays the same game as the terminal: characters outside ASCII, Backspace where
// curses echoes a key, the screen flash on departure, and the differential test that plays
// seeded key sequences on both and compares the screens after every key.
import {makeSequence, playSequence, typeCharacter} from '../differential.mjs';
import {check, kTimeout} from '../harness.mjs';

const kLeaseAfterSale = 'credits=3000000&lease-time=1.998&bay=0:3:10:1000:100:0';
const kQuestion = 'Renew your lease? (Y/N)';  // at row 10, column 20, echo on after the sale
const kQuestionEnd = 20 + kQuestion.length;
const kDestinationPrompt = 'Select target star system by number: ';  // row 17, column 20
const kDestinationEnd = 20 + kDestinationPrompt.length;

// Characters from keyboards and input methods beyond ASCII, each of several bytes in UTF-8:
// a Cyrillic letter (the S key of a Russian keyboard), a Greek letter, an accented Latin
// letter, the euro sign and an emoji.
const kCharacters = ['ы', 'Ν', 'ạ', '€', '😀'];

// Resolves once the program waits for a key with none queued and the terminal has drawn all
// it wrote.
async function settled(t) {
  check(await t.settled(), 'the program did not come to wait for a key');
}

async function cursor(t) {
  return t.page.evaluate(() => {
    const buffer = window.quentharTerminal.buffer.active;
    return [buffer.cursorX, buffer.cursorY];
  });
}

async function atSol(t) {
  await t.expectText(0, 27, '[Welcome to Sol]');
  await t.expectText(14, 27, 'Q');
}

async function reachLeaseQuestion(t) {
  await atSol(t);
  await t.type('S');
  await t.expectText(20, 17, 'Select cargo bay to sell: ');
  await t.type('1{Enter}');
  await t.expectText(10, 20, kQuestion);
  await settled(t);
}

// Where each character is typed, and what the terminal does with it there.
const kPlaces = [
  {
    name: 'eighth_bit_port_menu',
    where: 'at the port menu',
    does: 'answered "Invalid command"',
    query: 'notice-ms=1000',  // long enough to be seen on a busy machine
    reach: atSol,
    type: async (t, char) => {
      await typeCharacter(t, char);
      await t.expectText(3, 27, 'Invalid command');
      check(await t.waitGone(3, 27, 'Invalid command'), `${char}: the notice stays`);
      await settled(t);
      await atSol(t);
      await t.expectText(23, 1, 'Account: 2,000,000 cr.');
    },
  },
  {
    name: 'eighth_bit_typed_prompt',
    where: 'at the destination prompt',
    does: 'ignored',
    query: '',
    reach: async (t) => {
      await atSol(t);
      await t.type('T');
      await t.expectText(17, 20, kDestinationPrompt);
    },
    // A digit typed after it is the first thing on the line.
    type: async (t, char) => {
      await typeCharacter(t, char);
      await t.type('2');
      await t.expectText(17, kDestinationEnd, '2');
      const line = (await t.screen())[17].slice(kDestinationEnd, 79);
      check(line === '2'.padEnd(79 - kDestinationEnd), `${char}: the line reads "${line.trimEnd()}"`);
      await t.type('{Backspace}');
      await settled(t);
      check((await t.screen())[17].slice(kDestinationEnd, 79).trim() === '', `${char}: the 2 stays`);
    },
    leave: async (t) => {
      await t.type('{Enter}');
      await atSol(t);
    },
  },
  {
    name: 'eighth_bit_yes_no',
    where: 'at "Renew your lease? (Y/N)"',
    does: 'echoed by curses as itself, and no answer',
    query: kLeaseAfterSale,
    reach: reachLeaseQuestion,
    type: async (t, char, before) => {
      await typeCharacter(t, char);
      await settled(t);
      const row = (await t.screen())[10];
      check(row.slice(20).startsWith(kQuestion + before + char),
            `${char}: the question reads "${row.trimEnd()}"`);
      check(!(await t.endedShown()), `${char}: the game has ended`);
    },
    leave: async (t) => {
      await t.type('y');
      await atSol(t);
    },
  },
];

const eighthBitCases = kPlaces.map((place) => ({
  name: place.name,
  about: `characters outside ASCII ${place.where} are ${place.does}, as in the terminal`,
  query: place.query,
  run: async (t) => {
    await place.reach(t);
    let typed = '';
    for (const char of kCharacters) {
      await place.type(t, char, typed);
      typed += char;
    }
    await place.leave?.(t);
  },
}));

// Keeps, in the page, when the board became reversed and normal again, and what the screen
// showed meanwhile.
async function watchReversals(t) {
  await t.page.evaluate(() => {
    const board = document.getElementById('board');
    const term = window.quentharTerminal;
    window.reversals = [];
    new MutationObserver(() => {
      const reversed = board.classList.contains('board-reversed');
      const last = window.reversals[window.reversals.length - 1];
      if (reversed && (!last || last.off !== undefined)) {
        const buffer = term.buffer.active;
        window.reversals.push({
          on: performance.now(), filter: getComputedStyle(term.element.querySelector('.xterm-screen')).filter,
          row17: buffer.getLine(buffer.viewportY + 17).translateToString(false),
        });
      } else if (!reversed && last && last.off === undefined) {
        last.off = performance.now();
      }
    }).observe(board, {attributes: true, attributeFilter: ['class']});
    // When the program itself sends each mode change, byte by byte, before the page's terminal
    // parses it (that can come later on a busy machine, and for both changes at once).
    const output = window.quentharTestProgram.quentharOutput;
    const put = output.put;
    let last = '';
    window.modeSent = [];
    output.put = (byte) => {
      last = (last + String.fromCharCode(byte)).slice(-5);
      if (last === '\x1b[?5h' || last === '\x1b[?5l') window.modeSent.push({mode: last[4], at: performance.now()});
      put(byte);
    };
  });
}

const kFlashPauseMs = 100;  // curses' flash: reverse screen, 100 ms, normal screen

export const parityCases = [
  ...eighthBitCases,
  {
    name: 'eighth_bit_without_termios_fix',
    about: 'without the terminal-settings fix, ы at the menu is read as Q and quits (the tests catch it)',
    query: 'quirk=termios',
    run: async (t) => {
      await atSol(t);
      await typeCharacter(t, 'ы');
      check(await t.waitEnded(), 'the game goes on: the quirk no longer shows the fault');
    },
  },
  {
    name: 'backspace_at_yes_no',
    about: 'Backspace at "Renew your lease? (Y/N)" steps the cursor back, as in the terminal (no ^?)',
    query: kLeaseAfterSale,
    run: async (t) => {
      await reachLeaseQuestion(t);
      // Nothing is typed at the question: the hidden cursor rests at the board's end until a key
      // is echoed (echo is still on from the sale's prompt).
      const [x, y] = await cursor(t);
      check(x === 79 && y === 24, `the cursor is at ${x}, ${y} before Backspace`);
      await t.type('{Backspace}');
      await settled(t);
      const row = (await t.screen())[10];
      check(row.slice(20, 79).trimEnd() === kQuestion, `the question reads "${row.trimEnd()}"`);
      const after = await cursor(t);
      check(after[0] === kQuestionEnd - 1 && after[1] === 10,
            `the cursor is at ${after} after Backspace, not one step back`);
      await t.type('y');
      await atSol(t);
    },
  },
  {
    name: 'departure_flash',
    about: 'leaving a starport the board shows reversed for the flash\'s pause, then as before',
    query: '',
    run: async (t) => {
      await atSol(t);
      await t.type('T');
      await t.expectText(17, 20, kDestinationPrompt);
      await watchReversals(t);
      await t.type('2{Enter}');
      await t.expectText(20, 20, 'Press any key to enter Alpha Centauri');
      check(await t.waitUntil(() => window.reversals.length > 0 && window.reversals[0].off !== undefined,
                              kTimeout), 'the board never showed reversed, or stayed so');
      const reversals = await t.page.evaluate(() => window.reversals);
      check(reversals.length === 1, `the board was reversed ${reversals.length} times`);
      const [flash] = reversals;
      check(flash.filter.includes('invert'), `the reversed board is drawn as "${flash.filter}"`);
      check(flash.row17.includes(kDestinationPrompt + '2'),
            `the board was reversed over "${flash.row17.trim()}", not over the destination prompt`);
      // The program pauses between reversing the board and putting it back. How long the page
      // then shows it reversed depends on when its terminal gets to parse each change, which a
      // busy machine delays; the pause itself is a timer, which only ever runs late (bar the
      // page clock's coarse grain).
      const sent = await t.page.evaluate(() => window.modeSent);
      check(sent.map((change) => change.mode).join('') === 'hl', `the program sent ${JSON.stringify(sent)}`);
      const pause = sent[1].at - sent[0].at;
      check(pause >= kFlashPauseMs - 1, `the program paused ${pause.toFixed(1)} ms between the two changes`);
      const filter = await t.page.evaluate(
          () => getComputedStyle(document.querySelector('.xterm-screen')).filter);
      check(filter === 'none', `after the flash the board is drawn as "${filter}"`);
    },
  },
  ...differentialCases(),
];

// One case a sequence; the environment sets other seeds and lengths for longer runs.
function differentialCases() {
  const number = (name, fallback) => Number(process.env[name] || fallback);
  const seed = number('QUENTHAR_PARITY_SEED', 1);
  const keys = number('QUENTHAR_PARITY_KEYS', 150);
  return Array.from({length: number('QUENTHAR_PARITY_SEQUENCES', 6)}, (_, i) => {
    const sequence = makeSequence(seed + i, keys);
    return {
      name: `differential_${i + 1}`,
      about: `${keys} generated keys (seed ${sequence.seed}) on the page and on the native ` +
             'driver in a pseudo-terminal: the same screens after every key',
      query: sequence.query,
      run: (t) => playSequence(t, sequence),
    };
  });
}
