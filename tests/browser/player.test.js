// The scenario player in a browser, natively and under Wine alike, on a
// fixture whose picture fails on purpose at line 10 (the approved picture
// shows the heading before the clicks). The player lists the fixture's folder
// (run-browser-tests.sh serves it with --scenario-dir), and each test opens
// the fixture afresh in a host of its own, played to where the test starts:
// none depends on what another left. Opened at its failing line it stands
// there with the message and the pictures; a step (passing comments to the
// next command) and a run to a line mark the line they reached, scrolled
// into the list's view, the first failure is found again from the start, a
// chosen file goes by its own name and one over 64 KiB is refused with a
// clear message, and a player's host that stalls or dies leaves the page
// and the panel above answering until Start again brings another. That `serve --scenario FILE:LINE` opens
// the fixture at start is checked before any test runs
// (scenario-at-start.js), when nothing else has opened a scenario yet.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const fs = require("fs");
const path = require("path");
const { answerLimit, serverChildren } = require("./page-helpers.js");

const shots = process.env.SCREENSHOT_DIR || "build/browser-tests";
const fixture = "tests/browser/player/fails-a-picture.scn";
const fixtureName = "fails-a-picture";
const failingLine = 10;

// The player's host: the server's child whose folders are the player's.
function playerHost() {
  const hosts = serverChildren().filter((child) => child.player);
  expect(hosts.length).toBe(1);
  return hosts[0].pid;
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.locator("#player-panel").screenshot({ path: path.join(shots, name + ".png") });
}

function currentLine(page) {
  return page.locator("#player-lines li.current");
}

// Where the player stands in a state, as a poll reads it: null between
// states (no state yet; no scenario played while a host starts).
function standing(state) {
  if (!state || !state.host || !state.play || !state.scenario) return null;
  return { status: state.host.status, name: state.scenario.name, origin: state.scenario.origin,
    line: state.play.line, version: state.version };
}

// The line a ready player stands at, or null.
function readyAt(now) {
  return now && now.status === "ready" ? now.line : null;
}

// Where the player stands as the page holds it, and as the server does.
async function pagePlayer(page) {
  return standing(await page.evaluate(() => window.scenarioPlayer && window.scenarioPlayer.state));
}

async function serverPlayer(page) {
  return standing(await (await page.request.get("/api/player/state")).json());
}

// The fixture opened afresh in a new player's host, played to `to` (a line,
// or "failure"; left out, before line 1), and the page loaded on that state.
async function openFixture(page, to) {
  const opened = await page.request.post("/api/player/open",
    { data: to === undefined ? { name: fixtureName } : { name: fixtureName, to } });
  const answer = await opened.json();
  // The new host has started by the answer; its lines may take longer than
  // the answer waits for them (under Wine), and a later state brings them.
  if (opened.status() !== 200) {
    expect(answer.error, `the fixture's opening answered ${opened.status()}`).toMatch(/has not answered within/);
  }
  const since = answer.version;
  const wanted = { status: "ready", name: fixtureName, origin: "listed",
    line: to === "failure" ? failingLine : to || 0, version: true };
  const reached = (now) => now && { ...now, version: now.version >= since };
  await expect.poll(async () => reached(await serverPlayer(page))).toEqual(wanted);
  await page.goto("/");
  await expect.poll(async () => reached(await pagePlayer(page))).toEqual(wanted);
}

// Whether an image of the page has loaded, and its size.
async function imageSize(locator) {
  return locator.evaluate((image) => image.complete ? [image.naturalWidth, image.naturalHeight] : [0, 0]);
}

test("opened at its failing line, it stands at the failing picture with its message and pictures", async ({ page }) => {
  await openFixture(page, failingLine);
  await expect(currentLine(page)).toHaveAttribute("data-line", String(failingLine));
  const failing = page.locator(`#player-lines li[data-line="${failingLine}"]`);
  await expect(failing).toHaveClass(/failed/);
  await expect(failing).toHaveAttribute("aria-current", "step");
  // The message as zeltra-host run prints it.
  await expect(failing.locator(".failure")).toContainText(
    `${fixture}:${failingLine}: picture heading-up: 22 pixels differ`);
  // The lines before it passed; the one after has not run.
  await expect(page.locator('#player-lines li[data-line="7"]')).toHaveClass(/passed/);
  await expect(page.locator(`#player-lines li[data-line="${failingLine + 1}"]`)).not.toHaveClass(/ran/);
  // The picture taken and its differences, and the gauge as it stands.
  for (const image of [failing.locator("img").first(), failing.locator("img").last(),
    page.locator("#player-picture-mcp")]) {
    await expect.poll(() => imageSize(image)).not.toEqual([0, 0]);
  }
  expect(await failing.locator("img").count()).toBe(2);
  await expect(page.locator("#player-state")).toContainText('hdg-window             "095"');
  await screenshot(page, "player-first-failure");
});

test("a step and a run to a clicked line mark the line reached; from the start the first failure is found again", async ({ page }) => {
  await openFixture(page, "failure");
  await expect(currentLine(page)).toHaveAttribute("data-line", String(failingLine));
  // Start again: a new host, the scenario before its first line.
  await page.locator("#player-again").click();
  await expect.poll(async () => readyAt(await pagePlayer(page))).toBe(0);
  await expect(currentLine(page)).toHaveCount(0);
  // Lines 1-3 are comments: a step passes them to `load mcp`, and the next runs `install`.
  await page.locator("#player-step").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "4");
  await expect(page.locator('#player-lines li[data-line="4"]')).toHaveClass(/passed/);
  await page.locator("#player-step").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "5");
  // A click on line 7 runs up to it, its expectation passing.
  await page.locator('#player-lines li[data-line="7"]').click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "7");
  await expect(page.locator('#player-lines li[data-line="7"] .result')).toHaveText("passed");
  await expect(page.locator("#player-state")).toContainText('hdg-window             "090"');
  // From the keyboard: a line behind the one reached plays again from the start.
  await page.locator('#player-lines li[data-line="5"]').focus();
  await page.keyboard.press("Enter");
  await expect(currentLine(page)).toHaveAttribute("data-line", "5");
  await expect(page.locator('#player-lines li[data-line="7"]')).not.toHaveClass(/ran/);
  await page.locator("#player-to-failure").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", String(failingLine));
  await expect(page.locator(`#player-lines li[data-line="${failingLine}"] .failure`)).toContainText("22 pixels differ");
  await screenshot(page, "player-stepped");
});

// A file chosen in the player, opened, and the page on it.
async function chooseFile(page, name, buffer) {
  await page.locator("#player-file").setInputFiles({ name, mimeType: "text/plain", buffer });
  await expect.poll(async () => {
    const now = await pagePlayer(page);
    return now && now.status === "ready" && now.origin;
  }).toBe("uploaded");
}

test("a chosen scenario plays from the server's private folder by its own name, one over 64 KiB is refused", async ({ page }) => {
  await openFixture(page);
  // The fixture chosen as a file: no approved picture beside it there.
  await chooseFile(page, "my chosen one.scn", fs.readFileSync(path.join(__dirname, "../..", fixture)));
  await page.locator("#player-to-failure").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", String(failingLine));
  await expect(page.locator(`#player-lines li[data-line="${failingLine}"] .failure`)).toContainText(
    "my chosen one.scn:10: picture heading-up");
  await expect(page.locator("#player-status")).toContainText("my chosen one.scn: after line 10");
  // The private copy and the player's folder are named nowhere, in the page or its state.
  const state = await (await page.request.get("/api/player/state")).json();
  expect(state.scenario.file).toBe("my chosen one.scn");
  const folder = serverChildren().find((child) => child.player).argv.find((part) => part.includes("/player/"))
    .replace(/\/player\/.*/, "/player/");
  for (const shown of [await page.locator("#player-panel").textContent(), JSON.stringify(state)]) {
    expect(shown).not.toContain("uploads/");
    expect(shown).not.toContain(folder);
  }
  const oversized = Buffer.alloc(64 * 1024 + 1, "#");
  await page.locator("#player-file").setInputFiles({ name: "large.scn", mimeType: "text/plain", buffer: oversized });
  await expect(page.locator("#player-error")).toHaveText(
    "a scenario to play is at most 64 KiB (65536 bytes); large.scn has 65537");
  // The server refuses it too, whatever the page does; the scenario open stays.
  const refused = await page.request.post("/api/player/open", {
    data: { upload: { name: "large.scn", text: oversized.toString("latin1") } },
  });
  expect(refused.status()).toBe(413);
  expect((await refused.json()).error).toBe("a scenario to play is at most 64 KiB (65536 bytes); large.scn has 65537");
  expect((await serverPlayer(page)).origin).toBe("uploaded");
  // Only the listed scenarios open by name: no paths.
  const byPath = await page.request.post("/api/player/open", { data: { name: "../tests/host/fails-at-line-3" } });
  expect(byPath.status()).toBe(404);
  await screenshot(page, "player-chosen");
});

test("a stalled or dead player's host leaves the page and the panel answering; Start again brings another", async ({ page }) => {
  await openFixture(page, "failure");
  await expect(currentLine(page)).toHaveAttribute("data-line", String(failingLine));
  const stalled = playerHost();
  process.kill(-stalled, "SIGSTOP");
  try {
    const step = page.waitForResponse((response) => response.url().endsWith("/api/player/step"));
    await page.locator("#player-step").click();
    await expect(page.locator("#player-status")).toContainText("working on a line");
    // The step waited its few seconds, and said so.
    expect((await step).status()).toBe(503);
    await expect(page.locator("#player-error")).toContainText(`has not answered within ${answerLimit} s`);
    // The panel above answers as ever, and so does the player's state.
    const flying = await page.request.get("/api/state");
    expect((await flying.json()).host.status).toBe("ready");
    const state = await page.request.get("/api/player/state");
    expect(state.status()).toBe(200);
    await screenshot(page, "player-stalled");
    // Start again answers once the stalled host has been ended and another started.
    const again = page.waitForResponse((response) => response.url().endsWith("/api/player/open"));
    await page.locator("#player-again").click();
    await again;
  } finally {
    try { process.kill(-stalled, "SIGCONT"); } catch { /* gone, as it should be */ }
  }
  expect(() => process.kill(stalled, 0)).toThrow();
  await expect.poll(async () => readyAt(await pagePlayer(page))).toBe(0);
  await expect(currentLine(page)).toHaveCount(0);
  await page.locator("#player-step").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "4");

  process.kill(-playerHost(), "SIGKILL");
  await expect(page.locator("#player-status")).toContainText("has stopped (killed by signal 9)");
  await page.locator("#player-again").click();
  await page.locator('#player-lines li[data-line="7"]').click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "7");
});

test("the line reached is scrolled into the list's view, and the page stays where it is", async ({ page }) => {
  await openFixture(page);
  const lines = Array.from({ length: 120 }, (_, n) => `echo "line ${n + 1}"`).join("\n") + "\n";
  await chooseFile(page, "long.scn", Buffer.from(lines));
  const list = page.locator("#player-lines");
  await list.scrollIntoViewIfNeeded();
  const pageAt = await page.evaluate(() => window.scrollY);
  await page.locator("#player-to-failure").click();
  await expect(currentLine(page)).toHaveAttribute("data-line", "120");
  const inView = () => page.evaluate(() => {
    const view = document.getElementById("player-lines").getBoundingClientRect();
    const at = document.querySelector("#player-lines li.current").getBoundingClientRect();
    return at.top >= view.top && at.bottom <= view.bottom;
  });
  await expect.poll(inView).toBe(true);
  expect(await page.evaluate(() => window.scrollY)).toBe(pageAt);
  await screenshot(page, "player-scrolled");
});
