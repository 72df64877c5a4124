// The page's states as they change, from the server's one event stream, to
// the listeners of each kind: "state" for the panel (workbench.js),
// "player" for the scenario player (scenario-player.js), and "down" when
// the server no longer answers. An event's id names its kind ("state-42");
// after the first, an event carries only what changed (state-changes.js),
// and a listener that cannot follow it asks for the states whole again.
// One stream serves every tab of the page in this browser, held by a shared
// worker (stream-worker.js): a stream a tab would use up the browser's six
// connections to the server at the sixth tab. Where a browser has no shared
// workers, the tab holds a stream of its own.
"use strict";
/* global takeState, streamKind */   // state-changes.js's, run first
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
  if (typeof SharedWorker === "function") {
    const worker = new SharedWorker("/stream-worker.js");
    worker.port.onmessage = (message) => heard(message.data);
    addEventListener("pagehide", () => worker.port.postMessage("gone"));
    askWhole = () => worker.port.postMessage("whole");
    return;
  }
  let source = null;
  const open = () => {
    source = new EventSource("/api/stream");
    source.onmessage = (event) => heard({
      kind: streamKind(event.lastEventId), data: JSON.parse(event.data),
    });
    source.onerror = () => heard({ down: true });
  };
  // A new stream opens with every state whole.
  askWhole = () => {
    source.close();
    open();
  };
  open();
}
