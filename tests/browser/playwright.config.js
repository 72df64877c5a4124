// The workbench's browser tests drive Debian's chromium, never a downloaded
// browser. run-browser-tests.sh starts the workbench and sets the variables.
const { defineConfig } = require("@playwright/test");
const path = require("path");
const { staticPagePort } = require("./static-page-server.js");

const wine = process.env.WORKBENCH_MODE === "wine";

// One session behind the page: its tests take turns. Natively the page's
// tests run as two halves, each on a workbench of its own beside the other
// (run-browser-tests.sh): these files on the second, the rest on the first.
// Reload on save has a server of its own, on the copy of the tree: its tests
// take turns beside them, with the first half.
const secondHalf = ["player.test.js", "sessions.test.js", "panel.test.js"];
const half = process.env.BROWSER_TESTS_HALF;   // "first", "second", or unset: all
// The page that needs no server has tests of its own, with no workbench:
// the project "web", there only when WEB_PAGE_DIR names the page's folder
// and run only when asked for (--project=web), each test twice: served by
// a static file server of the tests' own (the webServer below) and from
// file://. The folder is taken from where the tests are started.
const staticPage = "static-page.test.js";
const webPage = process.env.WEB_PAGE_DIR && path.resolve(process.env.WEB_PAGE_DIR);
if (webPage) process.env.WEB_PAGE_DIR = webPage;   // the same folder for the tests
const askedForWeb = process.argv.some((part, n, all) => part === "--project=web" ||
  (part === "--project" && all[n + 1] === "web"));
if (askedForWeb && !webPage) {
  throw new Error("the project web tests the page that needs no server: WEB_PAGE_DIR names its folder (make web writes build/web)");
}
// With no runner to set it, their screenshots go under the build folder.
if (webPage && !process.env.SCREENSHOT_DIR) {
  process.env.SCREENSHOT_DIR = path.join(__dirname, "../../build/browser-tests/web");
}
const pageTests = half === "second"
  ? { testMatch: secondHalf }
  : { testMatch: "*.test.js", testIgnore: ["reload.test.js", staticPage, ...(half === "first" ? secondHalf : [])] };

module.exports = defineConfig({
  testDir: __dirname,
  workers: 2,
  projects: [
    { name: "page", ...pageTests, workers: 1 },
    ...(half === "second" ? [] : [{ name: "reload", testMatch: "reload.test.js", workers: 1 }]),
    ...(webPage ? [{ name: "web", testMatch: staticPage, fullyParallel: true }] : []),
  ],
  webServer: webPage ? {
    command: `node static-page-server.js '${webPage.replace(/'/g, "'\\''")}' ${staticPagePort}`,
    url: `http://127.0.0.1:${staticPagePort}/index.html`,
    reuseExistingServer: false,
  } : undefined,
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
