// What the page's own host (in-page-host.js) runs its sessions on, in the
// worker host-link.js starts: the folders a session reads and writes, one
// session as an instance of the host module (host/web/web_host.cpp), the
// host's answers read as the server reads them, and the pictures as the
// page names them. host/web/bundle_page.js puts the host module's loader,
// state-changes.js, this file, in-page-player.js and in-page-host.js, in
// that order, into the worker's source.
"use strict";
/* global ZeltraWebHost */   // the host module's loader, bundled before this file
/* exported kScenarios, kFlyingPictures, kPlayerFolder, kUploads, kScenarioEnding, kSetUp, carried, is,
   serverId, gunzip, Session, failuresOf, refusedByHost, answered, Pictures, ChangedPictures */
const kGauges = "/zeltra/gauges";
const kResources = "/zeltra/resources";
const kScenarios = "/zeltra/scenarios";
const kFlyingPictures = "/zeltra/flying/pictures";
const kPlayerFolder = "/zeltra/player";
const kUploads = "/zeltra/uploads";
const kScenarioEnding = ".scn";
// What a fresh session runs: both gauges on one panel, as the server's.
const kSetUp = ["load mcp", "install", "load fmc", "install", "update"];

const carried = { files: new Map(), compiled: null, facts: null, rules: null };
// The host's statuses as the facts name them, for the page's notices.
const is = () => carried.facts.hostStatuses;
const serverId = Math.random().toString(36).slice(2, 10);   // new with each page
let pictureCount = 0;   // pictures are named by a count across every session

async function gunzip(base64) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// ---- One session: an instance of the host module ---------------------------------------

// What every session reads (the gauges, their bitmaps, the font), and what
// only the player's reads besides (the scenarios and panels); the instance
// that only tells the rules reads nothing.
const kEverySession = ["/zeltra/gauges/", "/zeltra/resources/", "/usr/"];

class Session {
  static async start(pictureDir, outputDir, reads = "flying") {
    const session = new Session();
    const errors = [];
    session.module = await ZeltraWebHost({
      print: () => {},
      printErr: (line) => errors.push(line),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(carried.compiled, imports).then((instance) => receive(instance, carried.compiled));
        return {};
      },
    });
    session.errors = errors;
    const fs = session.module.FS;
    for (const [place, bytes] of carried.files) {
      if (reads === "none") break;
      if (reads !== "playing" && !kEverySession.some((folder) => place.startsWith(folder))) continue;
      fs.mkdirTree(place.slice(0, place.lastIndexOf("/")));
      fs.writeFile(place, bytes);
    }
    for (const folder of [pictureDir, outputDir, kUploads]) fs.mkdirTree(folder);
    // Where a scenario's paths are read from, as a host started in the
    // project's folder reads them.
    fs.chdir("/zeltra");
    session.pictureDir = pictureDir;
    session.outputDir = outputDir;
    session.module.ccall("webStartSession", null, ["string", "string", "string", "string"],
      [kGauges, kResources, outputDir, pictureDir]);
    return session;
  }

  call(name, types, values) {
    return JSON.parse(this.module.ccall(name, "string", types, values));
  }

  ask(line) {
    return this.call("webAnswer", ["string"], [line]);
  }

  // Commands as one request, answered with what changed in the state since
  // the last answer so, and the part of each picture drawn anew
  // (repl_session.h).
  runForChanges(commands, afresh = false) {
    return this.ask(JSON.stringify({ commands, state: "changes", afresh }));
  }

  file(path) {
    try {
      return this.module.FS.readFile(path);
    } catch {
      return null;
    }
  }
}

// The text of an answer's failures, as the server joins them.
function failuresOf(answer) {
  return (answer.failures || []).join("; ");
}

// Refused by the host: failed, and not only for faults the gauges made
// (the command ran; the log shows them), as the server tells them apart.
function refusedByHost(answer) {
  const faults = (answer.faults || []).length;
  return !answer.ok && !(faults !== 0 && faults === (answer.failures || []).length);
}

const answered = (status, error = "", note = "", version = 0) => ({
  status, body: { ok: status === 200, error, note, version },
});

// Each gauge's picture as the page names it: the count of the picture the
// session last drew for it, so that one drawn anew is asked for anew.
class Pictures {
  constructor() {
    this.numbers = {};   // gauge -> the session's picture number seen
    this.versions = {};  // gauge -> the page's number of that picture
    this.files = {};     // gauge -> its PNG bytes
  }

  take(session, state) {
    for (const gauge of state.gauges || []) {
      if (!gauge.installed || !gauge.picture) continue;
      if (this.numbers[gauge.name] === gauge.picture) continue;
      const png = session.file(`${session.pictureDir}/${gauge.name}.png`);
      if (!png) continue;
      this.numbers[gauge.name] = gauge.picture;
      this.versions[gauge.name] = ++pictureCount;
      this.files[gauge.name] = png;
    }
  }
}

// The flying session's pictures as the page names them, from the parts the
// host sends of each: one drawn over the picture before it goes to the page
// as that part (the page draws it over the one it shows, at once), any other
// the page asks for whole, which the host then writes as PNG.
class ChangedPictures {
  constructor() {
    this.numbers = {};   // gauge -> the session's number of the picture reported
    this.versions = {};  // gauge -> the page's number of it
    this.changes = {};   // gauge -> {changedFrom, change} for a part drawn over the one before
  }

  take(pictures) {
    this.changes = {};
    for (const [name, picture] of Object.entries(pictures || {})) {
      const over = picture.from !== 0 && picture.from === this.numbers[name];
      const before = this.versions[name];
      this.numbers[name] = picture.number;
      this.versions[name] = ++pictureCount;
      if (over) this.changes[name] = { changedFrom: before, change: picture.box };
    }
  }

  page() {
    const shown = {};
    for (const [name, version] of Object.entries(this.versions)) shown[name] = { version, ...this.changes[name] };
    return shown;
  }

  // The picture whole, as PNG: what the host drew last, written now.
  png(session, name) {
    if (!(name in this.versions)) return null;
    session.ask("state");
    return session.file(`${session.pictureDir}/${name}.png`);
  }
}
