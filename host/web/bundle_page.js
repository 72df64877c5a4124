// Writes the page that needs no server: the workbench's web/ files as they
// are, and zeltra-in-page.js, which carries what the page's worker needs to
// host a session itself: the worker's source (the host module's loader and
// web/in-page-*.js), and every file a session reads, each gzipped:
// the host module, the gauges, their bitmaps, the font the host draws texts
// in, the project's scenarios with their approved pictures and its panels.
// Nothing is fetched at run time, so the page works from file:// too.
//   node bundle_page.js --root REPO --output DIR --host zeltra-web-host.js GAUGE.wasm...
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

function options(argv) {
  const taken = { gauges: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--root") taken.root = argv[++i];
    else if (argv[i] === "--output") taken.output = argv[++i];
    else if (argv[i] === "--host") taken.host = argv[++i];
    else taken.gauges.push(argv[i]);
  }
  if (!taken.root || !taken.output || !taken.host || taken.gauges.length === 0) {
    throw new Error("usage: bundle_page.js --root REPO --output DIR --host HOST.js GAUGE.wasm...");
  }
  return taken;
}

// Every file under folder whose name passes keep, by its path below it.
function filesUnder(folder, keep, below = "") {
  const found = [];
  for (const entry of fs.readdirSync(path.join(folder, below), { withFileTypes: true })) {
    const name = path.posix.join(below, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(folder, keep, name));
    else if (keep(entry.name)) found.push(name);
  }
  return found.sort();
}

// The worker's scripts after the host module's loader, in the order they run.
const kWorkerScripts = ["state-changes.js", "in-page-session.js", "in-page-player.js", "in-page-host.js"];

// Where a session finds what it reads, as web/in-page-host.js names the folders.
const kFont = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

function sessionFiles(chosen) {
  const files = {};
  const add = (place, from) => {
    files[place] = zlib.gzipSync(fs.readFileSync(from), { level: 9 }).toString("base64");
  };
  for (const gauge of chosen.gauges) add("/zeltra/gauges/" + path.basename(gauge), gauge);
  const resources = path.join(chosen.root, "resources");
  for (const name of filesUnder(resources, (n) => n.endsWith(".bmp"))) {
    add("/zeltra/resources/" + name, path.join(resources, name));
  }
  for (const folder of ["scenarios", "panels"]) {
    const from = path.join(chosen.root, folder);
    for (const name of filesUnder(from, () => true)) add(`/zeltra/${folder}/${name}`, path.join(from, name));
  }
  add(kFont, kFont);
  return files;
}

function main() {
  const chosen = options(process.argv.slice(2));
  const web = path.join(chosen.root, "web");
  fs.mkdirSync(chosen.output, { recursive: true });
  // The worker's source travels inside zeltra-in-page.js, and the shared
  // stream is the server's: neither is a file of this page.
  const notCopied = ["index.html", "stream-worker.js", ...kWorkerScripts.slice(1)];
  for (const name of fs.readdirSync(web)) {
    if (notCopied.includes(name)) continue;
    fs.copyFileSync(path.join(web, name), path.join(chosen.output, name));
  }
  const hostModule = chosen.host.replace(/\.js$/, ".wasm");
  const worker = [chosen.host, ...kWorkerScripts.map((name) => path.join(web, name))]
    .map((file) => fs.readFileSync(file, "utf8")).join("\n");
  const carried = {
    worker,
    hostModule: zlib.gzipSync(fs.readFileSync(hostModule), { level: 9 }).toString("base64"),
    files: sessionFiles(chosen),
  };
  fs.writeFileSync(path.join(chosen.output, "zeltra-in-page.js"),
    "// Written by host/web/bundle_page.js: the host the page runs in a worker of its own.\n" +
    `self.zeltraInPage = ${JSON.stringify(carried)};\n`);
  // The page takes it before its own scripts.
  const page = fs.readFileSync(path.join(web, "index.html"), "utf8");
  const first = page.indexOf("<script");
  if (first < 0) throw new Error("web/index.html has no script to put the in-page host before");
  fs.writeFileSync(path.join(chosen.output, "index.html"),
    page.slice(0, first) + '<script src="zeltra-in-page.js"></script>\n' + page.slice(first));
}

main();
