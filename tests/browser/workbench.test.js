// The workbench page in a browser, on the native modules and on the real
// .gau files under Wine alike: clicks through the host's hit test and from
// the keyboard, the radio unit's edit and transfer, the block written as a
// navigation display writes it, two tabs kept in step by the pushed state, a
// recorded session replayed by zeltra-host run, a host that stops or dies,
// other sites and foreign Host names refused, every kind of bad request
// refused with nothing changed, and a page that stays put at every width.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");

const shots = process.env.SCREENSHOT_DIR || "build/browser-tests";
const base = new URL(process.env.WORKBENCH_URL || "http://127.0.0.1:8141");
const wine = process.env.WORKBENCH_MODE === "wine";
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

// An element as the page shows it now; undefined between states (none yet,
// or one of a host starting without its gauges).
async function shownElement(page, gauge, name) {
  const state = await pageState(page);
  return (state && state.session && state.session.gauges && elementOf(state, gauge, name)) || undefined;
}

async function shownText(page, gauge, name) {
  return (await shownElement(page, gauge, name))?.text;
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
    // The picture the page shows now (a newer one may take its place
    // meanwhile, and the caller asks again).
    const canvas = document.getElementById("picture-" + gauge);
    return Array.from(canvas.getContext("2d").getImageData(box.x, box.y, box.width, box.height).data);
  }, { gauge, box });
}

function boxOf(element) {
  return { x: element.x, y: element.y, width: element.width, height: element.height };
}

async function openFresh(page) {
  const restarted = await page.request.post("/api/restart", { data: {} });
  expect(restarted.status(), await restarted.text()).toBe(200);
  await page.goto("/");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBeDefined();
  await expect(page.locator("#picture-mcp")).toBeVisible();
  await expect(page.locator("#picture-fmc")).toBeVisible();
  // Both pictures drawn.
  await expect.poll(() => page.evaluate(() => ["mcp", "fmc"].every((g) =>
    document.getElementById("picture-" + g).dataset.shown))).toBeTruthy();
}

async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: true });
}

// A raw HTTP request, with whatever headers and body a test wants: the
// browser's own requests cannot lie about Host or chunk their bodies.
function rawRequest(text, { body = null, chunks = 0 } = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(Number(base.port), base.hostname);
    let answer = "";
    // The first answer whole is all a test reads: the rest is not waited for.
    // One without its length is what came before the server closed.
    socket.on("data", (data) => {
      answer += data;
      if (bodyOf(answer) && bodyOf(answer).length === contentLength(answer)) socket.destroy();
    });
    socket.on("error", () => {});
    socket.on("close", () => resolve(answer));
    socket.write(text);
    if (body) socket.write(body);
    // A large chunked body, written while the server may already have answered.
    const chunk = "x".repeat(64 * 1024);
    let sent = 0;
    const more = () => {
      while (sent < chunks) {
        ++sent;
        if (!socket.write(`${chunk.length.toString(16)}\r\n${chunk}\r\n`)) {
          socket.once("drain", more);
          return;
        }
      }
      if (chunks) socket.end("0\r\n\r\n");
    };
    more();
  });
}

function statusOf(answer) {
  const match = /^HTTP\/1\.1 (\d+)/.exec(answer);
  return match ? Number(match[1]) : 0;
}

function contentLength(answer) {
  const at = answer.indexOf("\r\n\r\n");
  const length = at < 0 ? null : /\r\nContent-Length: (\d+)\r\n/i.exec(answer.slice(0, at + 2));
  return length ? Number(length[1]) : -1;
}

// The body of the first answer (a client that goes on sending after a
// refusal may get more).
function bodyOf(answer) {
  const at = answer.indexOf("\r\n\r\n");
  const length = contentLength(answer);
  return at < 0 || length < 0 ? "" : answer.slice(at + 4, at + 4 + length);
}

// The host's process: the server's one child, leading its own group, beside
// the scenario player's (whose folders are the player's).
function hostProcess() {
  const server = process.env.WORKBENCH_PID;
  const children = fs.readdirSync(`/proc/${server}/task`)
    .flatMap((task) => fs.readFileSync(`/proc/${server}/task/${task}/children`, "utf8").trim().split(/\s+/))
    .filter(Boolean).map(Number)
    .filter((child) => !fs.readFileSync(`/proc/${child}/cmdline`, "utf8").includes("/player/"));
  expect(children.length).toBe(1);
  return children[0];
}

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
  const standby = await shownText(page, "fmc", "nav1-standby");
  await clickArea(page, "fmc", "nav1-right-key");
  await expect.poll(async () => (await shownElement(page, "fmc", "nav1-standby"))?.highlight)
    .toEqual([0, 2]);
  // The line key took the simulator's selection off the unit: named so.
  await expect(page.locator("#log li").first())
    .toContainText("fmc deselect: the simulator's selection taken off the unit's lines  0x10081 0x10080");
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
  await expect(page.locator("#log li").first()).toContainText(`fmc NAV1 set  0x100AC=${word}`);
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

test("each kind of bad request gets a 4xx with a message and changes nothing; a click then shows its own result", async ({ page }) => {
  await openFresh(page);
  const view = async () => {
    const state = await (await page.request.get("/api/state")).json();
    return { gauges: state.session.gauges, variables: state.session.variables,
      block: state.session.block, log: state.session.log, recording: state.recording };
  };
  const before = await view();
  const cases = [
    ["unknown area", "/api/click", { gauge: "mcp", area: "no-such-area" }, 400, /no mouse area/],
    ["a newline in an area", "/api/click", { gauge: "mcp", area: "hdg-up\nkill" }, 400, /letters, digits and hyphens/],
    ["a line end after an area", "/api/click", { gauge: "mcp", area: "hdg-up\n" }, 400, /letters, digits and hyphens/],
    ["a second command in an area", "/api/click", { gauge: "mcp", area: "hdg-up update" }, 400, /letters, digits/],
    ["unknown gauge", "/api/click", { gauge: "pfd", area: "hdg-up" }, 400, /no installed gauge/],
    ["a newline in a gauge", "/api/click", { gauge: "mcp\nkill", area: "hdg-up" }, 400, /no installed gauge/],
    ["a click off the picture", "/api/click", { gauge: "mcp", x: -1, y: 3 }, 400, /inside the picture/],
    ["unknown variable", "/api/variable", { name: "flaps", value: "5" }, 400, /no variable/],
    ["value out of range", "/api/variable", { name: "nav1-frequency", value: "150.00" }, 400, /108\.00 to 117\.95/],
    ["a newline in a value", "/api/variable", { name: "selected-heading", value: "90\nkill" }, 400, /a number from 0 to 359/],
    ["transponder digit 8", "/api/variable", { name: "transponder", value: "7800" }, 400, /0 to 7/],
    ["block field off its place", "/api/block", { offset: 35, text: "x" }, 400, /fields start/],
    ["block text too long", "/api/block", { offset: 30, text: "Range=08000" }, 400, /9 characters and its NUL/],
    ["a newline in a text", "/api/block", { offset: 30, text: "Range=\n08" }, 400, /printable ASCII/],
    ["a byte above ASCII in a text", "/api/block", { offset: 30, text: "Range=\u00e9" }, 400, /printable ASCII/],
    ["time far ahead", "/api/time", { advance: 1e9 }, 400, /at most 3600/],
    ["recorder checkpoint unasked", "/api/record", { action: "checkpoint" }, 409, /nothing is being recorded/],
  ];
  for (const [name, url, body, status, message] of cases) {
    const response = await page.request.post(url, { data: body });
    expect(response.status(), name).toBe(status);
    expect((await response.json()).error, name).toMatch(message);
  }
  const headers = { "Content-Type": "application/json" };
  const raw = [
    ["malformed JSON", "/api/variable", "{\"name\": ", headers, 400, /not a JSON object/],
    ["a JSON array", "/api/variable", "[1]", headers, 400, /not a JSON object/],
    ["body over 4 KiB", "/api/block", JSON.stringify({ offset: 30, text: "x".repeat(5000) }), headers, 413, /over 4096 bytes/],
    ["a form's body", "/api/click", "gauge=mcp&area=hdg-up", { "Content-Type": "application/x-www-form-urlencoded" }, 415, /application\/json/],
    ["plain text", "/api/click", JSON.stringify({ gauge: "mcp", area: "hdg-up" }), { "Content-Type": "text/plain" }, 415, /application\/json/],
  ];
  for (const [name, url, body, headers, status, message] of raw) {
    const response = await page.request.post(url, { data: body, headers });
    expect(response.status(), name).toBe(status);
    expect((await response.json()).error, name).toMatch(message);
  }
  // A body over the limit in chunks, and one with no length at all.
  const host = `Host: ${base.host}\r\n`;
  const chunked = await rawRequest(`POST /api/click HTTP/1.1\r\n${host}Content-Type: application/json\r\n` +
    "Transfer-Encoding: chunked\r\n\r\n", { chunks: 100 });
  expect(statusOf(chunked), chunked.slice(0, 200)).toBe(411);
  expect(JSON.parse(bodyOf(chunked)).error).toMatch(/Content-Length/);
  const small = await rawRequest(`POST /api/click HTTP/1.1\r\n${host}Content-Type: application/json\r\n` +
    "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n", { body: "1f\r\n{\"gauge\":\"mcp\",\"area\":\"hdg-up\"}\r\n0\r\n\r\n" });
  expect(statusOf(small)).toBe(411);
  const lying = await rawRequest(`POST /api/click HTTP/1.1\r\n${host}Content-Type: application/json\r\n` +
    "Content-Length: 99999999\r\n\r\n", { body: "{}" });
  expect(statusOf(lying)).toBe(413);
  for (const outside of ["/../../etc/passwd", "/web/index.html", "/api/picture/pfd.png", "/%2e%2e/CMakeLists.txt"]) {
    const response = await page.request.get(outside);
    expect(response.status(), outside).toBe(404);
  }
  expect(await view()).toEqual(before);

  // The host still serves, in step: a click shows its own result.
  await page.reload();
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("090");
  await clickArea(page, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
  const answer = await page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
  const after = (await answer.json()).state;
  expect(elementOf(after, "mcp", "hdg-window").text).toBe("092");
  await page.locator("#var-nav1-frequency").fill("150.00");
  await page.locator("#var-nav1-frequency").press("Enter");
  await expect(page.locator("#error")).toContainText("108.00 to 117.95");
  await expect(page.locator("#error")).toHaveAttribute("role", "alert");
  await screenshot(page, "bad-requests");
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
      .toMatch(/the host is not answering \(no answer to "gauge mcp; click hdg-up; update" in 5 s\): restart it/);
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

test("a page from another site can change nothing, and a foreign Host name is refused", async ({ page, context }) => {
  await openFresh(page);
  const before = await (await page.request.get("/api/state")).json();
  // Another site: a second small server on a port of its own, whose page
  // posts to the workbench every way a page can without asking first.
  const target = base.origin;
  const foreign = http.createServer((request, response) => {
    response.setHeader("Content-Type", "text/html");
    response.end(`<!DOCTYPE html><body>
      <form id="form" method="POST" action="${target}/api/click" enctype="text/plain" target="sink">
        <input name='{"gauge":"mcp","area":"hdg-up","x":"' value='"}'></form>
      <iframe name="sink"></iframe>
      <script>
        window.tries = Promise.allSettled([
          fetch("${target}/api/click", { method: "POST", mode: "no-cors",
            headers: { "Content-Type": "text/plain" }, body: '{"gauge":"mcp","area":"hdg-up"}' }),
          fetch("${target}/api/click", { method: "POST",
            headers: { "Content-Type": "application/json" }, body: '{"gauge":"mcp","area":"hdg-up"}' }),
          fetch("${target}/api/state").then((r) => r.text()),
        ]).then((results) => results.map((r) => r.status));
        document.getElementById("form").submit();
      </script></body>`);
  });
  await new Promise((resolve) => foreign.listen(0, "127.0.0.1", resolve));
  try {
    const elsewhere = await context.newPage();
    // Each request of the foreign page to the workbench, until it has
    // its answer or has failed, and the statuses of the answers.
    const pending = new Set();
    const answers = [];
    let wake = () => {};
    elsewhere.on("request", (request) => { if (request.url().startsWith(target)) pending.add(request); });
    elsewhere.on("response", (response) => {
      if (response.url().startsWith(target)) answers.push(response.status());
    });
    const formPosted = new Promise((resolve) => {
      const settled = (request) => {
        if (!pending.delete(request)) return;
        if (request.resourceType() === "document") resolve();
        wake();
      };
      elsewhere.on("requestfinished", settled);
      elsewhere.on("requestfailed", settled);
    });
    const allSettled = () => new Promise((resolve) => {
      wake = () => { if (pending.size === 0) resolve(); };
      wake();
    });
    await elsewhere.goto(`http://127.0.0.1:${foreign.address().port}/`);
    // The JSON fetch is stopped by its preflight; the others reach the server and are refused.
    expect(await elsewhere.evaluate(() => window.tries)).toEqual(["fulfilled", "rejected", "rejected"]);
    // The form's post into the frame, and every other request, answered.
    await formPosted;
    await allSettled();
    expect(answers.length).toBeGreaterThan(0);
    expect(answers.every((status) => status >= 400)).toBe(true);
    await elsewhere.close();
  } finally {
    foreign.close();
  }
  const after = await (await page.request.get("/api/state")).json();
  expect(after.session.gauges).toEqual(before.session.gauges);
  expect(after.session.log).toEqual(before.session.log);

  // A name that DNS could rebind to this machine is refused, with nothing in the answer.
  const rebound = await rawRequest(`GET /api/state HTTP/1.1\r\nHost: evil.example:${base.port}\r\nConnection: close\r\n\r\n`);
  expect(statusOf(rebound)).toBe(403);
  expect(bodyOf(rebound)).not.toContain("hdg-window");
  expect(JSON.parse(bodyOf(rebound)).error).toMatch(/answers only at 127\.0\.0\.1 or localhost/);
  const page404 = await rawRequest(`GET / HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n\r\n`);
  expect(statusOf(page404)).toBe(403);
  // No answer invites another site in.
  const state = await page.request.get("/api/state", { headers: { Origin: "http://evil.example" } });
  expect(Object.keys(state.headers()).filter((name) => name.startsWith("access-control"))).toEqual([]);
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
