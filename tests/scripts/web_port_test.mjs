// scripts/web's command line and its server's port: --port N serves on that port of 127.0.0.1;
// a port in use ends with one line that names the port and the option, not a stack trace, and
// before anything is installed or built (a copy of the script beside stand-ins of what it
// runs); a wrong option or port is refused with the usage; --help fits an 80-column terminal.
// --serve-only keeps the build out of it.
//   node web_port_test.mjs REPOSITORY
import {spawn} from 'node:child_process';
import {chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync}
  from 'node:fs';
import net from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';

const script = path.join(process.argv[2], 'scripts/web');
let failures = 0;
function check(condition, what, output) {
  console.log(`${condition ? 'ok' : 'FAILED'}: ${what}`);
  if (!condition) {
    failures++;
    console.log(output);
  }
}

// Runs scripts/web until it exits, or until its standard output shows `until` (then stops it).
function run(args, until, command = script) {
  return new Promise((resolve) => {
    const child = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    let err = '';
    child.stdout.on('data', (data) => {
      out += data;
      if (until && until.test(out)) child.kill();
    });
    child.stderr.on('data', (data) => err += data);
    child.on('close', (status) => resolve({status, out, err}));
  });
}

// A port held by this test, so that it is known to be in use.
const holder = net.createServer();
await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
const busy = holder.address().port;

const inUse = (result) => {
  const lines = result.err.trim().split('\n');
  return result.status === 1 && lines.length === 1 && lines[0].includes(`Port ${busy} `) &&
         lines[0].includes('--port');
};
let result = await run(['--serve-only', '--port', String(busy)]);
check(inUse(result), 'a port in use: one line with the port and the option', result.err);

// The script in a tree of its own, whose install, build and server are stand-ins that note
// that they ran: a port in use is said before the first of them.
const tree = mkdtempSync(path.join(tmpdir(), 'quenthar-web-port-'));
const ran = path.join(tree, 'ran');
mkdirSync(path.join(tree, 'scripts'));
mkdirSync(path.join(tree, 'web/tools'), {recursive: true});
const copy = path.join(tree, 'scripts/web');
copyFileSync(script, copy);
chmodSync(copy, 0o755);
for (const tool of ['install-deps', 'build-page']) {
  writeFileSync(path.join(tree, 'web/tools', tool), `#!/bin/sh\necho ${tool} >>"${ran}"\n`, {mode: 0o755});
}
writeFileSync(path.join(tree, 'web/tools/serve.mjs'),
              `import {appendFileSync} from 'node:fs';\nappendFileSync(${JSON.stringify(ran)}, 'serve\\n');\n`);
const steps = () => (existsSync(ran) ? readFileSync(ran, 'utf8').trim().split('\n') : []);
result = await run(['--port', String(busy)], undefined, copy);
check(inUse(result) && steps().length === 0,
      `a port in use is said before anything is installed or built (ran: ${steps().join(', ') || 'nothing'})`,
      result.err);

// A free port: the one just held, let go.
await new Promise((resolve) => holder.close(resolve));
rmSync(ran, {force: true});
result = await run(['--port', String(busy)], undefined, copy);
check(result.status === 0 && steps().join(' ') === 'install-deps build-page serve',
      `a free port: installed, built and served in that order (ran: ${steps().join(', ')})`,
      result.out + result.err);
rmSync(tree, {recursive: true, force: true});
result = await run(['--serve-only', `--port=${busy}`], /served on/);
check(result.out.includes(`on http://127.0.0.1:${busy}/`), '--port=N serves on port N',
      result.out + result.err);

const refusals = [
  [['--port'], 'no port'],
  [['--port', 'eighty'], 'a port that is not a number'],
  [['--port', '65536'], 'a port beyond 65535'],
  [['--verbose'], 'an unknown option'],
];
for (const [args, what] of refusals) {
  result = await run(args);
  check(result.status === 64 && /--port/.test(result.err), `refused: ${what}`, result.err);
}

result = await run(['--help']);
check(result.status === 0 && result.out.includes('--port N') &&
          result.out.includes('ssh -L 8000:127.0.0.1:8000'),
      '--help: the options and the SSH tunnel', result.out + result.err);
const wide = result.out.split('\n').filter((line) => [...line].length > 80);
check(wide.length === 0, '--help: every line within 80 columns', wide.join('\n'));
process.exit(failures ? 1 : 0);
