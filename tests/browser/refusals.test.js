// What the workbench refuses, in a browser and on the wire, on the native
// modules and on the real .gau files under Wine alike: every kind of bad
// request gets a 4xx with its reason and changes nothing, a page from
// another site can change nothing, and a foreign Host name is refused.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const http = require("http");
const {
  base, elementOf, shownText, clickArea, openFresh, screenshot, rawRequest, statusOf, bodyOf,
} = require("./page-helpers.js");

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
    ["a misspelt area", "/api/click", { gauge: "mcp", area: "hdg-upp" }, 400, /no mouse area "hdg-upp"; did you mean hdg-up\?/],
    ["an area name too long", "/api/click", { gauge: "mcp", area: "a".repeat(65) }, 400, /up to 64 letters, digits and hyphens/],
    ["a newline in an area", "/api/click", { gauge: "mcp", area: "hdg-up\nkill" }, 400, /letters, digits and hyphens/],
    ["a line end after an area", "/api/click", { gauge: "mcp", area: "hdg-up\n" }, 400, /letters, digits and hyphens/],
    ["a second command in an area", "/api/click", { gauge: "mcp", area: "hdg-up update" }, 400, /letters, digits/],
    ["unknown gauge", "/api/click", { gauge: "pfd", area: "hdg-up" }, 400, /no installed gauge/],
    ["a misspelt gauge", "/api/click", { gauge: "fcm", area: "hdg-up" }, 400, /no installed gauge named "fcm"; did you mean fmc\?/],
    ["a newline in a gauge", "/api/click", { gauge: "mcp\nkill", area: "hdg-up" }, 400, /no installed gauge/],
    ["a click off the picture", "/api/click", { gauge: "mcp", x: -1, y: 3 }, 400, /inside the picture/],
    ["unknown variable", "/api/variable", { name: "flaps", value: "5" }, 400, /no variable/],
    ["a misspelt variable", "/api/variable", { name: "nav1-frequncy", value: "110.00" }, 400, /did you mean nav1-frequency\?/],
    ["value out of range", "/api/variable", { name: "nav1-frequency", value: "150.00" }, 400, /108\.00 to 117\.95/],
    ["a newline in a value", "/api/variable", { name: "selected-heading", value: "90\nkill" }, 400, /a number from 0 to 359/],
    ["transponder digit 8", "/api/variable", { name: "transponder", value: "7800" }, 400, /0 to 7/],
    ["block field off its place", "/api/block", { offset: 35, text: "x" }, 400, /fields start/],
    ["block text too long", "/api/block", { offset: 30, text: "Range=08000" }, 400, /at most 9 characters and its NUL, not 11/],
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
  expect(answer.status()).toBe(200);
  // The answer says the state's version; the state after it is the server's by then.
  const after = await (await page.request.get("/api/state")).json();
  expect(after.version).toBeGreaterThanOrEqual((await answer.json()).version);
  expect(elementOf(after, "mcp", "hdg-window").text).toBe("092");
  await page.locator("#var-nav1-frequency").fill("150.00");
  await page.locator("#var-nav1-frequency").press("Enter");
  await expect(page.locator("#error")).toContainText("108.00 to 117.95");
  await expect(page.locator("#error")).toHaveAttribute("role", "alert");
  await screenshot(page, "bad-requests");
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
