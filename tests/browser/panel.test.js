// The panel view in a browser, on the native modules and under Wine alike:
// the demonstration panel opened from the list at a chosen screen size and
// shown pixel for pixel, a press on the screen at the MCP's heading knob
// that steps the heading on the screen's picture, the radio window hidden
// and shown again by its button and by Shift+2, the sizes, a panel of the
// person's own chosen as files, and the way back to the two gauges.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const path = require("path");
const { pageState, areaOf, shownText, openFresh, screenshot } = require("./page-helpers.js");

const demoFolder = path.join(__dirname, "..", "..", "panels", "demo");

function sessionPanel(page) {
  return page.evaluate(() => window.workbench.state.session.panel);
}

// The version of the screen's picture the page shows, once it shows one.
function shownScreen(page) {
  return page.evaluate(() => document.getElementById("panel-screen").dataset.shown);
}

// The two gauges as a session starts, then the panel opened from the list
// at that size, its screen drawn.
async function openDemo(page, size) {
  await openFresh(page);
  await page.locator("#panel-size").selectOption(size);
  await page.locator("#panel-list").selectOption("demo");
  await page.locator("#panel-open").click();
  await expect.poll(async () => (await sessionPanel(page))?.file).toContain("demo/panel.cfg");
  await expect.poll(() => shownScreen(page)).toBeTruthy();
  await expect(page.locator("#gauges")).toBeHidden();
}

// The middle of a gauge's mouse area in the screen's pixels: the area in the
// gauge's own pixels, from its table, scaled into its box on the screen.
async function screenPointOf(page, gauge, area) {
  const state = await pageState(page);
  const own = state.session.gauges.find((g) => g.name === gauge);
  const box = state.session.panel.gauges.find((g) => g.gauge === gauge);
  const target = areaOf(state, gauge, area);
  return {
    x: box.x + Math.floor((target.x + target.width / 2) * box.width / own.width),
    y: box.y + Math.floor((target.y + target.height / 2) * box.height / own.height),
  };
}

// The RGB of a box of the screen as the page shows it.
function screenPixels(page, box) {
  return page.evaluate((box) => Array.from(document.getElementById("panel-screen").getContext("2d")
    .getImageData(box.x, box.y, box.width, box.height).data), box);
}

test.afterEach(async ({ page }) => {
  // The session as it starts, whatever a test left open.
  await page.request.post("/api/restart", { data: {} });
});

test("the demonstration panel at 800 x 600: a press at the heading knob steps the heading on the screen", async ({ page }) => {
  await openDemo(page, "800x600");
  // Pixel for pixel: the canvas is the screen's size, and as large in the page.
  const shown = await page.locator("#panel-screen").evaluate((canvas) => ({
    width: canvas.width, height: canvas.height, box: canvas.getBoundingClientRect().toJSON(),
  }));
  expect(shown).toMatchObject({ width: 800, height: 600, box: { width: 800, height: 600 } });
  const point = await screenPointOf(page, "mcp", "hdg-up");
  const heading = (await pageState(page)).session.gauges.find((g) => g.name === "mcp")
    .elements.find((e) => e.name === "hdg-window");
  const mcp = (await sessionPanel(page)).gauges.find((g) => g.gauge === "mcp");
  const window = { x: mcp.x + heading.x, y: mcp.y + heading.y, width: heading.width, height: heading.height };
  const before = await screenPixels(page, window);
  const pictureBefore = (await sessionPanel(page)).picture;

  await page.locator("#panel-screen").hover({ position: point });
  await expect(page.locator("#hover")).toContainText("mcp hdg-up");
  await page.locator("#panel-screen").click({ position: point });
  await expect.poll(() => shownText(page, "mcp", "hdg-window")).toBe("091");
  await expect.poll(async () => (await sessionPanel(page)).picture).toBeGreaterThan(pictureBefore);
  // The screen's picture shows the new heading where the window is.
  await expect.poll(async () => (await screenPixels(page, window)).some((value, n) => value !== before[n]))
    .toBe(true);
  await expect(page.locator("#log li").first()).toContainText("selected heading increase");
  await screenshot(page, "panel-heading-click");
});

test("the radio window hidden and shown again, by its button and by Shift+2", async ({ page }) => {
  await openDemo(page, "800x600");
  const toggle = page.locator("#panel-windows button", { hasText: "Radio unit" });
  await expect(toggle).toHaveAttribute("aria-pressed", "true");
  const steps = [
    { name: "its button", press: () => toggle.click(), shown: false },
    { name: "Shift+2", press: () => page.locator("#panel-screen-holder").press("Shift+Digit2"), shown: true },
  ];
  for (const step of steps) {
    const before = await sessionPanel(page);
    const shownBefore = await shownScreen(page);
    await step.press();
    await expect.poll(async () => (await sessionPanel(page)).windows[1].shown, step.name).toBe(step.shown);
    expect((await sessionPanel(page)).picture, step.name).toBeGreaterThan(before.picture);
    await expect.poll(() => shownScreen(page), step.name).not.toBe(shownBefore);
    await expect(toggle, step.name).toHaveAttribute("aria-pressed", String(step.shown));
    if (!step.shown) await screenshot(page, "panel-radio-hidden");
  }
});

test("each screen size is drawn at its size, the page's width by 4:3, and the way back shows the two gauges", async ({ page }) => {
  await openDemo(page, "800x600");
  for (const [size, width, height] of [["1024x768", 1024, 768], ["640x480", 640, 480]]) {
    await page.locator("#panel-size").selectOption(size);
    await expect.poll(async () => (await sessionPanel(page)).screen, size).toEqual({ width, height });
    await expect.poll(() => page.locator("#panel-screen").evaluate((canvas) =>
      canvas.getBoundingClientRect().width), size).toBe(width);
  }
  await page.locator("#panel-size").selectOption("page");
  const inside = await page.locator("#panel-view").evaluate((view) => {
    const style = getComputedStyle(view);
    return Math.floor(view.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
  });
  await expect.poll(async () => (await sessionPanel(page)).screen)
    .toEqual({ width: inside, height: Math.floor(inside * 3 / 4) });
  await expect.poll(() => shownScreen(page)).toBeTruthy();
  await screenshot(page, "panel-page-width");

  await page.locator("#panel-close").click();
  await expect(page.locator("#gauges")).toBeVisible();
  await expect.poll(async () => (await pageState(page)).session.panel).toBeNull();
  await expect(page.locator("#panel-screen-holder")).toBeHidden();
});

test("a panel of the person's own, chosen as its panel.cfg and bitmaps, opens from the server's folder", async ({ page }) => {
  await openFresh(page);
  await page.locator("#panel-files").setInputFiles(["panel.cfg", "zeltra_main_panel.bmp",
    "zeltra_radio_window.bmp"].map((file) => path.join(demoFolder, file)));
  await expect.poll(async () => (await pageState(page)).panel?.origin).toBe("chosen");
  const panel = await sessionPanel(page);
  expect(panel.file).not.toContain(demoFolder);
  expect(panel.gauges.map((g) => g.gauge)).toEqual(["mcp", "fmc"]);
  await expect.poll(() => shownScreen(page)).toBeTruthy();
  await expect(page.locator("#panel-status")).toContainText("your own panel");
});
