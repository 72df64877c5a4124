// The workbench's speed as a person meets it, in Debian's chromium: a real
// mouse click on the heading knob in the page to the new picture shown there
// (the image's load event carrying the click's picture), in the tab clicked
// and in a second tab; where the time goes; the page's load time; and, with
// the host stopped, how soon the server still answers from the last state.
// run-browser-tests.sh MODE BUILD bench starts the workbench and runs this.
const { chromium } = require("@playwright/test");
const fs = require("fs");
const config = require("./playwright.config.js");
const { median, armPictureWatch } = require("./bench-common.js");

const clicks = Number(process.env.BENCH_CLICKS || 60);
const otherClicks = Number(process.env.BENCH_OTHER_CLICKS || 30);
const loads = Number(process.env.BENCH_LOADS || 7);
const stoppedAsks = Number(process.env.BENCH_STOPPED_ASKS || 20);
const mode = process.env.WORKBENCH_MODE;
// The targets, by mode, in milliseconds.
const targets = {
  native: { median: 5, worst: 16, otherTab: 50, stopped: 1000 },
  wine: { median: 30, worst: null, otherTab: 50, stopped: 1000 },
}[mode];

// The workbench's host: the server's child that is not the scenario player's.
function hostProcess() {
  const server = process.env.WORKBENCH_PID;
  return fs.readdirSync(`/proc/${server}/task`)
    .flatMap((task) => fs.readFileSync(`/proc/${server}/task/${task}/children`, "utf8").trim().split(/\s+/))
    .filter(Boolean).map(Number)
    .find((child) => !fs.readFileSync(`/proc/${child}/cmdline`, "utf8").includes("/player/"));
}

// With the host stopped and reported not answering: the time the state and
// a click, refused with the reason, take to be answered, a pair at a time.
async function answersWhileStopped(page, url) {
  const host = hostProcess();
  process.kill(-host, "SIGSTOP");
  const times = [];
  try {
    await page.request.post(url + "/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
    await page.waitForFunction(() => window.workbench.state.host.status === "not-answering", null,
      { timeout: 0 });
    for (let n = 0; n < stoppedAsks; ++n) {
      const start = performance.now();
      const state = await page.request.get(url + "/api/state");
      const click = await page.request.post(url + "/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
      times.push(performance.now() - start);
      if (state.status() !== 200 || click.status() !== 503) {
        throw new Error(`with the host stopped: the state ${state.status()}, a click ${click.status()}`);
      }
    }
  } finally {
    await page.request.post(url + "/api/restart", { data: {} });
    try { process.kill(-host, "SIGCONT"); } catch { /* ended by the restart */ }
  }
  return times;
}

function figure(name, values, target, worstTarget) {
  const med = median(values);
  const worst = Math.max(...values);
  let line = `  ${mode.padEnd(6)} ${name}: median ${med.toFixed(1)} ms, worst ${worst.toFixed(1)} ms (of ${values.length})`;
  const aims = [target && `median under ${target} ms`, worstTarget && `worst under ${worstTarget} ms`]
    .filter(Boolean);
  if (aims.length) line += `; target: ${aims.join(", ")}`;
  const met = (!target || med < target) && (!worstTarget || worst < worstTarget);
  console.log(line + (aims.length ? (met ? "  met" : "  NOT MET") : ""));
}

(async () => {
  const browser = await chromium.launch(config.use.launchOptions);
  const context = await browser.newContext({ viewport: config.use.viewport });
  const page = await context.newPage();
  const url = process.env.WORKBENCH_URL;
  await page.request.post(url + "/api/restart", { data: {} });

  const loadTimes = [];
  for (let n = 0; n < loads; ++n) {
    const start = Date.now();
    await page.goto(url + "/");
    await page.waitForFunction(() => ["mcp", "fmc"].every((g) =>
      document.getElementById("picture-" + g)?.dataset.shown));
    loadTimes.push(Date.now() - start);
  }
  // Where the time goes, from the page's own clocks: the click event, the
  // click's request (with the server's share, Server-Timing), and the new
  // picture drawn in the page: from the part that changed, which comes with
  // the answer, or from a whole picture fetched after it.
  // A click starts when the button goes down: the page acts on the press.
  await page.evaluate(() => {
    window.lastClick = 0;
    window.addEventListener("mousedown", (event) => {
      window.lastClick = event.timeStamp;
      window.handledAt = performance.now();
    }, true);
  });
  const areas = await page.evaluate(() => window.workbench.state.session.gauges
    .find((g) => g.name === "mcp").areas.filter((a) => a.name === "hdg-up" || a.name === "hdg-down"));
  const box = await page.locator("#picture-mcp").boundingBox();
  const scale = box.width / (await page.evaluate(() => window.workbench.state.session.gauges[0].width));
  const times = [];
  const otherTimes = [];
  // A click's timeline from its event, in the page's own clocks, and the
  // server's share of it (Server-Timing).
  const parts = { handled: [], sent: [], host: [], publish: [], answered: [], shown: [] };
  let fetchedWhole = 0;
  // A click at a time, the page alone first, then with a second tab open
  // beside it, which must show the same click.
  let other = null;
  for (let n = 0; n < clicks + otherClicks; ++n) {
    if (n === clicks) {
      other = await context.newPage();
      await other.goto(url + "/");
      await other.waitForFunction(() => document.getElementById("picture-mcp")?.dataset.shown);
      await page.bringToFront();
    }
    // Each click alternates the heading up and down, so the picture changes every time.
    const area = areas[n % 2];
    await armPictureWatch(page);
    if (other) await armPictureWatch(other);
    await page.evaluate(() => performance.clearResourceTimings());
    await page.mouse.click(box.x + (area.x + area.width / 2) * scale, box.y + (area.y + area.height / 2) * scale);
    const shownAt = await page.evaluate(() => window.pictureShown);
    const otherAt = other ? await other.evaluate(() => window.pictureShown) : null;
    const measured = await page.evaluate(() => {
      const clickAt = performance.timeOrigin + window.lastClick;
      const entries = performance.getEntriesByType("resource");
      const post = entries.find((e) => e.name.endsWith("/api/click"));
      const picture = entries.filter((e) => e.name.includes("/api/picture/mcp.png")).pop();
      const server = {};
      for (const t of (post && post.serverTiming) || []) server[t.name] = t.duration;
      return { handled: window.handledAt - window.lastClick, clickAt, post: post && post.toJSON(),
        picture: picture && picture.toJSON(), server, origin: performance.timeOrigin };
    });
    if (other) {
      otherTimes.push(otherAt - measured.clickAt);
      continue;
    }
    times.push(shownAt - measured.clickAt);
    if (measured.picture) ++fetchedWhole;
    if (measured.post) {
      const since = (t) => measured.origin + t - measured.clickAt;
      parts.handled.push(measured.handled);
      parts.sent.push(since(measured.post.requestStart));
      parts.host.push(measured.server.host || 0);
      parts.publish.push(measured.server.publish || 0);
      parts.answered.push(since(measured.post.responseEnd));
      parts.shown.push(shownAt - measured.clickAt);
    }
  }
  const state = await (await page.request.get(url + "/api/state")).body();
  const picture = await (await page.request.get(url + "/api/picture/mcp.png")).body();
  if (other) await other.close();
  const stoppedTimes = await answersWhileStopped(page, url);

  figure("mouse click to new picture shown", times, targets.median, targets.worst);
  figure("the same click shown in a second tab", otherTimes, targets.otherTab, targets.otherTab);
  const part = (name, values) => `${name} ${median(values).toFixed(1)}`;
  console.log(`  ${mode.padEnd(6)} a click's timeline, medians in ms after its event: ${[
    part("the page's handler runs", parts.handled), part("request sent", parts.sent),
    part("answered", parts.answered),
    part("shown", parts.shown)].join(", ")}; of it the server's ${[
    part("host (commands, state, picture drawn)", parts.host),
    part("state published", parts.publish)].join(", ")}; ${fetchedWhole} of ${clicks} clicks fetched the whole picture`);
  console.log(`  ${mode.padEnd(6)} the state is ${(state.length / 1024).toFixed(1)} KiB, a picture ${(picture.length / 1024).toFixed(1)} KiB`);
  console.log(`  ${mode.padEnd(6)} page load with both pictures: median ${median(loadTimes).toFixed(0)} ms (of ${loads})`);
  figure("the host stopped: the state and a refused click answered", stoppedTimes, null, targets.stopped);
  await browser.close();
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
