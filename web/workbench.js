// The workbench page: shows the session the host keeps and turns each action
// into a request; the host runs it as scenario commands. The state comes
// pushed from /api/stream as it changes, whole and then as what changed
// (state-changes.js), so every tab shows the one session; the answer to an
// action says only whether it was done and the state's version after it.
// What the page knows of the gauges (the block's layout, the map modes and
// items, the cursors, the variables) comes from /api/facts; text reaches the
// page through textContent only.
"use strict";
/* global hostLink, onStream, listenToStream, followState, buildBlock, showBlock, showError, showHost,
   showReload, listenToNotices */
// host-link.js's, page-stream.js's, block-view.js's and notices.js's, run first

const page = {
  facts: null,        // /api/facts
  state: null,        // the newest state shown
  server: null,       // the server the versions count in
  version: 0,
  scale: 2,
  editing: null,      // the input a person is typing in, left alone
  shownPictures: {},  // gauge -> the version of the picture asked for
  drawnPictures: {},  // gauge -> the version of the picture in its canvas
  views: [],          // the other views of the session, each shown with every state (panel-view.js)
};
window.workbench = page;   // for people and tests looking on

// Every name, state and limit the page shows or checks, as the server says them.
const factsLoaded = hostLink.getJson("/api/facts");

const $ = (id) => document.getElementById(id);

function element(tag, properties = {}, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(properties)) {
    if (name === "class") made.className = value;
    else if (name === "dataset") Object.assign(made.dataset, value);
    else if (name in made) made[name] = value;
    else made.setAttribute(name, value);
  }
  made.append(...children);
  return made;
}

// ---- Talking to the host --------------------------------------------------------------

// Takes a state, or what changed in it, unless a newer one is shown.
function apply(data) {
  followState(page, data, show);
}

// The calls of send one at a time, in the order made: two clicks in quick
// succession must reach the host in that order, not race each other.
function inOrder(send) {
  let last = Promise.resolve();
  return (...args) => {
    const done = last.then(() => send(...args));
    last = done.catch(() => {});
    return done;
  };
}
const post = inOrder(send);

// Posts body as JSON: whether it was done, the version of the state after
// it (the stream brings the state) and the error to show (empty when none).
async function postJson(path, body) {
  let answered;
  try {
    answered = await hostLink.post(path, body);
  } catch {
    return { ok: false, version: 0, error: "the workbench does not answer: is zeltra-host serve still running?" };
  }
  const ok = answered.status >= 200 && answered.status < 300;
  const answer = answered.body;
  if (!answer) {
    return { ok: false, version: 0, error: `the workbench answered ${answered.status} without a reason` };
  }
  return { ok, version: answer.version, error: ok ? "" : answer.error || `refused: ${answered.status}` };
}

async function send(path, body) {
  const result = await postJson(path, body);
  showError(result.error);
  return result.ok;
}

onStream("state", (state) => {
  page.serverDown = false;
  apply(state);
  showHost();
});
onStream("down", () => {
  page.serverDown = true;
  showHost();
});

// ---- Gauges -----------------------------------------------------------------------------

function cursorName(cursor) {
  const known = page.facts.cursors.find((c) => c.cursor === cursor);
  return known ? known.name : "none";
}

function gaugeOf(name) {
  return page.state.session.gauges.find((g) => g.name === name);
}

// The host's hit test, for the pointer's shape and the name shown while it
// moves: children in list order, the first whose box holds the point. A
// click itself goes to the host, which tests again.
function areaAt(gauge, x, y) {
  return (gauge.areas || []).find((a) => x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height);
}

function gaugePoint(event, gauge) {
  const box = event.currentTarget.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - box.left) / box.width * gauge.width),
    y: Math.floor((event.clientY - box.top) / box.height * gauge.height),
  };
}

function buildGauge(gauge) {
  // The picture as the host drew it, pixel for pixel: a canvas of the
  // gauge's size, scaled by the page.
  const canvas = element("canvas", { id: "picture-" + gauge.name, width: gauge.width,
    height: gauge.height, role: "img", "aria-label": gauge.gauge });
  const picture = element("div", { class: "picture" }, canvas);
  const figure = element("figure", { class: "gauge", id: "gauge-" + gauge.name },
    element("h2", { textContent: gauge.gauge }),
    picture,
    element("p", { class: "picture-error", role: "alert", hidden: true }),
    element("details", { class: "texts" },
      element("summary", { textContent: "Texts and states" }),
      element("table")));
  canvas.addEventListener("mousemove", (event) => {
    const current = gaugeOf(gauge.name);
    const point = gaugePoint(event, current);
    const area = areaAt(current, point.x, point.y);
    canvas.className = area ? "cursor-" + cursorName(area.cursor) : "";
    $("hover").textContent = area ? `${gauge.name} ${area.name} (${point.x}, ${point.y})` : "";
  });
  canvas.addEventListener("mouseleave", () => { $("hover").textContent = ""; });
  // As on a panel, a press acts: the button going down, not coming up.
  canvas.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const point = gaugePoint(event, gaugeOf(gauge.name));
    post("/api/click", { gauge: gauge.name, x: point.x, y: point.y });
  });
  // One button a mouse area, row by row (showAreas): Tab reaches each, Enter
  // or Space presses it, its name is what a screen reader says.
  picture.addEventListener("click", (event) => {
    const button = event.target.closest("button.area");
    if (button) post("/api/click", { gauge: gauge.name, area: button.dataset.area });
  });
  $("gauges").appendChild(figure);
  return figure;
}

// The areas in the reading order of the gauge's rows, as a person meets
// them on the picture: top to bottom, each row left to right. An area joins
// the first row that holds at least half its height; the row then spans it.
function inReadingOrder(areas) {
  const rows = [];
  for (const area of [...areas].sort((a, b) => a.y - b.y)) {
    const top = area.y;
    const bottom = area.y + area.height;
    const row = rows.find((r) => 2 * (Math.min(bottom, r.bottom) - Math.max(top, r.top)) >= area.height);
    if (row) {
      row.areas.push(area);
      row.top = Math.min(row.top, top);
      row.bottom = Math.max(row.bottom, bottom);
    } else {
      rows.push({ top, bottom, areas: [area] });
    }
  }
  return rows.flatMap((row) => row.areas.sort((a, b) => a.x - b.x));
}

function showAreas(figure, gauge) {
  const picture = figure.querySelector(".picture");
  picture.classList.toggle("outlined", $("outline").checked);
  const key = JSON.stringify(gauge.areas);
  if (picture.dataset.areas === key) return;
  picture.dataset.areas = key;
  picture.querySelectorAll(".area").forEach((old) => old.remove());
  // Tab goes through them in that order; the host's own hit test, which
  // takes the mouse, keeps the list's.
  for (const area of inReadingOrder(gauge.areas)) {
    const button = element("button", { type: "button", class: "area", dataset: { area: area.name },
      "aria-label": area.name }, element("span", { textContent: area.name }));
    Object.assign(button.style, {
      left: (area.x / gauge.width * 100) + "%", top: (area.y / gauge.height * 100) + "%",
      width: (area.width / gauge.width * 100) + "%", height: (area.height / gauge.height * 100) + "%",
    });
    picture.appendChild(button);
  }
}

function showTexts(figure, gauge) {
  const rows = gauge.elements.filter((e) => e.kind !== "image").map((e) => {
    const shown = e.kind === "text"
      ? JSON.stringify(e.text) + (e.highlight ? ` highlight ${e.highlight[0]}-${e.highlight[1]}` : "")
      : stateShown(e.name, e.state);
    return element("tr", { dataset: { element: e.name } },
      element("td", { textContent: e.name }), element("td", { textContent: shown }));
  });
  figure.querySelector("table").replaceChildren(...rows);
}

// An icon's state by its number and, where the gauge gives it one, its word
// (/api/facts' iconStates): "state 2 (armed)".
function stateShown(name, state) {
  const words = page.facts && page.facts.iconStates && page.facts.iconStates[name];
  const word = words && words[state];
  return `state ${state}` + (word ? ` (${word})` : "");
}

// The pictures first: a click waits for them. A new picture comes with its
// state as the part that changed when the one it was drawn over is in the
// canvas (a click's picture then shows at once), or else is fetched whole.
function showPictures(state) {
  for (const gauge of state.session.gauges) {
    if (!gauge.installed) continue;
    const figure = $("gauge-" + gauge.name) || buildGauge(gauge);
    const canvas = figure.querySelector("canvas");
    // A picture the host could not write: what the canvas shows is older.
    const problem = figure.querySelector(".picture-error");
    problem.hidden = !gauge.pictureError;
    problem.textContent = gauge.pictureError ? `The picture is not up to date: ${gauge.pictureError}` : "";
    canvas.classList.toggle("stale", !!gauge.pictureError);
    const picture = state.pictures[gauge.name];
    if (!picture || page.shownPictures[gauge.name] === picture.version) continue;
    page.shownPictures[gauge.name] = picture.version;
    if (picture.change && picture.changedFrom === page.drawnPictures[gauge.name]) {
      drawChange(canvas, picture.change);
      pictureDrawn(canvas, gauge.name, picture.version);
    } else {
      drawWhole(canvas, gauge.name, picture.version);
    }
  }
}

function drawChange(canvas, change) {
  if (!change.width || !change.height) return;
  const rgb = atob(change.pixels);
  const pixels = new ImageData(change.width, change.height);
  for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
    pixels.data[to] = rgb.charCodeAt(from);
    pixels.data[to + 1] = rgb.charCodeAt(from + 1);
    pixels.data[to + 2] = rgb.charCodeAt(from + 2);
    pixels.data[to + 3] = 255;
  }
  canvas.getContext("2d").putImageData(pixels, change.x, change.y);
}

async function drawWhole(canvas, gauge, version) {
  const image = new Image();
  image.fetchPriority = "high";
  image.src = await hostLink.pictureSource(`/api/picture/${encodeURIComponent(gauge)}.png?v=${version}`);
  try {
    await image.decode();
  } catch {
    return;   // a newer state asks again
  }
  // A picture asked for later may have been drawn meanwhile.
  if (page.shownPictures[gauge] !== version) return;
  canvas.getContext("2d").drawImage(image, 0, 0);
  pictureDrawn(canvas, gauge, version);
}

// Says which picture the canvas shows, to the page and to whoever looks on.
function pictureDrawn(canvas, gauge, version) {
  page.drawnPictures[gauge] = version;
  canvas.dataset.shown = version;
  canvas.dispatchEvent(new CustomEvent("shown", { detail: version }));
}

function showGauges(state) {
  for (const gauge of state.session.gauges) {
    if (!gauge.installed) continue;
    const figure = $("gauge-" + gauge.name);
    const canvas = figure.querySelector("canvas");
    canvas.style.width = gauge.width * page.scale + "px";
    showAreas(figure, gauge);
    if (changed("texts-" + gauge.name, gauge.elements)) showTexts(figure, gauge);
  }
}

// ---- The aircraft -----------------------------------------------------------------------

function buildVariables() {
  const holder = $("variables");
  const groups = {};
  for (const v of page.facts.variables) {
    if (!groups[v.group]) {
      // A group of switches only lays them out in columns.
      const allFlags = page.facts.variables.every((other) => other.group !== v.group || other.flag);
      const set = element("fieldset", { class: allFlags ? "flags" : "" },
        element("legend", { textContent: v.group }));
      holder.appendChild(set);
      groups[v.group] = set;
    }
    const input = element("input", { id: "var-" + v.name, dataset: { name: v.name } });
    const row = element("label", { class: v.flag ? "variable flag" : "variable" });
    if (v.flag) {
      input.type = "checkbox";
      input.addEventListener("change", () =>
        post("/api/variable", { name: v.name, value: input.checked ? "on" : "off" }));
      row.append(input, v.label);
    } else {
      input.type = "text";
      input.title = `${v.range}${v.unit ? " " + v.unit : ""}; Enter sets it`;
      input.addEventListener("focus", () => { page.editing = input.id; });
      input.addEventListener("blur", () => {
        // What was typed and not set gives way to the value as it stands.
        page.editing = null;
        if (page.state) showVariables(page.state.variables);
      });
      input.addEventListener("keydown", async (event) => {
        if (event.key !== "Enter") return;
        const ok = await post("/api/variable", { name: v.name, value: input.value.trim() });
        input.classList.toggle("bad", !ok);
        input.setAttribute("aria-invalid", String(!ok));
        if (ok) input.blur();
      });
      row.append(v.label, input);
    }
    groups[v.group].appendChild(row);
  }
}

function showVariables(variables) {
  for (const v of page.facts.variables) {
    const input = $("var-" + v.name);
    const text = variables[v.name];
    if (v.flag) input.checked = text === "on";
    else if (page.editing !== input.id) input.value = text;
  }
}

function showTime(state) {
  const seconds = Math.floor(state.session.clock) % 86400;
  const two = (n) => String(n).padStart(2, "0");
  $("clock").textContent = `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
  $("rate").textContent = state.variables["simulation-rate"];
  $("run-pause").textContent = state.running ? "Pause" : "Run";
}

// ---- The log ------------------------------------------------------------------------------

function logItem(entry) {
  const item = element("li", { class: entry.fault ? "fault" : "event", dataset: { sequence: entry.sequence } },
    element("span", { class: "gauge-name", textContent: entry.gauge ? entry.gauge + " " : "" }),
    element("span", { class: "what", textContent: entry.text }));
  if (entry.events) item.append("  ", element("span", { class: "events", textContent: entry.events }));
  if (entry.count > 1) item.append(" ", element("small", { textContent: "×" + entry.count }));
  return item;
}

// The host names each event by what it does for the gauge that sent it,
// and counts an entry repeated (a held knob) once with its count, which
// gives it a new sequence number. An entry stands as long as its number
// does: only the new ones are made, and the oldest fall off the end.
function showLog(log) {
  const list = $("log");
  const standing = new Map([...list.children].map((item) => [item.dataset.sequence, item]));
  log.forEach((entry, at) => {
    const item = standing.get(String(entry.sequence)) || logItem(entry);
    if (list.children[at] !== item) list.insertBefore(item, list.children[at] || null);
  });
  while (list.children.length > log.length) list.lastElementChild.remove();
}

// ---- Recorder ---------------------------------------------------------------------------

function showRecorder(recording) {
  $("record-checkpoint").disabled = !recording.on;
  $("record-stop").disabled = !recording.on;
  $("record-status").textContent = (recording.commands
    ? `${recording.on ? "Recording" : "Recorded"}: ${recording.commands} commands, ${recording.checkpoints} checkpoints`
    : "Nothing recorded.") + (recording.full
    ? `; the recording stopped at its limit of ${recording.limit} lines: download it, then start another.`
    : "");
}

// ---- The whole page -----------------------------------------------------------------------

// Whether a part of the state differs from what the page last showed of it:
// a part that stands is not drawn again.
const shownParts = {};
function changed(name, part) {
  const text = JSON.stringify(part);
  if (shownParts[name] === text) return false;
  shownParts[name] = text;
  return true;
}

const kindNames = {
  native: "native modules",
  wine: "real .gau files under Wine",
  "in-page": "WebAssembly in this page, no server",
};

function show() {
  const state = page.state;
  const session = state.session && state.session.gauges ? state.session : null;
  // A panel open shows the gauges on its screen (panel-view.js), not apart.
  if (session) $("gauges").hidden = !!session.panel;
  const apart = session && !session.panel;
  if (apart) showPictures(state);
  $("kind").textContent = kindNames[state.kind] || kindNames.native;
  showHost();
  showReload(state);
  for (const view of page.views) view(state);
  if (session) {
    if (apart) showGauges(state);
    if (changed("variables", state.variables)) showVariables(state.variables);
    showTime(state);
    if (changed("log", session.log)) showLog(session.log);
    if (changed("block", session.block)) showBlock(session.block);
  }
  showRecorder(state.recording);
}

async function start() {
  // ?scale=3&outline in the address sets the two switches.
  const asked = new URLSearchParams(location.search);
  if (["1", "2", "3"].includes(asked.get("scale"))) $("scale").value = asked.get("scale");
  page.scale = Number($("scale").value);
  $("outline").checked = asked.has("outline");
  page.facts = await factsLoaded;
  // What needs the workbench's server stays hidden in a page without one.
  if (hostLink.inPage) for (const part of document.querySelectorAll("[data-needs-server]")) part.hidden = true;
  buildVariables();
  buildBlock();
  const again = () => {
    for (const name of Object.keys(shownParts)) delete shownParts[name];
    if (page.state) show();
  };
  $("scale").addEventListener("change", () => { page.scale = Number($("scale").value); again(); });
  $("outline").addEventListener("change", again);
  listenToNotices();
  $("restart").addEventListener("click", () => post("/api/restart", {}));
  $("reload-previous").addEventListener("click", () => post("/api/reload", { action: "previous" }));
  $("run-pause").addEventListener("click", () => post("/api/time", { running: !page.state.running }));
  $("advance-1").addEventListener("click", () => post("/api/time", { advance: 1 }));
  $("advance-60").addEventListener("click", () => post("/api/time", { advance: 60 }));
  $("record-start").addEventListener("click", () => post("/api/record", { action: "start" }));
  $("record-checkpoint").addEventListener("click", () => post("/api/record", { action: "checkpoint" }));
  $("record-stop").addEventListener("click", () => post("/api/record", { action: "stop" }));
  listenToStream();
}

start();
