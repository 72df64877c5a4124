// What a person who keeps the page open all day meets from the keyboard:
// links at the top skip ahead to the gauges' buttons, the aircraft and the
// player; the gauges' buttons come row by row as the pictures show them;
// a notice goes with its button or Escape and stays gone until another
// comes; an icon's state is named beside its number.
// Each test leaves a screenshot in SCREENSHOT_DIR.
const { test, expect } = require("@playwright/test");
const { openFresh, screenshot, shownElement } = require("./page-helpers.js");

// What holds the focus: its id, else its area's gauge and name.
function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    return e.dataset.area ? `${e.closest(".gauge").id} ${e.dataset.area}` : e.id || e.textContent.trim();
  });
}

test("the skip links reach the gauges' buttons, the aircraft and the player in a Tab or two", async ({ page }) => {
  await openFresh(page);
  const skips = [
    { link: "Skip to the gauges' controls", next: "gauge-mcp map-mode-map" },
    { link: "Skip to the aircraft and the block", next: "run-pause" },
    { link: "Skip to the scenario player", next: "player-list" },
  ];
  for (const [index, skip] of skips.entries()) {
    await page.goto("/");
    for (let n = 0; n <= index; ++n) await page.keyboard.press("Tab");
    await expect(page.locator(":focus")).toHaveText(skip.link);
    await expect(page.locator(":focus")).toBeInViewport();
    if (index === 0) await screenshot(page, "skip-link");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    expect(await focused(page), skip.link).toBe(skip.next);
  }
});

test("Tab goes through each gauge's buttons row by row, each row left to right", async ({ page }) => {
  await openFresh(page);
  // Each gauge's buttons in Tab order, cut where one goes back to the left:
  // the rows, as many as the gauge draws, each below the one before.
  const rows = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll(".gauge")].map((figure) => {
    const found = [];
    let left = Infinity;
    for (const button of figure.querySelectorAll("button.area")) {
      const box = button.getBoundingClientRect();
      if (box.left <= left) found.push([]);
      found[found.length - 1].push((box.top + box.bottom) / 2);
      left = box.left;
    }
    return [figure.id, found.map((middles) => middles.reduce((sum, m) => sum + m, 0) / middles.length)];
  })));
  // The mode control panel's three rows; the radio unit's four radios, the
  // transponder and rate, the clock, and the keys along the foot.
  for (const [gauge, count] of [["gauge-mcp", 3], ["gauge-fmc", 7]]) {
    expect(rows[gauge].length, gauge).toBe(count);
    for (let n = 1; n < count; ++n) expect(rows[gauge][n], `${gauge} row ${n + 1}`).toBeGreaterThan(rows[gauge][n - 1]);
  }
});

test("a notice is dismissed with its button or Escape and stays so until another comes", async ({ page }) => {
  await openFresh(page);
  const notice = page.locator("#error-notice");
  const refuse = async () => {
    await page.locator("#var-transponder").fill("9999");
    await page.locator("#var-transponder").press("Enter");
  };
  await refuse();
  await expect(notice).toBeVisible();
  await expect(page.locator("#error")).toContainText("four digits 0 to 7");
  // From the keyboard: the focus on its button, Enter.
  await notice.locator("button.dismiss").focus();
  await page.keyboard.press("Enter");
  await expect(notice).toBeHidden();
  // A state that comes meanwhile does not bring it back.
  const since = await page.evaluate(() => window.workbench.version);
  await page.request.post("/api/time", { data: { advance: 1 } });
  await expect.poll(() => page.evaluate(() => window.workbench.version)).toBeGreaterThan(since);
  await expect(notice).toBeHidden();
  // The same refusal again is a new notice; Escape on it dismisses it.
  await refuse();
  await expect(notice).toBeVisible();
  await notice.locator("button.dismiss").focus();
  await page.keyboard.press("Escape");
  await expect(notice).toBeHidden();
  await screenshot(page, "notice-dismissed");
});

test("an icon's state is named beside its number, as the gauge means it", async ({ page }) => {
  await openFresh(page);
  const facts = await (await page.request.get("/api/facts")).json();
  expect(facts.iconStates["cmd-lamp"]).toEqual(["lit", "dark", "armed"]);
  const lamp = await shownElement(page, "mcp", "cmd-lamp");
  const row = page.locator('#gauge-mcp tr[data-element="cmd-lamp"]');
  await expect(row).toContainText(`state ${lamp.state} (${facts.iconStates["cmd-lamp"][lamp.state]})`);
});
