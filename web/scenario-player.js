// The scenario player: a scenario of the project's folder, or a file the
// person chooses, played a line at a time in a host of the server's own,
// apart from the session the page flies. Each line shows its result beside
// it, as `zeltra-host run` prints it; the line reached is marked; the
// gauges' pictures and texts are the host's after that line, and a picture
// an `expect picture` failed shows with its differences. The state comes
// pushed on the page's one stream, whole and then as what changed; text
// reaches the page through textContent only.
"use strict";
/* global hostLink, scenarioLink, scenarioOfLink, page, factsLoaded, element, inOrder, postJson, onStream, followState, stateShown */
// workbench.js's and page-stream.js's, run first

// A block of its own: in it no name takes the place of one of workbench.js's.
{
  const player = {
    state: null,
    server: null,
    version: 0,
    largest: 0,           // bytes of a chosen file, from /api/facts
    shownText: null,      // the scenario's text the lines were built from
    shownLine: null,      // the line reached last kept in view
  };
  window.scenarioPlayer = player;   // for people and tests looking on

  function playerPart(id) {
    return document.getElementById(id);
  }

  // Elements are made as the rest of the page makes them.
  const made = element;

  // ---- Talking to the server --------------------------------------------------------------

  // The player's state, or what changed in it, by the page's one rule.
  function takePlayerState(data) {
    followState(player, data, showPlayer);
  }

  // One request at a time, in the order asked.
  const playerPost = inOrder(playerSend);

  async function playerSend(path, body) {
    showPlayerError("");
    playerPart("player-status").textContent = "Working…";
    const result = await postJson(path, body);
    showPlayerError(result.error);
    showPlayer();
    return result.ok;
  }

  function showPlayerError(text) {
    playerPart("player-error").textContent = text;
  }


  // A chosen file's bytes as a text of one character a byte, as the host
  // reads a scenario.
  function bytesAsText(buffer) {
    const bytes = new Uint8Array(buffer);
    let text = "";
    for (let at = 0; at < bytes.length; at += 8192) {
      text += String.fromCharCode(...bytes.subarray(at, at + 8192));
    }
    return text;
  }

  async function openChosenFile(file) {
    if (file.size > player.largest) {
      showPlayerError(`a scenario to play is at most ${player.largest / 1024} KiB (${player.largest} bytes); ` +
        `${file.name} has ${file.size}`);
      return;
    }
    const text = bytesAsText(await file.arrayBuffer());
    await playerPost("/api/player/open", { upload: { name: file.name, text } });
  }

  // ---- Showing it -------------------------------------------------------------------------

  function scenarioLines(text) {
    const lines = text.replace(/^\u00ef\u00bb\u00bf/, "").split("\n").map((l) => l.replace(/\r$/, ""));
    if (lines.length && lines[lines.length - 1] === "") lines.pop();
    return lines;
  }

  function buildLines(scenario) {
    const list = playerPart("player-lines");
    list.replaceChildren();
    if (!scenario) return;
    scenarioLines(scenario.text).forEach((text, index) => {
      const number = index + 1;
      list.appendChild(made("li", { class: "line", tabIndex: 0, dataset: { line: number },
        title: `Run to line ${number}` },
        made("span", { class: "number", textContent: String(number) }),
        made("code", { class: "text", textContent: text || " " }),
        made("div", { class: "result" })));
    });
  }

  function lookPictures(look) {
    const shown = made("div", { class: "look" });
    for (const kind of ["taken", "difference"]) {
      if (!look[kind]) continue;
      const [folder, file] = look[kind].split("/");
      const image = made("img", {
        alt: kind === "taken" ? "The picture taken" : "Its differences from the approved picture, in red",
      });
      hostLink.pictureSource(`/api/player/look/${encodeURIComponent(folder)}/${encodeURIComponent(file)}?v=${player.version}`)
        .then((shown) => { image.src = shown; });
      shown.appendChild(made("figure", {}, image,
        made("figcaption", { textContent: kind === "taken" ? "taken" : "differences" })));
    }
    return shown;
  }

  // What a line that ran came to, beside it: passed, or each failure as
  // `zeltra-host run` prints it, with the pictures of a failed `expect picture`.
  function showResult(box, result, file, number) {
    const key = result ? JSON.stringify(result) : "";
    if (box.dataset.shown === key) return;
    box.dataset.shown = key;
    box.replaceChildren();
    if (!result) return;
    if (result.failures.length === 0) {
      box.textContent = "passed";
      return;
    }
    for (const failure of result.failures) {
      box.appendChild(made("div", { class: "failure", textContent: `${file}:${number}: ${failure}` }));
    }
    if (result.look) box.appendChild(lookPictures(result.look));
  }

  function showResults(state) {
    const play = state.play || { line: 0, results: [] };
    const byLine = new Map(play.results.map((r) => [r.line, r]));
    const file = state.scenario ? state.scenario.file : "";
    for (const item of playerPart("player-lines").children) {
      const number = Number(item.dataset.line);
      const result = byLine.get(number);
      const current = number === play.line;
      item.classList.toggle("current", current);
      if (current) item.setAttribute("aria-current", "step");
      else item.removeAttribute("aria-current");
      item.classList.toggle("ran", number <= play.line);
      item.classList.toggle("passed", !!result && result.failures.length === 0);
      item.classList.toggle("failed", !!result && result.failures.length > 0);
      showResult(item.querySelector(".result"), result, file, number);
    }
  }

  // The line reached, scrolled into the list's view when it has left it, by
  // as little as brings it in; the page itself stays where it is.
  function keepLineInView(line) {
    if (line === player.shownLine) return;
    player.shownLine = line;
    const list = playerPart("player-lines");
    const item = list.querySelector("li.current");
    if (!item) return;
    const view = list.getBoundingClientRect();
    const at = item.getBoundingClientRect();
    if (at.top < view.top) list.scrollTop -= view.top - at.top;
    else if (at.bottom > view.bottom) list.scrollTop += Math.min(at.bottom - view.bottom, at.top - view.top);
  }

  function showGaugePictures(state) {
    const pictures = playerPart("player-pictures");
    const names = Object.keys(state.pictures || {});
    for (const old of [...pictures.children]) {
      if (!names.includes(old.dataset.gauge)) old.remove();
    }
    for (const name of names) {
      let figure = pictures.querySelector(`figure[data-gauge="${name}"]`);
      if (!figure) {
        figure = made("figure", { dataset: { gauge: name } },
          made("img", { id: "player-picture-" + name, alt: `The ${name} after the line reached` }),
          made("figcaption", { textContent: name }));
        pictures.appendChild(figure);
      }
      const source = `/api/player/picture/${name}.png?v=${state.pictures[name]}`;
      const image = figure.querySelector("img");
      if (image.dataset.source === source) continue;
      image.dataset.source = source;
      hostLink.pictureSource(source).then((shown) => {
        if (image.dataset.source === source) image.src = shown;
      });
    }
  }

  // Every text and state of the gauges installed, a line each; an icon's
  // state with its word as the workbench names it.
  function gaugeTexts(state) {
    if (!state.scenario) return "";
    const lines = [`clock ${state.clock === null ? "-" : state.clock} s, current gauge ${state.current || "none"}`];
    for (const gauge of state.gauges || []) {
      if (!gauge.installed) continue;
      lines.push(`${gauge.name}:`);
      for (const part of gauge.elements) {
        lines.push("  " + part.name.padEnd(22) +
          ("text" in part ? JSON.stringify(part.text) : stateShown(part.name, part.state)));
      }
    }
    return lines.join("\n");
  }

  function showGauges(state) {
    showGaugePictures(state);
    playerPart("player-state").textContent = gaugeTexts(state);
  }

  function statusText(state) {
    const host = state.host || {};
    const is = page.facts.hostStatuses;   // the statuses as the server names them
    if (host.status === is.busy) return "The player's host is working on a line…";
    if (host.status === is.starting) return "The player's host is starting…";
    if (host.status === is.notAnswering) return `The player's host is not answering (${host.message}): start again.`;
    if (host.status === is.ended) return `The player's host has stopped (${host.message}): start again.`;
    if (!state.scenario || !state.play) return "Open a scenario to play it.";
    const play = state.play;
    return `${state.scenario.file}: ${play.line === 0 ? "before line 1" : "after line " + play.line} of ${play.lines}; ` +
      `${play.passed} passed, ${play.failed} failed${play.over ? "; the end" : ""}`;
  }

  function showPlayer() {
    const state = player.state;
    if (!state) return;
    if (!state.scenario || state.scenario.text !== player.shownText) {
      player.shownText = state.scenario ? state.scenario.text : null;
      buildLines(state.scenario);
      player.shownLine = null;
      if (state.scenario && state.scenario.origin === "listed") playerPart("player-list").value = state.scenario.name;
    }
    showResults(state);
    keepLineInView(state.play ? state.play.line : 0);
    showGauges(state);
    playerPart("player-status").textContent = statusText(state);
    const errors = (state.host && state.host.errors) || "";
    playerPart("player-host-errors").textContent = errors;
    playerPart("player-host-errors").hidden = !errors;
    const open = !!state.scenario;
    const over = !state.play || state.play.over;
    playerPart("player-step").disabled = !open || over;
    playerPart("player-to-failure").disabled = !open || over;
    playerPart("player-again").disabled = !open;
    playerPart("player-link").disabled = !open;
  }

  // The player's states come on the page's one stream.
  onStream("player", takePlayerState);

  // ---- Starting ---------------------------------------------------------------------------

  // A click on a line, or Enter or Space on it, runs to it.
  function listenToLines() {
    const lines = playerPart("player-lines");
    const runTo = (item) => item && playerPost("/api/player/step", { to: Number(item.dataset.line) });
    lines.addEventListener("click", (event) => runTo(event.target.closest("li.line")));
    lines.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      runTo(event.target.closest("li.line"));
    });
  }

  function listenToButtons() {
    playerPart("player-open").addEventListener("click",
      () => playerPost("/api/player/open", { name: playerPart("player-list").value }));
    playerPart("player-file").addEventListener("change", (event) => {
      const [file] = event.target.files;
      event.target.value = "";
      if (file) openChosenFile(file);
    });
    playerPart("player-step").addEventListener("click", () => playerPost("/api/player/step", { to: "next" }));
    playerPart("player-to-failure").addEventListener("click",
      () => playerPost("/api/player/step", { to: "failure" }));
    playerPart("player-again").addEventListener("click", () => playerPost("/api/player/open", { again: true }));
    playerPart("player-link").addEventListener("click", showLink);
    addEventListener("hashchange", openLinked);
  }

  // The address that opens the scenario held: shown, and made the page's own.
  async function showLink() {
    const scenario = player.state && player.state.scenario;
    if (!scenario) return;
    const name = scenario.file.split("/").pop();
    const link = await scenarioLink(name, scenario.text);
    history.replaceState(null, "", link);
    const shown = playerPart("player-link-text");
    shown.value = link;
    playerPart("player-link-shown").hidden = false;
    shown.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  }

  // A scenario the address carries, opened at its first failure.
  async function openLinked() {
    let linked;
    try {
      linked = await scenarioOfLink(location.hash, player.largest);
    } catch (error) {
      showPlayerError(error.message);
      return;
    }
    // Someone else's scenario: played with the project's gauges only.
    if (linked) await playerPost("/api/player/open", { upload: { ...linked, sent: true }, to: "failure" });
  }

  async function startPlayer() {
    listenToLines();
    listenToButtons();
    const listing = await hostLink.getJson("/api/player/list");
    player.largest = (await factsLoaded).largestScenario;
    playerPart("player-largest").textContent = `${player.largest / 1024} KiB`;
    for (const name of listing.scenarios) {
      playerPart("player-list").appendChild(made("option", { value: name, textContent: name }));
    }
    await openLinked();
  }

  startPlayer();
}
