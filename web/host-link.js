// How the page reaches its host, the one way every script of the page talks:
// requests by path with JSON bodies, pictures by path, and the stream of
// states. Served by `zeltra-host serve`, that is the server over HTTP. The
// page built to need no server (make web) carries its host with it
// (zeltra-in-page.js, written by host/web/bundle_page.js): a worker of this
// page's own (in-page-host.js) answers the same paths with the same bodies,
// from the gauges and the host's core in WebAssembly, from a static file
// server or from file:// alike.
"use strict";
/* global streamKind */   // state-changes.js's, run first
/* exported hostLink */

const hostLink = (() => {
  const carried = self.zeltraInPage;
  const inPage = typeof carried === "object" && carried !== null;

  // ---- Over HTTP ---------------------------------------------------------------------------
  const overHttp = {
    async getJson(path) {
      return (await fetch(path)).json();
    },
    // {status, body}; throws when the server cannot be reached.
    async post(path, body) {
      const response = await fetch(path, {
        method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
      });
      let answer = null;
      try {
        answer = await response.json();
      } catch {
        answer = null;
      }
      return { status: response.status, body: answer };
    },
    async pictureSource(path) {
      return path;
    },
    // One stream serves every tab of the page in this browser, held by a
    // shared worker (stream-worker.js): a stream a tab would use up the
    // browser's six connections to the server at the sixth tab. Where a
    // browser has no shared workers, the tab holds a stream of its own.
    // Returns how to ask for every state whole again.
    openStream(heard) {
      if (typeof SharedWorker === "function") {
        const worker = new SharedWorker("/stream-worker.js");
        worker.port.onmessage = (message) => heard(message.data);
        addEventListener("pagehide", () => worker.port.postMessage("gone"));
        return () => worker.port.postMessage("whole");
      }
      let source = null;
      const open = () => {
        source = new EventSource("/api/stream");
        source.onmessage = (event) => heard({
          kind: streamKind(event.lastEventId), data: JSON.parse(event.data),
        });
        source.onerror = () => heard({ down: true });
      };
      open();
      // A new stream opens with every state whole.
      return () => {
        source.close();
        open();
      };
    },
  };
  if (!inPage) return { inPage, ...overHttp };

  // ---- In this page --------------------------------------------------------------------------
  // A worker made from the text the page carries: a page opened from file://
  // may start no worker from a file.
  const worker = new Worker(URL.createObjectURL(new Blob([carried.worker], { type: "text/javascript" })));
  worker.postMessage({ start: { files: carried.files, hostModule: carried.hostModule } });
  const waiting = new Map();
  let asked = 0;
  let heard = null;
  const early = [];   // events before the stream is listened to
  worker.onmessage = (message) => {
    const data = message.data;
    if (data.event) {
      if (heard) heard(data.event);
      else early.push(data.event);
      return;
    }
    const done = waiting.get(data.id);
    waiting.delete(data.id);
    if (done) done(data);
  };
  worker.onerror = (error) => {
    error.preventDefault();
    if (heard) heard({ down: true });
    else early.push({ down: true });
  };
  const request = (method, path, body) => new Promise((done) => {
    asked += 1;
    waiting.set(asked, done);
    worker.postMessage({ id: asked, method, path, body });
  });
  const pictures = new Map();   // path without its version -> the blob address shown
  return {
    inPage,
    async getJson(path) {
      return (await request("GET", path)).body;
    },
    async post(path, body) {
      const answer = await request("POST", path, body);
      return { status: answer.status, body: answer.body };
    },
    async pictureSource(path) {
      const answer = await request("GET", path);
      if (!answer.bytes) return "";
      const place = path.split("?")[0];
      if (pictures.has(place)) URL.revokeObjectURL(pictures.get(place));
      const source = URL.createObjectURL(new Blob([answer.bytes], { type: answer.type }));
      pictures.set(place, source);
      return source;
    },
    openStream(listener) {
      heard = listener;
      for (const event of early.splice(0)) heard(event);
      return async () => {
        heard({ kind: "state", data: (await request("GET", "/api/state")).body });
        heard({ kind: "player", data: (await request("GET", "/api/player/state")).body });
      };
    },
  };
})();
