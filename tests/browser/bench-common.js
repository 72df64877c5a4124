// What the page benchmarks share: the median of their figures and the watch
// for the heading gauge's next picture shown in the page.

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

module.exports = { median, armPictureWatch };
