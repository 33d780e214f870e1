// A speaking desktop for the screen reader test: Xvfb, a D-Bus session with the AT-SPI bus,
// PulseAudio with a null sink, speech-dispatcher speaking through espeak-ng into it, and Orca
// writing every utterance to its debug log. Everything runs with a HOME of its own in a
// temporary directory, and stops (by the process groups started here) when the desktop closes.
// QUENTHAR_KEEP_DESKTOP=1 keeps the directory, with Orca's and speech-dispatcher's logs; so does
// close({keep: true}) (a failed run's logs).
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';

// Long enough for a loaded two-core machine; a condition met earlier ends the wait at once.
export const kDesktopTimeout = 60000;
const kPoll = 100;
// The log lines counted as one "quiet": speech-dispatcher has nothing playing and neither log
// has grown over this many polls in a row.
const kQuietPolls = 6;

// Orca's settings: the fastest voice (the test listens to every word), no braille device, no
// sounds, and no watchdog killing Orca when a loaded machine makes a call slow.
const kOrcaSettings = {
  firstStart: false,
  enableBraille: false,
  enableSound: false,
  enableTutorialMessages: false,
  timeoutTime: 0,
  voices: {
    default: {established: false, rate: 100},
    uppercase: {'average-pitch': 7.0},
    hyperlink: {established: false},
    system: {established: false},
  },
};

// speech-dispatcher with espeak-ng only; Orca's fastest rate is espeak-ng's 900 words a minute
// (Debian's default stops at 449), so that the test waits less for speech to end.
const kSpeechdConf = (moduleConf) => `LogLevel 4
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "${moduleConf}"
DefaultModule espeak-ng
DefaultLanguage "en"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
`;
const kEspeakConf = `EspeakPunctuationList "@+_"
EspeakMinRate 80
EspeakNormalRate 170
EspeakMaxRate 900
EspeakIndexing 1
`;

// Orca itself, with its debug log written a line at a time (Orca leaves it to Python's buffer,
// which would hold the last utterances back until Orca ends).
const kOrcaLineBuffered = `
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def line_buffered_open(file, mode='r', *args, **kwargs):
    if file == log:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
sys.argv = ['orca', '--debug-file=' + log]
runpy.run_path('/usr/bin/orca', run_name='__main__')
`;

export class DesktopError extends Error {}

const until = async (condition, timeout, what) => {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new DesktopError(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, kPoll));
  }
};

// Orca's utterances in its debug log: [{time, text}], in order.
export function utterances(log) {
  // The text ends at the quote that a voice's name or its settings follow, at the end of a line.
  // It may run over several lines (a terminal's rows), each after the first indented by the log.
  return [...log.matchAll(/^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?:(?: voice=\w+)? ?\[?\{'[^\n]*\}\]?)?[ \t]*$/gms)]
      .map((m) => ({time: (Number(m[1]) * 60 + Number(m[2])) * 60 + Number(m[3]),
        text: m[4].replace(/\n {18}/g, '\n')}));
}

export class Desktop {
  // Starts it all; throws a DesktopError when a part cannot start.
  static async start() {
    const desktop = new Desktop();
    try {
      await desktop.startAll();
    } catch (error) {
      await desktop.close();
      if (error instanceof DesktopError) error.message += `\n${desktop.errors}`;
      throw error;
    }
    return desktop;
  }

  constructor() {
    /** @type {import('node:child_process').ChildProcess[]} */
    this.children = [];
    this.dir = '';
    this.env = {};
    this.errors = '';  // the end of what the desktop's programs wrote on standard error
  }

  async startAll() {
    this.dir = await mkdtemp(path.join(tmpdir(), 'quenthar-desktop-'));
    const home = path.join(this.dir, 'home');
    const runtime = path.join(this.dir, 'run');
    for (const dir of [home, runtime, path.join(home, '.config/speech-dispatcher'),
      path.join(home, '.local/share/orca'), path.join(this.dir, 'speechd-log')]) {
      mkdirSync(dir, {recursive: true, mode: 0o700});
    }
    const moduleConf = path.join(home, '.config/speech-dispatcher/espeak-ng.conf');
    writeFileSync(moduleConf, kEspeakConf);
    writeFileSync(path.join(home, '.config/speech-dispatcher/speechd.conf'), kSpeechdConf(moduleConf));
    const general = {...kOrcaSettings, profile: ['Default', 'default'], activeProfile: ['Default', 'default'],
      startingProfile: ['Default', 'default']};
    writeFileSync(path.join(home, '.local/share/orca/user-settings.conf'), JSON.stringify({
      general, pronunciations: {}, keybindings: {}, profiles: {default: general},
    }));
    this.orcaLog = path.join(this.dir, 'orca.log');
    this.speechdLog = path.join(this.dir, 'speechd-log/speech-dispatcher.log');
    // Only what the desktop needs: no session of the caller's leaks in.
    this.env = {
      PATH: process.env.PATH, LANG: 'C.UTF-8', HOME: home, XDG_RUNTIME_DIR: runtime,
      XDG_CONFIG_HOME: path.join(home, '.config'), XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CACHE_HOME: path.join(home, '.cache'), GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '0',
      GTK_MODULES: 'gail:atk-bridge',
    };
    this.env.DISPLAY = await this.startXvfb();
    this.env.DBUS_SESSION_BUS_ADDRESS = await this.startBus();
    this.launch('pulseaudio', ['-n', '--load=module-null-sink', '--load=module-native-protocol-unix',
      '--exit-idle-time=-1', '--daemonize=no', '--log-target=stderr']);
    await until(() => existsSync(path.join(runtime, 'pulse/native')), kDesktopTimeout, 'PulseAudio');
    this.launch('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
    this.launch('speech-dispatcher', ['-s', '-t', '0', '-l', '4', '-L', path.dirname(this.speechdLog),
      '-C', path.join(home, '.config/speech-dispatcher')], 'ignore');  // it logs to its file
    await until(() => existsSync(path.join(runtime, 'speech-dispatcher/speechd.sock')), kDesktopTimeout,
      'speech-dispatcher');
    // Orca refuses to start beside another Orca of the same user.
    const other = spawnSync('pgrep', ['-u', String(process.getuid?.() ?? 0), '-x', 'orca'], {encoding: 'utf8'});
    if (other.stdout.trim()) throw new DesktopError(`another Orca runs (process ${other.stdout.trim()})`);
    this.launch('/usr/bin/python3', ['-c', kOrcaLineBuffered, this.orcaLog]);
    await until(() => this.spoken().some(({text}) => text === 'Screen reader on.'), kDesktopTimeout,
      'Orca to say "Screen reader on."');
  }

  // The X server on the first free display; returns its name (":N").
  async startXvfb() {
    const xvfb = this.launch('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      ['ignore', 'ignore', 'pipe', 'pipe']);
    let number = '';
    const pipe = /** @type {import('node:stream').Readable} */ (xvfb.stdio[3]);
    pipe.on('data', (data) => { number += data; });
    await until(() => number.includes('\n'), kDesktopTimeout, 'Xvfb');
    return ':' + number.trim();
  }

  // A session bus of its own; activation starts the AT-SPI bus and registry on it.
  async startBus() {
    const bus = this.launch('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
      ['ignore', 'pipe', 'pipe']);
    let address = '';
    bus.stdout?.on('data', (data) => { address += data; });
    await until(() => address.includes('\n'), kDesktopTimeout, 'the D-Bus session bus');
    return address.trim();
  }

  // Starts a program of the desktop in a process group of its own (closed as a whole).
  launch(command, args, stdio = ['ignore', 'ignore', 'pipe']) {
    const child = spawn(command, args, {env: this.env, stdio, detached: true});
    child.stderr?.on('data', (data) => { this.errors = (this.errors + data).slice(-4000); });
    child.on('error', (error) => { this.failed = `${command}: ${error.message}`; });
    this.children.push(child);
    return child;
  }

  // Keys as X sees them, through xdotool: names as xdotool writes them ("m", "Return",
  // "Insert+a").
  key(...names) {
    const run = spawnSync('xdotool', ['key', '--delay', '60', ...names], {env: this.env, encoding: 'utf8'});
    if (run.status !== 0) throw new DesktopError(`xdotool key ${names.join(' ')}: ${run.stderr}`);
  }

  readLog(file) {
    try {
      return readFileSync(file, 'utf8');
    } catch {
      return '';
    }
  }

  spoken() { return utterances(this.readLog(this.orcaLog)); }

  // speech-dispatcher is playing nothing: its last speech event is an end or a stop.
  speechdIdle() {
    const events = this.readLog(this.speechdLog).match(/Module speak!|reporting (?:end|stop)|Stop received/g);
    return !events || events[events.length - 1] !== 'Module speak!';
  }

  // Waits until nothing is being spoken and nothing new has been said for a few polls.
  async quiet(timeout = kDesktopTimeout) {
    let last = '';
    let steady = 0;
    await until(() => {
      const now = `${this.readLog(this.orcaLog).length}:${this.readLog(this.speechdLog).length}`;
      steady = now === last && this.speechdIdle() ? steady + 1 : 0;
      last = now;
      return steady >= kQuietPolls;
    }, timeout, 'speech to be quiet');
  }

  // Waits until Orca has said something since utterance `from` that `test` accepts; returns
  // the utterances from `from` on.
  async waitSaid(from, test, what, timeout = kDesktopTimeout) {
    try {
      return await until(() => {
        const said = this.spoken().slice(from);
        return said.some(({text}) => test(text)) ? said : null;
      }, timeout, what);
    } catch (error) {
      if (!(error instanceof DesktopError)) throw error;
      const said = this.spoken().slice(from).map(({text}) => text);
      throw new DesktopError(`Orca never said ${what}; it said: ${JSON.stringify(said)}`);
    }
  }

  // Waits until Orca's debug log, from character `from` on, has a line that `pattern` matches
  // (what Orca does rather than says: a say-all's reading is not logged as speech output).
  async waitLogged(pattern, from, what, timeout = kDesktopTimeout) {
    await until(() => pattern.test(this.readLog(this.orcaLog).slice(from)), timeout, what);
  }

  // Orca's mode in the page as its debug log last recorded it, after each event and key it
  // handled: 'focus', 'browse', or null before the first. Orca does not always say its mode (no
  // "Browse mode" while it counts the page as loading), so the log is what tells.
  mode() {
    const states = this.readLog(this.orcaLog).match(/^[\d:.]+ - (?:EVENT MANAGER|INPUT EVENT): _inFocusMode: (?:True|False)$/gm);
    if (!states) return null;
    return states[states.length - 1].endsWith('True') ? 'focus' : 'browse';
  }

  // Waits until Orca's log records `mode` ('focus' or 'browse'); throws a DesktopError naming
  // `what` and the mode it found.
  async waitMode(mode, what, timeout = kDesktopTimeout) {
    await until(() => this.mode() === mode, timeout, `${what}: Orca to be in ${mode} mode`).catch((error) => {
      throw new DesktopError(`${error.message} (its log says ${this.mode()} mode)`);
    });
  }

  async close({keep = false} = {}) {
    for (const child of this.children.reverse()) {
      if (child.pid && child.exitCode === null) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {
          // already gone
        }
      }
    }
    await Promise.all(this.children.map((child) => (child.exitCode !== null || !child.pid ? null :
      Promise.race([new Promise((resolve) => child.once('exit', resolve)),
        new Promise((resolve) => setTimeout(resolve, 5000))]))));
    for (const child of this.children) {
      if (child.pid && child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
    }
    if (this.dir && !keep && !process.env.QUENTHAR_KEEP_DESKTOP) await rm(this.dir, {recursive: true, force: true});
  }
}
