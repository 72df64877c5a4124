// The page's one event stream, shared by every tab of the page in this
// browser. A browser gives a server six connections at most, and a stream
// holds one for as long as it is open: a stream a tab would leave a sixth
// tab nothing to click with. This worker holds the one stream, hands every
// event to every tab, and gives a tab that joins the last of each kind.
// An event's id names its kind: "state-42", "player-7".
"use strict";

const tabs = new Set();
const latest = new Map();   // kind -> the last event of it
let down = false;
let source = null;

function tell(message) {
  for (const tab of tabs) tab.postMessage(message);
}

function openStream() {
  source = new EventSource("/api/stream");
  source.onmessage = (event) => {
    down = false;
    const kind = event.lastEventId.slice(0, event.lastEventId.lastIndexOf("-"));
    const message = { kind, data: event.data };
    latest.set(kind, message);
    tell(message);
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
  };
  for (const message of latest.values()) tab.postMessage(message);
  if (down) tab.postMessage({ down: true });
  if (!source) openStream();
};
