// The workbench's browser tests drive Debian's chromium, never a downloaded
// browser. run-browser-tests.sh starts the workbench and sets the variables.
const { defineConfig } = require("@playwright/test");

const wine = process.env.WORKBENCH_MODE === "wine";

// One session behind the page: its tests take turns. Natively the page's
// tests run as two halves, each on a workbench of its own beside the other
// (run-browser-tests.sh): these files on the second, the rest on the first.
// Reload on save has a server of its own, on the copy of the tree: its tests
// take turns beside them, with the first half.
const secondHalf = ["player.test.js", "sessions.test.js", "panel.test.js"];
const half = process.env.BROWSER_TESTS_HALF;   // "first", "second", or unset: all
const pageTests = half === "second"
  ? { testMatch: secondHalf }
  : { testMatch: "*.test.js", testIgnore: ["reload.test.js", ...(half === "first" ? secondHalf : [])] };

module.exports = defineConfig({
  testDir: __dirname,
  workers: 2,
  projects: [
    { name: "page", ...pageTests, workers: 1 },
    ...(half === "second" ? [] : [{ name: "reload", testMatch: "reload.test.js", workers: 1 }]),
  ],
  retries: 0,
  timeout: wine ? 300000 : 60000,
  expect: { timeout: wine ? 60000 : 10000 },
  reporter: [["list"]],
  outputDir: process.env.SCREENSHOT_DIR ? process.env.SCREENSHOT_DIR + "/results" : undefined,
  use: {
    baseURL: process.env.WORKBENCH_URL,
    headless: true,
    viewport: { width: 1720, height: 1100 },
    acceptDownloads: true,
    launchOptions: {
      executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--disable-quic",
      ],
    },
  },
});
