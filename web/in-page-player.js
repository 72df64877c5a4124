// The scenario player of the page's own host: each scenario opened in a
// fresh session (in-page-session.js), played and stepped by the rules the
// server's player keeps (host/serve/player_rules.h, through the host module).
"use strict";
/* global kScenarios, kPlayerFolder, kUploads, kScenarioEnding, carried, is, serverId, Session,
   failuresOf, answered, Pictures */   // in-page-session.js's, bundled before this file
/* exported player, scenarioNames, openScenario, stepScenario, publishPlayer, playerPage */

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
  return { scenario: { name, origin: "listed", file, text, shown: file } };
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
  const played = player.session.ask(rule({ ask: "play", scenario }).line);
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
