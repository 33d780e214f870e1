// The game in a terminal played by ear: its plain form (the test driver with --plain) read by a
// real screen reader, keys typed as a player types them, and what the reader said read back from
// its log, step by step.
//   node web/tests/terminal-reader.mjs orca     Orca reading GNOME Terminal (VTE) on a desktop of
//                                               its own (desktop.mjs), keys through X
//                                               (CTest: screenreader.terminal_orca)
//   node web/tests/terminal-reader.mjs fenrir   Fenrir, the console screen reader, with its PTY
//                                               driver, keys on its standard input
//                                               (CTest: screenreader.terminal_fenrir)
//   ... --full-screen                           the same play of the full-screen game, every
//                                               step's speech printed and nothing checked
// The game writes through `script`, which keeps a copy of every byte, so each step's speech is
// compared with what the game wrote in that step: every line said, in order; nothing said that
// the step did not write (nothing read again unasked); no frame characters; the status said
// where the step writes it; each notice once; the typed digits and Backspace heard.
import {spawn, spawnSync} from 'node:child_process';
import {chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, realpathSync, writeFileSync} from 'node:fs';
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {Desktop, DesktopError} from './desktop.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kDriver = process.env.QUENTHAR_TEST_DRIVER ||
    path.resolve(here, '../../build/default/tests/e2e/quenthar_test_driver');
// A seeded game from its introduction, with the game's own pauses: the first lot at Sol is
// 150 tons of Aluminum for 60,000 credits, and the trip to star 2 is affordable.
const kGame = ['--intro', '--seed', '7', '--popup-ms', '1300', '--notice-ms', '750'];
// Long enough for a loaded two-core machine; a condition met earlier ends the wait at once.
const kTimeout = 90000;
const kRecordTimeout = 20000;  // for a screen that the full-screen game may never have said
const kPoll = 100;
const kQuietPolls = 6;

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const until = async (condition, timeout, what) => {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Failure(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, kPoll));
  }
};

const readText = (file) => {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return '';
  }
};
const shellQuote = (word) => `'${word.replace(/'/g, `'\\''`)}'`;

// What the game wrote, as the lines a terminal shows of it: escape sequences dropped, a
// Backspace taking back the character before it, carriage returns ignored.
function writtenLines(bytes) {
  const text = bytes.replace(/\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|\x1b[=>78]/g, '')
      .replace(/\r/g, '');
  const lines = [];
  for (const raw of text.split('\n')) {
    let line = '';
    for (const char of raw) line = char === '\b' ? line.slice(0, -1) : line + char;
    lines.push(line);
  }
  return lines;
}
// Words as they are compared: letters and digits, in order (a reader's own way with punctuation,
// commas and pauses aside).
const words = (text) => text.match(/[\p{L}\p{N}]+/gu) ?? [];
const kFrame = /[\u2500-\u259f]|([^\p{L}\p{N}\s])\1{3,}|[lqkxmj]{6,}/u;

// Where `needle`'s words stand in `hay`'s as an unbroken run, from `from` on; -1 if nowhere.
function findRun(hay, needle, from = 0) {
  for (let i = from; i + needle.length <= hay.length; ++i) {
    if (needle.every((word, k) => hay[i + k] === word)) return i;
  }
  return -1;
}

// The play. `keys` are xdotool's names; `writes` is what the game must have written before the
// step waits for the rest (the game waiting for a key, its last line said, quiet); the other
// fields are what the step checks: `status` written and said, `heard` said, `brief` not said
// (the menu's commands after a return to it), `full` said, `typed` echoed and heard, `erased`
// Backspace heard, and `notice` said in this step only.
const kSteps = [
  {name: 'the introduction', keys: ['Return'], writes: /Press any key to continue/},
  {name: 'the introduction\'s second page', keys: ['space'], writes: /Press any key to start/},
  {name: 'the menu', keys: ['space'], writes: /Quit/, status: /Account: 2,000,000/},
  {name: 'an invalid key', keys: ['x'], writes: /Invalid command/, notice: 'Invalid command'},
  {name: 'the buy screen', keys: ['b'], writes: /Select lot to purchase by number/},
  {name: 'a purchase', keys: ['1'], writes: /Thank you for your purchase[\s\S]*Welcome to Sol/,
    notice: 'Thank you for your purchase', status: /Account: 1,940,000/, brief: 'Sell Cargo'},
  {name: 'the manifest', keys: ['l'], writes: /Press any key/, heard: 'Aluminum'},
  {name: 'back to the menu', keys: ['space'], writes: /Welcome to Sol/, brief: 'Sell Cargo'},
  {name: 'the menu in full on asking', keys: ['ctrl+l'], writes: /Quit/, full: 'Sell Cargo',
    status: /Account: 1,940,000/},
  {name: 'the star map', keys: ['t'], writes: /Select target star system by number/, heard: 'Alpha Centauri'},
  {name: 'a digit typed', keys: ['2'], typed: '2'},
  {name: 'Backspace', keys: ['BackSpace'], erased: true},
  {name: 'the digit again', keys: ['2'], typed: '2'},
  {name: 'the trip', keys: ['Return'], writes: /Press any key to enter Alpha Centauri/,
    status: /Account[\s\S]*Time: 0\.1/, heard: 'Arrival Report'},
  {name: 'a new port', keys: ['space'], writes: /Quit/, heard: 'Welcome to Alpha Centauri', full: 'Sell Cargo'},
];

const kNotices = kSteps.filter(({notice}) => notice).map(({notice}) => notice);

// The game's command: the test driver through `script`, which copies what it writes to `log`.
// Its environment names the run's directory, by which the test finds its process.
function gameCommand(dir, log, plain) {
  const game = ['env', `QUENTHAR_READER_RUN=${dir}`, kDriver, ...kGame, ...(plain ? ['--plain'] : [])]
      .map(shellQuote).join(' ');
  return ['script', '-q', '-f', '-e', '-O', log, '-c', `exec ${game}`];
}

// The game's process: the test driver whose environment names `dir`.
function findGame(dir) {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== realpathSync(kDriver)) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(`QUENTHAR_READER_RUN=${dir}`)) return pid;
    } catch {
      // gone, or not ours
    }
  }
  return null;
}

// A process's state, parent, ... (/proc/PID/stat after its name); none once it is gone.
const processFields = (pid) => readText(`/proc/${pid}/stat`).replace(/^.*\) /s, '').split(' ');
const alive = (pid) => !['', 'Z'].includes(processFields(pid)[0]);

// Ends a process the test started: SIGTERM, and SIGKILL if it is still there after 10 s.
async function stop(pid) {
  try {
    process.kill(Number(pid), 'SIGTERM');
    await until(() => !alive(pid), 10000, `process ${pid} to end`);
  } catch {
    if (alive(pid)) process.kill(Number(pid), 'SIGKILL');
  }
}

// The game waits for a key: it is in pselect without a timeout, not in a pause.
const kPselect = {x64: '270', arm64: '72'}[process.arch] ?? '270';
function waitsForKey(pid) {
  const call = readText(`/proc/${pid}/syscall`).split(' ');
  return call[0] === kPselect && call[5] === '0x0';
}

// Orca on GNOME Terminal. The terminal starts a shell line that waits for Return, as a player
// starts the game from a prompt: Orca then has the focus in the terminal and takes the game's
// first screen for the answer to a command.
class OrcaReader {
  static async start(dir, plain) {
    const reader = new OrcaReader();
    reader.desktop = await Desktop.start();
    try {
      await reader.open(dir, plain);
    } catch (error) {
      await reader.close();
      throw error;
    }
    return reader;
  }

  async open(dir, plain) {
    const d = this.desktop;
    // A key held while the game echoes it must not repeat.
    this.x(['xset', 'r', 'off']);
    this.written = path.join(dir, 'written');
    const game = gameCommand(dir, this.written, plain).map(shellQuote).join(' ');
    // The full-screen game needs 80 x 25; the plain one takes the terminal's own size.
    const geometry = plain ? [] : ['--geometry=80x25'];
    d.launch('gnome-terminal', ['--wait', ...geometry, '--', 'sh', '-c', `read start; exec ${game}`]);
    const window = await until(() => this.x(['xdotool', 'search', '--onlyvisible', '--class', 'gnome-terminal'], true)
        .split('\n').filter(Boolean).pop(), kTimeout, 'the terminal\'s window');
    this.x(['xdotool', 'windowfocus', '--sync', window]);
    await d.waitSaid(0, (text) => /Terminal/.test(text), 'the terminal\'s name as it takes the focus');
    await d.quiet();
    this.heard = d.spoken().length;
  }

  // Runs an X client on the desktop; returns its output.
  x(command, mayFail = false) {
    const run = spawnSync(command[0], command.slice(1), {env: this.desktop.env, encoding: 'utf8'});
    if (run.status !== 0 && !mayFail) throw new Failure(`${command.join(' ')}: ${run.stderr}`);
    return run.stdout ?? '';
  }

  // Presses the keys. A digit is held until the terminal has shown the game's echo of it, as a
  // player's key is held a moment: Orca's terminal says a typed character when the key comes
  // up, and only if the character is then on the screen (its guard against passwords).
  async press(keys, echo) {
    for (const key of keys) {
      if (echo === undefined) {
        this.desktop.key(key);
        continue;
      }
      const from = this.desktop.readLog(this.desktop.orcaLog).length;
      this.x(['xdotool', 'keydown', key]);
      const shown = new RegExp(`object:text-changed:insert for \\[terminal[^\\n]*\\(\\d+, 1, ${echo}\\)`);
      await until(() => shown.test(this.desktop.readLog(this.desktop.orcaLog).slice(from)), kTimeout,
          `the terminal to show the echo of ${key}`).finally(() => this.x(['xdotool', 'keyup', key]));
    }
  }

  // What Orca said since the last take.
  said() { return this.desktop.spoken().slice(this.heard).map(({text}) => text); }

  take() {
    const all = this.said();
    this.heard += all.length;
    return all;
  }

  quiet() { return this.desktop.quiet(kTimeout); }

  // Orca's echo of a key that is not a character ("return ", "space ", "left control "), which
  // it says whatever the program does. A character's echo ("2 ") it says only when the program
  // has shown the character (press, above): that is the game's echo heard.
  isKeyEcho(text, keys) {
    const names = keys.filter((key) => key.length > 1 && !key.includes('+')).map((key) => key.toLowerCase());
    return /^(?:left|right) (?:shift|control|alt) $/.test(text) || names.some((name) => text === `${name} `);
  }

  async close() { await this.desktop.close(); }
}

// Fenrir with its PTY driver, in a pseudo-terminal of `script`'s (no desktop): its shell is the
// game, its keys come on standard input, and its speech goes to a generic speech command that
// appends each utterance to a log (no voice).
class FenrirReader {
  static async start(dir, plain) {
    const reader = new FenrirReader();
    await reader.open(dir, plain);
    return reader;
  }

  async open(dir, plain) {
    this.written = path.join(dir, 'written');
    this.speechLog = path.join(dir, 'speech');
    const say = path.join(dir, 'say');
    writeFileSync(say, `#!/bin/sh\nprintf '%s\\036' "$1" >> ${shellQuote(this.speechLog)}\n`);
    const shell = path.join(dir, 'game');
    // As on Orca's terminal, the game starts on Return, as from a shell's prompt.
    writeFileSync(shell, `#!/bin/sh\nread start\nexec ${gameCommand(dir, this.written, plain).map(shellQuote).join(' ')}\n`);
    chmodSync(say, 0o755);
    chmodSync(shell, 0o755);
    writeFileSync(this.speechLog, '');
    const settings = readText('/etc/fenrirscreenreader/settings/settings-pty.conf');
    check(settings !== '', 'Fenrir is not installed (/etc/fenrirscreenreader/settings/settings-pty.conf)');
    const conf = path.join(dir, 'fenrir.conf');
    writeFileSync(conf, settings);
    const options = [
      'speech#driver=genericDriver', `speech#genericSpeechCommand=${say} fenrirText`,
      'sound#enabled=False', 'remote#enable=False', 'general#punctuationLevel=none',
      // Fenrir says typed characters only with its character echo, off by default: on, as for a
      // player who wants to hear what they type.
      'keyboard#charEcho=True',
      `general#shell=${shell}`, `general#debugFile=${path.join(dir, 'fenrir-debug.log')}`,
    ].join(';');
    const home = path.join(dir, 'home');
    mkdirSync(home, {recursive: true});
    // The game's terminal as a console's: 80 x 25 would do, but a reader's is rarely that.
    this.child = spawn('script', ['-q', '-e', '-c', `stty rows 30 cols 100; exec fenrir -e -s ${shellQuote(conf)} -o ${shellQuote(options)}`,
      '/dev/null'], {env: {PATH: process.env.PATH, LANG: 'C.UTF-8', HOME: home, TERM: 'linux'},
      stdio: ['pipe', 'pipe', 'pipe'], detached: true});
    this.errors = '';
    this.child.stdout.on('data', () => {});
    this.child.stderr.on('data', (data) => { this.errors = (this.errors + data).slice(-2000); });
    this.heard = 0;
    await until(() => this.all().includes('Start Fenrir'), kTimeout, 'Fenrir to start');
  }

  all() { return readText(this.speechLog).split('\x1e').slice(0, -1); }

  async press(keys) {
    const bytes = {Return: '\r', space: ' ', BackSpace: '\x7f', 'ctrl+l': '\x0c'};
    for (const key of keys) this.child.stdin.write(bytes[key] ?? key);
  }

  // Fenrir's own words (its start, its note on a missing spell checker, a change of colour)
  // are not the game's; nor is "space", its echo of a blank, which it says now and then when it
  // looks at the screen in the middle of the echo of Backspace (a blank over the character).
  said() {
    return this.all().slice(this.heard)
        .filter((text) => !/^(?:Start Fenrir|pychant is not installed|has attribute| ?space ?)$/.test(text));
  }

  take() {
    const all = this.all();
    const said = this.said();
    this.heard = all.length;
    return said;
  }

  async quiet() {
    let last = -1;
    let steady = 0;
    await until(() => {
      const now = readText(this.speechLog).length;
      steady = now === last ? steady + 1 : 0;
      last = now;
      return steady >= kQuietPolls;
    }, kTimeout, 'Fenrir to be quiet');
  }

  isKeyEcho() { return false; }

  async close() {
    if (this.child?.pid && this.child.exitCode === null) {
      try {
        process.kill(-this.child.pid, 'SIGTERM');
      } catch {
        // already gone
      }
      await Promise.race([new Promise((resolve) => this.child.once('exit', resolve)),
        new Promise((resolve) => setTimeout(resolve, 5000))]);
      try {
        process.kill(-this.child.pid, 'SIGKILL');
      } catch {
        // gone
      }
    }
  }
}

class Play {
  constructor(reader, plain, dir) {
    this.reader = reader;
    this.dir = dir;
    this.game = null;
    this.plain = plain;
    this.log = [];
    this.started = Date.now();
    this.notices = new Map();  // notice -> the steps that said it
  }

  waiting() {
    this.game ??= findGame(this.dir);
    return this.game !== null && waitsForKey(this.game);
  }

  // Ends the game, and with it the `script` that copies its output: a closed terminal leaves
  // that `script` waiting for the game forever (it gives the game an end of input, which the
  // game takes for a key), so the game would never see the hang-up.
  async endGame() {
    const pid = this.game ?? findGame(this.dir);
    if (pid === null) return;
    const parent = processFields(pid)[1];
    await stop(pid);
    if (parent && readText(`/proc/${parent}/cmdline`).startsWith('script\0')) await stop(parent);
  }

  written() {
    const bytes = readText(this.reader.written);
    return bytes.slice(bytes.indexOf('\n') + 1);  // after script's header line
  }

  // Presses the step's keys and waits until the game has written what the step expects, the
  // reader has said the last line written and everything is quiet; returns what the step wrote
  // and what was said.
  async run(step) {
    const from = this.written().length;
    let text = '';
    let lines = [];
    try {
      await this.reader.press(step.keys, step.typed);
      // The full-screen game writes its screens in pieces: there the speech is waited for.
      const expected = step.writes ?? /./;
      if (this.plain) {
        await until(() => expected.test(text = this.written().slice(from)), kTimeout,
            `the game to write ${expected}`);
      } else {
        // Only recorded: what is never said is noted, and the play goes on.
        await until(() => expected.test(this.reader.said().join('\n')), kRecordTimeout, `${expected}`)
            .catch(() => this.log.push(`(${step.name}: ${expected} never said)`));
      }
      // The game waits for the next key, the last line written is said, all is quiet, and nothing
      // was written meanwhile.
      for (;;) {
        await until(() => this.waiting(), kTimeout, 'the game to wait for a key');
        if (!this.plain) {
          await this.reader.quiet();
          break;
        }
        lines = writtenLines(text).map((line) => line.trim()).filter((line) => words(line).length);
        const last = words(lines.at(-1) ?? '');
        if (last.length) {
          await until(() => findRun(words(this.reader.said().join(' ')), last) >= 0, kTimeout,
              `the reader to say "${lines.at(-1)}"`);
        }
        await this.reader.quiet();
        const now = this.written().slice(from);
        if (now === text) break;
        text = now;
      }
    } catch (error) {
      if (!(error instanceof Failure || error instanceof DesktopError)) throw error;
      const said = this.reader.said();
      throw new Failure(`${step.name}: ${error.message}\nwritten: ${JSON.stringify(writtenLines(this.written().slice(from)))}` +
        `\nsaid: ${JSON.stringify(said)}`);
    }
    const said = this.reader.take();
    this.log.push(`${step.name} (${((Date.now() - this.started) / 1000).toFixed(1)} s): ${JSON.stringify(said)}`);
    // The line the step's writing goes on with (a prompt's, when the step's key is typed at it),
    // which a reader may say again whole with what the step added to it.
    const before = this.written().slice(0, from);
    const context = writtenLines(before.slice(before.lastIndexOf('\n') + 1) + text);
    return {lines, said, context};
  }

  // What a step heard, against what it wrote.
  checkStep(step, lines, said, context) {
    const speech = said.filter((text) => !this.reader.isKeyEcho(text, step.keys));
    const shown = `\nwritten: ${JSON.stringify(lines)}\nsaid: ${JSON.stringify(said)}`;
    const heard = words(speech.join(' '));
    // Every line written is said, whole and in order.
    let at = 0;
    for (const line of lines) {
      const found = findRun(heard, words(line), at);
      check(found >= 0, `${step.name}: "${line}" is not said after what came before it${shown}`);
      at = found + words(line).length;
    }
    // Nothing is said that the step did not write: no old lines again.
    const wrote = words(context.join(' '));
    for (const text of speech) {
      if (step.erased && words(text).length <= 1) continue;  // the character Backspace took
      check(findRun(wrote, words(text)) >= 0, `${step.name}: "${text}" is said, which this step did not write${shown}`);
    }
    for (const text of said) check(!kFrame.test(text), `${step.name}: frame characters are said: "${text}"${shown}`);
    if (step.status) {
      check(step.status.test(lines.join('\n')), `${step.name}: the status (${step.status}) is not written${shown}`);
      check(step.status.test(speech.join('\n')), `${step.name}: the status (${step.status}) is not said${shown}`);
    }
    if (step.heard) check(speech.some((text) => text.includes(step.heard)), `${step.name}: "${step.heard}" is not said${shown}`);
    if (step.brief) check(!speech.some((text) => text.includes(step.brief)), `${step.name}: the menu is said in full again${shown}`);
    if (step.full) check(speech.some((text) => text.includes(step.full)), `${step.name}: the new port's menu is not said in full${shown}`);
    if (step.typed) {
      check(lines.join('') === step.typed, `${step.name}: the game echoes ${JSON.stringify(lines)}, not "${step.typed}"${shown}`);
      check(said.some((text) => text.trim() === step.typed), `${step.name}: the typed "${step.typed}" is not heard${shown}`);
    }
    if (step.erased) {
      check(said.some((text) => /backspace|^2$/i.test(text.trim())), `${step.name}: Backspace is not heard${shown}`);
    }
    for (const notice of kNotices) {
      // Counted as often as it is said, within one utterance too.
      const times = speech.reduce((sum, text) => sum + text.split(notice).length - 1, 0);
      if (times) this.notices.set(notice, [...(this.notices.get(notice) ?? []), ...Array(times).fill(step.name)]);
    }
  }

  // Each notice is said once, in the step that shows it.
  checkNotices() {
    for (const step of kSteps.filter(({notice}) => notice)) {
      const steps = this.notices.get(step.notice) ?? [];
      check(steps.length === 1 && steps[0] === step.name,
            `"${step.notice}" is said ${steps.length} times (${steps.join(', ')}), not once in ${step.name}`);
    }
  }
}

async function main() {
  const which = process.argv[2];
  const plain = !process.argv.includes('--full-screen');
  if (!['orca', 'fenrir'].includes(which)) {
    console.error('usage: node web/tests/terminal-reader.mjs orca|fenrir [--full-screen]');
    return 64;
  }
  if (!existsSync(kDriver)) {
    console.log(`FAIL terminal_${which}: no test driver at ${kDriver} (build the default preset first)`);
    return 1;
  }
  const started = Date.now();
  const dir = await mkdtemp(path.join(tmpdir(), 'quenthar-reader-'));
  let reader;
  let play;
  let problem = null;
  try {
    reader = await (which === 'orca' ? OrcaReader : FenrirReader).start(dir, plain);
    play = new Play(reader, plain, dir);
    for (const step of kSteps) {
      const {lines, said, context} = await play.run(step);
      if (plain) play.checkStep(step, lines, said, context);
    }
    if (plain) play.checkNotices();
  } catch (error) {
    problem = error instanceof Failure || error instanceof DesktopError ? error.message : error.stack;
    if (reader?.errors) problem += `\n${reader.errors}`;
  } finally {
    await play?.endGame().catch(() => {});
    await reader?.close();
    if (!process.env.QUENTHAR_KEEP_DESKTOP) await rm(dir, {recursive: true, force: true});
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  const heard = play ? `What ${which} said, step by step (at the time since the game started):\n${play.log.join('\n')}` : '';
  if (problem === null) {
    console.log(heard);
    console.log(plain ? `ok   terminal_${which} (${seconds} s): ${which} reads the plain game in order, once, without frames` :
      `done (${seconds} s): the full-screen game as ${which} says it, unchecked`);
    return 0;
  }
  console.log(`FAIL terminal_${which} (${seconds} s)\n${problem}\n${heard}`);
  return 1;
}

process.exit(await main());
