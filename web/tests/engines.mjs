// The smoke run in other engines: one walk through the game on the test page (the
// introduction, the menu, the star map, a lot bought and sold, travel with a Backspace at the
// destination prompt and the Arrival Report, the rules by F1 and Escape, a Cyrillic letter at
// the menu) played at once in chromium and in Firefox ESR or WebKitGTK. After each step both
// wait until the program waits for a key, and the other engine's screen (every row's text,
// colours and attributes, the cursor), what its terminal sent the program and what the
// program wrote must be chromium's.
//   node web/tests/engines.mjs firefox|webkit
// CTest runs each engine as a test of its own (web/tests/CMakeLists.txt).
import {describeScreen} from './differential.mjs';
import {check, Failure, kTimeout, Session} from './harness.mjs';
import {WebKitSession} from './webkit.mjs';

const kEngines = {
  firefox: {about: 'Firefox ESR through WebDriver BiDi', open: (options) => Session.openFirefox(options)},
  webkit: {about: 'WebKitGTK through WebDriver, under Xvfb', open: (options) => WebKitSession.open(options)},
};

// From the introduction on, as the shipped program starts (the seeded test driver: the same
// market in every engine); the pop-ups and the notice take no time.
const kQuery = 'intro';
const kMenu = [0, 27, '[Welcome to Sol]'];
const kDestination = [17, 20, 'Select target star system by number: '];
const kTyped = kDestination[1] + kDestination[2].length;  // where the number typed shows

// The rules panel shows the manual and has the keyboard.
function rulesShown() {
  const panel = document.getElementById('rules');
  return panel.open && panel.contains(document.activeElement) &&
         panel.textContent.includes('quenthar - space trading game for the text console');
}

// The rules panel has closed and the game has the keyboard again.
function rulesGone() {
  return !document.getElementById('rules').open &&
         document.activeElement === window.quentharTerminal.textarea;
}

// The steps: keys typed (the harness's notation; none for the page's load), text to wait for
// at (row, column), a condition on the page to wait for, and what the program must have
// written for it.
const kWalk = [
  {what: 'the introduction', shows: [[2, 25, 'Welcome to Quenthar'], [20, 25, 'Press any key to continue...']]},
  {what: 'its second page', keys: ' ', shows: [[20, 25, 'Press any key to start']]},
  {what: 'the menu', keys: ' ', shows: [kMenu, [23, 66, 'Bays: 0 / 20']]},
  {what: 'M, the star map', keys: 'M', shows: [[20, 27, 'Press any key']]},
  {what: 'the menu again', keys: ' ', shows: [kMenu]},
  {what: 'B, the lots', keys: 'B', shows: [[17, 17, 'Select lot to purchase by number: ']]},
  {what: 'lot 3 bought', keys: '3', shows: [kMenu, [23, 66, 'Bays: 1 / 20']],
   wrote: 'Thank you for your purchase!'},
  {what: 'S, the bays', keys: 'S', shows: [[20, 17, 'Select cargo bay to sell: ']]},
  {what: 'bay 1 sold', keys: '1{Enter}', shows: [kMenu, [23, 66, 'Bays: 0 / 20']]},
  {what: 'T, the destinations', keys: 'T', shows: [kDestination]},
  {what: '3 at the prompt', keys: '3', shows: [[17, kTyped, '3']]},
  {what: 'Backspace at the prompt', keys: '{Backspace}', shows: [[17, kTyped, ' ']]},
  {what: '2 at the prompt', keys: '2', shows: [[17, kTyped, '2']]},
  {what: 'the Arrival Report', keys: '{Enter}',
   shows: [[0, 26, 'Arrival Report - Alpha Centauri'], [20, 20, 'Press any key to enter Alpha Centauri']]},
  {what: "Alpha Centauri's menu", keys: ' ', shows: [[0, 27, '[Welcome to Alpha Centauri]']]},
  {what: 'F1, the rules over the game', keys: '{F1}', until: rulesShown},
  {what: 'Escape, the rules closed', keys: '{Escape}', until: rulesGone},
  {what: 'ы at the menu', keys: 'ы', shows: [[0, 27, '[Welcome to Alpha Centauri]']], wrote: 'Invalid command'},
  {what: 'M after it', keys: 'M', shows: [[20, 27, 'Press any key']]},
];

// Runs in the page once it has loaded: what the terminal sends the program is kept.
function watchSent() {
  window.engineSent = [];
  window.quentharTerminal.onData((data) => window.engineSent.push(data));
}

// Runs in the page: the screen, and what the terminal sent and the program wrote since the
// last snapshot. (A function made here: the page gets describeScreen's text inside it.)
const snapshot = new Function(`
  const term = window.quentharTerminal;
  const taken = {screen: (${describeScreen})(term), sent: window.engineSent.join(''),
                 wrote: window.quentharOutput};
  window.engineSent = [];
  window.quentharOutput = '';
  return taken;`);

// The cell's size against the font's, for the log (the board's font size follows from it).
function cellSize() {
  const term = window.quentharTerminal;
  const box = document.querySelector('.xterm-screen').getBoundingClientRect();
  return {width: box.width / term.cols, height: box.height / term.rows, font: term.options.fontSize};
}

// Plays the walk in session `t`; the snapshots after each step.
async function play(t, name) {
  await t.page.evaluate(watchSent);
  const taken = [];
  for (const step of kWalk) {
    if (step.keys) await t.type(step.keys);
    for (const [row, col, text] of step.shows || []) {
      check(await t.waitText(row, col, text),
            `${name}, ${step.what}: "${text}" did not show at row ${row}, column ${col}:${await t.dump()}`);
    }
    if (step.until) {
      check(await t.waitUntil(step.until, kTimeout), `${name}, ${step.what}: ${step.until.name} is not so`);
    }
    check(await t.settled(), `${name}, ${step.what}: the program did not come to wait for a key`);
    const shot = await t.page.evaluate(snapshot);
    if (step.wrote) {
      check(shot.wrote.includes(step.wrote), `${name}, ${step.what}: the program did not write "${step.wrote}"`);
    }
    taken.push(shot);
  }
  return taken;
}

const show = (text) => JSON.stringify(text).replaceAll('\\u001b', 'ESC');

// What differs between two snapshots of a step, as lines.
function differences(engine, mine, theirs, first) {
  const found = [];
  const [a, b] = [engine.padEnd(8), 'chromium'];
  for (let y = 0; y < theirs.screen.rows.length; ++y) {
    if (mine.screen.rows[y] !== theirs.screen.rows[y]) {
      found.push(`row ${y} text\n  ${a}|${mine.screen.rows[y]}|\n  ${b}|${theirs.screen.rows[y]}|`);
    } else if (mine.screen.looks[y] !== theirs.screen.looks[y]) {
      found.push(`row ${y} colours\n  ${a}${mine.screen.looks[y]}\n  ${b}${theirs.screen.looks[y]}`);
    }
  }
  if (mine.screen.cursor.join() !== theirs.screen.cursor.join()) {
    found.push(`cursor at ${mine.screen.cursor} in ${engine}, ${theirs.screen.cursor} in chromium`);
  }
  if (mine.screen.cursorHidden !== theirs.screen.cursorHidden) {
    found.push(`cursor ${mine.screen.cursorHidden ? 'hidden' : 'shown'} in ${engine} only`);
  }
  if (mine.sent !== theirs.sent) {
    found.push(`the terminal sent ${show(mine.sent)} in ${engine}, ${show(theirs.sent)} in chromium`);
  }
  // What the program wrote before the page's recording began is not recorded: from the
  // first key on.
  if (!first && mine.wrote !== theirs.wrote) {
    found.push(`the program wrote ${mine.wrote.length} characters in ${engine}, ` +
               `${theirs.wrote.length} in chromium; ${engine}: ${show(mine.wrote.slice(0, 300))}`);
  }
  return found;
}

// The steps at which `engine`'s snapshots differ from chromium's, each with what differs.
function stepsDiffering(engine, mine, theirs) {
  const kShown = 6;  // differences shown a step
  return kWalk.flatMap((step, i) => {
    const lines = differences(engine, mine[i], theirs[i], i === 0);
    const more = lines.length > kShown ? `\n... and ${lines.length - kShown} more` : '';
    return lines.length ? [`after ${step.what}:\n${lines.slice(0, kShown).join('\n')}${more}`] : [];
  });
}

// The browser's name and version, and its cell against its font size, for the log.
async function describeEngine(who, t) {
  const version = t.version ?? await t.browser.version();
  const c = await t.page.evaluate(cellSize);
  return `${who} (${version}): a cell of ${c.width.toFixed(2)} x ${c.height.toFixed(2)} px at ` +
         `${c.font} px, ${(c.height / c.font).toFixed(3)} em high`;
}

async function main() {
  const name = process.argv[2];
  const engine = kEngines[name];
  if (!engine || process.argv.length !== 3) {
    console.error(`usage: node web/tests/engines.mjs ${Object.keys(kEngines).join('|')}`);
    process.exit(64);
  }
  const started = Date.now();
  const sessions = {};
  let problem = null;
  try {
    // Both at once: the steps wait on conditions only, so neither needs the machine to itself.
    const results = await Promise.allSettled([
      Session.open({query: kQuery}).then((t) => play(sessions.chromium = t, 'chromium')),
      engine.open({query: kQuery}).then((t) => play(sessions[name] = t, name)),
    ]);
    const failed = results.filter((result) => result.status === 'rejected').map((result) => result.reason);
    if (failed.length && failed.every((error) => error instanceof Failure)) {
      throw new Failure(failed.map((error) => error.message).join('\n'));
    }
    if (failed.length) throw failed.find((error) => !(error instanceof Failure));
    const [theirs, mine] = results.map((result) => result.value);
    const found = stepsDiffering(name, mine, theirs);
    check(found.length === 0, `${name} differs from chromium\n${found.join('\n')}`);
    console.log(await describeEngine(name, sessions[name]));
    console.log(await describeEngine('chromium', sessions.chromium));
  } catch (error) {
    problem = error instanceof Failure ? error.message : error.stack;
  } finally {
    for (const [who, t] of Object.entries(sessions)) {
      await t.takeProblems?.().catch(() => {});  // WebKit's, kept in its page
      if (t.problems.length) {
        problem = [problem, `${who}:`, ...t.problems].filter((line) => line !== null).join('\n');
      }
      await t.close();
    }
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  const about = `${kWalk.length} steps in ${engine.about} and in chromium, the same screens`;
  if (problem === null) {
    console.log(`ok   engine_${name} (${seconds} s): ${about}`);
  } else {
    console.log(`FAIL engine_${name} (${seconds} s): ${about}\n${problem}`);
  }
  process.exit(problem === null ? 0 : 1);
}

await main();
