#!/usr/bin/env node
// Serves the web build on this machine only (127.0.0.1), as a phone's browser
// would get it from a web server: the right types for the module files, no
// caching by the browser (the game's offline cache does its own), and a small
// analytics endpoint that accepts POSTs under /analytics/ and keeps them, so
// the game's uploads have somewhere to go.
//
//   node tools/web-serve.js [folder] [port]     (port 0: any free one)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};

// Starts the server; resolves to {server, url, received} once it listens.
function serve(root, port = 0) {
  const received = [];
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname.startsWith('/analytics/')) {
      const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type, X-Api-Key',
                     'Access-Control-Allow-Methods': 'POST' };
      if (req.method === 'OPTIONS') { res.writeHead(204, cors); res.end(); return; }
      if (req.method !== 'POST') { res.writeHead(405, cors); res.end(); return; }
      let body = '';
      req.on('data', (chunk) => { body += chunk; });
      req.on('end', () => {
        received.push({ path: url.pathname, headers: req.headers, body });
        res.writeHead(204, cors);
        res.end();
      });
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405); res.end(); return; }
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': st.size, 'Cache-Control': 'no-cache' });
      if (req.method === 'HEAD') { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, received });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || path.join(__dirname, '..', 'build', 'web');
  const port = Number(process.argv[3] || 8019);
  serve(root, port).then(({ url }) => {
    console.log(`Wellflight is served at ${url}  (Ctrl+C stops)`);
  }, (e) => {
    console.error(`web-serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
