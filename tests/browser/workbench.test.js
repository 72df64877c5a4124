// The workbench page in a browser: clicks through the host's hit test, the
// radio unit's edit and transfer, the block written as a navigation display
// writes it, a recorded session replayed by zeltra-host run, and every kind
// of bad request refused with nothing changed. Each test leaves a screenshot
// in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const shots = process.env.SCREENSHOT_DIR || "build/browser-tests";
const scale = 2;   // the page's default size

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

async function shownText(page, gauge, name) {
  const state = await pageState(page);
  const element = state && elementOf(state, gauge, name);
  return element ? element.text : undefined;
}

// A click in the middle of a mouse area, on the picture, as a person clicks.
async function clickArea(page, gauge, name) {
  const area = areaOf(await pageState(page), gauge, name);
  await page.locator(`#picture-${gauge}`).click({
    position: { x: (area.x + area.width / 2) * scale, y: (area.y + area.height / 2) * scale },
  });
}

// The pixels of a box of the gauge's picture as the page now shows it.
async function picturePixels(page, gauge, box) {
  return page.evaluate(async ({ gauge, box }) => {
    // The bytes of the picture the page shows now, fetched again: the page may
    // swap its image while this reads it.
    const img = document.getElementById("picture-" + gauge);
    const bitmap = await createImageBitmap(await (await fetch(img.src)).blob());
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const g = canvas.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    return Array.from(g.getImageData(box.x, box.y, box.width, box.height).data);
  }, { gauge, box });
}

async function openFresh(page) {
  const restarted = await page.request.post("/api/restart", { data: {} });
  expect(restarted.status()).toBe(200);
  await page.goto("/");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBeDefined();
  await expect(page.locator("#picture-mcp")).toBeVisible();
  await expect(page.locator("#picture-fmc")).toBeVisible();
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: true });
}

test("a click on the HDG knob's increase area steps the heading window, in state and pixels", async ({ page }) => {
  await openFresh(page);
  const window = elementOf(await pageState(page), "mcp", "hdg-window");
  const before = window.text;
  const box = { x: window.x, y: window.y, width: window.width, height: window.height };
  const pixelsBefore = await picturePixels(page, "mcp", box);
  const hover = areaOf(await pageState(page), "mcp", "hdg-up");
  await page.locator("#picture-mcp").hover({
    position: { x: (hover.x + 1) * scale, y: (hover.y + 1) * scale },
  });
  await expect(page.locator("#hover")).toContainText("hdg-up");
  await expect(page.locator("#picture-mcp")).toHaveClass(/cursor-increase/);

  await clickArea(page, "mcp", "hdg-up");
  const expected = String((Number(before) + 1) % 360).padStart(3, "0");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe(expected);
  await expect.poll(async () => {
    const now = await picturePixels(page, "mcp", box);
    return now.some((value, n) => value !== pixelsBefore[n]);
  }).toBe(true);
  await expect(page.locator("#var-selected-heading")).toHaveValue(String(Number(expected)));
  await page.locator("#outline").check();
  await expect(page.locator("#gauge-mcp .area").first()).toBeVisible();
  await screenshot(page, "hdg-click");
});

test("two tabs show one session: a click in one shows in the other", async ({ page, context }) => {
  await openFresh(page);
  const other = await context.newPage();
  await other.goto("/");
  await expect.poll(() => shownText(other, "mcp", "hdg-window")).toBe("090");
  await clickArea(page, "mcp", "hdg-down");
  await expect.poll(() => shownText(other, "mcp", "hdg-window")).toBe("089");
  await expect(other.locator("#var-selected-heading")).toHaveValue("89");
  await clickArea(other, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("090");
  await other.close();
});

test("NAV1 standby selected, stepped and transferred shows the new active frequency and its events", async ({ page }) => {
  await openFresh(page);
  const standby = await shownText(page, "fmc", "nav1-standby");
  await clickArea(page, "fmc", "nav1-right-key");
  await expect.poll(async () => elementOf(await pageState(page), "fmc", "nav1-standby").highlight)
    .toEqual([0, 2]);
  await clickArea(page, "fmc", "plus");
  const stepped = (Number(standby) + 1 > 117.95 ? 108 : Number(standby) + 1).toFixed(2);
  await expect.poll(() => shownText(page, "fmc", "nav1-standby")).toBe(stepped);
  const active = await shownText(page, "fmc", "nav1-active");
  await clickArea(page, "fmc", "transfer");
  await expect.poll(() => shownText(page, "fmc", "nav1-active")).toBe(stepped);
  await expect.poll(() => shownText(page, "fmc", "nav1-standby")).toBe(active);
  await expect(page.locator("#var-nav1-frequency")).toHaveValue(stepped);
  // The set event is the newest entry of the log, its value the new frequency.
  const word = "0x" + stepped.slice(1).replace(".", "").replace(/^0+/, "");
  await expect(page.locator("#log li").first()).toContainText(`NAV1 set  0x100AC=${word}`);
  await screenshot(page, "nav1-transfer");
});

// As on Windows, the block lives as long as its users: a fresh session finds
// it holding the panel's three fields and nothing else.
test("a restart starts the block anew: bytes 0-9 and 40-59 zero and the panel's own range", async ({ page }) => {
  await openFresh(page);
  await page.locator("#field-30").fill("Range=080");
  await page.locator("#write-30").click();
  await expect(page.locator("#block-hex")).toContainText("Range=080");
  await openFresh(page);
  const hex = (await pageState(page)).session.block;
  expect(hex.slice(0, 20)).toBe("00".repeat(10));
  expect(hex.slice(80, 120)).toBe("00".repeat(20));
  await expect(page.locator("#block-hex")).toContainText("Range=320");
  await screenshot(page, "block-after-restart");
});

test("\"Range=080\" written into the block moves the range knob and the stand-in display", async ({ page }) => {
  await openFresh(page);
  await page.locator("#field-30").fill("Range=080");
  await page.locator("#write-30").click();
  await expect.poll(async () => elementOf(await pageState(page), "mcp", "range-knob").state).toBe(3);
  await expect.poll(() => page.evaluate(() => window.workbench.display.range)).toBe(80);
  await expect(page.locator("#block-hex")).toContainText("Range=080");
  const knob = elementOf(await pageState(page), "mcp", "range-knob");
  expect(knob.state).toBe(3);
  await screenshot(page, "range-080");
});

test("a recorded session, downloaded, replays with zeltra-host run and passes", async ({ page }) => {
  await openFresh(page);
  await page.locator("#record-start").click();
  await expect(page.locator("#record-status")).toContainText("Recording");
  await clickArea(page, "mcp", "hdg-up");
  await clickArea(page, "fmc", "nav1-right-key");
  await clickArea(page, "fmc", "plus");
  await page.locator("#var-transponder").fill("7700");
  await page.locator("#var-transponder").press("Enter");
  await expect.poll(async () => (await shownText(page, "fmc", "xpdr") || "").trim()).toBe("7700");
  await page.locator("#field-30").fill("Range=040");
  await page.locator("#write-30").click();
  await expect.poll(async () => elementOf(await pageState(page), "mcp", "range-knob").state).toBe(2);
  await page.locator("#record-checkpoint").click();
  await expect(page.locator("#record-status")).toContainText("1 checkpoints");
  await page.locator("#record-stop").click();
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.locator("#record-download").click(),
  ]);
  fs.mkdirSync(shots, { recursive: true });
  const saved = path.join(shots, "recorded.scn");
  await download.saveAs(saved);
  const text = fs.readFileSync(saved, "utf8");
  expect(text).toContain("expect text hdg-window");
  expect(text).toContain('write block 30 "Range=040\\0"');

  const replay = JSON.parse(process.env.REPLAY_COMMAND);
  const run = spawnSync(replay[0], [...replay.slice(1), "run", saved, ...JSON.parse(process.env.REPLAY_ARGUMENTS || "[]")],
    { encoding: "utf8", timeout: 240000 });
  const output = (run.stdout || "").replace(/\r/g, "");
  expect(output, output + run.stderr).toMatch(/\n[1-9][0-9]* passed, 0 failed\n$/);
  expect(run.status).toBe(0);
  await screenshot(page, "recorder");
});

test("each kind of bad request gets a 4xx with a message and changes nothing", async ({ page }) => {
  await openFresh(page);
  const view = async () => {
    const state = await (await page.request.get("/api/state")).json();
    return { gauges: state.session.gauges, variables: state.session.variables,
      block: state.session.block, log: state.session.log, recording: state.recording };
  };
  const before = await view();
  const cases = [
    ["unknown area", "/api/click", { gauge: "mcp", area: "no-such-area" }, 400, /no mouse area/],
    ["click outside every area", "/api/click", { gauge: "mcp", x: 0, y: 95 }, 400, /no mouse area/],
    ["unknown gauge", "/api/click", { gauge: "pfd", area: "hdg-up" }, 400, /no installed gauge/],
    ["unknown variable", "/api/variable", { name: "flaps", value: "5" }, 400, /no variable/],
    ["value out of range", "/api/variable", { name: "nav1-frequency", value: "150.00" }, 400, /108\.00 to 117\.95/],
    ["transponder digit 8", "/api/variable", { name: "transponder", value: "7800" }, 400, /0 to 7/],
    ["block field off its place", "/api/block", { offset: 35, text: "x" }, 400, /fields start/],
    ["block text too long", "/api/block", { offset: 30, text: "Range=08000" }, 400, /nine characters/],
    ["recorder checkpoint unasked", "/api/record", { action: "checkpoint" }, 409, /nothing is being recorded/],
  ];
  for (const [name, url, body, status, message] of cases) {
    const response = await page.request.post(url, { data: body });
    expect(response.status(), name).toBe(status);
    expect((await response.json()).error, name).toMatch(message);
  }
  const raw = [
    ["malformed JSON", "/api/variable", "{\"name\": ", 400, /not a JSON object/],
    ["body over 4 KiB", "/api/block", JSON.stringify({ offset: 30, text: "x".repeat(5000) }), 413, /over 4096 bytes/],
  ];
  for (const [name, url, body, status, message] of raw) {
    const response = await page.request.post(url, { data: body, headers: { "Content-Type": "application/json" } });
    expect(response.status(), name).toBe(status);
    expect((await response.json()).error, name).toMatch(message);
  }
  for (const outside of ["/../../etc/passwd", "/web/index.html", "/api/picture/pfd.png", "/%2e%2e/CMakeLists.txt"]) {
    const response = await page.request.get(outside);
    expect(response.status(), outside).toBe(404);
  }
  expect(await view()).toEqual(before);
  // The host still serves after all of them.
  await page.reload();
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBeDefined();
  await page.locator("#var-nav1-frequency").fill("150.00");
  await page.locator("#var-nav1-frequency").press("Enter");
  await expect(page.locator("#error")).toContainText("108.00 to 117.95");
  await screenshot(page, "bad-requests");
});

test("when the Windows host dies the page says so and a restart brings it back", async ({ page }) => {
  test.skip(process.env.WORKBENCH_MODE !== "wine", "only the Wine path has a child process");
  await openFresh(page);
  // The server's child: scripts/win32-env.sh run ... repl, leading its own process group.
  const server = process.env.WORKBENCH_PID;
  const children = fs.readdirSync(`/proc/${server}/task`)
    .flatMap((task) => fs.readFileSync(`/proc/${server}/task/${task}/children`, "utf8").trim().split(/\s+/))
    .filter(Boolean).map(Number);
  expect(children.length).toBe(1);
  process.kill(-children[0], "SIGKILL");
  await expect(page.locator("#ended")).toBeVisible();
  await expect(page.locator("#ended-text")).toContainText("The host has stopped");
  const refused = await page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
  expect(refused.status()).toBe(503);
  await screenshot(page, "host-died");
  await page.locator("#restart").click();
  await expect(page.locator("#ended")).toBeHidden();
  await clickArea(page, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
});
