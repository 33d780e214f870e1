// The page played by ear: Orca reading chromium (not headless) on a desktop of its own
// (desktop.mjs), keys pressed through X with xdotool as a player presses them, and what Orca
// said read back from its debug log, step by step. Each step presses its keys, waits until Orca
// has said what the step expects and speech is quiet, then checks the step's utterances: each
// screen's rows in order, each notice said, the rules read on F1 and nothing replayed after
// them, and the keys reaching the game after a visit to browse mode, after a say-all cut short
// and after "New game"; the fitted engine said, a long table by its prompt first and moved
// through by row and column, a notice right after the pop-up before it, a rejected offer's
// demand and prompt said again.
//   node web/tests/screenreader.mjs        (CTest: screenreader.orca, label screenreader)
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {startServer} from '../tools/serve.mjs';
import {Desktop, DesktopError} from './desktop.mjs';
import {kPages} from './harness.mjs';

// The test page at the introduction (its market is the same in every game: the third lot at
// Sol is 5 tons of Crystals for 40,000 credits), with the game's own times for a notice and a
// pop-up.
const kQuery = 'intro&notice-ms=750&popup-ms=1300';
// A position where the first purchase brings a strike: 20,000,000 credits are 40 salaries, the
// threshold draw 0 strikes, and draw 1000 of roll range 100 asks for 1,500,000 credits.
const kStrikeQuery = 'popup-ms=1300&credits=20000000&roll-range=100&play-script=0,1000&lot=0:4:10:100000:100';
// The sign while the game lacks the keyboard (focus.js).
const kSign = 'Press Enter or Space on the board, or click it, to play';
const kChromiumFlags = [
  '--no-first-run', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-extensions', '--disable-default-apps', '--disable-features=Translate',
  '--force-renderer-accessibility', '--window-position=0,0', '--window-size=1280,1024',
];

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// A row of the screen as a word-for-word reader would say it: no frames, no brackets around a
// title, single spaces.
const rowWords = (row) => row.replace(/[\u2500-\u259f[\]]/g, ' ').replace(/ +/g, ' ').trim();
// Words the page says its own way: symbols, units, abbreviations, the dash of a title.
const kSaidOtherwise = /[°%/]|^(?:cr\.|yrs\.|ly|-|Bays:)/;
// What identifies a row in speech: its first words, up to three, and up to the first that the
// page says otherwise.
function opening(row) {
  const words = rowWords(row).split(' ').slice(0, 3);
  const cut = words.findIndex((word) => kSaidOtherwise.test(word));
  return words.slice(0, cut < 0 ? words.length : cut).join(' ');
}
// Speech as compared: Orca may say a full stop or a pause its own way.
const plain = (text) => text.replace(/\s+/g, ' ');

class Play {
  constructor(desktop, page) {
    this.desktop = desktop;
    this.page = page;
    this.heard = 0;  // the utterances of the steps before
    this.before = [];  // the screen before the last step
    this.started = Date.now();
    this.log = [];   // every step's utterances, for the report of a failure
  }

  async screen() {
    return this.page.evaluate(() => {
      const buffer = window.quentharTerminal.buffer.active;
      const rows = [];
      for (let y = 0; y < window.quentharTerminal.rows; ++y) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
      return rows;
    });
  }

  async waitScreen(row, text) {
    await this.page.waitForFunction((r, t) => {
      const buffer = window.quentharTerminal.buffer.active;
      return buffer.getLine(buffer.viewportY + r).translateToString(true).includes(t);
    }, {polling: 50, timeout: 30000}, row, text).catch(async () => {
      throw new Failure(`"${text}" never showed on row ${row}:\n${(await this.screen()).join('\n')}`);
    });
  }

  // Presses `keys` (xdotool's names), waits until Orca has said something that `expected`
  // accepts and speech is quiet (unless `quiet` is false: Orca may still be speaking); returns
  // the step's utterances.
  async step(name, keys, expected, {quiet = true} = {}) {
    // Without keys, the step hears what the page says on its own since it opened.
    this.before = keys.length ? await this.screen() : [];
    if (keys.length) this.desktop.key(...keys);
    let said;
    try {
      said = await this.desktop.waitSaid(this.heard, (text) => expected(plain(text)), `what ${name} says`);
      if (quiet) await this.desktop.quiet();
    } catch (error) {
      if (error instanceof DesktopError) throw new Failure(`${name}: ${error.message}`);
      throw error;
    }
    const utterances = this.desktop.spoken().slice(this.heard);
    said = utterances.map(({text}) => plain(text));
    this.heard += said.length;
    // Each utterance's time from the step's first (the key's echo, said as the key goes down).
    const times = utterances.map(({time}) => `+${(time - utterances[0].time).toFixed(1)}`).join(' ');
    this.log.push(`${name} (${((Date.now() - this.started) / 1000).toFixed(1)} s; ${times} s): ${JSON.stringify(said)}`);
    return said;
  }

  // Every row of the screen with text that the last step changed is said, in the order of the
  // rows (the rows a step left alone are not said again).
  async expectRowsInOrder(name, said) {
    const rows = (await this.screen()).filter((row, y) => row !== this.before[y]).map(opening)
        .filter((row) => row !== '');
    const speech = said.join(' ').replace(/,(?= )/g, '');  // the pauses between a row's columns
    let at = 0;
    for (const row of rows) {
      const found = speech.indexOf(row, at);
      check(found >= 0, `${name}: "${row}" is not said after what came before it; said: ${JSON.stringify(said)}` +
            `\nthe rows: ${JSON.stringify(rows)}`);
      at = found + row.length;
    }
  }

  // Waits until Orca's log shows it in `mode` ('focus' or 'browse'), `when` naming the moment.
  async mode(mode, when) {
    await this.desktop.waitMode(mode, when).catch((error) => {
      throw error instanceof DesktopError ? new Failure(error.message) : error;
    });
  }

  async gameHasKeyboard() {
    return this.page.evaluate(() => document.activeElement === window.quentharTerminal.textarea);
  }
}

const saysAll = (...parts) => (text) => parts.every((part) => text.includes(part));

// The play, step by step. Each step waits for the last thing it should say.
async function play(t) {
  await t.waitScreen(20, 'Press any key to continue...');
  let said = await t.step('the introduction', [], saysAll('Press any key to continue'));
  await t.expectRowsInOrder('the introduction', said);
  // Its sentences wrap across rows: no full stop is put where a sentence goes on.
  check(said.some((text) => text.includes('for a merchant starship.')),
        `the wrapped sentence is broken: ${JSON.stringify(said)}`);

  // At the load Orca is in focus mode, the game's field focused: letters reach the game.
  await t.mode('focus', 'the page\'s load');
  check(await t.gameHasKeyboard(), 'the game has not the keyboard at the load');

  // A say-all of the page from its top in browse mode (Orca's own reading, as on a page's load),
  // cut short, once it reads the board, by the key that turns the page: the key reaches the
  // game, and so does the letter after it (browse mode would take it as a jump to the next
  // button).
  t.desktop.key('Insert+a');
  await t.mode('browse', 'Orca+A at the start');
  await t.step('browse mode at the start', ['ctrl+Home'], () => true);
  const logged = t.desktop.readLog(t.desktop.orcaLog).length;
  t.desktop.key('KP_Add');
  await t.desktop.waitLogged(/SAY ALL CONTENT.*You have just spent/, logged, 'the say-all to read the board')
      .catch((error) => { throw new Failure(error.message); });
  said = await t.step('the introduction\'s second page, during a say-all', ['space'],
                      saysAll('Press any key to start'));
  await t.expectRowsInOrder('the introduction\'s second page', said);
  said = await t.step('a letter after the say-all', ['b'], saysAll('0 of 20 bays'));
  await t.expectRowsInOrder('the menu', said);
  check(await t.gameHasKeyboard(), 'the game has not the keyboard after the say-all');

  said = await t.step('an invalid key', ['x'], saysAll('Invalid command'));

  // A long table: its title, its prompt and what its rows are, first; F4 reads the rows.
  said = await t.step('the buy screen', ['B'], saysAll('Select lot to purchase by number', 'F4 reads them all'));
  expectPromptFirst('the buy screen', said, 'Buy Cargo at Sol', 'Select lot to purchase by number', '8 rows');
  said = await t.step('the buy screen in full', ['F4'], saysAll('Ammunition'));
  await t.expectRowsInOrder('the buy screen in full', said);

  // The purchase's thanks, then the menu again: its title and the new status, not its nine
  // commands.
  said = await t.step('a purchase', ['3'], saysAll('Welcome to Sol', '1 of 20 bays'));
  check(said.includes('Thank you for your purchase!') &&
        said.some((text) => text.startsWith('Welcome to Sol') && text.includes('1 of 20 bays')),
        `no thanks, or no status with the menu: ${JSON.stringify(said)}`);
  check(!said.some((text) => text.includes('Sell Cargo')), `the menu is read again in full: ${JSON.stringify(said)}`);
  check(said.filter((text) => text.includes('1 of 20 bays')).length === 1, `the status is said twice: ${JSON.stringify(said)}`);

  // The shipyard: the engine fitted, shown only in green, is said.
  said = await t.step('the shipyard', ['u'], saysAll('Which upgrade would you like', 'fitted'));
  check(said.some((text) => /1\. 50XFTL[^.]*, fitted/.test(text)), `the fitted engine is not said: ${JSON.stringify(said)}`);
  await t.step('leaving the shipyard', ['Return'], saysAll('Welcome to Sol'));

  // F1: the panel's title and the rules' first paragraph are said, Down reads on by line, H
  // moves to the next heading; Escape says where the game is, and nothing said before comes
  // back.
  said = await t.step('the rules', ['F1'], saysAll('How to play', 'space trading game for the text console'));
  check(await t.page.evaluate(() => document.activeElement.matches('#rules .rules-article p')),
        'the focus is not on the rules\' first paragraph');
  await t.step('the rules\' next line', ['Down'], saysAll('SYNOPSIS'));
  await t.step('the rules\' next heading', ['h'], saysAll('DESCRIPTION'));
  said = await t.step('back from the rules', ['Escape'], saysAll('Back to the game: Welcome to Sol'));
  const old = /You have just spent|Starport Trade Classification|Thank you|Invalid command|Sell Cargo|Terraformers/;
  const replayed = said.filter((text) => old.test(text));
  check(replayed.length === 0, `old lines are said again after the rules: ${JSON.stringify(replayed)}`);

  // The star map of the travel command, in order and with its directions in degrees; then the
  // trip and its Arrival Report.
  said = await t.step('the star map', ['T'], saysAll('Select target star system by number', 'F4 reads them all'));
  check(!said.some((text) => old.test(text)), `old lines are said again after the rules: ${JSON.stringify(said)}`);
  expectPromptFirst('the star map', said, 'Starports', 'Select target star system by number', '11 rows');
  said = await t.step('the star map in full', ['F4'], saysAll('Gliese 876'));
  await t.expectRowsInOrder('the star map in full', said);
  check(said.some((text) => /292 degrees/.test(text)), `directions are not said in degrees: ${JSON.stringify(said)}`);
  // The star map as a table, in browse mode: down its first column to Alpha Centauri's row,
  // across to its distance under the column's heading, and down that column to the next star's.
  await t.mode('focus', 'the star map');
  t.desktop.key('Insert+a');
  await t.mode('browse', 'Orca+A on the star map');
  said = await t.step('the board\'s table', ['t'], saysAll('Starports'));
  check(said.some((text) => text.startsWith('table with')), `the board is not a table: ${JSON.stringify(said)}`);
  await t.step('the table\'s headings', ['alt+shift+Down'], saysAll('No. column header'));
  await t.step('the table\'s first row', ['alt+shift+Down'], saysAll('1.'));
  await t.step('the table\'s second row', ['alt+shift+Down'], saysAll('2.'));
  for (const heading of ['Name', 'Trade Class']) await t.step(`the column ${heading}`, ['alt+shift+Right'], saysAll(heading));
  said = await t.step('the column Distance', ['alt+shift+Right'], saysAll('Distance'));
  check(said.some((text) => text.startsWith('4.364')), `Alpha Centauri's distance is not said: ${JSON.stringify(said)}`);
  said = await t.step('down the column Distance', ['alt+shift+Down'], saysAll('12.993'));
  check(!said.some((text) => /Sirius|Distance/.test(text)), `moving down a column says more than its cell: ${JSON.stringify(said)}`);
  await t.step('focus mode on the star map', ['Insert+a'], saysAll('Focus mode'));
  await t.mode('focus', 'Orca+A on the star map');
  said = await t.step('the destination', ['2', 'Return'], saysAll('Press any key to enter Alpha Centauri'));
  check(said.some((text) => text.includes('Entered 2')), `the destination is not read back: ${JSON.stringify(said)}`);
  await t.expectRowsInOrder('the Arrival Report', said);
  said = await t.step('Alpha Centauri', ['space'], saysAll('Welcome to Alpha Centauri', 'Quit'));
  await t.expectRowsInOrder('the menu at Alpha Centauri', said);

  // Browse mode: the board reads again, row by row, in order. Down may take the focus off the
  // game; then the page says how to get it back. Back in focus mode a key reaches the game.
  const rows = [];
  await t.mode('focus', 'the menu at Alpha Centauri');
  t.desktop.key('Insert+a');
  await t.mode('browse', 'Orca+A at Alpha Centauri');
  rows.push(...await t.step('browse mode, down', ['Down'], () => true));
  for (let i = 2; i <= 4; ++i) rows.push(...await t.step(`browse mode, down ${i}`, ['Down'], () => true));
  const board = (await t.screen()).map(opening).filter((row) => row !== '');
  const read = board.filter((row) => rows.some((text) => text.includes(row)));
  check(read.length >= 3, `the board's rows are not read in browse mode: ${JSON.stringify(rows)}`);
  check(read.every((row, i) => i === 0 || board.indexOf(row) > board.indexOf(read[i - 1])),
        `browse mode reads the board out of order: ${JSON.stringify(rows)}`);
  if (!(await t.gameHasKeyboard())) {
    check(t.log.some((line) => line.includes(kSign)),
          'the game lost the keyboard without the page saying so');
  }
  await t.mode('browse', 'browse mode\'s reading');
  await t.step('focus mode', ['Insert+a'], saysAll('Focus mode'));
  await t.mode('focus', 'Orca+A in browse mode');
  said = await t.step('a key after browse mode', ['x'], saysAll('Invalid command'));
  check(await t.gameHasKeyboard(), 'the game has not the keyboard back');

  // The end, and "New game" pressed during a say-all of the ended page: the new game has the
  // keyboard, in focus mode, and a letter reaches it.
  await t.step('quitting', ['q'], saysAll('New game'));
  said = await t.step('New game, during a say-all', ['KP_Add', 'Return'], saysAll('Press any key to continue'));
  check(said.some((text) => text === 'Focus mode'), `no return to focus mode: ${JSON.stringify(said)}`);
  said = await t.step('a letter in the new game', ['b'], saysAll('Press any key to start'));
  check(await t.gameHasKeyboard(), 'the new game has not the keyboard');
}

// A rejected offer: the offer read back, the refusal, then the crew's demand and the prompt again.
async function strike(t) {
  await t.waitScreen(14, 'Q');
  await t.step('the menu', [], saysAll('Welcome to Sol'));
  await t.step('the buy screen', ['b'], saysAll('Select lot to purchase by number'));
  // The strike's notice right after the thanks, not behind the status they brought: that is said
  // with the negotiation.
  let said = await t.step('a purchase and a strike', ['1'], saysAll('Enter your counter-offer'));
  const thanks = said.indexOf('Thank you for your purchase!');
  check(thanks >= 0 && said[thanks + 1] === 'The crew has gone on strike!' &&
        said.some((text) => text.startsWith('Salary Negotiatron') && text.includes('1 of 20 bays')),
        `the thanks, the strike and the status are not said in order: ${JSON.stringify(said)}`);
  said = await t.step('a rejected offer', ['1', 'Return'],
                      saysAll('The crew is asking for a pay rate of 1,500,000 credits', 'Enter your counter-offer'));
  const at = (part) => said.join(' ').indexOf(part);
  check(at('Entered 1') >= 0 && at('Entered 1') < at('Offer Rejected!') &&
        at('Offer Rejected!') < at('The crew is asking for a pay rate'),
        `the offer, its refusal and the prompt are not said in order: ${JSON.stringify(said)}`);
}

// A long table's first announcement: its title, then its prompt, then how many rows; no row.
function expectPromptFirst(name, said, title, prompt, rows) {
  const text = said.find((line) => line.includes(prompt) && line.includes(rows));
  check(text && text.indexOf(title) < text.indexOf(prompt) && text.indexOf(prompt) < text.indexOf(rows) &&
        !/\b1[.,] [A-Z]/.test(text), `${name}: the prompt and the summary do not come first: ${JSON.stringify(said)}`);
}

async function main() {
  const started = Date.now();
  let desktop;
  let server;
  let browser;
  let profile;
  let t;
  let problem = null;
  try {
    desktop = await Desktop.start();
    server = await startServer(kPages.test, 0);
    profile = await mkdtemp(path.join(tmpdir(), 'quenthar-chromium-'));
    const url = `http://127.0.0.1:${server.address().port}/?${kQuery}`;
    const args = [...kChromiumFlags, url];  // the first tab opens the page, with the focus in it
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const {default: puppeteer} = await import('puppeteer-core');
    browser = await puppeteer.launch({
      executablePath: process.env.QUENTHAR_CHROMIUM || '/usr/bin/chromium', headless: false, args,
      env: desktop.env, userDataDir: profile, ignoreDefaultArgs: ['--enable-automation'],
      defaultViewport: null,
    });
    const origin = `http://127.0.0.1:${server.address().port}/`;
    const target = await browser.waitForTarget((tab) => tab.url().startsWith(origin), {timeout: 60000});
    const page = await target.page();
    check(page, 'the page did not open');
    await page.waitForFunction(() => window.quentharTerminal !== undefined, {timeout: 60000});
    t = new Play(desktop, page);
    await play(t);
    // The strike needs a prepared position: a page of its own.
    await desktop.quiet();
    t.heard = desktop.spoken().length;
    await page.goto(`${origin}?${kStrikeQuery}`);
    await page.waitForFunction(() => window.quentharTerminal !== undefined, {timeout: 60000});
    await strike(t);
  } catch (error) {
    problem = error instanceof Failure || error instanceof DesktopError ? error.message : error.stack;
  } finally {
    await browser?.close().catch(() => {});
    server?.close();
    await desktop?.close({keep: problem !== null});
    if (profile) await rm(profile, {recursive: true, force: true});
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  if (problem === null) {
    console.log('What Orca said, step by step (at the time since the page opened):\n' + t.log.join('\n'));
    console.log(`ok   screenreader (${seconds} s): Orca reads the page in order, the rules, colours in words, prompts again, and gives the keys back`);
    console.log('1 passed, 0 failed');
    return 0;
  }
  console.log(`FAIL screenreader (${seconds} s)\n${problem}`);
  if (desktop?.dir) console.log(`Orca's and speech-dispatcher's logs are kept in ${desktop.dir}`);
  if (t) console.log('What Orca said, step by step (at the time since the page opened):\n' + t.log.join('\n'));
  return 1;
}

process.exit(await main());
