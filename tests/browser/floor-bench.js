// What a click costs against the floor, for make bench: the workbench beside
// a trivial loopback server (trivial-server.js) that answers the same bytes
// to the same page, measured in the same run. A click's round trip outside
// the browser (the POST to its answer), and in chromium a real mouse click on
// the heading knob to its new pixels in the canvas, on each server in turn;
// and the bytes each tab's stream carries for a click. run-browser-tests.sh
// MODE BUILD bench starts the workbench and runs this after bench.js.
"use strict";
const { chromium } = require("@playwright/test");
const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");
const config = require("./playwright.config.js");
const { median, timeHeadingClicks } = require("./bench-common.js");
const { eventStream } = require("./page-helpers.js");

const clicks = Number(process.env.BENCH_FLOOR_CLICKS || 60);
const url = process.env.WORKBENCH_URL;
const mode = process.env.WORKBENCH_MODE;
const floorPort = Number(new URL(url).port) + 40;
const floorUrl = `http://127.0.0.1:${floorPort}`;
// The targets: the workbench's figure over the floor's, and bytes a click.
const targets = { pixels: 1.2, roundTrip: 3, bytes: 2048 };

async function post(base, body) {
  const started = performance.now();
  const response = await fetch(base + "/api/click", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
  const text = await response.text();
  return { text, milliseconds: performance.now() - started };
}

// Clicks the heading knob up and down on the workbench, keeping what it
// answered and what its stream sent for each click, and the round trips.
async function record() {
  await fetch(url + "/api/restart", { method: "POST", body: "{}", headers: { "Content-Type": "application/json" } });
  const stream = eventStream();
  const opened = await stream.next((event) => event.kind === "state");
  const player = stream.events.find((event) => event.kind === "player");
  const whole = await (await fetch(url + "/api/state")).text();
  const recording = {
    opening: "retry: 1000\n\n" + `id: state-${opened.version}\ndata: ${JSON.stringify(opened.data)}\n\n` +
      (player ? `id: player-${player.version}\ndata: ${JSON.stringify(player.data)}\n\n` : ""),
    answers: { "/api/state": whole },
    pictures: {},
    clicks: [],
  };
  for (const route of ["/api/facts", "/api/player/state", "/api/player/list", "/api/panel/list"]) {
    const response = await fetch(url + route);
    if (response.ok) recording.answers[route] = await response.text();
  }
  for (const gauge of ["mcp", "fmc"]) {
    const bytes = Buffer.from(await (await fetch(`${url}/api/picture/${gauge}.png`)).arrayBuffer());
    recording.pictures[gauge] = bytes.toString("base64");
  }
  const roundTrips = [];
  const bytes = [];
  let version = opened.version;
  for (let n = 0; n < clicks; ++n) {
    const { text, milliseconds } = await post(url, { gauge: "mcp", area: n % 2 ? "hdg-down" : "hdg-up" });
    roundTrips.push(milliseconds);
    const answered = JSON.parse(text).version;
    await stream.next((event) => event.kind === "state" && event.version >= answered);
    const sent = stream.events.filter((event) => event.kind === "state" && event.version > version &&
      event.version <= answered);
    version = answered;
    bytes.push(sent.reduce((sum, event) => sum + event.bytes, 0));
    recording.clicks.push({
      answer: text,
      events: sent.map((event) => `id: state-${event.version}\ndata: ${JSON.stringify(event.data)}\n\n`).join(""),
    });
  }
  stream.close();
  return { recording, roundTrips, bytes };
}

async function startFloor(recording) {
  const file = path.join(process.env.SCREENSHOT_DIR || "/tmp", "floor-recording.json");
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(recording));
  const floor = spawn(process.execPath, [path.join(__dirname, "trivial-server.js"), file, String(floorPort)],
    { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    floor.stdout.once("data", resolve);
    floor.once("exit", () => reject(new Error("the trivial server did not start")));
  });
  return floor;
}

// Real mouse clicks on the heading knob, each to its new pixels in the canvas.
async function clicksInPage(browser, base) {
  await fetch(base === url ? url + "/api/restart" : floorUrl + "/reset",
    { method: "POST", body: "{}", headers: { "Content-Type": "application/json" } });
  const context = await browser.newContext({ viewport: config.use.viewport });
  const page = await context.newPage();
  await page.goto(base + "/");
  await page.waitForFunction(() => ["mcp", "fmc"].every((g) => document.getElementById("picture-" + g)?.dataset.shown));
  const times = await timeHeadingClicks(page, clicks);
  await context.close();
  return times;
}

function compare(name, ours, floor, target, unit = "ms") {
  const ratio = median(ours) / median(floor);
  console.log(`  ${mode.padEnd(6)} ${name}: median ${median(ours).toFixed(2)} ${unit} against the floor's ` +
    `${median(floor).toFixed(2)} (${ratio.toFixed(2)}x); target: within ${target}x  ${ratio <= target ? "met" : "NOT MET"}`);
}

(async () => {
  const { recording, roundTrips, bytes } = await record();
  const floor = await startFloor(recording);
  try {
    const floorTrips = [];
    for (let n = 0; n < clicks; ++n) floorTrips.push((await post(floorUrl, { gauge: "mcp", area: "hdg-up" })).milliseconds);
    const browser = await chromium.launch(config.use.launchOptions);
    const ours = await clicksInPage(browser, url);
    const floors = await clicksInPage(browser, floorUrl);
    await browser.close();
    compare("a click's round trip outside the browser", roundTrips, floorTrips, targets.roundTrip);
    compare("a mouse click to its new pixels in the canvas", ours, floors, targets.pixels);
    const most = Math.max(...bytes);
    console.log(`  ${mode.padEnd(6)} bytes a tab's stream carries for a click: median ${median(bytes)}, most ${most}; ` +
      `target: under ${targets.bytes}  ${most < targets.bytes ? "met" : "NOT MET"}`);
  } finally {
    floor.kill();
  }
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
