// Breaks the page's code on purpose, one small change at a time, and runs the tests that should
// notice each: a check of the tests' strength, not part of the test command.
//   node web/tools/mutate.mjs [--check] [--jobs N] [--only ID,ID...] [--tests DIR] [LIST]
// LIST (web/tools/mutations.mjs by default) exports `mutations`, each
//   {id, file, from, to, tests: [NAME...]}
// where `from` stands exactly once in `file` (relative to the project's root) and NAME is a
// case of web/tests/run.mjs, 'server' (web/tests/server.mjs) or 'typecheck'. For each, the file
// is changed, the page rebuilt when the file is one of its own (cmake --build build/web-cmake,
// a few seconds once the page is built), the tests run (cases in N processes, 2 by default),
// and the file put back, whatever happens. A line for each says "caught" (by which tests) or
// "SURVIVED"; a survivor a player would notice wants a test. --check only checks the list.
// --tests runs the tests of another copy of web/tests (an older version's, to compare), on this
// project's pages and tools.
import {spawn} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {parseArgs} from 'node:util';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const {values, positionals} = parseArgs({
  allowPositionals: true,
  options: {check: {type: 'boolean'}, jobs: {type: 'string', default: '2'}, only: {type: 'string'},
            tests: {type: 'string'}},
});
const tests = path.resolve(values.tests || path.join(root, 'web/tests'));
const environment = {
  ...process.env, QUENTHAR_PAGE_DIR: path.join(root, 'build/web'),
  QUENTHAR_TEST_PAGE_DIR: path.join(root, 'build/web-test'),
  QUENTHAR_TEST_DRIVER: path.join(root, 'build/default/tests/e2e/quenthar_test_driver'),
};
const list = path.resolve(positionals[0] || path.join(root, 'web/tools/mutations.mjs'));
const {mutations} = await import(pathToFileURL(list).href);
const only = values.only?.split(',');
const chosen = mutations.filter(({id}) => !only || only.includes(id));

const children = new Set();  // stopped with this tool

// The command's exit status and output.
function run(command, args) {
  return new Promise((resolve) => {
    const child = spawn(command, args, {cwd: root, env: environment, stdio: ['ignore', 'pipe', 'pipe']});
    children.add(child);
    let output = '';
    child.stdout.on('data', (chunk) => output += chunk);
    child.stderr.on('data', (chunk) => output += chunk);
    child.on('close', (status) => {
      children.delete(child);
      resolve({status, output});
    });
  });
}

const known = new Set((await run('node', [path.join(tests, 'run.mjs'), '--list'])).output.split('\n'));
const isCase = (name) => name !== 'server' && name !== 'typecheck';

// The tests among `names` that fail, each run as its own kind of test.
async function failing(names) {
  const cases = names.filter(isCase);
  const jobs = Math.min(Math.max(1, Number(values.jobs) || 1), cases.length);  // none without cases
  const shares = Array.from({length: jobs}, (_, i) => cases.filter((_, j) => j % jobs === i));
  const runs = shares.map((share) => run('node', [path.join(tests, 'run.mjs'), ...share]).then(({output}) =>
    [...output.matchAll(/^FAIL (\S+)/gm)].map((match) => match[1])));
  if (names.includes('server')) {
    runs.push(run('node', [path.join(tests, 'server.mjs')]).then(({status}) => (status ? ['server'] : [])));
  }
  if (names.includes('typecheck')) {
    runs.push(run('node', ['--test', path.join(tests, 'typecheck.mjs')]).then(({status}) => (status ? ['typecheck'] : [])));
  }
  return (await Promise.all(runs)).flat();
}

// The page's own files are built into build/web; the tools run from where they are.
const isPage = (file) => /^web\/(src\/|index\.html|service-worker\.js|manifest)/.test(file) ||
                         /^web\/tools\/(assemble|bundle|box-font|rules-html|write-worker|precompress)/.test(file);
const build = () => run('cmake', ['--build', path.join(root, 'build/web-cmake')]);

let problems = 0;
for (const mutation of chosen) {
  const {id, file, from} = mutation;
  // Cases the tests lack (an older copy's) are left out, and said.
  const missing = mutation.tests.filter((name) => isCase(name) && !known.has(name));
  if (missing.length) console.log(`${id}: no such case: ${missing.join(' ')}`);
  mutation.tests = mutation.tests.filter((name) => !missing.includes(name));
  const count = readFileSync(path.join(root, file), 'utf8').split(from).length - 1;
  if (count !== 1) {
    console.log(`${id}: "${from}" stands ${count} times in ${file}`);
    ++problems;
  }
}
if (problems || values.check) process.exit(problems ? 1 : 0);

let restore = null;  // puts back the file changed now
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    for (const child of children) child.kill();
    restore?.();
    process.exit(130);
  });
}
const survivors = [];
for (const {id, file, from, to, tests} of chosen) {
  const full = path.join(root, file);
  const original = readFileSync(full, 'utf8');
  restore = () => writeFileSync(full, original);
  let verdict;
  try {
    writeFileSync(full, original.replace(from, () => to));
    const built = isPage(file) ? await build() : {status: 0};
    const failed = built.status ? ['the build'] : await failing(tests);
    verdict = failed.length ? `caught    ${id} (${failed.join(', ')})` : `SURVIVED  ${id}`;
    if (!failed.length) survivors.push(id);
  } finally {
    restore();
    restore = null;
    if (isPage(file)) await build();
  }
  console.log(verdict);
}
console.log(`${chosen.length - survivors.length} of ${chosen.length} caught` +
            (survivors.length ? `; survived: ${survivors.join(' ')}` : ''));
