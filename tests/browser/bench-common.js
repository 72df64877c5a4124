// What the page benchmarks share: the median of their figures, the watch
// for the heading gauge's next picture shown in the page, and the clicks on
// the heading knob timed to it.

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Waits in the page for the heading gauge's picture to show a version newer
// than the one it shows now: window.pictureShown resolves with the moment
// (epoch ms) it is drawn in the page's canvas.
function armPictureWatch(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("picture-mcp");
    const before = Number(canvas.dataset.shown || 0);
    window.pictureShown = new Promise((resolve) => {
      canvas.addEventListener("shown", function shown() {
        if (Number(canvas.dataset.shown) > before) {
          canvas.removeEventListener("shown", shown);
          resolve(performance.timeOrigin + performance.now());
        }
      });
    });
  });
}

// Real mouse clicks on the heading knob, up and down in turn so that every
// click changes the picture: each one's time from its mousedown to its new
// picture drawn in the page's canvas, in ms.
async function timeHeadingClicks(page, clicks) {
  await page.evaluate(() => {
    window.addEventListener("mousedown", (event) => { window.lastClick = event.timeStamp; }, true);
  });
  const areas = await page.evaluate(() => window.workbench.state.session.gauges
    .find((g) => g.name === "mcp").areas.filter((a) => a.name === "hdg-up" || a.name === "hdg-down"));
  const box = await page.locator("#picture-mcp").boundingBox();
  const scale = box.width / (await page.evaluate(() => window.workbench.state.session.gauges[0].width));
  const times = [];
  for (let n = 0; n < clicks; ++n) {
    const area = areas.find((a) => a.name === (n % 2 ? "hdg-down" : "hdg-up"));
    await armPictureWatch(page);
    await page.mouse.click(box.x + (area.x + area.width / 2) * scale, box.y + (area.y + area.height / 2) * scale);
    const shownAt = await page.evaluate(() => window.pictureShown);
    times.push(shownAt - (await page.evaluate(() => performance.timeOrigin + window.lastClick)));
  }
  return times;
}

module.exports = { median, armPictureWatch, timeHeadingClicks };
