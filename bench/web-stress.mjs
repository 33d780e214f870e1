// The browser tests under load, to show the failures that come only now and then: runs the
// `web` label several times on two cores (taskset) while as many busy processes as the tests'
// jobs keep those cores loaded, and reports each failure with its test's name and message.
// Not part of the test command; the page must be built (web/tools/build-page).
//
//   node bench/web-stress.mjs [--runs N] [--cores 0,1] [--load N] [-R REGEX] [--log DIR]
//
// --runs: how many runs of the label (10); --cores: the cores everything is pinned to (0,1);
// --load: the busy processes beside the tests (2, one a core); -R: only the tests that match
// (ctest's -R); --log: where each run's whole output is kept (build/web-stress). Several
// stress runs can go at once on separate cores (--cores 2,3 --log build/web-stress-2 …).
// Exit status 0 when every run passed.
import {spawn} from 'node:child_process';
import {mkdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const kUsage = 'usage: node bench/web-stress.mjs [--runs N] [--cores LIST] [--load N] [-R REGEX] [--log DIR]';

function options(args) {
  const chosen = {runs: 10, cores: '0,1', load: 2, regex: null, log: path.join(root, 'build/web-stress')};
  const names = {'--runs': 'runs', '--cores': 'cores', '--load': 'load', '-R': 'regex', '--log': 'log'};
  for (let i = 0; i < args.length; i += 2) {
    const name = names[args[i]];
    if (!name || args[i + 1] === undefined) {
      console.error(kUsage);
      process.exit(64);
    }
    chosen[name] = ['runs', 'load'].includes(name) ? Number(args[i + 1]) : args[i + 1];
  }
  if (!Number.isInteger(chosen.runs) || chosen.runs < 1 || !Number.isInteger(chosen.load) || chosen.load < 0 ||
      !/^\d+([,-]\d+)*$/.test(chosen.cores)) {
    console.error(kUsage);
    process.exit(64);
  }
  return chosen;
}

// What runs now, stopped should the stress run be stopped.
const children = new Set();

// Runs `command` with `args`, its output kept; resolves to {status, output}. It runs in a
// process group of its own, so that stopping it stops the tests it started.
function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {cwd: root, stdio: ['ignore', 'pipe', 'pipe'], detached: true});
    children.add(child);
    child.on('close', () => children.delete(child));
    let output = '';
    child.stdout.on('data', (data) => { output += data; });
    child.stderr.on('data', (data) => { output += data; });
    child.on('error', reject);
    child.on('close', (status) => resolve({status, output}));
  });
}

// The failed tests in ctest's output (--output-on-failure): each one's name and what it printed
// from its "FAIL" line on (the browser tests' message), or its last lines.
export function failures(output) {
  const lines = output.split('\n');
  const found = [];
  for (let i = 0; i < lines.length; ++i) {
    const match = /Test\s+#\d+: (\S+) \.*\*\*\*(\w+)/.exec(lines[i]);
    if (!match) continue;
    const printed = [];
    for (let j = i + 1; j < lines.length && !/^\s*(Start\s+\d+:|\d+\/\d+ Test\s+#|\d+% tests passed)/.test(lines[j]); ++j) {
      printed.push(lines[j]);
    }
    const from = printed.findIndex((line) => line.startsWith('FAIL '));
    const message = (from >= 0 ? printed.slice(from + 1) : printed.slice(-8)).filter((line) => line.trim() !== '');
    const short = (line) => (line.length > 400 ? `${line.slice(0, 400)}…` : line);
    found.push({name: match[1], how: match[2], message: message.slice(0, 12).map(short).join('\n')});
  }
  return found;
}

async function main() {
  const chosen = options(process.argv.slice(2));
  mkdirSync(chosen.log, {recursive: true});
  const jobs = chosen.cores.split(',').length;
  const ctest = ['-c', chosen.cores, 'ctest', '--test-dir', path.join(root, 'build/web-cmake'), '-L', '^web$',
                 '--output-on-failure', '-j', String(jobs), ...(chosen.regex ? ['-R', chosen.regex] : [])];
  console.log(`${chosen.runs} runs of the web label on cores ${chosen.cores}, ${chosen.load} busy processes beside them`);
  // The load: busy loops pinned to the same cores, for as long as the runs take.
  const busy = [];
  for (let i = 0; i < chosen.load; ++i) {
    busy.push(spawn('taskset', ['-c', chosen.cores, process.execPath, '-e', 'for (;;) {}'], {stdio: 'ignore'}));
  }
  const stopLoad = () => { for (const child of busy) child.kill(); };
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.on(signal, () => {
      stopLoad();
      for (const child of children) process.kill(-child.pid, 'SIGTERM');
      process.exit(130);
    });
  }
  let failedRuns = 0;
  try {
    for (let n = 1; n <= chosen.runs; ++n) {
      const started = Date.now();
      const {status, output} = await run('taskset', ctest);
      writeFileSync(path.join(chosen.log, `run-${n}.log`), output);
      const seconds = ((Date.now() - started) / 1000).toFixed(0);
      const failed = failures(output);
      const summary = /(\d+% tests passed.*)/.exec(output)?.[1] ?? `ctest exited with ${status}`;
      if (status !== 0 || failed.length) ++failedRuns;
      console.log(`run ${n}: ${status === 0 ? 'passed' : 'FAILED'} in ${seconds} s (${summary})`);
      for (const {name, how, message} of failed) {
        console.log(`  ${name} (${how}):\n${message.replace(/^/gm, '    ')}`);
      }
    }
  } finally {
    stopLoad();
  }
  console.log(`${chosen.runs - failedRuns} of ${chosen.runs} runs passed; each run's output is in ${chosen.log}`);
  process.exit(failedRuns ? 1 : 0);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main();
