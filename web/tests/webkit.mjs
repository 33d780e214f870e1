// WebKitGTK for the browser tests: Debian's WebKitWebDriver (webkit2gtk-driver) and the
// MiniBrowser it starts, on a virtual X display of their own (Xvfb), as a Session of
// harness.mjs whose page is driven over W3C WebDriver (webdriver.mjs). The session's processes
// are its own: the display and the driver's process group (the driver, MiniBrowser and its web
// and network processes) end with it.
import {spawn} from 'node:child_process';
import net from 'node:net';
import os from 'node:os';

import {startServer} from '../tools/serve.mjs';
import {Failure, kPages, kTimeout, Session} from './harness.mjs';
import {WebDriver, WebDriverPage} from './webdriver.mjs';

const kDriver = process.env.QUENTHAR_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const kXvfb = process.env.QUENTHAR_XVFB || '/usr/bin/Xvfb';

// Resolves with `child`'s exit, however it ends.
function exited(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', () => resolve());
  });
}

// The programs started here and still running. Should node end first (a test's time limit,
// Ctrl-C), their process groups end with it.
const running = new Set();

function endRunning() {
  for (const child of running) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // gone already
    }
  }
}

let endsWithNode = false;

function endWithNode() {
  if (endsWithNode) return;
  endsWithNode = true;
  process.on('exit', endRunning);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(signal, () => {
      endRunning();
      process.exit(128 + os.constants.signals[signal]);
    });
  }
}

// A program of the session's, started in a process group of its own; a failure to start it
// (not installed) is told as a failure of the case.
function start(program, args, options) {
  endWithNode();
  const child = spawn(program, args, {detached: true, ...options});
  running.add(child);
  child.once('exit', () => running.delete(child));
  child.started = new Promise((resolve, reject) => {
    child.once('spawn', resolve);
    child.once('error', (error) => reject(new Failure(`cannot start ${program}: ${error.message}`)));
  });
  return child;
}

// Ends the process group of `child` and waits for `child` itself.
async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    child.kill('SIGTERM');
  }
  await exited(child);
}

// An X display of its own: Xvfb picks a free display number and writes it on descriptor 3.
async function startDisplay(width, height) {
  const xvfb = start(kXvfb, ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`,
                             '-nolisten', 'tcp'], {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let log = '';
  xvfb.stdio[2].on('data', (data) => { log += data; });
  await xvfb.started;
  const number = await new Promise((resolve) => {
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', () => resolve(null));
  });
  if (number === null) throw new Failure(`Xvfb did not start:\n${log}`);
  return {xvfb, display: `:${number}`};
}

// A TCP port free a moment ago on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver on display `display`, once it answers. A port taken in between makes the
// driver end at once; another port is tried then.
async function startDriver(display) {
  const environment = {...process.env, DISPLAY: display};
  delete environment.XAUTHORITY;  // the display has no authority file
  delete environment.WAYLAND_DISPLAY;
  for (let attempt = 0; ; ++attempt) {
    const port = await freePort();
    const driver = start(kDriver, [`--port=${port}`, '--host=local'],
                         {stdio: ['ignore', 'ignore', 'pipe'], env: environment});
    let log = '';
    driver.stderr.on('data', (data) => { log += data; });
    await driver.started;
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + kTimeout;
    while (driver.exitCode === null && driver.signalCode === null && Date.now() < deadline) {
      const ready = await fetch(base + '/status').then((r) => r.json()).then((r) => r.value?.ready,
                                                                          () => false);
      if (ready) return {driver, base};
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await stop(driver);
    if (attempt === 2 || Date.now() >= deadline) {
      throw new Failure(`WebKitWebDriver did not answer on port ${port}:\n${log}`);
    }
  }
}

export class WebKitSession extends Session {
  // The test page (or `page`) at `query` in MiniBrowser, its window `width` x `height`.
  static async open({page = 'test', query = '', width = 1280, height = 800} = {}) {
    const session = new WebKitSession();
    session.problems = [];
    session.messages = [];
    try {
      session.server = await startServer(kPages[page] || page, 0);
      session.origin = `http://127.0.0.1:${session.server.address().port}`;
      const {xvfb, display} = await startDisplay(width + 200, height + 200);
      session.xvfb = xvfb;
      const {driver, base} = await startDriver(display);
      session.driverProcess = driver;
      session.driver = await WebDriver.start(base, {'webkitgtk:browserOptions': {args: ['--automation']}});
      session.version = session.driver.capabilities.browserVersion;
      await session.driver.command('POST', '/window/rect', {x: 0, y: 0, width, height});
      session.page = new WebDriverPage(session.driver);
      await session.goto(query);
    } catch (error) {
      await session.close();
      throw error;
    }
    return session;
  }

  // WebDriver shows nothing of the console: from the load on, the page keeps its errors, and
  // takeProblems adds them to the session's problems.
  async goto(query = '') {
    await super.goto(query);
    await this.page.evaluate(() => {
      const problems = window.quentharProblems = [];
      window.addEventListener('error', (event) => problems.push(`page error: ${event.message}`));
      window.addEventListener('unhandledrejection', (event) => problems.push(`page error: ${event.reason}`));
      const error = console.error.bind(console);
      console.error = (...args) => {
        problems.push(`console error: ${args.join(' ')}`);
        error(...args);
      };
    });
  }

  async takeProblems() {
    const found = await this.page.evaluate(() => window.quentharProblems.splice(0));
    this.problems.push(...found);
  }

  async close() {
    await this.driver?.end().catch(() => {});
    await stop(this.driverProcess);
    await stop(this.xvfb);
    if (this.server?.listening) await this.stopServer();
  }
}
