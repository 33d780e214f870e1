// scripts/web's command line and its server's port: --port N serves on that port of 127.0.0.1;
// a port in use ends with one line that names the port and the option, not a stack trace; a
// wrong option or port is refused with the usage. --serve-only keeps the build out of it.
//   node web_port_test.mjs REPOSITORY
import {spawn} from 'node:child_process';
import net from 'node:net';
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
function run(args, until) {
  return new Promise((resolve) => {
    const child = spawn(script, args, {stdio: ['ignore', 'pipe', 'pipe']});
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

let result = await run(['--serve-only', '--port', String(busy)]);
const lines = result.err.trim().split('\n');
check(result.status === 1 && lines.length === 1 && lines[0].includes(`Port ${busy} `) &&
          lines[0].includes('--port'),
      'a port in use: one line with the port and the option', result.err);

// A free port: the one just held, let go.
await new Promise((resolve) => holder.close(resolve));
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
process.exit(failures ? 1 : 0);
