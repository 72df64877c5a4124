// The page that needs no server, for make bench, in Debian's chromium: a
// real mouse click on the heading knob to its new pixels in the canvas, in
// the static page (served by a plain file server and from file://) against
// the native workbench's page, measured in the same run; the page's load
// time, from the navigation to both gauges drawn; and what a visitor
// downloads: zeltra-in-page.js and the host module in it, raw and gzipped.
//   node web-bench.js PAGE_DIR [NATIVE_HOST [HOST_MODULE]]
// The native workbench listens on WEB_BENCH_PORT (8146), the file server on
// the port above it.
"use strict";
const { chromium } = require("@playwright/test");
const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const zlib = require("zlib");
const config = require("./playwright.config.js");
const { median, timeHeadingClicks } = require("./bench-common.js");
const { staticPageServer } = require("./static-page-server.js");

const root = path.resolve(__dirname, "../..");
const [pageArgument, hostArgument, moduleArgument] = process.argv.slice(2);
if (!pageArgument) {
  console.error("usage: node web-bench.js PAGE_DIR [NATIVE_HOST [HOST_MODULE]]");
  process.exit(2);
}
const pageDir = path.resolve(pageArgument);
const nativeHost = path.resolve(hostArgument || path.join(root, "build/native/host/zeltra-host"));
const hostModule = path.resolve(moduleArgument || path.join(root, "build/wasm/host/web/zeltra-web-host.wasm"));
const clicks = Number(process.env.BENCH_WEB_CLICKS || 60);
const loads = Number(process.env.BENCH_WEB_LOADS || 7);
const workbenchPort = Number(process.env.WEB_BENCH_PORT || 8146);
const filePort = workbenchPort + 1;

// The native workbench, its address once it says it listens.
function startWorkbench() {
  const server = spawn(nativeHost, ["serve", "--port", String(workbenchPort), "--no-reload"], {
    stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, ZELTRA_BLOCK_NAMESPACE: `web-bench-${process.pid}` },
  });
  return new Promise((resolve, reject) => {
    let said = "";
    server.stdout.on("data", (data) => {
      said += data;
      const address = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (address) resolve({ server, address: address[0] });
    });
    server.once("exit", (status) => reject(new Error(`the native workbench ended (${status}) before it listened`)));
  });
}

// Each canvas's first picture drawn, timed from the navigation's start.
function watchFirstPictures() {
  const drawn = new Set();
  window.addEventListener("shown", (event) => {
    drawn.add(event.target.id);
    if (drawn.has("picture-mcp") && drawn.has("picture-fmc") && !window.bothDrawnAt) {
      window.bothDrawnAt = performance.now();
    }
  }, true);
}

async function opened(page, address) {
  await page.goto(address);
  return page.waitForFunction(() => window.bothDrawnAt).then((drawn) => drawn.jsonValue());
}

// The load times of the page at address, and its clicks to new pixels.
async function measure(browser, address) {
  const context = await browser.newContext({ viewport: config.use.viewport });
  await context.addInitScript(watchFirstPictures);
  const page = await context.newPage();
  const loadTimes = [];
  for (let n = 0; n < loads; ++n) loadTimes.push(await opened(page, address));
  const times = await timeHeadingClicks(page, clicks);
  await context.close();
  return { loadTimes, times };
}

function sizeLine(name, file) {
  const bytes = fs.readFileSync(file);
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  return `  web    ${name}: ${bytes.length} bytes, ${packed} gzipped (${(packed / 1024).toFixed(0)} KiB)`;
}

(async () => {
  const { server, address } = await startWorkbench();
  const files = await staticPageServer(pageDir, filePort);
  try {
    const browser = await chromium.launch(config.use.launchOptions);
    const pages = {
      "the native workbench": address,
      "the static page, served": `http://127.0.0.1:${filePort}/index.html`,
      "the static page, from file://": pathToFileURL(path.join(pageDir, "index.html")).href,
    };
    const figures = {};
    for (const [name, at] of Object.entries(pages)) figures[name] = await measure(browser, at);
    await browser.close();
    const native = median(figures["the native workbench"].times);
    for (const [name, { times }] of Object.entries(figures)) {
      const against = name === "the native workbench" ? "" : ` (${(median(times) / native).toFixed(2)}x the native workbench's)`;
      console.log(`  web    a mouse click to its new pixels, ${name}: median ${median(times).toFixed(1)} ms, ` +
        `worst ${Math.max(...times).toFixed(1)} ms (of ${times.length})${against}`);
    }
    for (const [name, { loadTimes }] of Object.entries(figures)) {
      console.log(`  web    load to both gauges drawn, ${name}: median ${median(loadTimes).toFixed(0)} ms, ` +
        `worst ${Math.max(...loadTimes).toFixed(0)} ms (of ${loadTimes.length})`);
    }
    console.log(sizeLine("zeltra-in-page.js", path.join(pageDir, "zeltra-in-page.js")));
    console.log(sizeLine("the host module, zeltra-web-host.wasm", hostModule));
  } finally {
    files.close();
    server.kill("SIGINT");
  }
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
