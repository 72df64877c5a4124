// ESLint's recommended rules over the workbench page, which runs in the
// browser as a plain script, and over its browser tests, which run in Node.js
// and hand some functions to the page. Run from the repository root with this
// file as --config (scripts/check-javascript.sh).
const js = require("@eslint/js");
const globals = require("globals");

module.exports = [
  js.configs.recommended,
  {
    files: ["web/**/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
  },
  {
    // The page's own host runs in a worker; the page's builder in Node.js.
    files: ["web/in-page-*.js"],
    languageOptions: { sourceType: "script", globals: globals.worker },
  },
  {
    files: ["host/web/**/*.js"],
    languageOptions: { sourceType: "commonjs", globals: globals.node },
  },
  {
    files: ["tests/browser/**/*.js"],
    languageOptions: { sourceType: "commonjs", globals: { ...globals.node, ...globals.browser } },
  },
];
