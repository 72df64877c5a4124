// The panel view: one of the project's panels, or one of the person's own
// (its panel.cfg and bitmaps), on a screen of the size chosen, as a pilot of
// the time sees it: the host's picture of the whole screen shown pixel for
// pixel (a CSS pixel a picture pixel, never scaled), following the session
// as the gauges' views do, a press on it sent as `click screen x y`, and a
// button a window (Shift+1 to Shift+9 while the view has focus) that shows
// or hides it. Opening a panel starts the session afresh with it; "Back to
// the two gauges" restarts the session as it starts.
"use strict";
/* global hostLink, page, $, element, post, areaAt, cursorName, drawChange, drawWhole, pictureDrawn */   // workbench.js's

(() => {
  const view = {
    listing: null,      // /api/panel/list: the panels, the limits of a screen and of a chosen panel
    syncedScreen: "",   // the screen size the size chooser was last set from
  };
  window.panelView = view;   // for people and tests looking on

  const screenPicture = "screen";   // the host's name for the screen's picture

  // ---- The size of the screen ---------------------------------------------------------------

  // The width the view has in the page, and a height by 4:3, within the
  // sizes a screen may have.
  function pageWidthSize() {
    const section = $("panel-view");
    const style = getComputedStyle(section);
    const inside = section.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const limits = view.listing ? view.listing.screen : { least: 64, largest: 4096 };
    const width = Math.max(limits.least, Math.min(limits.largest, Math.floor(inside)));
    return { width, height: Math.max(limits.least, Math.floor(width * 3 / 4)) };
  }

  function chosenSize() {
    const value = $("panel-size").value;
    if (value === "page") return pageWidthSize();
    const [width, height] = value.split("x").map(Number);
    return { width, height };
  }

  // The chooser shows the size of the screen as it stands (another tab may
  // have changed it): one of its sizes, or else the page's width.
  function syncSize(screen) {
    const shown = `${screen.width}x${screen.height}`;
    if (view.syncedScreen === shown) return;
    view.syncedScreen = shown;
    const listed = [...$("panel-size").options].some((option) => option.value === shown);
    $("panel-size").value = listed ? shown : "page";
  }

  function resizeScreen() {
    if (page.state && page.state.session && page.state.session.panel) {
      post("/api/panel/screen", chosenSize());
    }
  }

  // ---- Opening a panel ----------------------------------------------------------------------

  function bytesAsBase64(buffer) {
    const bytes = new Uint8Array(buffer);
    let text = "";
    for (let at = 0; at < bytes.length; at += 8192) {
      text += String.fromCharCode(...bytes.subarray(at, at + 8192));
    }
    return btoa(text);
  }

  // The person's own panel: every file chosen, sent together, within the
  // server's limits (which it holds them to again).
  async function openChosen(files) {
    if (!view.listing) return;   // the limits not yet known
    const limits = view.listing.upload;
    const total = files.reduce((sum, file) => sum + file.size, 0);
    const large = files.find((file) => file.size > limits.largestFile);
    const problem = files.length > limits.files ? `a chosen panel is at most ${limits.files} files`
      : large ? `a chosen file is at most ${limits.largestFile} bytes; ${large.name} has ${large.size}`
        : total > limits.largest ? `a chosen panel's files are at most ${limits.largest} bytes together`
          : !files.some((file) => file.name.toLowerCase() === "panel.cfg")
            ? "choose the panel's panel.cfg with its bitmaps (several files at once)" : "";
    if (problem) {
      $("error").textContent = problem;
      return;
    }
    const sent = [];
    for (const file of files) sent.push({ name: file.name, data: bytesAsBase64(await file.arrayBuffer()) });
    $("panel-status").textContent = "Opening your panel…";
    await post("/api/panel/open", { upload: { files: sent }, ...chosenSize() });
    show(page.state);
  }

  async function openListed() {
    const name = $("panel-list").value;
    if (!name) return;
    $("panel-status").textContent = `Opening ${name}…`;
    await post("/api/panel/open", { name, ...chosenSize() });
    show(page.state);
  }

  // ---- The screen ---------------------------------------------------------------------------

  // Where the host's hit test goes, for the pointer and the name shown as
  // it moves: the topmost shown window there, its last gauge there, the
  // point in that gauge's own pixels (each drawn pixel shows the gauge pixel
  // under its centre). The click itself goes to the host, which tests again.
  function gaugeAt(panel, x, y) {
    const inside = (box) => x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
    const window = [...panel.windows].reverse().find((w) => w.shown && inside(w));
    if (!window) return null;
    const placed = panel.gauges.filter((g) => g.window === window.number).reverse().find(inside);
    const gauge = placed && placed.gauge !== null && page.state.session.gauges.find((g) => g.name === placed.gauge);
    if (!gauge) return null;
    const own = (drawn, ownExtent, drawnExtent) => Math.floor((2 * drawn + 1) * ownExtent / (2 * drawnExtent));
    return { gauge, x: own(x - placed.x, gauge.width, placed.width), y: own(y - placed.y, gauge.height, placed.height) };
  }

  function screenPoint(event) {
    const box = event.currentTarget.getBoundingClientRect();
    return { x: Math.floor(event.clientX - box.left), y: Math.floor(event.clientY - box.top) };
  }

  function showScreen(state) {
    const panel = state.session.panel;
    const canvas = $("panel-screen");
    if (canvas.width !== panel.screen.width || canvas.height !== panel.screen.height) {
      // A canvas resized is blank: the next picture is drawn whole.
      canvas.width = panel.screen.width;
      canvas.height = panel.screen.height;
      canvas.style.width = panel.screen.width + "px";
      canvas.style.height = panel.screen.height + "px";
      delete page.drawnPictures[screenPicture];
      delete page.shownPictures[screenPicture];
    }
    const problem = $("panel-error");
    problem.hidden = !panel.pictureError;
    problem.textContent = panel.pictureError ? `The screen is not up to date: ${panel.pictureError}` : "";
    canvas.classList.toggle("stale", !!panel.pictureError);
    const picture = state.pictures[screenPicture];
    if (!picture || page.shownPictures[screenPicture] === picture.version) return;
    page.shownPictures[screenPicture] = picture.version;
    if (picture.change && picture.changedFrom === page.drawnPictures[screenPicture]) {
      drawChange(canvas, picture.change);
      pictureDrawn(canvas, screenPicture, picture.version);
    } else {
      drawWhole(canvas, screenPicture, picture.version);
    }
  }

  function showWindows(panel) {
    const buttons = panel.windows.map((window) => {
      const shift = window.number + 1;
      const title = window.title || `Window${String(window.number).padStart(2, "0")}`;
      const button = element("button", { type: "button", class: "window-toggle",
        textContent: (shift <= 9 ? `Shift+${shift} ` : "") + title,
        title: `${window.shown ? "Hide" : "Show"} ${title}`,
        dataset: { window: shift } });
      button.setAttribute("aria-pressed", String(window.shown));
      return button;
    });
    $("panel-windows").replaceChildren(...buttons);
  }

  // ---- The view -----------------------------------------------------------------------------

  function show(state) {
    const session = state && state.session && state.session.gauges ? state.session : null;
    if (!session) return;   // a host starting: the view stays as it was
    const panel = session.panel;
    const open = state.panel;
    $("panel-close").hidden = !panel;
    $("panel-screen-holder").hidden = !panel;
    $("panel-windows").hidden = !panel;
    if (!panel) {
      view.syncedScreen = "";
      $("panel-windows").replaceChildren();
      $("panel-status").textContent = "No panel is open: the two gauges are shown apart, above.";
      return;
    }
    syncSize(panel.screen);
    const gauges = panel.gauges.filter((g) => g.gauge !== null).length;
    $("panel-status").textContent = `${open ? open.name : "A panel"} (${panel.file}) on a screen of ` +
      `${panel.screen.width} × ${panel.screen.height}: ${gauges} of its ${panel.gauges.length} gauges loaded.`;
    if (open && open.origin === "listed") $("panel-list").value = open.name;
    showScreen(state);
    showWindows(panel);
  }

  async function start() {
    // A panel is opened by the workbench's server: the page without one has none.
    if (hostLink.inPage) return;
    const canvas = $("panel-screen");
    canvas.addEventListener("mousemove", (event) => {
      const point = screenPoint(event);
      const panel = page.state && page.state.session.panel;
      const under = panel && gaugeAt(panel, point.x, point.y);
      const area = under && areaAt(under.gauge, under.x, under.y);
      canvas.className = area ? "cursor-" + cursorName(area.cursor) : "";
      $("hover").textContent = area ? `${under.gauge.name} ${area.name} (${point.x}, ${point.y})` : "";
    });
    canvas.addEventListener("mouseleave", () => { $("hover").textContent = ""; });
    // As on a panel, a press acts; the view takes the focus, for Shift+N.
    canvas.addEventListener("mousedown", (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      $("panel-screen-holder").focus({ preventScroll: true });
      post("/api/panel/click", screenPoint(event));
    });
    $("panel-windows").addEventListener("click", (event) => {
      const button = event.target.closest("button[data-window]");
      if (button) post("/api/panel/shift", { window: Number(button.dataset.window) });
    });
    $("panel-view").addEventListener("keydown", (event) => {
      const digit = /^Digit([1-9])$/.exec(event.code);
      const panel = page.state && page.state.session && page.state.session.panel;
      if (!digit || !event.shiftKey || event.ctrlKey || event.altKey || event.metaKey || !panel) return;
      const shift = Number(digit[1]);
      if (!panel.windows.some((window) => window.number + 1 === shift)) return;
      event.preventDefault();
      post("/api/panel/shift", { window: shift });
    });
    $("panel-open").addEventListener("click", openListed);
    $("panel-files").addEventListener("change", (event) => {
      const files = [...event.target.files];
      event.target.value = "";   // the same files chosen again open again
      if (files.length) openChosen(files);
    });
    $("panel-size").addEventListener("change", resizeScreen);
    $("panel-close").addEventListener("click", () => post("/api/restart", {}));
    // At the page's width, the screen follows the page's: once a resize has
    // settled, not at every step of it.
    let settling = null;
    addEventListener("resize", () => {
      clearTimeout(settling);
      settling = setTimeout(() => {
        const panel = page.state && page.state.session && page.state.session.panel;
        const size = pageWidthSize();
        if ($("panel-size").value === "page" && panel &&
            (size.width !== panel.screen.width || size.height !== panel.screen.height)) resizeScreen();
      }, 250);
    });
    page.views.push(show);
    view.listing = await (await fetch("/api/panel/list")).json();
    const list = $("panel-list");
    list.replaceChildren(...view.listing.panels.map((name) => element("option", { value: name, textContent: name })));
    $("panel-open").disabled = view.listing.panels.length === 0;
    if (!view.listing.panels.length) $("panel-status").textContent = `No panels in ${view.listing.folder}.`;
    if (page.state) show(page.state);
  }

  start();
})();
