// node scenario-at-start.js FILE LINE: that the workbench started with
// `serve --scenario FILE:LINE` has that file open in its player, played up to
// LINE, the lines before it passed and LINE failed, with the pictures of the
// failure to look at. run-browser-tests.sh runs it before the tests, while
// nothing else has opened a scenario: a test of it would hold only if it ran
// first. It asks until the player's host has played the lines (under Wine
// that may be after the server first answers), for as long as the server's
// start-up may take.
"use strict";

const [file, lineText] = process.argv.slice(2);
const line = Number(lineText);
const url = process.env.WORKBENCH_URL + "/api/player/state";
const patience = process.env.WORKBENCH_MODE === "wine" ? 300000 : 60000;

// What is wrong with the state, or "" when it stands as asked.
function fault(state) {
  if (!state.scenario) return "no scenario is open";
  if (state.scenario.file !== file) return `the scenario open is ${state.scenario.file}`;
  if (!state.play) return "the scenario has not been played";
  if (state.play.line !== line) return `the player stands at line ${state.play.line}`;
  const failed = state.play.results.filter((result) => result.failures.length > 0);
  if (failed.length !== 1 || failed[0].line !== line) {
    return "the lines that failed are " + JSON.stringify(failed.map((result) => result.line));
  }
  if (!failed[0].look || !failed[0].look.taken || !failed[0].look.difference) {
    return "the failure leaves no pictures to look at";
  }
  return "";
}

// The player's host ended, stuck, or never started: nothing more will come.
const hopeless = ["ended", "not-answering", "idle"];

(async () => {
  const started = Date.now();
  let why = "no answer";
  for (;;) {
    try {
      const state = await (await fetch(url)).json();
      // Ready without a scenario played is the moment between the host's
      // start and its lines; starting or busy, the lines are still to come.
      if (state.host.status === "ready" && state.play) {
        why = fault(state);
        if (why) break;
        // The message up to the picture it names.
        const [failure] = state.play.results.find((result) => result.line === line).failures;
        console.log(`ok   serve --scenario ${file}:${line}: the player stands there: ${failure.split(",")[0]}`);
        return;
      }
      why = state.host.status === "idle" ? "the player has opened nothing"
        : `the player's host is ${state.host.status}` + (state.host.message ? ` (${state.host.message})` : "");
      if (hopeless.includes(state.host.status)) break;
    } catch (error) {
      why = String(error);
    }
    if (Date.now() - started > patience) break;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  console.log(`FAIL serve --scenario ${file}:${line}: ${why}`);
  process.exit(1);
})();
