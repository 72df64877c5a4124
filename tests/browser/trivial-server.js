// The floor a click is measured against: a loopback server that does
// nothing but answer the same bytes the workbench answered. It serves the
// page's own files and, from a recording (floor-bench.js writes it), the
// facts, the state, the pictures, and for each click the answer and the
// stream's events the workbench sent for it, one click after another.
// node trivial-server.js RECORDING PORT; POST /reset starts the clicks over.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const [recordingFile, portText] = process.argv.slice(2);
const recording = JSON.parse(fs.readFileSync(recordingFile, "utf8"));
const web = path.join(__dirname, "../../web");
const types = { ".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8", ".svg": "image/svg+xml" };
const json = "application/json; charset=utf-8";
const streams = new Set();
let clicked = 0;

function answer(response, type, body) {
  response.writeHead(200, { "Content-Type": type, "Content-Length": Buffer.byteLength(body),
    "Cache-Control": "no-store" });
  response.end(body);
}

const server = http.createServer((request, response) => {
  const where = new URL(request.url, "http://localhost").pathname;
  if (request.method === "POST") {
    request.resume();
    request.on("end", () => {
      if (where === "/reset") {
        clicked = 0;
        answer(response, json, "{}");
        return;
      }
      const click = recording.clicks[clicked++ % recording.clicks.length];
      for (const stream of streams) stream.write(click.events);
      answer(response, json, click.answer);
    });
    return;
  }
  if (where === "/api/stream") {
    response.writeHead(200, { "Content-Type": "text/event-stream", "Cache-Control": "no-store" });
    response.write(recording.opening);
    streams.add(response);
    request.on("close", () => streams.delete(response));
    return;
  }
  if (where in recording.answers) {
    answer(response, json, recording.answers[where]);
    return;
  }
  const picture = /^\/api\/picture\/(\w+)\.png$/.exec(where);
  if (picture && recording.pictures[picture[1]]) {
    answer(response, "image/png", Buffer.from(recording.pictures[picture[1]], "base64"));
    return;
  }
  const file = path.join(web, where === "/" ? "index.html" : path.basename(where));
  fs.readFile(file, (error, bytes) => {
    if (error) {
      response.writeHead(404).end();
      return;
    }
    answer(response, types[path.extname(file)] || "application/octet-stream", bytes);
  });
});
server.listen(Number(portText), "127.0.0.1", () => console.log("listening"));
