// What every tab shares and what stays apart. Six tabs of the page in one
// browser all load and all show a click made in any of them: the page's one
// stream, held by a shared worker, takes one of the browser's six
// connections to the server, not one or two a tab. A scenario played
// beside the panel changes nothing the panel shows, sends or publishes. A
// click that changes one window sends each open stream that change alone,
// and a stream opened late gets the whole state. And the server keeps its
// own rules on the wire: no body
// without its length, pipelined requests answered in order, its stream
// closed to other sites and to WebSocket. Each test leaves a screenshot in
// SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const {
  base, elementOf, shownText, clickArea, openFresh, screenshot, rawExchange,
  statusesOf, eventStream,
} = require("./page-helpers.js");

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
    const state = await (await page.request.get("/api/state")).json();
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

test("a click that changes one window sends each stream that window's change alone, and a stream opened late the whole state", async ({ page }) => {
  await openFresh(page);
  await page.goto("/");
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("090");
  const streams = [eventStream(), eventStream()];
  try {
    const opened = await Promise.all(streams.map((stream) => stream.next((event) => event.kind === "state")));
    for (const event of opened) expect(event.data.session.gauges.length, "whole at first").toBe(2);
    const clicked = await page.request.post("/api/click", { data: { gauge: "mcp", area: "hdg-up" } });
    expect(clicked.status()).toBe(200);
    const { version } = await clicked.json();
    for (const stream of streams) {
      await stream.next((event) => event.kind === "state" && event.version >= version);
      const sent = stream.events.filter((event) => event.kind === "state" && event.version > opened[0].version);
      const bytes = sent.reduce((sum, event) => sum + event.bytes, 0);
      expect(bytes, JSON.stringify(sent.map((event) => event.data))).toBeLessThan(2048);
      const said = JSON.stringify(sent.map((event) => event.data.changes));
      expect(said).toContain('"091"');
      // Nothing that stood: not the mouse areas, not the other gauge.
      expect(said).not.toContain("areas");
      expect(said).not.toContain("nav1");
    }
    await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
    const late = eventStream();
    streams.push(late);
    const whole = await late.next((event) => event.kind === "state");
    expect(whole.data.from, "a late stream's first state is whole").toBeUndefined();
    const now = await (await page.request.get("/api/state")).json();
    expect(whole.data.session).toEqual(now.session);
    expect(elementOf(whole.data, "mcp", "hdg-window").text).toBe("091");
  } finally {
    for (const stream of streams) stream.close();
  }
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
