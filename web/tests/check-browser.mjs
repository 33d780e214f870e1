// Starts the browser the tests drive once, and closes it: node web/tests/check-browser.mjs.
// The test command runs it before its builds, so that a chromium that cannot start here stops
// the run at once, in one line (the harness's kNoSandbox when it has no usable sandbox), rather
// than failing every browser case twenty minutes later. Exit status 0 when it starts.
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {Failure, launchBrowser} from './harness.mjs';

const profile = await mkdtemp(path.join(tmpdir(), 'quenthar-chromium-'));
let status = 0;
try {
  const browser = await launchBrowser([], profile);
  await browser.close();
} catch (error) {
  // The harness's own line as it is; anything else with what chromium said.
  console.error(error instanceof Failure ? error.message :
    `Browser tests stopped: chromium does not start: ${error.message}`);
  status = 1;
} finally {
  await rm(profile, {recursive: true, force: true});
}
process.exit(status);
