// The workbench page in a browser, on the native modules and on the real
// .gau files under Wine alike: clicks through the host's hit test and from
// the keyboard, the radio unit's edit and transfer, the block written as a
// navigation display writes it, two tabs kept in step by the pushed state, a
// recorded session replayed by zeltra-host run, a host that stops or dies,
// and a page that stays put at every width. What it refuses is
// refusals.test.js's.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const {
  answerLimit, shots, scale, pageState, elementOf, areaOf, shownElement, shownText, clickArea, picturePixels,
  boxOf, openFresh, screenshot, hostProcess, transferNav1,
} = require("./page-helpers.js");

const wine = process.env.WORKBENCH_MODE === "wine";

test("a click on the HDG knob's increase area steps the heading window, in state and pixels", async ({ page }) => {
  await openFresh(page);
  const window = elementOf(await pageState(page), "mcp", "hdg-window");
  const before = window.text;
  const pixelsBefore = await picturePixels(page, "mcp", boxOf(window));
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
    const now = await picturePixels(page, "mcp", boxOf(window));
    return now.some((value, n) => value !== pixelsBefore[n]);
  }).toBe(true);
  await expect(page.locator("#var-selected-heading")).toHaveValue(String(Number(expected)));
  await expect(page.locator("#log li").first()).toContainText("mcp selected heading increase  0x10157");
  await page.locator("#outline").check();
  await expect(page.locator("#gauge-mcp .area span").first()).toBeVisible();
  await screenshot(page, "hdg-click");
});

// Every way a page could ask the server again by itself, counted from the
// page's first script on: a timer or a loop of animation frames started,
// and each request of its own (fetch, XMLHttpRequest, a stream or a socket
// opened). A page that starts none can ask nothing until an event comes.
function countPolling() {
  const started = window.pollingStarted = [];
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame", "requestIdleCallback"]) {
    const original = window[name];
    window[name] = function (...args) {
      started.push(name);
      return original.apply(this, args);
    };
  }
  const asked = window.requestsAsked = [];
  const fetched = window.fetch;
  window.fetch = function (resource, ...rest) {
    asked.push("fetch " + (resource instanceof Request ? resource.url : String(resource)));
    return fetched.call(this, resource, ...rest);
  };
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    asked.push(`XMLHttpRequest ${method} ${url}`);
    return open.call(this, method, url, ...rest);
  };
  for (const name of ["EventSource", "WebSocket"]) {
    const Original = window[name];
    window[name] = class extends Original {
      constructor(url, ...rest) {
        super(url, ...rest);
        asked.push(`${name} ${url}`);
      }
    };
  }
  const beacon = navigator.sendBeacon.bind(navigator);
  navigator.sendBeacon = (url, data) => {
    asked.push(`sendBeacon ${url}`);
    return beacon(url, data);
  };
}

test("two tabs: a click in one shows in the other, which starts no timer and asks nothing of its own", async ({ page, context }) => {
  await context.addInitScript(countPolling);
  await openFresh(page);
  const other = await context.newPage();
  const requests = [];
  other.on("request", (request) => requests.push(request.url()));
  await other.goto("/");
  await expect.poll(() => shownText(other, "mcp", "hdg-window")).toBe("090");
  await expect.poll(() => other.evaluate(() => document.getElementById("picture-mcp").dataset.shown))
    .toBeTruthy();
  // The page done loading: the scenario player's state and pictures too.
  await expect.poll(() => other.evaluate(() => window.scenarioPlayer.state !== null &&
    [...document.querySelectorAll("#player-pictures img")].every((image) => image.complete)))
    .toBe(true);
  // Idle, the second tab asks nothing: it has started no timer and no loop of
  // frames, so nothing of its own runs until the server pushes a state.
  const loaded = { requests: requests.length, asked: await other.evaluate(() => window.requestsAsked.length) };
  expect(await other.evaluate(() => window.pollingStarted)).toEqual([]);

  for (const [area, shown] of [["hdg-down", "089"], ["hdg-up", "090"], ["hdg-down", "089"]]) {
    // The other tab draws the click's picture from the state it is pushed.
    await other.evaluate((expected) => {
      window.shownClick = new Promise((resolve) => {
        const canvas = document.getElementById("picture-mcp");
        canvas.addEventListener("shown", function shown() {
          const state = window.workbench.state;
          const hdg = state.session.gauges[0].elements.find((e) => e.name === "hdg-window");
          if (hdg.text === expected) {
            canvas.removeEventListener("shown", shown);
            resolve(true);
          }
        });
      });
    }, shown);
    const target = areaOf(await pageState(page), "mcp", area);
    await page.evaluate(({ target, scale }) => {
      const img = document.getElementById("picture-mcp");
      const box = img.getBoundingClientRect();
      img.dispatchEvent(new MouseEvent("mousedown", {
        bubbles: true,
        button: 0,
        clientX: box.left + (target.x + target.width / 2) * scale,
        clientY: box.top + (target.y + target.height / 2) * scale,
      }));
    }, { target, scale });
    expect(await other.evaluate(() => window.shownClick)).toBe(true);
    await expect.poll(() => shownText(other, "mcp", "hdg-window")).toBe(shown);
  }
  await expect(other.locator("#var-selected-heading")).toHaveValue("89");
  // All along, neither tab started a timer, and the other asked nothing of
  // its own: what it fetched after loading is a picture a pushed state named.
  expect(await page.evaluate(() => window.pollingStarted)).toEqual([]);
  expect(await other.evaluate(() => window.pollingStarted)).toEqual([]);
  expect(await other.evaluate((from) => window.requestsAsked.slice(from), loaded.asked)).toEqual([]);
  expect(requests.slice(loaded.requests).filter((url) => !new URL(url).pathname.startsWith("/api/picture/")))
    .toEqual([]);
  await other.close();
});

test("NAV1 standby selected, stepped and transferred shows the new active frequency and its events", async ({ page }) => {
  await openFresh(page);
  // The line key took the simulator's selection off the unit: named so.
  await transferNav1(page, () => expect(page.locator("#log li").first())
    .toContainText("fmc deselect: the simulator's selection taken off the unit's lines  0x10081 0x10080"));
  await screenshot(page, "nav1-transfer");
});

test("the HDG increase area and the NAV1 keys pressed from the keyboard alone change the pictures", async ({ page }) => {
  await openFresh(page);
  // Tab from the top of the page to an area's button, as a person would.
  const tabTo = async (gauge, area) => {
    await page.locator("h1").click();
    for (let n = 0; n < 300; ++n) {
      await page.keyboard.press("Tab");
      const focused = await page.evaluate(() => {
        const e = document.activeElement;
        return e && e.dataset.area ? e.closest(".gauge").id + " " + e.dataset.area : "";
      });
      if (focused === `gauge-${gauge} ${area}`) return;
    }
    throw new Error(`no button of ${gauge} ${area} reached with Tab`);
  };
  const hdg = elementOf(await pageState(page), "mcp", "hdg-window");
  const hdgPixels = await picturePixels(page, "mcp", boxOf(hdg));
  await tabTo("mcp", "hdg-up");
  // The area's name is its accessible name, and its focus shows.
  await expect(page.locator(":focus")).toHaveAccessibleName("hdg-up");
  await expect(page.locator(":focus span")).toBeVisible();
  await page.keyboard.press("Enter");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
  await expect.poll(async () => (await picturePixels(page, "mcp", boxOf(hdg)))
    .some((value, n) => value !== hdgPixels[n])).toBe(true);
  await page.keyboard.press(" ");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("092");
  await screenshot(page, "keyboard-hdg");

  const activeBefore = await shownText(page, "fmc", "nav1-active");
  const standbyBefore = await shownText(page, "fmc", "nav1-standby");
  const line = elementOf(await pageState(page), "fmc", "nav1-active");
  const linePixels = await picturePixels(page, "fmc", boxOf(line));
  await tabTo("fmc", "nav1-right-key");
  await page.keyboard.press("Enter");
  await expect.poll(async () => (await shownElement(page, "fmc", "nav1-standby"))?.highlight)
    .toEqual([0, 2]);
  await tabTo("fmc", "transfer");
  await page.keyboard.press("Enter");
  await expect.poll(() => shownText(page, "fmc", "nav1-active")).toBe(standbyBefore);
  await expect.poll(() => shownText(page, "fmc", "nav1-standby")).toBe(activeBefore);
  await expect.poll(async () => (await picturePixels(page, "fmc", boxOf(line)))
    .some((value, n) => value !== linePixels[n])).toBe(true);
  await screenshot(page, "keyboard-transfer");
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
  await page.getByLabel("30–39 range").fill("Range=080");
  await page.locator("#write-30").click();
  await expect.poll(async () => (await shownElement(page, "mcp", "range-knob"))?.state).toBe(3);
  await expect.poll(() => page.evaluate(() => window.workbench.display && window.workbench.display.range)).toBe(80);
  await expect(page.locator("#block-hex")).toContainText("Range=080");
  await screenshot(page, "range-080");
});

test("a recorded session names the areas it clicked, and replays with zeltra-host run", async ({ page }) => {
  await openFresh(page);
  await page.locator("#record-start").click();
  await expect(page.locator("#record-status")).toContainText("Recording");
  await clickArea(page, "mcp", "hdg-up");
  await clickArea(page, "fmc", "nav1-right-key");
  await clickArea(page, "fmc", "plus");
  await expect.poll(async () => (await pageState(page))?.recording.commands).toBe(5 + 9);
  // A click where no area is does nothing and records nothing.
  await page.locator("#picture-mcp").click({ position: { x: 0, y: 95 * scale } });
  await page.locator("#var-transponder").fill("7700");
  await page.locator("#var-transponder").press("Enter");
  await expect.poll(async () => (await shownText(page, "fmc", "xpdr") || "").trim()).toBe("7700");
  await page.locator("#field-30").fill("Range=040");
  await page.locator("#write-30").click();
  await expect.poll(async () => (await shownElement(page, "mcp", "range-knob"))?.state).toBe(2);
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
  expect(text).toContain("gauge mcp\nclick hdg-up\nupdate\n");
  expect(text).toContain("gauge fmc\nclick nav1-right-key\nupdate\ngauge fmc\nclick plus\nupdate\n");
  expect(text).not.toMatch(/click [0-9]/);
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

test("a click where no area is does nothing, and an error leaves the gauges where they were", async ({ page }) => {
  await openFresh(page);
  const place = () => page.evaluate(() => {
    const box = document.getElementById("picture-fmc").getBoundingClientRect();
    return [box.left, box.top];
  });
  const before = await (await page.request.get("/api/state")).json();
  const where = await place();
  const miss = await page.request.post("/api/click", { data: { gauge: "mcp", x: 0, y: 95 } });
  expect(miss.status()).toBe(200);
  expect((await miss.json()).note).toMatch(/no mouse area of mcp at \(0, 95\)/);
  await page.locator("#picture-mcp").click({ position: { x: 1, y: 95 * scale } });
  await expect(page.locator("#error")).toBeEmpty();
  const after = await (await page.request.get("/api/state")).json();
  expect(after.session.gauges).toEqual(before.session.gauges);
  expect(after.session.log).toEqual(before.session.log);
  // An error shows over the page: the pictures do not move.
  await page.locator("#var-transponder").fill("9999");
  await page.locator("#var-transponder").press("Enter");
  await expect(page.locator("#error")).toContainText("four digits 0 to 7");
  expect(await place()).toEqual(where);
  await screenshot(page, "error-over-page");
});

test("a stopped host leaves the page answering, is reported busy then not answering, and a restart brings it back", async ({ page, context }) => {
  await openFresh(page);
  // Every word the page says of the host from here on, in order: "busy"
  // shows only for the seconds before "not answering".
  await page.evaluate(() => {
    const text = document.getElementById("host-text");
    window.hostTexts = [];
    new MutationObserver(() => window.hostTexts.push(text.textContent))
      .observe(text, { childList: true, characterData: true, subtree: true });
  });
  const host = hostProcess();
  process.kill(-host, "SIGSTOP");
  try {
    const click = page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
    await expect(page.locator("#host-text")).toContainText("not answering");
    const said = await page.evaluate(() => window.hostTexts);
    const busyAt = said.findIndex((text) => text.includes("busy"));
    expect(busyAt, said.join(" | ")).toBeGreaterThanOrEqual(0);
    expect(busyAt, said.join(" | ")).toBeLessThan(said.findIndex((text) => text.includes("not answering")));
    await expect(page.locator("#restart")).toBeVisible();
    // The click waited its few seconds, and said so.
    const answered = await click;
    expect(answered.status()).toBe(503);
    expect((await answered.json()).error).toMatch(/not answered/);
    // Every other request answers from the last state without asking the
    // host: the state as it stands, and a click refused with the reason.
    const state = await page.request.get("/api/state");
    expect(state.status()).toBe(200);
    expect((await state.json()).host.status).toBe("not-answering");
    const refused = await page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
    expect(refused.status()).toBe(503);
    expect((await refused.json()).error)
      .toContain(`the host is not answering (no answer to "gauge mcp; click hdg-up; update" in ${answerLimit} s): restart it`);
    // Another tab opens and shows the same.
    const other = await context.newPage();
    await other.goto("/");
    await expect(other.locator("#host-text")).toContainText("not answering");
    await other.close();
    await screenshot(page, "host-stopped");
    // The restart ends the stopped host (SIGTERM does not reach it; SIGKILL does).
    await page.locator("#restart").click();
    await expect(page.locator("#host")).toBeHidden({ timeout: wine ? 60000 : 10000 });
  } finally {
    try { process.kill(-host, "SIGCONT"); } catch { /* gone, as it should be */ }
  }
  expect(() => process.kill(host, 0)).toThrow();
  expect(hostProcess()).not.toBe(host);
  await clickArea(page, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
});

test("when the host dies the page says so and a restart brings it back", async ({ page }) => {
  await openFresh(page);
  process.kill(-hostProcess(), "SIGKILL");
  await expect(page.locator("#host")).toBeVisible();
  await expect(page.locator("#host-text")).toContainText("The host has stopped (killed by signal 9)");
  await expect(page.locator("#restart")).toBeVisible();
  const refused = await page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
  expect(refused.status()).toBe(503);
  await screenshot(page, "host-died");
  await page.locator("#restart").click();
  await expect(page.locator("#host")).toBeHidden({ timeout: wine ? 60000 : 10000 });
  await clickArea(page, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
});

test("the page loads without a missing file, labels every input, and stays within the window at every width", async ({ page }) => {
  const failures = [];
  page.on("response", (response) => { if (response.status() >= 400) failures.push(response.url()); });
  await openFresh(page);
  expect(failures).toEqual([]);
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("input, select, button")]
    .filter((e) => !(e.labels && e.labels.length) && !e.getAttribute("aria-label") && !e.textContent.trim())
    .map((e) => e.id || e.outerHTML.slice(0, 60)));
  expect(unlabelled).toEqual([]);
  for (const width of [1024, 1152, 1280, 1390, 1440, 1490, 1536, 1590, 1680, 1920]) {
    await page.setViewportSize({ width, height: 1000 });
    // The page laid out at the new width (a box's place, read below, lays it out).
    await page.waitForFunction((width) => window.innerWidth === width, width);
    const layout = await page.evaluate(() => {
      const overlaps = [];
      const boxes = [...document.querySelectorAll(".gauge, .panel, .variable, .field, #nd")]
        .map((e) => ({ e, box: e.getBoundingClientRect() }));
      for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
          const a = boxes[i], b = boxes[j];
          if (a.e.contains(b.e) || b.e.contains(a.e)) continue;
          if (a.box.left < b.box.right - 0.5 && b.box.left < a.box.right - 0.5 &&
              a.box.top < b.box.bottom - 0.5 && b.box.top < a.box.bottom - 0.5) {
            overlaps.push(`${a.e.id || a.e.className} over ${b.e.id || b.e.className}`);
          }
        }
      }
      return { overlaps, wide: document.scrollingElement.scrollWidth - innerWidth };
    });
    expect(layout.overlaps, `at ${width} px`).toEqual([]);
    expect(layout.wide, `at ${width} px the page scrolls sideways`).toBeLessThanOrEqual(0);
  }
  await page.setViewportSize({ width: 1024, height: 1000 });
  await screenshot(page, "width-1024");
});
