// A day's work in one run, for make bench: 20,000 clicks made from six tabs
// of the page in one browser, while two of them keep the scenario player at
// work (each opening a scenario and playing it to its end, turn about). The
// server's and its hosts' memory and open files are read from /proc before
// and after, beside the bound they must keep: what a day brings must not
// pile up. run-browser-tests.sh native BUILD bench starts the workbench and
// runs this after bench.js.
const { chromium } = require("@playwright/test");
const fs = require("fs");
const path = require("path");
const config = require("./playwright.config.js");
const { serverChildren } = require("./page-helpers.js");

const clicks = Number(process.env.SOAK_CLICKS || 20000);
const tabCount = 6;
const round = 200;   // clicks a tab makes at a turn
const url = process.env.WORKBENCH_URL;
const server = Number(process.env.WORKBENCH_PID);
// After the day, each process within this much of its memory before it
// (the server's session log alone may hold 50,000 commands, some 4 MB, and
// the allocator keeps what it once had), and no more files open than
// before, nor more sockets than a browser's connections.
const growth = { fraction: 0.25, megabytes: 8, sockets: 8 };

// A process and its hosts: the server, the flying host, the player's host.
function processes() {
  return [{ name: "server", pid: server }, ...serverChildren(server).map((child) =>
    ({ name: child.player ? "player's host" : "flying host", pid: child.pid }))];
}

// Resident memory in MB, open files and sockets, of each process now. The
// server's sockets come and go with the browser's connections (six at most
// to one server, and the benchmark's own): files must not grow at all.
function figures() {
  const read = {};
  for (const { name, pid } of processes()) {
    const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
    const rss = Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
    const open = fs.readdirSync(`/proc/${pid}/fd`).map((fd) => {
      try {
        return fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
      } catch {
        return "";   // closed meanwhile
      }
    }).filter(Boolean);
    const sockets = open.filter((target) => target.startsWith("socket:")).length;
    read[name] = { rss, files: open.length - sockets, sockets, pid };
  }
  return read;
}

// Clicks made in the page itself, one after another, alternating the
// heading up and down so that every click changes the picture.
function clickInPage(page, count) {
  return page.evaluate(async (count) => {
    for (let n = 0; n < count; ++n) {
      const answer = await fetch("/api/click", {
        method: "POST", headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ gauge: "mcp", area: n % 2 ? "hdg-down" : "hdg-up" }),
      });
      if (!answer.ok) throw new Error(`click ${n}: ${answer.status} ${await answer.text()}`);
    }
  }, count);
}

// The project's scenarios, chosen as files, a character a byte.
const scenarioDir = path.join(__dirname, "../../scenarios");
const scenarios = fs.readdirSync(scenarioDir).filter((name) => name.endsWith(".scn")).sort()
  .map((name) => ({ name, text: fs.readFileSync(path.join(scenarioDir, name)).toString("latin1") }));

// A scenario opened in the player and played to its first failure (a
// chosen file finds no approved picture) or its end.
async function playToEnd(page, scenario) {
  const opened = await page.request.post(url + "/api/player/open",
    { data: { upload: scenario, to: "failure" } });
  if (opened.status() !== 200) throw new Error(`opening ${scenario.name}: ${await opened.text()}`);
}

(async () => {
  const browser = await chromium.launch(config.use.launchOptions);
  const context = await browser.newContext({ viewport: config.use.viewport });
  await context.request.post(url + "/api/restart", { data: {} });
  const tabs = [];
  for (let n = 0; n < tabCount; ++n) {
    const tab = await context.newPage();
    await tab.goto(url + "/");
    await tab.waitForFunction(() => ["mcp", "fmc"].every((g) =>
      document.getElementById("picture-" + g)?.dataset.shown) && window.scenarioPlayer.state);
    tabs.push(tab);
  }
  await playToEnd(tabs[4], scenarios[0]);
  const before = figures();
  const started = Date.now();
  let made = 0;
  let turn = 0;
  while (made < clicks) {
    const count = Math.min(round, clicks - made);
    const clicking = clickInPage(tabs[turn % tabCount], count);
    // Meanwhile one of two tabs plays a scenario to its end.
    const player = tabs[4 + (turn % 2)];
    await Promise.all([clicking, playToEnd(player, scenarios[turn % scenarios.length])]);
    made += count;
    ++turn;
  }
  const seconds = (Date.now() - started) / 1000;
  // Every tab shows the last click.
  const last = await (await context.request.get(url + "/api/state")).json();
  for (const tab of tabs) {
    await tab.waitForFunction((version) => window.workbench.version >= version, last.version);
  }
  const after = figures();
  console.log(`  native soak: ${clicks} clicks from ${tabCount} tabs in ${seconds.toFixed(0)} s, the player playing ` +
    `${turn + 1} scenarios beside them; every tab showed the last`);
  let met = true;
  for (const name of Object.keys(before)) {
    const was = before[name];
    const now = after[name];
    if (!now) continue;
    const bound = was.rss * (1 + growth.fraction) + growth.megabytes;
    const socketBound = was.sockets + growth.sockets;
    const restarted = was.pid !== now.pid ? " (a new process since)" : "";
    // A host started again since is a process of its own: its memory is
    // held to the bound, its files are its own.
    const kept = now.rss <= bound &&
      (was.pid !== now.pid || (now.files <= was.files && now.sockets <= socketBound));
    met = met && kept;
    const shown = (f) => `${f.rss.toFixed(1)} MB, ${f.files} files, ${f.sockets} sockets`;
    console.log(`  native soak: ${name.padEnd(13)} before ${shown(was)}; after ${shown(now)}${restarted}; ` +
      `bound ${bound.toFixed(1)} MB, ${was.files} files, ${socketBound} sockets  ` + (kept ? "met" : "NOT MET"));
  }
  await browser.close();
  if (!met) process.exitCode = 1;
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
