// The "NDPassData" block under the gauges: its bytes as a dump, a field a
// row to read and write, and the stand-in navigation display drawn from them.
// The block's layout comes from the host's facts.
"use strict";
/* global page, $, element, post, drawDisplay */   // workbench.js's and nav-display.js's, at call time
/* exported buildBlock, showBlock, fieldText */   // workbench.js builds and shows it; nav-display.js reads fields

function blockBytes(hex) {
  const bytes = [];
  for (let n = 0; n < hex.length; n += 2) bytes.push(parseInt(hex.substr(n, 2), 16));
  return bytes;
}

function fieldText(bytes, offset) {
  let text = "";
  for (let n = offset; n < offset + page.facts.block.fieldLength && bytes[n]; ++n) text += String.fromCharCode(bytes[n]);
  return text;
}

function buildBlock() {
  const block = page.facts.block;
  $("block-title").textContent = `"${block.name}"`;
  const fields = $("block-fields");
  for (let offset = 0; offset < block.size; offset += block.fieldLength) {
    const known = block.fields.find((f) => f.offset === offset);
    const last = offset + block.fieldLength - 1;
    const input = element("input", { id: "field-" + offset, maxLength: block.fieldLength - 1, spellcheck: false });
    const two = (n) => String(n).padStart(2, "0");
    const label = element("label", { htmlFor: input.id,
      textContent: `${two(offset)}–${two(last)}${known ? " " + known.name : ""}` });
    const write = () => post("/api/block", { offset, text: input.value });
    const button = element("button", { type: "button", id: "write-" + offset, textContent: "Write" });
    button.setAttribute("aria-label", `Write bytes ${offset} to ${last}`);
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", write);
    input.addEventListener("focus", () => { page.editing = input.id; });
    input.addEventListener("blur", () => {
      page.editing = null;
      if (page.state && page.state.session.block !== undefined) showBlock(page.state.session.block);
    });
    input.addEventListener("keydown", (event) => { if (event.key === "Enter") write(); });
    fields.appendChild(element("div", { class: "field" }, label, input, button));
  }
}

function showBlock(hex) {
  const block = page.facts.block;
  if (hex === null) {
    $("block-hex").textContent = "the block cannot be opened";
    return;
  }
  const bytes = blockBytes(hex);
  let dump = "";
  for (let row = 0; row < block.size; row += block.fieldLength) {
    const part = bytes.slice(row, row + block.fieldLength);
    dump += String(row).padStart(2, "0") + "  " + part.map((b) => b.toString(16).padStart(2, "0")).join(" ")
      + "  " + part.map((b) => (b >= 32 && b < 127 ? String.fromCharCode(b) : ".")).join("") + "\n";
  }
  $("block-hex").textContent = dump;
  for (let offset = 0; offset < block.size; offset += block.fieldLength) {
    if (page.editing !== "field-" + offset) $("field-" + offset).value = fieldText(bytes, offset);
  }
  drawDisplay(bytes);
}
