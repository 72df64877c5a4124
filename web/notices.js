// The page's notices, floating over it: the host's health, what the last
// save came to, and the refusal of the last action. Each can be dismissed,
// with its button or Escape; one dismissed stays hidden until it has
// something else to say. Text reaches the page through textContent only.
"use strict";
/* global $, page, hostLink */   // workbench.js's and host-link.js's, run before any of these is called
/* exported showError, showHost, showReload, listenToNotices */   // workbench.js calls them

// Each action's refusal is a notice of its own, even in the same words.
let errorsShown = 0;
function showError(text) {
  $("error").textContent = text;
  if (text) errorsShown += 1;
  showNotice("error-notice", text ? String(errorsShown) : "");
}

// ---- Notices ------------------------------------------------------------------------------

// A notice shows while what it says stands (key names it; empty, nothing to
// say). Dismissed, it stays hidden until it has something else to say.
const dismissedNotices = {};   // notice id -> the key dismissed

function showNotice(id, key) {
  const notice = $(id);
  if (!key) delete dismissedNotices[id];
  notice.dataset.key = key;
  notice.hidden = !key || dismissedNotices[id] === key;
}

function dismissNotice(notice) {
  dismissedNotices[notice.id] = notice.dataset.key;
  notice.hidden = true;
}

function listenToNotices() {
  for (const button of document.querySelectorAll(".notice .dismiss")) {
    button.addEventListener("click", () => dismissNotice(button.closest(".notice")));
  }
  // Escape dismisses the notice that holds the focus.
  document.querySelector(".notices").addEventListener("keydown", (event) => {
    const notice = event.target.closest(".notice");
    if (event.key === "Escape" && notice) dismissNotice(notice);
  });
}

// ---- The host's health ------------------------------------------------------------------

function showHost() {
  const host = page.state ? page.state.host : null;
  const is = page.facts.hostStatuses;   // the statuses as the server names them
  let text = "";
  let offerRestart = false;
  if (page.serverDown) {
    // Nothing to restart from here: the server itself is gone, or the
    // worker that hosts the page's own sessions.
    text = hostLink.inPage ? "The page's own host has stopped: load the page again."
      : "The workbench does not answer: is zeltra-host serve still running?";
  } else if (host && host.status === is.busy) {
    text = "The host is busy…";
  } else if (host && host.status === is.starting) {
    text = "The host is starting…";
  } else if (host && host.status === is.notAnswering) {
    text = `The host is not answering (${host.message}).`;
    offerRestart = true;
  } else if (host && host.status === is.ended) {
    text = `The host has stopped (${host.message})` +
      (host.lastCommand ? `; the last command sent: ${host.lastCommand}.` : ".");
    offerRestart = true;
  }
  // What a host that ended last wrote to its standard error: a crash's own words.
  const errors = host && host.status === is.ended && !page.serverDown ? host.errors || "" : "";
  $("host-text").textContent = text;
  $("host-errors").textContent = errors;
  $("host-errors").hidden = !errors;
  $("restart").hidden = !offerRestart;
  showNotice("host", text && text + "\n" + errors);
}

// ---- Reload on save ---------------------------------------------------------------------

// What the last save came to: building, reloaded, a failed build with the
// compiler's first messages, or a new module that stopped the host, with the
// way back to the module before it.
function showReload(state) {
  const reload = state.reload || {};
  const is = page.facts.reloadStates;   // the states as the server names them
  const shown = [is.building, is.reloading, is.reloaded, is.failed, is.crashed].includes(reload.state);
  showNotice("reload", shown ? [reload.state, reload.message, reload.output || ""].join("\n") : "");
  $("reload").className = "notice" + (reload.state === is.reloaded ? " reloaded"
    : [is.failed, is.crashed].includes(reload.state) ? " error" : "");
  $("reload").dataset.state = reload.state || "";
  $("reload-text").textContent = shown ? reload.message : "";
  $("reload-output").hidden = !reload.output;
  $("reload-output").textContent = reload.output || "";
  $("reload-whole").hidden = reload.state !== is.failed;
  const down = page.facts.hostStatuses;
  const hostDown = state.host && [down.ended, down.notAnswering].includes(state.host.status);
  $("reload-previous").hidden = !(reload.previous && hostDown);
}
