// Takes the pictures of the game in the browser: the shipped page in the tests' browser, past
// the introduction, at the port menu; in a desktop window (the README's), and on a phone in
// landscape with the key pad (an iPhone 13's screen, drawn at twice its CSS pixels).
//   node web/tests/screenshot.mjs [DESKTOP_FILE [PHONE_FILE]]
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {Session} from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const desktopFile = process.argv[2] || path.join(root, 'docs/browser.png');
const phoneFile = process.argv[3] || path.join(root, 'docs/browser-phone.png');

async function picture(file, options, prepare = async () => {}) {
  const session = await Session.open({page: 'shipped', ...options});
  try {
    await prepare(session);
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
}

await picture(desktopFile, {width: 960, height: 600});
await picture(phoneFile, {device: 'iPhone 13 landscape'}, async (session) => {
  // Loaded again at that scale: the emulation changes the scale without the events a browser
  // sends when it really changes (a resize, the resolution's media query).
  await session.page.setViewport({...session.page.viewport(), deviceScaleFactor: 2});
  await session.goto();
});
