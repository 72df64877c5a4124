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
/* global applyChanges */   // state-changes.js's, bundled before this file
/* global kFlyingPictures, kPlayerFolder, kSetUp, carried, is, serverId, gunzip, Session, failuresOf,
   refusedByHost, answered, ChangedPictures */   // in-page-session.js's
/* global player, scenarioNames, openScenario, stepScenario, publishPlayer, playerPage */   // in-page-player.js's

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
  const made = flying.session.call("webTickCommands", ["string"], [JSON.stringify(flying.state)]);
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
    return byRule(flying.session.call("webAdvanceCommands", ["number"], [body.advance]));
  }
  return answered(400, "time takes {\"running\": true|false} or {\"advance\": seconds}", "", flying.version);
}

async function restart() {
  clearInterval(flying.clock);
  await startFlying();
  return answered(200, "", "", flying.version);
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
