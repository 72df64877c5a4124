// The workbench's browser tests drive Debian's chromium, never a downloaded
// browser. run-browser-tests.sh starts the workbench and sets the variables.
const { defineConfig } = require("@playwright/test");

const wine = process.env.WORKBENCH_MODE === "wine";

module.exports = defineConfig({
  testDir: __dirname,
  // One session behind the page: its tests take turns. Reload on save has
  // a server of its own, on the copy of the tree: its tests take turns
  // beside them, on the machine's other core.
  workers: 2,
  projects: [
    { name: "page", testMatch: "*.test.js", testIgnore: "reload.test.js", workers: 1 },
    { name: "reload", testMatch: "reload.test.js", workers: 1 },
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
