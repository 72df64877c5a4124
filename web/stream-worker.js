// The page's one event stream, shared by every tab of the page in this
// browser. A browser gives a server six connections at most, and a stream
// holds one for as long as it is open: a stream a tab would leave a sixth
// tab nothing to click with. This worker holds the one stream, hands every
// event to every tab, and keeps the state of each kind whole from the
// changes the events carry, for a tab that joins or falls behind. An
// event's id names its kind: "state-42", "player-7".
"use strict";
/* global takeState, streamKind, importScripts */   // state-changes.js's, and the worker's own
importScripts("/state-changes.js");

const tabs = new Set();
const held = new Map();   // kind -> {state, server, version}
let down = false;
let source = null;

function tell(message) {
  for (const tab of tabs) tab.postMessage(message);
}

function holderOf(kind) {
  if (!held.has(kind)) held.set(kind, { state: null, server: null, version: 0 });
  return held.get(kind);
}

// Each kind's state whole, to a tab that has none or fell behind.
function tellWhole(tab) {
  for (const [kind, holder] of held) {
    if (holder.state) tab.postMessage({ kind, data: holder.state });
  }
}

function openStream() {
  source = new EventSource("/api/stream");
  source.onmessage = (event) => {
    down = false;
    const kind = streamKind(event.lastEventId);
    const data = JSON.parse(event.data);
    const taken = takeState(holderOf(kind), data);
    if (taken === "gap") {
      // Only a new stream brings each state whole again.
      source.close();
      openStream();
      return;
    }
    if (taken === "taken") tell({ kind, data });
  };
  source.onerror = () => {
    down = true;
    tell({ down: true });
  };
}

self.onconnect = (event) => {
  const tab = event.ports[0];
  tabs.add(tab);
  tab.onmessage = (message) => {
    if (message.data === "gone") tabs.delete(tab);
    if (message.data === "whole") tellWhole(tab);
  };
  tellWhole(tab);
  if (down) tab.postMessage({ down: true });
  if (!source) openStream();
};
