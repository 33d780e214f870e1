// Drives the real page in headless Debian chromium through puppeteer-core and reads the screen
// from xterm.js's buffer, as the end-to-end tests read libvterm's cells. Every page opened here
// also records requests that leave its origin and errors on its console; a case fails on any.
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {startServer} from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
export const kPages = {
  shipped: process.env.QUENTHAR_PAGE_DIR || path.join(root, 'build/web'),
  test: process.env.QUENTHAR_TEST_PAGE_DIR || path.join(root, 'build/web-test'),
};
// Long enough for a loaded two-core machine; a condition met earlier ends the wait at once.
export const kTimeout = 20000;

const kChromiumFlags = [
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-gpu', '--disable-quic', '--disable-extensions',
  '--disable-default-apps', '--font-render-hinting=none',
];

// What a chromium that finds no usable sandbox (user namespaces refused, as in many containers
// and chroots) stops the browser tests with: one line, why, and the two choices with their cost.
export const kNoSandbox = 'Browser tests stopped: chromium has no usable sandbox here (user ' +
  'namespaces are refused, as in many containers and chroots). To keep the sandbox, install ' +
  'Debian\'s setuid helper for it (as root: apt-get install chromium-sandbox). Or set ' +
  'QUENTHAR_CHROMIUM_NO_SANDBOX=1 to run the tests without it: fine for these tests, which open ' +
  'only this project\'s own pages, but a chromium without its sandbox gives any page that ' +
  'breaks into it this user\'s rights, so never set it on a machine where chromium opens ' +
  'untrusted pages.';

export class Failure extends Error {}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// Chromium keeps its sandbox, but as root, where it refuses to run one, or when
// QUENTHAR_CHROMIUM_NO_SANDBOX=1 chooses to leave it out (kNoSandbox says what that means).
function sandboxFlags() {
  const root = process.getuid?.() === 0;
  return root || process.env.QUENTHAR_CHROMIUM_NO_SANDBOX === '1' ? ['--no-sandbox'] : [];
}

// Starts headless chromium (QUENTHAR_CHROMIUM, or Debian's) with the tests' flags and `args`,
// on the profile in `userDataDir`. A chromium without a usable sandbox fails with kNoSandbox.
export async function launchBrowser(args, userDataDir) {
  // Loaded only here: listing the cases needs no browser (web/tests/CMakeLists.txt).
  const {default: puppeteer} = await import('puppeteer-core');
  try {
    return await puppeteer.launch({
      executablePath: process.env.QUENTHAR_CHROMIUM || '/usr/bin/chromium',
      headless: true, args: [...kChromiumFlags, ...sandboxFlags(), ...args], userDataDir,
    });
  } catch (error) {
    if (/No usable sandbox/.test(error.message)) throw new Failure(kNoSandbox);
    throw error;
  }
}

// A browser with a profile of its own, a server for one page directory, and a tab on it.
export class Session {
  // `page`: 'test', 'shipped' or the directory of a page. `serve`: starts the server for that
  // directory on a free port (the project's own by default). `device`: the name of a phone or
  // tablet in puppeteer's KnownDevices, emulated (screen, touch, user agent) instead of a window.
  static async open({page = 'test', query = '', width = 1280, height = 800, device, onNewDocument,
                     serve = (directory) => startServer(directory, 0)} = {}) {
    const session = await Session.start({
      page, serve, width, height, profileName: 'quenthar-chromium-',
      launch: (profile) => launchBrowser([`--window-size=${width},${height}`], profile),
    });
    const {KnownDevices} = await import('puppeteer-core');
    if (device) await session.page.emulate(KnownDevices[device]);
    // A script of the caller's that runs in every document before the page's own.
    if (onNewDocument) await session.page.evaluateOnNewDocument(onNewDocument);
    await session.goto(query);
    return session;
  }

  // The same in Firefox ESR (QUENTHAR_FIREFOX, or Debian's firefox-esr) through puppeteer's
  // WebDriver BiDi, for the smoke run in other engines (web/tests/engines.mjs).
  static async openFirefox({page = 'test', query = '', width = 1280, height = 800} = {}) {
    const session = await Session.start({
      page, serve: (directory) => startServer(directory, 0), width, height,
      // A profile of the session's: one puppeteer makes itself outlives a quick exit.
      profileName: 'quenthar-firefox-',
      launch: async (profile) => {
        const {default: puppeteer} = await import('puppeteer-core');
        return puppeteer.launch({
          browser: 'firefox', executablePath: process.env.QUENTHAR_FIREFOX || '/usr/bin/firefox-esr',
          headless: true, userDataDir: profile,
        });
      },
    });
    await session.goto(query);
    return session;
  }

  // A session with a server for `page`'s directory, a browser that `launch(profile)` starts on a
  // profile of its own, and its first tab, `width` x `height` and watched, with no page loaded
  // yet. Should a step fail, what the earlier ones started is closed again.
  static async start({page, serve, width, height, profileName, launch}) {
    const session = new Session();
    try {
      session.server = await serve(kPages[page] || page);  // a name, or a directory
      session.origin = `http://127.0.0.1:${session.server.address().port}`;
      session.profile = await mkdtemp(path.join(tmpdir(), profileName));
      session.browser = await launch(session.profile);
      session.page = (await session.browser.pages())[0] || await session.browser.newPage();
      session.problems = [];
      session.messages = [];  // everything on the console
      session.watch(session.page);
      await session.page.setViewport({width, height});
    } catch (error) {
      await session.close();
      throw error;
    }
    return session;
  }

  watch(page) {
    page.on('console', (message) => {
      this.messages.push(message.text());
      if (message.type() === 'error') this.problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(this.origin + '/') && !url.startsWith('data:')) {
        this.problems.push(`request outside the page's origin: ${url}`);
      }
    });
  }

  async goto(query = '') {
    await this.page.goto(`${this.origin}/${query ? '?' + query : ''}`, {waitUntil: 'load'});
    await this.page.waitForFunction(() => window.quentharTerminal !== undefined);
    await this.recordOutput();
  }

  // From now on every byte the program writes is kept, as text, in window.quentharOutput.
  async recordOutput() {
    await this.page.evaluate(() => {
      const term = window.quentharTerminal;
      const decoder = new TextDecoder();
      window.quentharOutput = '';
      const write = term.write.bind(term);
      term.write = (data, callback) => {
        window.quentharOutput += typeof data === 'string' ? data : decoder.decode(data);
        write(data, callback);
      };
    });
  }

  async output() { return this.page.evaluate(() => window.quentharOutput); }

  async stopServer() {
    await new Promise((resolve) => this.server.close(resolve));
    this.server.closeAllConnections?.();
  }

  async close() {
    await this.browser?.close().catch(() => {});
    if (this.server?.listening) await this.stopServer();
    if (this.profile) await rm(this.profile, {recursive: true, force: true});
  }

  // The 25 rows of the terminal, 80 characters each.
  async screen() {
    return this.page.evaluate(() => {
      const buffer = window.quentharTerminal.buffer.active;
      const rows = [];
      for (let y = 0; y < window.quentharTerminal.rows; ++y) {
        rows.push(buffer.getLine(buffer.viewportY + y).translateToString(false));
      }
      return rows;
    });
  }

  async dump() { return '\n' + (await this.screen()).map((row, i) => `${String(i).padStart(2)}|${row}|`).join('\n'); }

  // Waits until `text` stands at (row, col). Returns false after the timeout.
  async waitText(row, col, text, timeout = kTimeout) {
    return this.waitUntil((r, c, t) => {
      // After a reload the page's new terminal comes a few frames after the load event.
      const buffer = window.quentharTerminal?.buffer.active;
      const line = buffer?.getLine(buffer.viewportY + r);
      return line !== undefined && line.translateToString(false).substr(c, t.length) === t;
    }, timeout, row, col, text);
  }

  // Fails the case unless `text` comes to stand at (row, col).
  async expectText(row, col, text, timeout = kTimeout) {
    check(await this.waitText(row, col, text, timeout),
          `"${text}" did not show at row ${row}, column ${col}:${await this.dump()}`);
  }

  // Pages through the program's introduction, as a player does, up to the first menu.
  async passIntroduction() {
    await this.expectText(20, 25, 'Press any key to continue...');
    await this.type(' ');
    await this.expectText(20, 25, 'Press any key to start');
    await this.type(' ');
    await this.expectText(14, 27, 'Q');
  }

  async waitGone(row, col, text, timeout = kTimeout) {
    return this.waitUntil((r, c, t) => {
      const buffer = window.quentharTerminal?.buffer.active;
      if (!buffer) return false;
      const line = buffer.getLine(buffer.viewportY + r);
      return line === undefined || line.translateToString(false).substr(c, t.length) !== t;
    }, timeout, row, col, text);
  }

  // Waits until the program (the test page's) waits for a key with none queued, or has ended,
  // and the terminal has drawn all it wrote: whatever the keys typed so far set off, a notice
  // and its pause included, is over. False after the timeout. A program not made yet (a page
  // still starting, or reloading) is not waiting, and the wait goes on: puppeteer never tries
  // again a condition that throws at its first try (the wait would run out).
  async settled(timeout = kTimeout) {
    const idle = await this.waitUntil(() => window.quentharTestProgram?.quentharInput.awaiting() ||
                                            !document.getElementById('ended').hidden, timeout);
    if (idle) await this.page.evaluate(() => new Promise((resolve) => window.quentharTerminal.write('', resolve)));
    return idle;
  }

  async shows(row, col, text) {
    return (await this.screen())[row].substr(col, text.length) === text;
  }

  async waitUntil(predicate, timeout, ...args) {
    try {
      // A timer rather than animation frames: those stop while the tab is hidden, and a busy
      // machine may draw too few of them to catch a short pop-up.
      await this.page.waitForFunction(predicate, {polling: 5, timeout}, ...args);
      return true;
    } catch (error) {
      if (error.name === 'TimeoutError') return false;
      throw error;
    }
  }

  // The cell at (row, col): its character, colours (palette numbers, -1 for the default) and
  // attributes.
  async cell(row, col) {
    return this.page.evaluate((r, c) => {
      const buffer = window.quentharTerminal.buffer.active;
      const cell = buffer.getLine(buffer.viewportY + r).getCell(c);
      return {
        char: cell.getChars(), fg: cell.isFgDefault() ? -1 : cell.getFgColor(),
        bg: cell.isBgDefault() ? -1 : cell.getBgColor(), bold: cell.isBold() !== 0,
        inverse: cell.isInverse() !== 0, blink: cell.isBlink() !== 0,
      };
    }, row, col);
  }

  // Keys as the player types them on the page's keyboard. Text is typed character by
  // character; names in braces are keys: {Enter} {Backspace} {Escape} {F1} {ArrowUp} {Ctrl-C}.
  async type(keys) {
    for (const part of keys.split(/(\{[^}]+\})/).filter((p) => p !== '')) {
      if (part === '{Ctrl-C}') {
        await this.page.keyboard.down('Control');
        await this.page.keyboard.press('c');
        await this.page.keyboard.up('Control');
      } else if (part.startsWith('{')) {
        await this.page.keyboard.press(part.slice(1, -1));
      } else {
        await this.page.keyboard.type(part);
      }
    }
  }

  async endedShown() {
    return this.page.evaluate(() => !document.getElementById('ended').hidden);
  }

  async waitEnded(timeout = kTimeout) {
    return this.waitUntil(() => !document.getElementById('ended').hidden, timeout);
  }
}
