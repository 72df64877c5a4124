// A plain static file server for the page that needs no server: the files of
// one folder as they are, on a loopback port, to a request that names this
// server in its Host header (a page of another site that a browser was led
// to send here is refused). Nothing else: the page must fly from this alone.
//   node static-page-server.js FOLDER PORT   (or staticPageServer from a script)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

// The port the browser tests serve the page on (WEB_TEST_PORT).
const staticPagePort = Number(process.env.WEB_TEST_PORT || 8144);
const types = { ".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8", ".svg": "image/svg+xml", ".png": "image/png" };

function refuse(response, status, text) {
  response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Content-Length": Buffer.byteLength(text) });
  response.end(text);
}

// Serves folder on 127.0.0.1:port; resolves with the server once it listens.
function staticPageServer(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    if (request.headers.host !== `127.0.0.1:${port}`) {
      refuse(response, 421, `this server answers for 127.0.0.1:${port} only\n`);
      return;
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      refuse(response, 405, "a static page is only read\n");
      return;
    }
    const asked = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, asked === "/" ? "index.html" : asked);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      refuse(response, 404, `no ${asked} here\n`);
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length, "Cache-Control": "no-store" });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !Number(port)) {
    console.error("usage: node static-page-server.js FOLDER PORT");
    process.exit(2);
  }
  staticPageServer(folder, Number(port)).catch((error) => {
    console.error(`static-page-server: ${error.message}`);
    process.exit(1);
  });
}

module.exports = { staticPageServer, staticPagePort };
