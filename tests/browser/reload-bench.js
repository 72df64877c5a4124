// Reload on save's two figures, natively, on the copy of the tree that
// run-browser-tests.sh serves for it (reload-tree.sh): from the save of one
// gauge source file to its new picture shown in the page, and the reload
// itself: the host started on the new modules, both installed and a session
// of 50,000 commands, the most one keeps, replayed, to the new state published.
const { chromium } = require("@playwright/test");
const config = require("./playwright.config.js");
const { median, armPictureWatch } = require("./bench-common.js");
const fs = require("fs");
const path = require("path");

const url = process.env.RELOAD_URL;
const source = process.env.RELOAD_SOURCE;
const saves = Number(process.env.BENCH_SAVES || 5);
const reloads = Number(process.env.BENCH_RELOADS || 5);
const replayed = Number(process.env.BENCH_REPLAYED || 50000);
// Clicks in flight at once while the session is made, within the host's queue.
const clicksInFlight = 4;
// The targets in milliseconds.
const targets = { saveToPicture: 5000, reload: 200 };

function figure(name, values, target) {
  const med = median(values);
  console.log(`  native ${name}: median ${med.toFixed(0)} ms, worst ${Math.max(...values).toFixed(0)} ms ` +
    `(of ${values.length}); target: under ${target} ms  ${med < target ? "met" : "NOT MET"}`);
}

// Saves a file and waits for the page to be pushed the reload it brings;
// the reload's state.
async function saveAndReload(page, file, text) {
  const before = await page.evaluate(() => window.workbench.state.reload.number);
  fs.writeFileSync(file, text);
  const done = await page.waitForFunction((before) => {
    const reload = window.workbench.state.reload;
    return reload.number > before && ["reloaded", "failed", "crashed"].includes(reload.state) && reload;
  }, before, { timeout: 0 });
  const reload = await done.jsonValue();
  if (reload.state !== "reloaded") throw new Error(reload.message + "\n" + reload.output);
  return reload;
}

(async () => {
  const browser = await chromium.launch(config.use.launchOptions);
  const page = await browser.newPage({ viewport: config.use.viewport });
  await page.request.post(url + "/api/restart", { data: {} });
  await page.goto(url + "/");
  await page.waitForFunction(() => document.getElementById("picture-mcp")?.dataset.shown);

  // The heading's format, with and without its leading zero: the fresh
  // panel's 090 shows either way, in other pixels.
  const windows = path.join(source, "mcp/windows.cpp");
  const original = fs.readFileSync(windows, "utf8");
  const padded = '"%03d", "---");\n    return returnedValue(selectedHeading);';
  const edited = original.replace(padded, padded.replace("%03d", "%3d"));
  if (edited === original) throw new Error("the heading's format is not in " + windows);
  const saveTimes = [];
  for (let n = 0; n < saves; ++n) {
    await armPictureWatch(page);
    const savedAt = Date.now();
    fs.writeFileSync(windows, n % 2 === 0 ? edited : original);
    saveTimes.push(await page.evaluate(() => window.pictureShown) - savedAt);
  }
  if (saves % 2 === 1) await saveAndReload(page, windows, original);

  // A session of as many clicks of three commands as that many hold, then reloads of
  // the heading's module that rebuild nothing: a bitmap saved as it was.
  await page.request.post(url + "/api/restart", { data: {} });
  const areas = ["hdg-up", "hdg-down"];
  const clicks = Math.floor(replayed / 3);
  let next = 0;
  const clicker = async () => {
    for (let n = next++; n < clicks; n = next++) {
      const click = await page.request.post(url + "/api/click", { data: { gauge: "mcp", area: areas[n % 2] } });
      if (!click.ok()) throw new Error(`click ${n} of the session: ${click.status()} ${await click.text()}`);
    }
  };
  await Promise.all(Array.from({ length: clicksInFlight }, clicker));
  const bitmap = path.join(source, "resources/mcp/bitmap_1000.bmp");
  const bytes = fs.readFileSync(bitmap);
  const reloadTimes = [];
  const replayTimes = [];
  let commands = 0;
  for (let n = 0; n < reloads; ++n) {
    const reload = await saveAndReload(page, bitmap, bytes);
    reloadTimes.push(reload.reloadMilliseconds);
    replayTimes.push(reload.replayMilliseconds);
    commands = reload.replayed;
  }

  figure("save of mcp/windows.cpp to its new picture shown", saveTimes, targets.saveToPicture);
  figure(`reload: host started on the new module, both installed, ${commands} commands replayed`,
    reloadTimes, targets.reload);
  console.log(`  native of it the replay of ${commands} commands, sent in one go and answered once: median ` +
    `${median(replayTimes).toFixed(0)} ms`);
  await browser.close();
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
