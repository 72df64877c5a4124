// The server's changes between two states applied to the one the page
// holds: each event on the stream after the first carries only what changed
// (host/scenario/state_changes.h gives the form). Read by the page and by
// its stream worker.
"use strict";
/* exported takeState, streamKind */   // the page's scripts and stream-worker.js call them

// The value after the changes; throws on changes not of that form, which
// the caller meets by asking for the whole state again.
function applyChanges(value, changes) {
  if ("=" in changes) return changes["="];
  if ("~" in changes) {
    if (!value || typeof value !== "object" || Array.isArray(value)) throw new Error("not an object");
    for (const [key, change] of Object.entries(changes["~"])) value[key] = applyChanges(value[key], change);
    for (const key of changes["-"] || []) delete value[key];
    return value;
  }
  if ("#" in changes) {
    if (!Array.isArray(value)) throw new Error("not an array");
    for (const [index, change] of Object.entries(changes["#"])) {
      if (!(Number(index) < value.length)) throw new Error("no such item");
      value[index] = applyChanges(value[index], change);
    }
    return value;
  }
  if ("<" in changes) {
    if (!Array.isArray(value)) throw new Error("not an array");
    const kept = changes.len - changes["<"].length;
    if (kept < 0 || changes.at + kept > value.length) throw new Error("not so many items");
    return changes["<"].concat(value.slice(changes.at, changes.at + kept));
  }
  return value;
}

// The one rule for every state the page takes, whole or as changes, for the
// flying session and the player alike. holder is {state, server, version}.
// "taken": the holder holds it now; "old": it is not newer than the one
// held; "gap": changes that do not follow from the state held, which a
// whole state must mend.
function takeState(holder, data) {
  if (!data || typeof data.version !== "number") return "old";
  const sameServer = data.server === holder.server && holder.state !== null;
  if (sameServer && data.version <= holder.version) return "old";
  if ("from" in data) {
    if (!sameServer || data.from !== holder.version) return "gap";
    try {
      holder.state = applyChanges(holder.state, data.changes);
    } catch {
      holder.state = null;   // half changed: only a whole state mends it
      return "gap";
    }
  } else {
    holder.state = data;
  }
  holder.server = data.server;
  holder.version = data.version;
  return "taken";
}

// The kind of a stream's event, from its id: "state" of "state-42".
function streamKind(id) {
  return id.slice(0, id.lastIndexOf("-"));
}
