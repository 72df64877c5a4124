// Reload on save, on a copy of the source tree (reload-tree.sh) served by a
// workbench of its own: a gauge source edited there and saved shows in the
// open page with the panel as it stood; a build error shows the compiler's
// words and leaves the old module running; a module that crashes while it
// is reloaded is reported with its signal and last command, and "previous
// module" brings the one before it back with the panel's state; a panel on
// a screen stays open through a reload. Natively only: run-browser-tests.sh
// sets RELOAD_URL and RELOAD_SOURCE.
const { test, expect } = require("@playwright/test");
const fs = require("fs");
const path = require("path");
const { serverChildren } = require("./page-helpers.js");

const url = process.env.RELOAD_URL;
const source = process.env.RELOAD_SOURCE;
const shots = process.env.SCREENSHOT_DIR || "build/browser-tests";
const scale = 2;   // the page's default size
// A build and a reload take seconds; the first build of a file longer.
const reloadWait = { timeout: 45000 };

test.skip(!url || !source, "reload on save is tested natively, on a copy of the tree");
test.setTimeout(120000);

// The files the tests edit, as the copy had them before.
const edited = new Map();
function edit(file, from, to) {
  const where = path.join(source, file);
  const text = fs.readFileSync(where, "utf8");
  if (!edited.has(file)) edited.set(file, text);
  expect(text.includes(from), `${file} holds ${from}`).toBeTruthy();
  fs.writeFileSync(where, text.replace(from, to));
}
function putBack(file) {
  fs.writeFileSync(path.join(source, file), edited.get(file));
  edited.delete(file);
}

// A reload under way: a build or the host starting on its modules.
const reloading = ["building", "reloading"];

// A test that stopped part-way leaves its edits in the copy: they are put
// back, and the reload they bring waited for, so that the next test starts
// on the modules of the tree as it was.
test.afterEach(async ({ request }) => {
  if (edited.size === 0) return;
  const reload = async () => (await (await request.get(url + "/api/state")).json()).reload;
  await expect.poll(async () => reloading.includes((await reload()).state), reloadWait).toBe(false);
  const before = (await reload()).number;
  for (const file of [...edited.keys()]) putBack(file);
  await expect.poll(async () => {
    const now = await reload();
    return now.number > before && !reloading.includes(now.state);
  }, reloadWait).toBe(true);
});

const headingFormat = 'showWhole(headingWindow, selectedHeading, RoundHalfAwayFromZero, "%03d", "---");';
const headingUnpadded = 'showWhole(headingWindow, selectedHeading, RoundHalfAwayFromZero, "%3d", "---");';
const headingBroken = 'showWhole(headingWindow, selectedHeading, RoundHalfAwayFromZero, "%03d", "---")';
const installStart = "    ndLinkClose();\n    ndLinkMapping =";
const installCrash = "    ndLinkClose();\n    *static_cast<volatile int*>(nullptr) = 1;\n    ndLinkMapping =";

async function pageState(page) {
  return page.evaluate(() => window.workbench.state);
}

// An element of the heading gauge as a state has it; undefined between
// states (none yet, or one of a host starting without its gauges).
function elementOf(state, name) {
  const gauge = state && state.session && state.session.gauges &&
    state.session.gauges.find((g) => g.name === "mcp");
  return (gauge && gauge.elements.find((e) => e.name === name)) || undefined;
}

async function headingText(page) {
  return elementOf(await pageState(page), "hdg-window")?.text;
}

// The heading window's pixels as the page shows them now (null between states).
async function headingPixels(page) {
  const window = elementOf(await pageState(page), "hdg-window");
  if (!window) return null;
  return page.evaluate((box) => Array.from(document.getElementById("picture-mcp").getContext("2d")
    .getImageData(box.x, box.y, box.width, box.height).data),
  { x: window.x, y: window.y, width: window.width, height: window.height });
}

async function clickArea(page, name) {
  const area = (await pageState(page)).session.gauges.find((g) => g.name === "mcp").areas
    .find((a) => a.name === name);
  await page.locator("#picture-mcp").click({
    position: { x: (area.x + area.width / 2) * scale, y: (area.y + area.height / 2) * scale },
  });
}

// A fresh panel with the heading stepped to 092: below 100, where the
// unpadded format shows a space for the zero.
async function openWithHeading(page) {
  const restarted = await page.request.post(url + "/api/restart", { data: {} });
  expect(restarted.status(), await restarted.text()).toBe(200);
  await page.goto(url + "/");
  await expect.poll(() => headingText(page)).toBeDefined();
  await expect.poll(() => page.evaluate(() => document.getElementById("picture-mcp").dataset.shown))
    .toBeTruthy();
  const start = Number(await headingText(page));
  for (let n = start; n < 92; ++n) await clickArea(page, "hdg-up");
  for (let n = start; n > 92; --n) await clickArea(page, "hdg-down");
  await expect.poll(() => headingText(page)).toBe("092");
}

// The folders of modules the reload server keeps in its private folder:
// beside the flying host's --module-dir, each reload's copy.
function keptModuleFolders() {
  const host = serverChildren(process.env.RELOAD_PID)
    .find((child) => !child.player && child.argv.includes("--module-dir"));
  if (!host) return [];
  const folder = path.dirname(host.argv[host.argv.indexOf("--module-dir") + 1]);
  return fs.readdirSync(folder).filter((name) => name.startsWith("modules-"));
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: true });
}

// Waits until the page shows a reload newer than the one it shows now.
async function nextReload(page, wanted, act) {
  const before = (await pageState(page)).reload.number;
  await act();
  await expect.poll(async () => {
    const reload = (await pageState(page))?.reload;
    return !!reload && reload.number > before && reload.state === wanted;
  }, reloadWait).toBeTruthy();
}

test("a saved edit of the heading window's source shows in the open page with the heading as it stood", async ({ page }) => {
  await openWithHeading(page);
  const before = await headingPixels(page);
  await nextReload(page, "reloaded", () => edit("mcp/windows.cpp", headingFormat, headingUnpadded));
  await expect(page.locator("#reload-text")).toContainText(/Zeltra\.MCP reloaded at \d\d:\d\d:\d\d, \d+ commands replayed in \d+ ms/);
  // The clicks came back through the new code: 92, now without its zero.
  await expect.poll(() => headingText(page)).toBe(" 92");
  await expect.poll(async () => {
    const now = await headingPixels(page);
    return now !== null && JSON.stringify(now) !== JSON.stringify(before);
  }).toBeTruthy();
  await screenshot(page, "reload-heading-edited");
  await nextReload(page, "reloaded", () => putBack("mcp/windows.cpp"));
  await expect.poll(() => headingText(page)).toBe("092");
  await expect.poll(async () => JSON.stringify(await headingPixels(page))).toBe(JSON.stringify(before));
  // Reload after reload, only the current modules and the previous ones are kept.
  await nextReload(page, "reloaded", () => edit("mcp/windows.cpp", headingFormat, headingUnpadded));
  await nextReload(page, "reloaded", () => putBack("mcp/windows.cpp"));
  expect(keptModuleFolders().length).toBe(2);
});

test("a build error shows the compiler's first messages and the old module keeps running", async ({ page }) => {
  await openWithHeading(page);
  const before = await headingPixels(page);
  await nextReload(page, "failed", () => edit("mcp/windows.cpp", headingFormat, headingBroken));
  await expect(page.locator("#reload-text")).toContainText("The build of Zeltra.MCP failed");
  await expect(page.locator("#reload-output")).toBeVisible();
  await expect(page.locator("#reload-output")).toContainText("windows.cpp");
  await expect(page.locator("#reload-output")).toContainText("error");
  const whole = await page.request.get(url + "/api/build-output");
  expect(await whole.text()).toContain("windows.cpp");
  expect((await page.locator("#reload-output").textContent()).split("\n").length).toBeLessThanOrEqual(21);
  await screenshot(page, "reload-build-error");
  // The old module still answers, its picture untouched.
  expect((await pageState(page)).host.status).toBe("ready");
  expect(JSON.stringify(await headingPixels(page))).toBe(JSON.stringify(before));
  await clickArea(page, "hdg-up");
  await expect.poll(() => headingText(page)).toBe("093");
  await nextReload(page, "reloaded", () => putBack("mcp/windows.cpp"));
  await expect(page.locator("#reload-output")).toBeHidden();
  await expect.poll(() => headingText(page)).toBe("093");
});

test("a module that crashes while reloading is reported with its signal and last command, and the previous one comes back with the panel", async ({ page }) => {
  await openWithHeading(page);
  const before = await headingPixels(page);
  await nextReload(page, "crashed", () => edit("mcp/nd_link.cpp", installStart, installCrash));
  await expect(page.locator("#host-text")).toContainText(/The host has stopped \(killed by signal \d+\); the last command sent: install/);
  await expect(page.locator("#reload-text")).toContainText("Zeltra.MCP stopped the host");
  await expect(page.locator("#reload-previous")).toBeVisible();
  await expect(page.locator("#restart")).toBeVisible();
  await screenshot(page, "reload-crashed");
  // A recording asked for now starts a fresh panel on the module that
  // crashes: refused, it leaves the session and the recorder as they were.
  const session = (await pageState(page)).reload.sessionCommands;
  expect(session).toBeGreaterThan(0);
  await page.locator("#record-start").click();
  await expect(page.locator("#error")).toContainText("nothing is being recorded");
  expect((await pageState(page)).recording.on).toBe(false);
  expect((await pageState(page)).reload.sessionCommands).toBe(session);
  await page.locator("#reload-previous").click();
  await expect(page.locator("#reload-text")).toContainText(
    new RegExp(`The previous module is back at \\d\\d:\\d\\d:\\d\\d, ${session} commands replayed`));
  expect((await pageState(page)).recording.on).toBe(false);
  expect((await pageState(page)).reload.sessionCommands).toBe(session);
  await expect.poll(async () => (await pageState(page))?.host.status).toBe("ready");
  await expect(page.locator("#reload-previous")).toBeHidden();
  await expect.poll(() => headingText(page)).toBe("092");
  await expect.poll(async () => JSON.stringify(await headingPixels(page))).toBe(JSON.stringify(before));
  await nextReload(page, "reloaded", () => putBack("mcp/nd_link.cpp"));
  await expect.poll(() => headingText(page)).toBe("092");
});

test("a panel open stays open through a reload, its heading as it stood, its screen drawn by the new code", async ({ page }) => {
  const opened = await page.request.post(url + "/api/panel/open", { data: { name: "demo", width: 800, height: 600 } });
  expect(opened.status(), await opened.text()).toBe(200);
  await page.goto(url + "/");
  await expect.poll(() => page.evaluate(() => document.getElementById("panel-screen").dataset.shown))
    .toBeTruthy();
  // The heading knob's increase area, where the panel drew the MCP.
  const state = await pageState(page);
  const box = state.session.panel.gauges.find((g) => g.gauge === "mcp");
  const area = state.session.gauges.find((g) => g.name === "mcp").areas.find((a) => a.name === "hdg-up");
  const point = { x: box.x + area.x + Math.floor(area.width / 2), y: box.y + area.y + Math.floor(area.height / 2) };
  const start = Number(await headingText(page));
  for (let n = start; n < 92; ++n) {
    const clicked = await page.request.post(url + "/api/panel/click", { data: point });
    expect(clicked.status(), await clicked.text()).toBe(200);
  }
  await expect.poll(() => headingText(page)).toBe("092");
  const screen = async () => (await pageState(page))?.session?.panel;
  const before = (await screen()).screen;
  const heading = elementOf(state, "hdg-window");
  const headingOnScreen = () => page.evaluate((box) => JSON.stringify(Array.from(document
    .getElementById("panel-screen").getContext("2d").getImageData(box.x, box.y, box.width, box.height).data)),
  { x: box.x + heading.x, y: box.y + heading.y, width: heading.width, height: heading.height });
  const pixelsBefore = await headingOnScreen();
  await nextReload(page, "reloaded", () => edit("mcp/windows.cpp", headingFormat, headingUnpadded));
  await expect.poll(() => headingText(page)).toBe(" 92");
  await expect.poll(headingOnScreen).not.toBe(pixelsBefore);
  expect((await screen()).file).toContain("demo/panel.cfg");
  expect((await screen()).screen).toEqual(before);
  await expect(page.locator("#gauges")).toBeHidden();
  await screenshot(page, "reload-panel");
  await nextReload(page, "reloaded", () => putBack("mcp/windows.cpp"));
  await expect.poll(() => headingText(page)).toBe("092");
  expect((await screen()).file).toContain("demo/panel.cfg");
});
