// The workbench page: shows the session the host keeps and turns each action
// into a request; the host runs it as scenario commands. Everything the page
// shows comes from /api/state, polled, so every tab shows the one session.
"use strict";

const page = { state: null, version: -1, scale: 2, pictures: {}, editing: null };
window.workbench = page;   // for people and tests looking on

const $ = (id) => document.getElementById(id);

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
  });
  const answer = await response.json().catch(() => ({ ok: false, error: response.statusText }));
  showError(response.ok ? "" : answer.error || ("refused: " + response.status));
  await refresh();
  return response.ok;
}

function showError(text) {
  $("error").hidden = !text;
  $("error").textContent = text;
}

// ---- Gauges -----------------------------------------------------------------------------

const kCursors = { 1: "cursor-increase", 2: "cursor-decrease", 5: "cursor-hand" };

function areaAt(gauge, x, y) {
  // The host's hit test: children in list order, the first whose box holds the point.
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
  const figure = document.createElement("div");
  figure.className = "gauge";
  figure.id = "gauge-" + gauge.name;
  figure.innerHTML = `<h2>${gauge.gauge}</h2><div class="picture"><img alt="${gauge.gauge}"></div>
    <details class="texts"><summary>Texts and states</summary><table></table></details>`;
  const img = figure.querySelector("img");
  img.id = "picture-" + gauge.name;
  img.draggable = false;
  img.addEventListener("mousemove", (event) => {
    const current = gaugeOf(gauge.name);
    const point = gaugePoint(event, current);
    const area = areaAt(current, point.x, point.y);
    img.className = area ? kCursors[area.cursor] || "" : "";
    $("hover").textContent = area ? `${gauge.name} ${area.name} (${point.x}, ${point.y})` : "";
  });
  img.addEventListener("mouseleave", () => { $("hover").textContent = ""; });
  img.addEventListener("click", (event) => {
    const point = gaugePoint(event, gaugeOf(gauge.name));
    post("/api/click", { gauge: gauge.name, x: point.x, y: point.y });
  });
  $("gauges").appendChild(figure);
  return figure;
}

function gaugeOf(name) {
  return page.state.session.gauges.find((g) => g.name === name);
}

function showGauges(session) {
  for (const gauge of session.gauges) {
    if (!gauge.installed) continue;
    const figure = $("gauge-" + gauge.name) || buildGauge(gauge);
    const img = figure.querySelector("img");
    img.width = gauge.width * page.scale;
    img.height = gauge.height * page.scale;
    // A new picture only when what the gauge shows has changed.
    const shown = JSON.stringify(gauge.elements);
    if (page.pictures[gauge.name] !== shown) {
      page.pictures[gauge.name] = shown;
      img.src = `/api/picture/${gauge.name}.png?v=${session.version}`;
    }
    const picture = figure.querySelector(".picture");
    picture.classList.toggle("outlined", $("outline").checked);
    picture.querySelectorAll(".area").forEach((e) => e.remove());
    if ($("outline").checked) {
      for (const area of gauge.areas) {
        const box = document.createElement("div");
        box.className = "area";
        Object.assign(box.style, {
          left: area.x * page.scale + "px", top: area.y * page.scale + "px",
          width: area.width * page.scale + "px", height: area.height * page.scale + "px",
        });
        box.innerHTML = `<span></span>`;
        box.firstChild.textContent = area.name;
        picture.appendChild(box);
      }
    }
    const rows = gauge.elements.filter((e) => e.kind !== "image").map((e) => {
      const shown = e.kind === "text"
        ? JSON.stringify(e.text) + (e.highlight ? ` highlight ${e.highlight[0]}-${e.highlight[1]}` : "")
        : "state " + e.state;
      return `<tr data-element="${e.name}"><td>${e.name}</td><td>${escapeHtml(shown)}</td></tr>`;
    });
    figure.querySelector("table").innerHTML = rows.join("");
  }
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
}

// ---- The aircraft -----------------------------------------------------------------------

function showVariables(variables) {
  const holder = $("variables");
  if (!holder.childElementCount) {
    const groups = {};
    for (const v of variables) {
      if (!groups[v.group]) {
        const set = document.createElement("fieldset");
        set.innerHTML = `<legend>${v.group}</legend>`;
        if (v.group === "Autopilot") set.classList.add("flags");
        holder.appendChild(set);
        groups[v.group] = set;
      }
      const row = document.createElement("label");
      row.className = "variable";
      const input = document.createElement("input");
      input.id = "var-" + v.name;
      input.dataset.name = v.name;
      if (v.flag) {
        input.type = "checkbox";
        input.addEventListener("change", () =>
          post("/api/variable", { name: v.name, value: input.checked ? "on" : "off" }));
      } else {
        input.type = "text";
        input.addEventListener("focus", () => { page.editing = v.name; });
        input.addEventListener("blur", () => { page.editing = null; });
        input.addEventListener("keydown", async (event) => {
          if (event.key !== "Enter") return;
          const ok = await post("/api/variable", { name: v.name, value: input.value.trim() });
          input.classList.toggle("bad", !ok);
          if (ok) input.blur();
        });
      }
      row.append(v.label, input);
      groups[v.group].appendChild(row);
    }
  }
  for (const v of variables) {
    const input = $("var-" + v.name);
    if (v.flag) input.checked = v.text === "on";
    else if (page.editing !== v.name) input.value = v.text;
  }
}

function showTime(state) {
  const seconds = Math.floor(state.session.clock) % 86400;
  const two = (n) => String(n).padStart(2, "0");
  $("clock").textContent = `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
  $("rate").textContent = state.session.variables["simulation-rate"];
  $("run-pause").textContent = state.running ? "Pause" : "Run";
}

// ---- The log ------------------------------------------------------------------------------

function showLog(log) {
  // A run of one event, as a held knob sends it, shows as one line with its count.
  const lines = [];
  for (const entry of log) {
    const text = entry.fault ? entry.text
      : `${entry.text}  ${entry.event}${entry.value !== "0x0" ? "=" + entry.value : ""}`;
    const last = lines[lines.length - 1];
    if (last && last.text === text && last.fault === entry.fault) ++last.count;
    else lines.push({ text, fault: entry.fault, count: 1 });
  }
  $("log").innerHTML = lines.map((line) =>
    `<li class="${line.fault ? "fault" : "event"}">${escapeHtml(line.text)}${line.count > 1 ? ` <small>×${line.count}</small>` : ""}</li>`,
  ).join("");
}

// ---- The block ----------------------------------------------------------------------------

function blockBytes(hex) {
  const bytes = [];
  for (let n = 0; n < hex.length; n += 2) bytes.push(parseInt(hex.substr(n, 2), 16));
  return bytes;
}

function fieldText(bytes, offset) {
  let text = "";
  for (let n = offset; n < offset + 10 && bytes[n]; ++n) text += String.fromCharCode(bytes[n]);
  return text;
}

function showBlock(hex) {
  if (hex === null) {
    $("block-hex").textContent = "the block cannot be opened";
    return;
  }
  const bytes = blockBytes(hex);
  let dump = "";
  for (let row = 0; row < 60; row += 10) {
    const part = bytes.slice(row, row + 10);
    dump += String(row).padStart(2, "0") + "  " + part.map((b) => b.toString(16).padStart(2, "0")).join(" ")
      + "  " + part.map((b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : ".")).join("") + "\n";
  }
  $("block-hex").textContent = dump;
  const fields = $("block-fields");
  if (!fields.childElementCount) {
    for (let offset = 0; offset < 60; offset += 10) {
      const row = document.createElement("div");
      row.className = "field";
      row.innerHTML = `<span>${String(offset).padStart(2, "0")}</span><input id="field-${offset}" maxlength="9">
        <button id="write-${offset}">Write</button>`;
      fields.appendChild(row);
      const input = row.querySelector("input");
      input.addEventListener("focus", () => { page.editing = "field-" + offset; });
      input.addEventListener("blur", () => { page.editing = null; });
      const write = () => post("/api/block", { offset, text: input.value });
      row.querySelector("button").addEventListener("mousedown", (e) => e.preventDefault());
      row.querySelector("button").addEventListener("click", write);
      input.addEventListener("keydown", (event) => { if (event.key === "Enter") write(); });
    }
  }
  for (let offset = 0; offset < 60; offset += 10) {
    if (page.editing !== "field-" + offset) $("field-" + offset).value = fieldText(bytes, offset);
  }
  drawDisplay(bytes);
}

// A navigation display as one that reads the block would draw it: the map
// mode, range rings labelled with the range, and the map items that are on.
function drawDisplay(bytes) {
  const canvas = $("nd");
  const g = canvas.getContext("2d");
  const mode = parseInt(fieldText(bytes, 10).replace("MapMode=", ""), 10);
  const items = parseInt(fieldText(bytes, 20).replace("Item=", ""), 16);
  const range = parseInt(fieldText(bytes, 30).replace("Range=", ""), 10);
  page.display = { mode, items, range };
  const w = canvas.width, h = canvas.height, cx = w / 2, cy = mode === 2 ? h / 2 : h - 30;
  const outer = mode === 2 ? w / 2 - 20 : h - 60;
  g.fillStyle = "#000"; g.fillRect(0, 0, w, h);
  g.font = "12px monospace"; g.fillStyle = "#0f0";
  g.fillText(["VOR", "MAP", "PLN"][mode] || "MODE?", 8, 16);
  g.fillText(isNaN(range) ? "RANGE?" : "RNG " + range, w - 70, 16);
  g.strokeStyle = "#fff"; g.lineWidth = 1;
  for (const part of [0.5, 1]) {
    g.beginPath(); g.arc(cx, cy, outer * part, 0, Math.PI * 2); g.stroke();
    if (!isNaN(range)) { g.fillStyle = "#fff"; g.fillText(String(range * part), cx + 4, cy - outer * part - 3); }
  }
  // The aircraft.
  g.strokeStyle = "#ff0"; g.beginPath(); g.moveTo(cx, cy - 8); g.lineTo(cx, cy + 8);
  g.moveTo(cx - 7, cy); g.lineTo(cx + 7, cy); g.stroke();
  // Map items at fixed places, in miles, drawn when they are on and in range.
  const kItems = [
    { bit: 0x01, name: "WXR", colour: "#2c2", at: [[-18, 40], [25, 70], [-60, 150]], shape: "blob" },
    { bit: 0x02, name: "WPT", colour: "#f0f", at: [[10, 25], [-35, 90], [80, 200]], shape: "star" },
    { bit: 0x04, name: "VOR", colour: "#0ff", at: [[30, 15], [-90, 180]], shape: "hex" },
    { bit: 0x08, name: "NDB", colour: "#f80", at: [[-8, 55], [140, 300]], shape: "circle" },
    { bit: 0x10, name: "ARPT", colour: "#0cf", at: [[5, 8], [-200, 450]], shape: "square" },
  ];
  let legend = 8;
  for (const item of kItems) {
    if (isNaN(items) || !(items & item.bit)) continue;
    g.fillStyle = item.colour; g.strokeStyle = item.colour;
    g.fillText(item.name, legend, h - 8); legend += 44;
    if (isNaN(range)) continue;
    for (const [east, north] of item.at) {
      if (Math.hypot(east, north) > range) continue;
      const x = cx + east / range * outer, y = cy - north / range * outer;
      g.beginPath();
      if (item.shape === "blob") { g.globalAlpha = .5; g.arc(x, y, 9, 0, 7); g.fill(); g.globalAlpha = 1; }
      else if (item.shape === "circle") { g.arc(x, y, 4, 0, 7); g.stroke(); }
      else if (item.shape === "square") { g.rect(x - 4, y - 4, 8, 8); g.stroke(); }
      else if (item.shape === "hex") { for (let k = 0; k < 7; ++k) g.lineTo(x + 5 * Math.cos(k * Math.PI / 3), y + 5 * Math.sin(k * Math.PI / 3)); g.stroke(); }
      else { g.moveTo(x - 5, y); g.lineTo(x + 5, y); g.moveTo(x, y - 5); g.lineTo(x, y + 5); g.stroke(); }
    }
  }
}

// ---- Recorder and the host ------------------------------------------------------------

function showRecorder(recording) {
  $("record-checkpoint").disabled = !recording.on;
  $("record-stop").disabled = !recording.on;
  $("record-status").textContent = recording.commands
    ? `${recording.on ? "Recording" : "Recorded"}: ${recording.commands} commands, ${recording.checkpoints} checkpoints`
    : "Nothing recorded.";
}

async function refresh() {
  let state;
  try {
    const response = await fetch("/api/state");
    state = await response.json();
  } catch {
    $("ended").hidden = false;
    $("ended-text").textContent = "The workbench does not answer: is zeltra-host serve still running?";
    return;
  }
  page.state = state;
  $("kind").textContent = state.kind === "wine" ? "real .gau files under Wine" : "native modules";
  $("ended").hidden = !state.ended;
  $("ended-text").textContent = state.ended ? `The host has stopped: ${state.ended}.` : "";
  if (state.session && state.session.gauges) {
    showGauges(state.session);
    showVariables(state.variables);
    showTime(state);
    showLog(state.session.log);
    showBlock(state.session.block);
    page.version = state.session.version;
  }
  showRecorder(state.recording);
}

function start() {
  // ?scale=3&outline in the address sets the two switches.
  const asked = new URLSearchParams(location.search);
  if (["1", "2", "3"].includes(asked.get("scale"))) $("scale").value = asked.get("scale");
  page.scale = Number($("scale").value);
  $("outline").checked = asked.has("outline");
  $("scale").addEventListener("change", () => { page.scale = Number($("scale").value); refresh(); });
  $("outline").addEventListener("change", refresh);
  $("restart").addEventListener("click", () => post("/api/restart", {}));
  $("run-pause").addEventListener("click", () => post("/api/time", { running: !page.state.running }));
  $("advance-1").addEventListener("click", () => post("/api/time", { advance: 1 }));
  $("advance-60").addEventListener("click", () => post("/api/time", { advance: 60 }));
  $("record-start").addEventListener("click", () => post("/api/record", { action: "start" }));
  $("record-checkpoint").addEventListener("click", () => post("/api/record", { action: "checkpoint" }));
  $("record-stop").addEventListener("click", () => post("/api/record", { action: "stop" }));
  refresh();
  setInterval(refresh, 300);
}

start();
