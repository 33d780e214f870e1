// Fetches npm itself from the npm registry, pinned by version and checksum, into DIR (default
// build/npm): node web/tools/fetch-npm.mjs [DIR]. Debian's npm package brings some 335 node-*
// packages with it; the npm registry's npm is one self-contained archive of about 2.5 MB that
// Debian's node runs as it is (DIR/package/bin/npm-cli.js). Nothing is written unless the
// archive matches its checksum.
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdirSync, rmSync, writeFileSync} from 'node:fs';
import https from 'node:https';
import path from 'node:path';

// The last npm 10 runs on Debian 12's node 18.19 (npm 11 needs node 20).
const kVersion = '10.9.11';
const kIntegrity =
    'sha512-PakPh1DVnNuaxWehZ9dDQcvBAmpJq7knHiDWKGSxT58V11cDVCZzLh2N+pjMUaT2aKbjzfpbgtc8MXMegN7IjA==';
const kUrl = `https://registry.npmjs.org/npm/-/npm-${kVersion}.tgz`;

function download(url, redirects = 3) {
  return new Promise((resolve, reject) => {
    https.get(url, (response) => {
      const {statusCode, headers} = response;
      if (statusCode >= 300 && statusCode < 400 && headers.location && redirects > 0) {
        response.resume();
        resolve(download(new URL(headers.location, url).href, redirects - 1));
      } else if (statusCode !== 200) {
        response.resume();
        reject(new Error(`${url}: HTTP ${statusCode}`));
      } else {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve(Buffer.concat(chunks)));
        response.on('error', reject);
      }
    }).on('error', reject);
  });
}

const directory = path.resolve(process.argv[2] || 'build/npm');
try {
  const archive = await download(kUrl);
  const integrity = 'sha512-' + createHash('sha512').update(archive).digest('base64');
  if (integrity !== kIntegrity) throw new Error(`${kUrl} does not match its pinned checksum`);
  rmSync(directory, {recursive: true, force: true});
  mkdirSync(directory, {recursive: true});
  const file = path.join(directory, `npm-${kVersion}.tgz`);
  writeFileSync(file, archive);
  execFileSync('tar', ['-xzf', file, '-C', directory]);
  console.log(`npm ${kVersion} is in ${path.join(directory, 'package')}`);
} catch (error) {
  console.error(`fetch-npm: ${error.message}`);
  process.exit(1);
}
