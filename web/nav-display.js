// The stand-in navigation display under the block: drawn from the block's
// bytes as a display that reads "NDPassData" would draw it, with the map
// modes, items and the fields' forms from the host's facts.
"use strict";
/* global page, $, fieldText */   // workbench.js's and block-view.js's, at call time
/* exported drawDisplay */     // workbench.js calls it with each block shown

// A field's value as the navigation display reads it: the number after the
// field's prefix, in the field's base.
function fieldValue(bytes, name) {
  const form = page.facts.block.fields.find((f) => f.name === name);
  if (!form) return NaN;
  const text = fieldText(bytes, form.offset);
  return text.startsWith(form.prefix) ? parseInt(text.slice(form.prefix.length), form.base) : NaN;
}

// A navigation display as one that reads the block would draw it: the map
// mode, range rings labelled with the range, and the map items that are on,
// each at places of its own, as the display's map would have them.
function drawDisplay(bytes) {
  const canvas = $("nd");
  const g = canvas.getContext("2d");
  const modes = page.facts.mapModes;
  const mode = fieldValue(bytes, "map mode");
  const items = fieldValue(bytes, "map items");
  const range = fieldValue(bytes, "range");
  page.display = { mode, items, range };
  const modeName = (modes.find((m) => m.value === mode) || {}).name;
  const w = canvas.width, h = canvas.height, cx = w / 2, cy = h / 2;
  const outer = w / 2 - 24;
  g.fillStyle = "#000"; g.fillRect(0, 0, w, h);
  g.font = "12px monospace"; g.fillStyle = "#0f0";
  g.fillText(modeName || "MODE?", 8, 16);
  g.fillText(isNaN(range) ? "RANGE?" : "RNG " + range, w - 70, 16);
  g.strokeStyle = "#fff"; g.lineWidth = 1;
  for (const part of [0.5, 1]) {
    g.beginPath(); g.arc(cx, cy, outer * part, 0, Math.PI * 2); g.stroke();
    if (!isNaN(range)) { g.fillStyle = "#fff"; g.fillText(String(range * part), cx + 4, cy - outer * part - 3); }
  }
  g.strokeStyle = "#ff0"; g.beginPath(); g.moveTo(cx, cy - 8); g.lineTo(cx, cy + 8);
  g.moveTo(cx - 7, cy); g.lineTo(cx + 7, cy); g.stroke();
  const colours = ["#2c2", "#f0f", "#0ff", "#f80", "#0cf", "#fc0", "#c8f", "#8f8"];
  let legend = 8;
  page.facts.mapItems.forEach((item, index) => {
    if (isNaN(items) || !(items & item.bit)) return;
    const colour = colours[index % colours.length];
    g.fillStyle = colour; g.strokeStyle = colour;
    g.fillText(item.name, legend, h - 8); legend += 10 + 8 * item.name.length;
    if (isNaN(range)) return;
    // Three places a kind of item, out to 400 miles, fixed by its index.
    for (let k = 0; k < 3; ++k) {
      const bearing = (index * 83 + k * 137) % 360 * Math.PI / 180;
      const miles = [12, 60, 400][k] * (1 + index / 10);
      if (miles > range) continue;
      const x = cx + Math.sin(bearing) * miles / range * outer, y = cy - Math.cos(bearing) * miles / range * outer;
      g.beginPath(); g.arc(x, y, 4, 0, Math.PI * 2); g.stroke();
    }
  });
}
