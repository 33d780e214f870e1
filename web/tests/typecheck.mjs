// The page's modules type-check (tsc --checkJs over their JSDoc, web/tsconfig.json), and so
// does the service worker with a worker's globals (web/tsconfig.worker.json, the same rules);
// the check is strict enough to matter: over a file of known mistakes it reports each one.
//   node web/tests/typecheck.mjs
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '..');
const tsc = createRequire(import.meta.url).resolve('typescript/bin/tsc');

function typeCheck(project) {
  const run = spawnSync(process.execPath, [tsc, '-p', project, '--pretty', 'false'], {encoding: 'utf8'});
  return {status: run.status, output: run.stdout + run.stderr};
}

test('the page\'s modules type-check', () => {
  const {status, output} = typeCheck(web);
  assert.equal(status, 0, output);
});

test('the service worker type-checks, as a worker (web/tsconfig.worker.json)', () => {
  const {status, output} = typeCheck(path.join(web, 'tsconfig.worker.json'));
  assert.equal(status, 0, output);
});

test('each known mistake is reported on its line', () => {
  const fixture = path.join(here, 'typecheck/misspelt.js');
  const expected = readFileSync(fixture, 'utf8').split('\n')
      .flatMap((line, i) => (/\/\/ error:/.test(line) ? [i + 1] : []));
  const {status, output} = typeCheck(path.join(here, 'typecheck'));
  assert.notEqual(status, 0, 'the check passed a file of mistakes');
  const reported = new Set([...output.matchAll(/misspelt\.js\((\d+),\d+\): error/g)].map((m) => Number(m[1])));
  assert.deepEqual([...reported].sort((a, b) => a - b), expected, output);
});
