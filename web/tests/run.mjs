// Runs browser test cases: node web/tests/run.mjs [--list] [NAME...]. Without names, every
// case. Exit status 0 when all pass. CTest runs each case on its own (web/tests/CMakeLists.txt).
import {cases} from './cases.mjs';
import {Failure, Session} from './harness.mjs';

const args = process.argv.slice(2);
if (args[0] === '--list') {
  for (const test of cases) console.log(test.name);
  process.exit(0);
}
const chosen = args.length ? cases.filter((test) => args.includes(test.name)) : cases;
if (chosen.length !== (args.length || cases.length)) {
  console.error(`unknown case among: ${args.join(' ')}`);
  process.exit(64);
}

let failed = 0;
for (const test of chosen) {
  const started = Date.now();
  let session;
  let problem = null;
  try {
    const page = typeof test.page === 'function' ? await test.page() : test.page || 'test';
    // Chromium, or Firefox ESR for a case that names it (no server of its own, no device).
    session = test.browser === 'firefox'
        ? await Session.openFirefox({page, query: test.query || '', width: test.width, height: test.height})
        : await Session.open({page, query: test.query || '', serve: test.serve,
                              device: test.device, width: test.width, height: test.height});
    await test.run(session);
    // Every case also checks that nothing left the page's origin and nothing failed.
    if (session.problems.length) problem = session.problems.join('\n');
  } catch (error) {
    problem = error instanceof Failure ? error.message : error.stack;
    if (session?.problems.length) problem += '\n' + session.problems.join('\n');
  } finally {
    await session?.close();
    await test.cleanUp?.();
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  if (problem === null) {
    console.log(`ok   ${test.name} (${seconds} s): ${test.about}`);
  } else {
    ++failed;
    console.log(`FAIL ${test.name} (${seconds} s): ${test.about}\n${problem}`);
  }
}
process.exit(failed ? 1 : 0);
