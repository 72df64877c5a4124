// The workbench's speed, in Debian's chromium: the median time from a click
// request to its new picture decoded in the page, and the median time to load
// the page with both pictures shown. run-browser-tests.sh MODE BUILD bench
// starts the workbench and runs this.
const { chromium } = require("@playwright/test");
const config = require("./playwright.config.js");

const clicks = Number(process.env.BENCH_CLICKS || 60);
const loads = Number(process.env.BENCH_LOADS || 7);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const browser = await chromium.launch(config.use.launchOptions);
  const page = await browser.newPage({ viewport: config.use.viewport });
  const url = process.env.WORKBENCH_URL;
  await page.request.post(url + "/api/restart", { data: {} });

  const loadTimes = [];
  for (let n = 0; n < loads; ++n) {
    const start = Date.now();
    await page.goto(url + "/");
    await page.waitForFunction(() => ["mcp", "fmc"].every((g) => {
      const img = document.getElementById("picture-" + g);
      return img && img.complete && img.naturalWidth > 0;
    }));
    loadTimes.push(Date.now() - start);
  }

  // Away from the page, whose own polling would draw pictures alongside.
  await page.goto(url + "/api/state");
  // Each click alternates the heading up and down, so the picture changes every time.
  const clickTimes = await page.evaluate(async (count) => {
    const times = [];
    const img = new Image();
    for (let n = 0; n < count; ++n) {
      const start = performance.now();
      const answer = await fetch("/api/click", {
        method: "POST", headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ gauge: "mcp", area: n % 2 ? "hdg-down" : "hdg-up" }),
      });
      if (!answer.ok) throw new Error("click refused: " + (await answer.text()));
      img.src = `/api/picture/mcp.png?bench=${n}`;
      await img.decode();
      times.push(performance.now() - start);
    }
    return times;
  }, clicks);

  const mode = process.env.WORKBENCH_MODE;
  console.log(`  ${mode.padEnd(6)} click to new picture: median ${median(clickTimes).toFixed(1)} ms` +
    ` (of ${clicks}; target under 16 ms natively)`);
  console.log(`  ${mode.padEnd(6)} page load with both pictures: median ${median(loadTimes).toFixed(0)} ms (of ${loads})`);
  await browser.close();
})().catch((failure) => {
  console.error(failure);
  process.exit(1);
});
