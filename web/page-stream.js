// The page's states as they change, from the server's one event stream, to
// the listeners of each kind: "state" for the panel (workbench.js),
// "player" for the scenario player (scenario-player.js), and "down" when
// the server no longer answers. An event's id names its kind ("state-42");
// after the first, an event carries only what changed (state-changes.js),
// and a listener that cannot follow it asks for the states whole again.
// The stream is the host link's (host-link.js): the server's, or the page's
// own host's.
"use strict";
/* global takeState, hostLink */   // state-changes.js's and host-link.js's, run first
/* exported onStream, listenToStream, followState */   // workbench.js and scenario-player.js call them

const streamListeners = new Map();
function onStream(kind, listener) {
  if (!streamListeners.has(kind)) streamListeners.set(kind, []);
  streamListeners.get(kind).push(listener);
}

function heard(message) {
  const kind = message.down ? "down" : message.kind;
  const data = message.down ? null : message.data;
  for (const listener of streamListeners.get(kind) || []) listener(data);
}

let askWhole = () => {};

// A state or its changes taken into holder by the page's one rule
// (takeState), then shown; changes it cannot follow ask for every state
// whole again.
function followState(holder, data, show) {
  const taken = takeState(holder, data);
  if (taken === "gap") askWhole();
  if (taken === "taken") show();
}

// Started by workbench.js once the page is built.
function listenToStream() {
  askWhole = hostLink.openStream(heard);
}
