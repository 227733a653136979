#!/usr/bin/env node
// Serves the web build: node serve.js [--root DIR] [--port N] [--host H] [--quiet]
// (defaults: build/web of this clone, 8080, 127.0.0.1). It sends what the page needs: the
// isolation headers that let the game use threads (SharedArrayBuffer), the wasm MIME type that
// streaming compilation requires, and "no-cache" with an ETag, so a new build is seen at the
// next load while an unchanged file costs a 304.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};

const HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-cache',
};

function parseArgs(argv) {
  const o = { root: path.join(__dirname, '..', 'build', 'web'), port: 8080, host: '127.0.0.1', quiet: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(a + ' needs a value');
      return argv[++i];
    };
    if (a === '--root') o.root = value();
    else if (a === '--port') o.port = Number(value());
    else if (a === '--host') o.host = value();
    else if (a === '--quiet') o.quiet = true;
    else throw new Error('unknown option ' + a);
  }
  if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error('--port takes 0 to 65535');
  o.root = path.resolve(o.root);
  return o;
}

// The file a request names under root, or null for a path that leaves it.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch (e) {
    return null;
  }
  if (name.includes('\0')) return null;
  const file = path.resolve(root, '.' + name);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  // Only the page's own files, at the top of the folder: the build's folder also holds the
  // build system's files, which are nobody's business.
  if (file !== root && (path.dirname(file) !== root || !TYPES[path.extname(file).toLowerCase()])) return null;
  return file;
}

function createServer(options) {
  const root = options.root;
  return http.createServer((req, res) => {
    const done = (status, extra = {}, body = '') => {
      res.writeHead(status, { ...HEADERS, 'Content-Type': 'text/plain; charset=utf-8', ...extra });
      res.end(req.method === 'HEAD' ? undefined : body);
      if (!options.quiet) console.log(`${req.method} ${req.url} ${status}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return done(405, { Allow: 'GET, HEAD' }, 'GET or HEAD only\n');
    let file = fileFor(root, req.url);
    if (!file) return done(404, {}, 'not found\n');
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) {
        file = path.join(file, 'index.html');
        try {
          st = fs.statSync(file);
        } catch (e) {
          err = e;
        }
      }
      if (err || !st.isFile()) return done(404, {}, 'not found\n');
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
      const type = TYPES[path.extname(file).toLowerCase()];
      const head = { ...HEADERS, 'Content-Type': type, ETag: etag, 'Last-Modified': st.mtime.toUTCString() };
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, head);
        res.end();
        if (!options.quiet) console.log(`${req.method} ${req.url} 304`);
        return;
      }
      head['Content-Length'] = st.size;
      res.writeHead(200, head);
      if (!options.quiet) console.log(`${req.method} ${req.url} 200`);
      if (req.method === 'HEAD') return res.end();
      const stream = fs.createReadStream(file);
      stream.on('error', () => res.destroy());
      stream.pipe(res);
    });
  });
}

module.exports = { createServer, TYPES };

if (require.main === module) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error('serve: ' + e.message);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(options.root, 'index.html'))) {
    console.error(`serve: no index.html in ${options.root}: build the web version first (./scripts/web.sh --no-serve)`);
    process.exit(1);
  }
  const server = createServer(options);
  server.on('error', (e) => {
    console.error(`serve: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    console.log(`serve: http://${options.host === '0.0.0.0' ? '127.0.0.1' : options.host}:${port}/ (from ${options.root}; Ctrl-C stops)`);
  });
  // Ctrl-C stops at once: a browser's idle keep-alive connections do not hold it up.
  for (const sig of ['SIGINT', 'SIGTERM'])
    process.on(sig, () => {
      server.close(() => process.exit(0));
      if (server.closeAllConnections) server.closeAllConnections();
    });
}
