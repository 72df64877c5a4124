// What every tab shares and what stays apart. Six tabs of the page in one
// browser all load and all show a click made in any of them: the page's one
// stream, held by a shared worker, takes one of the browser's six
// connections to the server, not one or two a tab. A scenario played
// beside the panel changes nothing the panel shows, sends or publishes. A
// picture the host cannot write shows as an error with its reason, never as
// the old picture. And the server keeps its own rules on the wire: no body
// without its length, pipelined requests answered in order, its stream
// closed to other sites and to WebSocket. Each test leaves a screenshot in
// SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const fs = require("fs");
const path = require("path");
const {
  base, elementOf, shownText, clickArea, openFresh, screenshot, serverChildren, rawExchange,
  statusesOf,
} = require("./page-helpers.js");

// The folder the flying host draws its pictures into, from its command line.
function flyingPictureDir() {
  const host = serverChildren().find((child) => !child.player && child.argv.includes("--picture-dir"));
  if (!host) throw new Error("no flying host with a picture folder");
  return host.argv[host.argv.indexOf("--picture-dir") + 1];
}

test("six tabs in one browser all load, and a click in any of them shows in all", async ({ context }) => {
  const restarted = await context.request.post("/api/restart", { data: {} });
  expect(restarted.status(), await restarted.text()).toBe(200);
  const tabs = [];
  for (let n = 0; n < 6; ++n) {
    const tab = await context.newPage();
    await tab.goto("/");
    await expect.poll(() => shownText(tab, "mcp", "hdg-window")).toBe("090");
    await expect.poll(() => tab.evaluate(() => window.scenarioPlayer.state !== null)).toBe(true);
    tabs.push(tab);
  }
  let heading = 90;
  for (const tab of tabs) {
    await clickArea(tab, "mcp", "hdg-up");
    const shown = String(++heading).padStart(3, "0");
    for (const other of tabs) {
      await expect.poll(() => shownText(other, "mcp", "hdg-window")).toBe(shown);
    }
  }
  // A tab that goes leaves the others their stream.
  await tabs.pop().close();
  await clickArea(tabs[0], "mcp", "hdg-down");
  for (const tab of tabs) {
    await expect.poll(() => shownText(tab, "mcp", "hdg-window")).toBe(String(heading - 1).padStart(3, "0"));
  }
  await screenshot(tabs[tabs.length - 1], "six-tabs");
  for (const tab of tabs) await tab.close();
});

test("a scenario played beside the panel changes nothing the panel shows, sends or publishes", async ({ page }) => {
  await openFresh(page);
  // Time passes on the panel: it reads the block back at each update.
  const passTime = async () => {
    const answer = await page.request.post("/api/time", { data: { advance: 1 } });
    expect(answer.status(), await answer.text()).toBe(200);
    const state = (await answer.json()).state;
    return { mcp: state.session.gauges.find((g) => g.name === "mcp").elements, block: state.session.block, log: state.session.log };
  };
  const before = await passTime();
  // The player's scenario turns every EFIS setting the block carries, and
  // writes the block as a display would.
  const scenario = ["load mcp", "install", "update", "click map-mode-pln", "click range-up",
    "click range-up", "click wxr", "update", 'write block 30 "Range=010\\0"', "update",
    'expect block 30 "Range=010\\0"', ""].join("\n");
  await page.locator("#player-file").setInputFiles({
    name: "beside.scn", mimeType: "text/plain", buffer: Buffer.from(scenario),
  });
  await expect.poll(async () => {
    const player = await page.evaluate(() => window.scenarioPlayer.state);
    return player && player.scenario && player.scenario.name;
  }).toBe("beside.scn");
  await page.locator("#player-to-failure").click();
  await expect.poll(async () => {
    const player = await page.evaluate(() => window.scenarioPlayer.state);
    return player && player.play ? player.play.over : false;
  }).toBe(true);
  const player = await page.evaluate(() => window.scenarioPlayer.state);
  expect(player.play.failed, JSON.stringify(player.play.results)).toBe(0);
  await expect(page.locator('#player-lines li[data-line="11"] .result')).toHaveText("passed");
  expect(await passTime()).toEqual(before);
  await screenshot(page, "player-beside-panel");
});

test("a picture the host cannot write shows as an error with its reason, never as the old picture", async ({ page }) => {
  await openFresh(page);
  const picture = path.join(flyingPictureDir(), "mcp.png");
  // Where the picture goes, a folder: no one can write over it, root neither.
  fs.rmSync(picture);
  fs.mkdirSync(picture);
  try {
    await clickArea(page, "mcp", "hdg-up");
    await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
    await expect(page.locator("#gauge-mcp .picture-error")).toBeVisible();
    await expect(page.locator("#gauge-mcp .picture-error")).toContainText("mcp.png");
    expect((await page.request.get("/api/picture/mcp.png")).status()).toBe(404);
    await screenshot(page, "picture-not-written");
  } finally {
    fs.rmSync(picture, { recursive: true });
  }
  await clickArea(page, "mcp", "hdg-up");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("092");
  await expect(page.locator("#gauge-mcp .picture-error")).toBeHidden();
  expect((await page.request.get("/api/picture/mcp.png")).status()).toBe(200);
});

test("on the wire: no body without its length, pipelined requests in order, the stream closed to other sites and to WebSocket", async ({ page }) => {
  await openFresh(page);
  const host = `Host: ${base.host}\r\n`;
  // A POST without its length is refused, not read until the client closes.
  const unmeasured = await rawExchange(`POST /api/click HTTP/1.1\r\n${host}Content-Type: application/json\r\n\r\n` +
    '{"gauge":"mcp","area":"hdg-up"}');
  expect(statusesOf(unmeasured)).toEqual([411]);
  // Three requests in one write: three answers, in their order.
  const click = '{"gauge":"mcp","area":"hdg-up"}';
  const pipelined = await rawExchange(
    `GET /api/facts HTTP/1.1\r\n${host}\r\n` +
    `POST /api/click HTTP/1.1\r\n${host}Content-Type: application/json\r\nContent-Length: ${click.length}\r\n\r\n${click}` +
    `GET /no-such-page HTTP/1.1\r\n${host}Connection: close\r\n\r\n`);
  expect(statusesOf(pipelined)).toEqual([200, 200, 404]);
  expect(pipelined.indexOf('"block"')).toBeLessThan(pipelined.indexOf('"ok":true'));
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
  // The stream, as another site's page or a WebSocket would ask for it.
  const elsewhere = await rawExchange(`GET /api/stream HTTP/1.1\r\n${host}Origin: http://evil.example\r\n\r\n`);
  expect(statusesOf(elsewhere)).toEqual([403]);
  expect(elsewhere).not.toContain("hdg-window");
  const socket = await rawExchange(`GET /api/stream HTTP/1.1\r\n${host}Origin: http://evil.example\r\n` +
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" +
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  expect(statusesOf(socket)).toEqual([403]);
  const ownSocket = await rawExchange(`GET /api/stream HTTP/1.1\r\n${host}` +
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" +
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  expect(statusesOf(ownSocket)).toEqual([400]);
  expect(ownSocket).not.toContain("hdg-window");
  // A method the workbench does not take: refused once, closed once.
  const put = await rawExchange(`PUT /api/click HTTP/1.1\r\n${host}Content-Length: 0\r\n\r\n`);
  expect(statusesOf(put)).toEqual([405]);
  expect(put.match(/\r\nConnection: close\r\n/gi)).toHaveLength(1);
  // Of all these, only the pipelined click clicked.
  const after = await (await page.request.get("/api/state")).json();
  expect(elementOf(after, "mcp", "hdg-window").text).toBe("091");
});
