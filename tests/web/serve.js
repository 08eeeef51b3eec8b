#!/usr/bin/env node
// A tiny static file server for trying the page locally and for the browser tests:
//   node serve.js DIR [PORT]
// serves DIR on 127.0.0.1 (PORT 0 or none: any free port) and prints "serving http://...".
// Only GET and HEAD; nothing outside DIR; .wasm as application/wasm, as browsers require
// for streaming compilation.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

const server = http.createServer((req, res) => {
  const fail = (code) => {
    res.writeHead(code, {'Content-Type': 'text/plain'});
    res.end(`${code}\n`);
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') return fail(405);
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    return fail(400);
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) return fail(403);
  fs.readFile(file, (err, data) => {
    if (err) return fail(404);
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': data.length,
      'Cache-Control': 'no-cache',
    });
    res.end(req.method === 'HEAD' ? undefined : data);
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
