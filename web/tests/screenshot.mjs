// Takes the README's picture of the game in the browser: the shipped page in the tests'
// browser, past the introduction, at the port menu. node web/tests/screenshot.mjs [FILE]
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {Session} from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const file = process.argv[2] || path.join(root, 'docs/browser.png');
const session = await Session.open({page: 'shipped', width: 960, height: 600});
try {
  await session.passIntroduction();
  await session.expectText(23, 66, 'Bays: 0 / 20');
  // Two animation frames: the last write is on the screen, not only in the buffer.
  await session.page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
  await session.page.screenshot({path: file});
  console.log(`wrote ${file}`);
} finally {
  await session.close();
}
