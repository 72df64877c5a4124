// What the workbench's browser tests share: the page's state as the page
// holds it, a click where a person clicks, a fresh panel, screenshots, raw
// requests the browser could not make, and the server's hosts.
const { expect } = require("@playwright/test");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");

const shots = process.env.SCREENSHOT_DIR || "build/browser-tests";
const base = new URL(process.env.WORKBENCH_URL || "http://127.0.0.1:8141");
const scale = 2;   // the page's default size
// How long a request waits for a host before it is answered that the host
// has not answered, in seconds: the server's 5 s, or what the runner set.
const answerLimit = Number(process.env.ZELTRA_ANSWER_LIMIT_MS || 5000) / 1000;

// The page's view of the session, as the page itself holds it.
async function pageState(page) {
  return page.evaluate(() => window.workbench.state);
}

function elementOf(state, gauge, name) {
  const found = state.session.gauges.find((g) => g.name === gauge);
  return found && found.elements.find((e) => e.name === name);
}

function areaOf(state, gauge, name) {
  return state.session.gauges.find((g) => g.name === gauge).areas.find((a) => a.name === name);
}

// An element as the page shows it now; undefined between states (none yet,
// or one of a host starting without its gauges).
async function shownElement(page, gauge, name) {
  const state = await pageState(page);
  return (state && state.session && state.session.gauges && elementOf(state, gauge, name)) || undefined;
}

async function shownText(page, gauge, name) {
  return (await shownElement(page, gauge, name))?.text;
}

// A click in the middle of a mouse area, on the picture, as a person clicks.
async function clickArea(page, gauge, name) {
  const area = areaOf(await pageState(page), gauge, name);
  await page.locator(`#picture-${gauge}`).click({
    position: { x: (area.x + area.width / 2) * scale, y: (area.y + area.height / 2) * scale },
  });
}

// The pixels of a box of the gauge's picture as the page now shows it.
// NAV1's standby selected with its line key, stepped up a MHz and
// transferred: the new active frequency shown, in the variables too, and its
// set event the newest entry of the log, its value the new frequency.
// selected runs once the line key has taken the selection.
async function transferNav1(page, selected = async () => {}) {
  const standby = await shownText(page, "fmc", "nav1-standby");
  await clickArea(page, "fmc", "nav1-right-key");
  await expect.poll(async () => (await shownElement(page, "fmc", "nav1-standby"))?.highlight)
    .toEqual([0, 2]);
  await selected();
  await clickArea(page, "fmc", "plus");
  const stepped = (Number(standby) + 1 > 117.95 ? 108 : Number(standby) + 1).toFixed(2);
  await expect.poll(() => shownText(page, "fmc", "nav1-standby")).toBe(stepped);
  const active = await shownText(page, "fmc", "nav1-active");
  await clickArea(page, "fmc", "transfer");
  await expect.poll(() => shownText(page, "fmc", "nav1-active")).toBe(stepped);
  await expect.poll(() => shownText(page, "fmc", "nav1-standby")).toBe(active);
  await expect(page.locator("#var-nav1-frequency")).toHaveValue(stepped);
  const word = "0x" + stepped.slice(1).replace(".", "").replace(/^0+/, "");
  await expect(page.locator("#log li").first()).toContainText(`fmc NAV1 set  0x100AC=${word}`);
}

async function picturePixels(page, gauge, box) {
  return page.evaluate(async ({ gauge, box }) => {
    // The picture the page shows now (a newer one may take its place
    // meanwhile, and the caller asks again).
    const canvas = document.getElementById("picture-" + gauge);
    return Array.from(canvas.getContext("2d").getImageData(box.x, box.y, box.width, box.height).data);
  }, { gauge, box });
}

function boxOf(element) {
  return { x: element.x, y: element.y, width: element.width, height: element.height };
}

async function openFresh(page) {
  const restarted = await page.request.post("/api/restart", { data: {} });
  expect(restarted.status(), await restarted.text()).toBe(200);
  await page.goto("/");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBeDefined();
  await expect(page.locator("#picture-mcp")).toBeVisible();
  await expect(page.locator("#picture-fmc")).toBeVisible();
  // Both pictures drawn.
  await expect.poll(() => page.evaluate(() => ["mcp", "fmc"].every((g) =>
    document.getElementById("picture-" + g).dataset.shown))).toBeTruthy();
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: true });
}

// A raw HTTP request, with whatever headers and body a test wants: the
// browser's own requests cannot lie about Host or chunk their bodies.
function rawRequest(text, { body = null, chunks = 0 } = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(Number(base.port), base.hostname);
    let answer = "";
    // The first answer whole is all a test reads: the rest is not waited for.
    // One without its length is what came before the server closed.
    socket.on("data", (data) => {
      answer += data;
      if (bodyOf(answer) && bodyOf(answer).length === contentLength(answer)) socket.destroy();
    });
    socket.on("error", () => {});
    socket.on("close", () => resolve(answer));
    socket.write(text);
    if (body) socket.write(body);
    // A large chunked body, written while the server may already have answered.
    const chunk = "x".repeat(64 * 1024);
    let sent = 0;
    const more = () => {
      while (sent < chunks) {
        ++sent;
        if (!socket.write(`${chunk.length.toString(16)}\r\n${chunk}\r\n`)) {
          socket.once("drain", more);
          return;
        }
      }
      if (chunks) socket.end("0\r\n\r\n");
    };
    more();
  });
}

function statusOf(answer) {
  const match = /^HTTP\/1\.1 (\d+)/.exec(answer);
  return match ? Number(match[1]) : 0;
}

function contentLength(answer) {
  const at = answer.indexOf("\r\n\r\n");
  const length = at < 0 ? null : /\r\nContent-Length: (\d+)\r\n/i.exec(answer.slice(0, at + 2));
  return length ? Number(length[1]) : -1;
}

// The body of the first answer (a client that goes on sending after a
// refusal may get more).
function bodyOf(answer) {
  const at = answer.indexOf("\r\n\r\n");
  const length = contentLength(answer);
  return at < 0 || length < 0 ? "" : answer.slice(at + 4, at + 4 + length);
}

// A workbench server's children (the tests' server unless told another):
// its hosts, each leading its own group, with their command lines, the
// player's host by the player's folders in it.
function serverChildren(server = process.env.WORKBENCH_PID) {
  return fs.readdirSync(`/proc/${server}/task`)
    .flatMap((task) => fs.readFileSync(`/proc/${server}/task/${task}/children`, "utf8").trim().split(/\s+/))
    .filter(Boolean).map(Number)
    .map((pid) => ({ pid, argv: fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0") }))
    .map((child) => ({ ...child, player: child.argv.some((part) => part.includes("/player/")) }));
}

// The flying host's process: the server's one child that is not the player's.
function hostProcess() {
  const hosts = serverChildren().filter((child) => !child.player);
  expect(hosts.length).toBe(1);
  return hosts[0].pid;
}

// Bytes to the server as they are, and everything it answers until it
// closes or the time passes.
function rawExchange(text, milliseconds = 3000) {
  return new Promise((resolve) => {
    const socket = net.connect(Number(base.port), base.hostname);
    // A character a byte, as the answers' lengths count them.
    socket.setEncoding("latin1");
    let answer = "";
    socket.on("data", (data) => { answer += data; });
    socket.on("error", () => {});
    socket.on("close", () => resolve(answer));
    socket.write(text);
    setTimeout(() => socket.destroy(), milliseconds);
  });
}

// The statuses of the answers one after another, each taken whole by its length.
function statusesOf(answer) {
  const statuses = [];
  for (let at = 0; at < answer.length;) {
    const end = answer.indexOf("\r\n\r\n", at);
    if (end < 0) break;
    const head = answer.slice(at, end);
    statuses.push(Number(/^HTTP\/1\.1 (\d+)/.exec(head)[1]));
    const length = /\r\nContent-Length: (\d+)/i.exec(head);
    at = end + 4 + (length ? Number(length[1]) : answer.length);
  }
  return statuses;
}

// The page's event stream as a browser of its own holds it: each event as
// it comes, {kind, version, bytes, data}; next(test) waits for the first
// event not yet taken that passes test; close() ends it.
function eventStream() {
  const events = [];
  const waiting = [];
  let taken = 0;
  let text = "";
  const settle = () => {
    for (const wait of [...waiting]) {
      const at = events.findIndex((event, n) => n >= taken && wait.test(event));
      if (at >= 0) {
        taken = at + 1;
        waiting.splice(waiting.indexOf(wait), 1);
        wait.resolve(events[at]);
      }
    }
  };
  const request = http.get(new URL("/api/stream", base), (response) => {
    response.setEncoding("utf8");
    response.on("data", (chunk) => {
      text += chunk;
      for (let end = text.indexOf("\n\n"); end >= 0; end = text.indexOf("\n\n")) {
        const block = text.slice(0, end);
        text = text.slice(end + 2);
        const id = /^id: (\w+)-(\d+)$/m.exec(block);
        const data = /^data: (.*)$/m.exec(block);
        if (id && data) {
          events.push({ kind: id[1], version: Number(id[2]), bytes: Buffer.byteLength(block) + 2,
            data: JSON.parse(data[1]) });
        }
      }
      settle();
    });
  });
  request.on("error", () => {});
  return {
    events,
    next: (test = () => true) => new Promise((resolve) => { waiting.push({ test, resolve }); settle(); }),
    close: () => request.destroy(),
  };
}

module.exports = {
  answerLimit, base, shots, scale, pageState, elementOf, areaOf, shownElement, shownText, clickArea, transferNav1,
  picturePixels, boxOf, openFresh, screenshot, rawRequest, statusOf, contentLength, bodyOf,
  serverChildren, hostProcess, rawExchange, statusesOf, eventStream,
};
