// The host of the page that needs no server, in a worker of the page's own
// (host-link.js starts it): it answers the requests the page sends the
// workbench's server, by the same paths and bodies, and sends the same
// states on the page's stream, from scenario sessions in WebAssembly
// (host/web/web_host.cpp), one instance of the host module a session as the
// server runs a child host a session. The commands each action runs, the
// facts and the variables' readings come from the host module itself, as
// the server takes them from the same code. What needs the server (reload
// on save, build output, the Windows build, a panel, the recorder) is not
// here, and the page hides it.
"use strict";
/* global ZeltraWebHost, applyChanges */   // the host module's loader and state-changes.js's, bundled before this file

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

// ---- The two gauges, flown ---------------------------------------------------------------

const flying = {
  session: null,
  state: {},        // the session's last state
  reported: 0,      // the host's number of that state
  pictures: new ChangedPictures(),
  version: 0,
  status: null,     // the host's status, by the facts' names
  message: "",
  running: false,
  clock: null,
};

function flyingPage() {
  return {
    version: flying.version,
    server: serverId,
    kind: "in-page",
    host: flying.status === is().ended
      ? { status: flying.status, message: flying.message, lastCommand: "", errors: flying.errors || "" }
      : { status: flying.status, message: flying.message },
    variables: flying.session ? flying.session.call("webPersonVariables", ["string"], [JSON.stringify(flying.state)]) : {},
    pictures: flying.pictures.page(),
    running: flying.running,
    panel: null,
    recording: { on: false, commands: 0, checkpoints: 0, full: false, limit: 0 },
    session: flying.state,
  };
}

function publishFlying() {
  flying.version += 1;
  postMessage({ event: { kind: "state", data: flyingPage() } });
}

// Runs commands on the flying session, its state and pictures taken from
// what changed; a state that does not follow from the one held is asked
// for whole.
function runFlying(commands) {
  let answer = flying.session.runForChanges(commands);
  if (answer.from !== 0 && answer.from !== flying.reported) {
    const whole = flying.session.runForChanges([], true);
    answer = { ...answer, changes: whole.changes, from: 0, to: whole.to, pictures: whole.pictures };
  }
  if (answer.changes) {
    flying.state = answer.from === 0 ? answer.changes["="] : applyChanges(flying.state, answer.changes);
    flying.reported = answer.to;
    flying.pictures.take(answer.pictures);
  }
  return answer;
}

// A fresh session, or the one given, set up with both gauges.
async function startFlying(started = null) {
  flying.running = false;
  flying.status = is().starting;
  flying.session = null;
  flying.state = {};
  flying.reported = 0;
  flying.pictures = new ChangedPictures();
  publishFlying();
  flying.session = started || await Session.start(kFlyingPictures, "/zeltra/flying/output");
  const answer = runFlying(kSetUp);
  flying.status = answer.ok ? is().ready : is().ended;
  flying.message = answer.ok ? "" : failuresOf(answer);
  publishFlying();
}

// Runs commands on the flying session: the answer to the page, the state published.
function fly(commands) {
  const answer = runFlying(commands);
  const answers = answer.answers || [];
  const refused = answers.find(refusedByHost);
  publishFlying();
  if (refused) return answered(400, failuresOf(refused), "", flying.version);
  if (answers.length !== commands.length) return answered(400, failuresOf(answer), "", flying.version);
  return answered(200, "", "", flying.version);
}

// The commands a rule of the host module gives, or its refusal.
function byRule(made) {
  return made.error ? answered(400, made.error, "", flying.version) : fly(made.commands);
}

function click(body) {
  const made = flying.session.call("webClickCommands", ["string", "string"],
    [JSON.stringify(body), JSON.stringify(flying.state)]);
  if (made.error) return answered(400, made.error, "", flying.version);
  const answer = runFlying(made.commands);
  publishFlying();
  const answers = answer.answers || [];
  for (const one of answers) {
    if (made.atPoint && "area" in one && one.area === null) return answered(200, "", made.missed, flying.version);
    if (refusedByHost(one)) return answered(400, failuresOf(one), "", flying.version);
  }
  if (answers.length !== made.commands.length) return answered(400, failuresOf(answer), "", flying.version);
  return answered(200, "", "", flying.version);
}

function tick() {
  if (!flying.running || !flying.session) return;
  const made = flying.session.call("webTimeCommands", ["number", "string"], [0, JSON.stringify(flying.state)]);
  if (fly(made.commands).status !== 200) {
    flying.running = false;
    publishFlying();
  }
}

function time(body) {
  if (typeof body.running === "boolean") {
    flying.running = body.running;
    clearInterval(flying.clock);
    if (flying.running) flying.clock = setInterval(tick, flying.session.module.ccall("webClockTick", "number", [], []));
    publishFlying();
    return answered(200, "", "", flying.version);
  }
  if (typeof body.advance === "number") {
    return byRule(flying.session.call("webTimeCommands", ["number", "string"], [body.advance, "{}"]));
  }
  return answered(400, "time takes {\"running\": true|false} or {\"advance\": seconds}", "", flying.version);
}

async function restart() {
  clearInterval(flying.clock);
  await startFlying();
  return answered(200, "", "", flying.version);
}

// ---- The scenario player -------------------------------------------------------------------

const player = {
  session: null,
  state: {},
  pictures: new Pictures(),
  version: 0,
  started: false,
  failed: null,     // {message, errors} of a session that stopped
  scenario: null,   // {name, origin, file, text, shown}, as the player's rules keep it
};

// The player's rules, as the server's player keeps them (host/serve/player_rules.h).
const rule = (request) => carried.rules.call("webPlayerRule", ["string"], [JSON.stringify(request)]);

function scenarioNames() {
  const names = [];
  for (const place of carried.files.keys()) {
    const rest = place.startsWith(kScenarios + "/") ? place.slice(kScenarios.length + 1) : "";
    if (rest.endsWith(kScenarioEnding) && !rest.includes("/")) names.push(rest.slice(0, -kScenarioEnding.length));
  }
  return names.sort();
}

function playerPage() {
  const host = player.failed ? { status: is().ended, message: player.failed.message, errors: player.failed.errors }
    : { status: player.started ? is().ready : is().idle, message: "", errors: "" };
  const page = rule({
    ask: "page", session: player.state, scenario: player.scenario, folder: kPlayerFolder,
    host, pictures: { ...player.pictures.versions },
  });
  return { ...page, version: player.version, server: serverId };
}

function publishPlayer() {
  player.version += 1;
  postMessage({ event: { kind: "player", data: playerPage() } });
}

function playerState() {
  player.state = player.session.ask("state").state || {};
  player.pictures.take(player.session, player.state);
  publishPlayer();
  return answered(200, "", "", player.version);
}

// Latin-1 bytes as the host reads a file, from a text of one character a byte.
function latin1Bytes(text) {
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

// The scenario a request opens, or the answer that refuses it.
function scenarioAsked(body) {
  if (body.again) {
    return player.scenario ? { scenario: player.scenario }
      : { refused: answered(409, "no scenario is open: choose one first", "", player.version) };
  }
  if ("upload" in body) {
    const chosen = rule({ ask: "upload", upload: body.upload, uploads: kUploads });
    return chosen.scenario ? chosen : { refused: answered(chosen.status, chosen.error, "", player.version) };
  }
  const name = String(body.name || "");
  if (!scenarioNames().includes(name)) {
    return { refused: answered(404, rule({ ask: "unlisted", name, folder: "scenarios" }).error, "", player.version) };
  }
  // From the host's working folder, as the project's scenarios are named natively.
  const file = `scenarios/${name}${kScenarioEnding}`;
  let text = "";
  for (const byte of carried.files.get(`${kScenarios}/${name}${kScenarioEnding}`)) text += String.fromCharCode(byte);
  return { scenario: { name, origin: "listed", file, text, shown: file, line: `play ${file}` } };
}

async function openScenario(body) {
  const to = "to" in body ? body.to : null;
  const checked = rule({ ask: "opening", to, lines: 0 });
  if (checked.error) return answered(400, checked.error, "", player.version);
  const asked = scenarioAsked(body);
  if (asked.refused) return asked.refused;
  const scenario = asked.scenario;
  // A module's records exist once an instance: each opening is a fresh one.
  player.scenario = scenario;
  player.started = true;
  player.failed = null;
  player.session = await Session.start(kPlayerFolder + "/pictures", kPlayerFolder + "/output", "playing");
  player.pictures = new Pictures();
  if (scenario.origin === "uploaded") player.session.module.FS.writeFile(scenario.file, latin1Bytes(scenario.text));
  const played = player.session.ask(scenario.line);
  if (!played.ok) {
    playerState();
    const words = rule({ ask: "words", text: failuresOf(played), scenario, folder: kPlayerFolder });
    return answered(400, words.text, "", player.version);
  }
  const step = rule({ ask: "opening", to, lines: played.play.lines }).command;
  if (step) player.session.ask(step);
  return playerState();
}

async function stepScenario(body) {
  const play = player.session && player.state.play;
  if (!play) return answered(409, "no scenario is open: choose one first", "", player.version);
  const to = "to" in body ? body.to : null;
  const made = rule({ ask: "step", to, lines: play.lines });
  if (made.error) return answered(400, made.error, "", player.version);
  // A line already run: the scenario played again up to it.
  if (Number.isInteger(to) && to <= play.line) return openScenario({ again: true, to });
  const stepped = player.session.ask(made.command);
  if (!stepped.ok && !stepped.ran) {
    playerState();
    return answered(409, failuresOf(stepped), "", player.version);
  }
  return playerState();
}

// ---- Requests ------------------------------------------------------------------------------

function pictureAnswer(png) {
  return png ? { status: 200, bytes: png, type: "image/png" } : { status: 404, body: { error: "no such picture" } };
}

const pictureName = (rest) => decodeURIComponent(rest.replace(/\.png$/, ""));

const kGets = {
  "/api/facts": () => ({ status: 200, body: carried.facts }),
  "/api/state": () => ({ status: 200, body: flyingPage() }),
  "/api/player/state": () => ({ status: 200, body: playerPage() }),
  "/api/player/list": () => ({ status: 200, body: { folder: "scenarios", scenarios: scenarioNames() } }),
};
const kGetsUnder = {
  "/api/picture/": (rest) => pictureAnswer(flying.session && flying.pictures.png(flying.session, pictureName(rest))),
  "/api/player/picture/": (rest) => pictureAnswer(player.pictures.files[pictureName(rest)]),
  "/api/player/look/": (rest) => {
    const [folder, file] = rest.split("/").map(decodeURIComponent);
    const plain = /^[A-Za-z0-9_.-]+$/;
    const png = player.session && plain.test(folder) && plain.test(file) && /\.(taken|difference)\.png$/.test(file)
      ? player.session.file(`${kPlayerFolder}/output/${folder}/${file}`) : null;
    return png ? { status: 200, bytes: png, type: "image/png" } : { status: 404, body: { error: "no such picture left by the scenario" } };
  },
};
const kPosts = {
  "/api/click": click,
  "/api/variable": (body) => byRule(flying.session.call("webVariableCommands", ["string", "string"],
    [String(body.name || ""), String(body.value || "")])),
  "/api/block": (body) => byRule(flying.session.call("webBlockCommands", ["string"], [JSON.stringify(body)])),
  "/api/time": time,
  "/api/restart": restart,
  "/api/player/open": openScenario,
  "/api/player/step": stepScenario,
};

// A session that failed in the middle of a request (the host module
// stopped: a gauge's fault, say) is ended, as a child host that crashed is:
// the page offers to start it again.
function sessionFailed(path, error) {
  const message = `stopped: ${error.message || error}`;
  if (path.startsWith("/api/player/")) {
    player.failed = { message, errors: player.session ? player.session.errors.slice(-20).join("\n") : "" };
    player.session = null;
    publishPlayer();
    return;
  }
  clearInterval(flying.clock);
  flying.running = false;
  flying.status = is().ended;
  flying.message = message;
  flying.errors = flying.session ? flying.session.errors.slice(-20).join("\n") : "";
  flying.session = null;
  publishFlying();
}

async function answerRequest(request) {
  const path = request.path.split("?")[0];
  if (request.method === "GET") {
    if (kGets[path]) return kGets[path]();
    for (const [under, answer] of Object.entries(kGetsUnder)) {
      if (path.startsWith(under)) return answer(path.slice(under.length));
    }
  } else if (kPosts[path]) {
    if (!request.body || typeof request.body !== "object" || Array.isArray(request.body)) {
      return { status: 400, body: { ok: false, error: "a request's body is a JSON object" } };
    }
    if (!flying.session && !path.startsWith("/api/player/")) return answered(503, "the host is starting");
    return kPosts[path](request.body);
  }
  return { status: 404, body: { ok: false, error: `${request.path} is for the workbench's server, not this page` } };
}

// One request at a time, in the order sent, as the server's one host does.
let working = Promise.resolve();
onmessage = (message) => {
  const data = message.data;
  if (data.start) {
    working = working.then(() => begin(data.start));
    return;
  }
  working = working.then(async () => {
    let answer;
    try {
      answer = await answerRequest(data);
    } catch (error) {
      sessionFailed(data.path, error);
      answer = { status: 500, body: { ok: false, error: `the page's host ${error.message || error}` } };
    }
    postMessage({ id: data.id, ...answer });
  });
};

async function begin(start) {
  for (const [place, base64] of Object.entries(start.files)) carried.files.set(place, await gunzip(base64));
  carried.compiled = await WebAssembly.compile(await gunzip(start.hostModule));
  // An instance of the host module of its own tells the facts and the
  // player's rules, whatever becomes of the sessions.
  carried.rules = await Session.start("/zeltra/rules/pictures", "/zeltra/rules/output", "none");
  carried.facts = carried.rules.call("webFacts", [], []);
  postMessage({ event: { kind: "player", data: playerPage() } });
  await startFlying();
}
