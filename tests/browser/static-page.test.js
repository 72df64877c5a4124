// The page that needs no server (make web writes it into WEB_PAGE_DIR), in
// chromium, each test twice: served by a plain static file server
// (static-page-server.js, the config's webServer) and opened from file://.
// The gauges fly in the page's own WebAssembly host: a click on the heading
// knob draws, pixel for pixel, what the native host draws for the same
// commands; the radio unit's NAV1 transfer; a chosen scenario played to its
// first failure, shown as `zeltra-host run` prints it; the same scenario
// through a link the page makes, and a damaged link refused in words. What
// needs the server is hidden, and no test's page asks the network for /api/.
// Run with: WEB_PAGE_DIR=build/web npx playwright test --project=web
const { test: base, expect } = require("@playwright/test");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { elementOf, pageState, shownText, clickArea, transferNav1, picturePixels, boxOf, screenshot } =
  require("./page-helpers.js");
const { staticPagePort } = require("./static-page-server.js");

const root = path.resolve(__dirname, "../..");
const pageDir = process.env.WEB_PAGE_DIR;   // made absolute by playwright.config.js
const nativeHost = path.resolve(root, process.env.NATIVE_HOST || "build/native/host/zeltra-host");
const fixture = path.join(__dirname, "static-page/wrong-heading.scn");
const fixtureName = path.basename(fixture);
const failingLine = 8;
// What a fresh session runs before the page's first state, as the page's host runs it.
const setUp = ["load mcp", "install", "load fmc", "install", "update"];

const ways = {
  "served by a static file server": `http://127.0.0.1:${staticPagePort}/index.html`,
  "opened from file://": pathToFileURL(path.join(pageDir, "index.html")).href,
};

// Every request of the test's pages for a path under /api/, whatever the
// scheme (from file:// a stray fetch("/api/state") asks file:///api/state):
// none may go out. The page's own files are heard too, so the watch is known
// to be listening.
const test = base.extend({
  heard: [async ({ context }, use) => {
    const heard = [];
    context.on("request", (request) => heard.push(request.url()));
    await use(heard);
    expect(heard.filter((url) => new URL(url).pathname.includes("/api/"))).toEqual([]);
  }, { auto: true }],
});

// The page at address, its session started and both pictures drawn.
async function openPage(page, address) {
  await page.goto(address);
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBeDefined();
  await expect.poll(() => page.evaluate(() => ["mcp", "fmc"].every((g) =>
    document.getElementById("picture-" + g)?.dataset.shown))).toBeTruthy();
}

// The gauge's picture as the native host draws it after commands, as base64 PNG.
function nativePicture(gauge, commands) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "static-page-"));
  try {
    const ran = spawnSync(nativeHost, ["repl", "--picture-dir", folder], {
      input: [...setUp, ...commands, "state", ""].join("\n"), encoding: "utf8",
      env: { ...process.env, ZELTRA_BLOCK_NAMESPACE: `static-page-${process.pid}` },
    });
    expect(ran.status, ran.stderr).toBe(0);
    return fs.readFileSync(path.join(folder, gauge + ".png")).toString("base64");
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The gauge's canvas against a PNG, pixel for pixel, both decoded by the
// browser: the pixels that differ, and the first of them.
function canvasAgainst(page, gauge, png) {
  return page.evaluate(async ({ gauge, png }) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const canvas = document.getElementById("picture-" + gauge);
    const { width, height } = canvas;
    if (image.width !== width || image.height !== height) return { size: [image.width, image.height, width, height] };
    const drawn = new OffscreenCanvas(width, height).getContext("2d");
    drawn.drawImage(image, 0, 0);
    const want = drawn.getImageData(0, 0, width, height).data;
    const shown = canvas.getContext("2d").getImageData(0, 0, width, height).data;
    let differing = 0;
    let first = null;
    for (let at = 0; at < want.length; at += 4) {
      if ([0, 1, 2, 3].every((c) => want[at + c] === shown[at + c])) continue;
      differing += 1;
      first ??= { x: (at / 4) % width, y: Math.floor(at / 4 / width),
        shown: Array.from(shown.subarray(at, at + 4)), native: Array.from(want.subarray(at, at + 4)) };
    }
    return { differing, first };
  }, { gauge, png });
}

// The player's failing line as the page shows it, once it stands there.
async function standsAtFailure(page) {
  const current = page.locator("#player-lines li.current");
  await expect(current).toHaveAttribute("data-line", String(failingLine));
  return current.locator(".failure");
}

// The fixture's failures as `zeltra-host run` prints them, its path as the page names a chosen file.
function nativeFailures() {
  const ran = spawnSync(nativeHost, ["run", fixture, "--output-dir", os.tmpdir()], {
    encoding: "utf8", env: { ...process.env, ZELTRA_BLOCK_NAMESPACE: `static-page-${process.pid}` },
  });
  expect(ran.status, ran.stderr).toBe(1);
  return ran.stdout.split("\n").filter((line) => line.startsWith(fixture + ":"))
    .map((line) => fixtureName + line.slice(fixture.length));
}

async function openFixture(page) {
  await page.locator("#player-file").setInputFiles(fixture);
  await expect(page.locator("#player-status")).toHaveText(`${fixtureName}: before line 1 of 9; 0 passed, 0 failed`);
}

for (const [way, address] of Object.entries(ways)) {
  test.describe(`the static page ${way}`, () => {
    test("needs no server: the panel and the recorder hidden, the host in the page", async ({ page, heard }) => {
      await openPage(page, address);
      expect((await pageState(page)).kind).toBe("in-page");
      await expect(page.locator("#kind")).toHaveText("WebAssembly in this page, no server");
      await expect(page.locator("#panel-view")).toBeHidden();
      await expect(page.locator("#recorder-panel")).toBeHidden();
      await expect(page.locator("#player-panel")).toBeVisible();
      expect(await page.evaluate(() => typeof window.scenarioPlayer)).toBe("object");
      expect(heard.some((url) => url.endsWith("/zeltra-in-page.js"))).toBe(true);
    });

    test("a click on the HDG knob's increase area steps the heading, drawn as the native host draws it", async ({ page }) => {
      await openPage(page, address);
      const hdg = elementOf(await pageState(page), "mcp", "hdg-window");
      const pixelsBefore = await picturePixels(page, "mcp", boxOf(hdg));
      const expected = String((Number(hdg.text) + 1) % 360).padStart(3, "0");
      await clickArea(page, "mcp", "hdg-up");
      // The state with the new text, and its picture in the canvas.
      await expect.poll(() => page.evaluate(() => {
        const shown = window.workbench;
        const hdg = shown.state.session.gauges.find((g) => g.name === "mcp").elements
          .find((e) => e.name === "hdg-window");
        return { text: hdg.text, drawn: shown.drawnPictures.mcp === shown.state.pictures.mcp.version };
      })).toEqual({ text: expected, drawn: true });
      expect((await picturePixels(page, "mcp", boxOf(hdg))).some((v, n) => v !== pixelsBefore[n])).toBe(true);
      expect(await canvasAgainst(page, "mcp", nativePicture("mcp", ["gauge mcp", "click hdg-up", "update"])))
        .toEqual({ differing: 0, first: null });
      await expect(page.locator("#var-selected-heading")).toHaveValue(String(Number(expected)));
      await expect(page.locator("#log li").first()).toContainText("mcp selected heading increase  0x10157");
      await screenshot(page, `static-hdg-${way.split(" ").pop().replace(/\W/g, "")}`);
    });

    test("NAV1 standby selected, stepped and transferred: the new active frequency and its event", async ({ page }) => {
      await openPage(page, address);
      await transferNav1(page);
    });

    test("a chosen scenario played to its first failure shows it as zeltra-host run prints it", async ({ page }) => {
      await openPage(page, address);
      await openFixture(page);
      await page.locator("#player-to-failure").click();
      await expect(await standsAtFailure(page)).toHaveText(nativeFailures());
      await expect(page.locator("#player-status"))
        .toHaveText(`${fixtureName}: after line ${failingLine} of 9; 0 passed, 1 failed`);
    });

    test("a scenario's link opens it in a fresh page at its first failure; a damaged one says so", async ({ page, context }) => {
      await openPage(page, address);
      await openFixture(page);
      await page.locator("#player-link").click();
      await expect(page.locator("#player-link-shown")).toBeVisible();
      const link = await page.locator("#player-link-text").inputValue();
      expect(link.startsWith(address + "#scenario=")).toBe(true);

      const fresh = await context.newPage();
      await fresh.goto(link);
      await expect(await standsAtFailure(fresh)).toHaveText(nativeFailures());

      // The scenario's bytes cut short, as a mail program might cut a long address.
      const damaged = link.replace(/scenario=([^&]*)/, (_, packed) => "scenario=" + packed.slice(0, packed.length >> 1));
      const other = await context.newPage();
      await other.goto(damaged);
      await expect(other.locator("#player-error"))
        .toHaveText("the link's scenario cannot be read: the address was cut short or changed");
      await expect(other.locator("#player-lines li")).toHaveCount(0);
    });
  });
}
