// A small static file server for the page: node web/tools/serve.mjs DIR [PORT]. It listens on
// 127.0.0.1 only, serves .wasm as application/wasm (needed for streaming compilation) and asks
// browsers to check for a new build on every load. The browser tests start it on a free port.
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// Resolves to the listening server; port 0 picks a free one (server.address().port).
export function startServer(directory, port = 8000, host = '127.0.0.1') {
  const root = path.resolve(directory);
  const server = http.createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://localhost');
      let file = path.join(root, decodeURIComponent(url.pathname));
      if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
      if ((await fs.stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const stat = await fs.stat(file);
      response.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (request.method === 'HEAD') return response.end();
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'});
      response.end('Not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// Run by scripts/web, which takes --port: a port already in use, or one that needs privileges,
// is said in one line that names the option, not in a stack trace.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [directory = 'build/web', port = '8000'] = process.argv.slice(2);
  try {
    const server = await startServer(directory, Number(port));
    console.log(`Quenthar is served on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  } catch (error) {
    const reasons = {
      EADDRINUSE: 'is in use (by another server?)',
      EACCES: 'needs privileges',
    };
    const reason = reasons[error.code];
    console.error(reason ?
        `Port ${port} of 127.0.0.1 ${reason}: choose another with scripts/web --port N` :
        `serve.mjs: ${error.message}`);
    process.exit(1);
  }
}
