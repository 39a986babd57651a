// Drives dist/web/ in headless Chromium (puppeteer-core): run by scripts/check-web.sh.
//
//   node check-web.mjs URL CHROMIUM OUTDIR
//
// For each build (JSPI, and asyncify forced, standing in for Safari): the picture fitted and centred in
// pages of 1280×900 and 1024×768; the main thread's busy time at rest and in a manual run's pause under
// a tenth; a run played to its end; the table (T) inside the program's one window, below the picture,
// the two fitted into the page together (also when the page changes size), F showing the formulas; a
// nested run; a pen stroke by touch; nothing on the console; 終了's page; and, for the build the
// browser picks, a start offline after the first load.
import puppeteer from "puppeteer-core";
import fs from "node:fs";
import path from "node:path";

const [url, chromium, outDir] = process.argv.slice(2);
const design = { width: 1024, height: 687 };
// Places in the program's own pixels (app/form1.h's layout).
const at = {
  autoP: [64, 260], autoPQ: [64, 316], manualP: [64, 412], manualPQ: [64, 468], next: [84, 524],
  reset: [60, 80], end: [968, 24],
};
const timeBox = { x: 352, y: 16, width: 81, height: 33 };
const graph = { x: 280, y: 96, width: 729, height: 577 };
// The table of values (T) in the program's window, below the picture and centred under it, 888 wide:
// its grid 8 in, cells 60 × 34 after a header column of 150; the formulas' lines under the grid, as
// high as the face's metrics make them (the table is 214 high under X11, about 235 in a page).
const table = { x: 68, y: design.height };
const rowHeader = (row) => [table.x + 8 + 60, table.y + 8 + 1 + row * 34 + 17];
// The button 式 beside the formulas, and where their lines go (the first, P's, under the grid).
const formulaButton = [table.x + 765, table.y + 172];
const formulaLine = { x: table.x + 10, y: table.y + 8 + 138 + 6, width: 200, height: 20 };
const cellOf = (row, column) => ({ x: table.x + 8 + 1 + 150 + column * 60 + 8, y: table.y + 8 + 1 + row * 34 + 6,
                                   width: 44, height: 22 });

let failures = 0;
const fail = (what) => { failures++; console.log(`  FAIL ${what}`); };
const pass = (what) => console.log(`  ok   ${what}`);
const check = (ok, what) => (ok ? pass(what) : fail(what));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--hide-scrollbars", "--mute-audio"],
});

// The fit F11 gives: as large as fits, centred, on whole CSS pixels within one. With the table open
// the picture and the table together.
function expectedFit(vw, vh, whole = design) {
  const f = Math.min(vw / whole.width, vh / whole.height);
  const w = whole.width * f, h = whole.height * f;
  return { f, x: (vw - w) / 2, y: (vh - h) / 2, w, h };
}

// The program's windows the page shows (Qt's divs in the screen's shadow root): their rects.
async function qtWindows(page) {
  return page.evaluate(() => {
    const root = document.getElementById("qt-shadow-container")?.shadowRoot;
    if (!root) return [];
    return [...root.querySelectorAll(".qt-window")]
      .filter((w) => getComputedStyle(w).display !== "none" && getComputedStyle(w).visibility !== "hidden")
      .map((w) => { const r = w.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; });
  });
}

// Colours and the darkest grey (0-255) at places of the picture (program pixels), read in the page.
async function readPicture(page, fit, points, boxes) {
  const png = await page.screenshot({ encoding: "base64" });
  const px = points.map(([x, y]) => [Math.round(fit.x + x * fit.f), Math.round(fit.y + y * fit.f)]);
  const bx = boxes.map((b) => [Math.ceil(fit.x + b.x * fit.f), Math.ceil(fit.y + b.y * fit.f),
                               Math.floor(b.width * fit.f), Math.floor(b.height * fit.f)]);
  return page.evaluate(async (png, px, bx) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const at = (x, y) => { const i = (y * img.width + x) * 4; return [d[i], d[i + 1], d[i + 2]]; };
    const darkest = ([x0, y0, w, h]) => {
      let m = 255;
      for (let y = y0; y < y0 + h; y++)
        for (let x = x0; x < x0 + w; x++) {
          const [r, gr, b] = at(x, y);
          m = Math.min(m, Math.round(0.299 * r + 0.587 * gr + 0.114 * b));
        }
      return m;
    };
    return { colours: px.map(([x, y]) => at(x, y)), darkest: bx.map(darkest) };
  }, png, px, bx);
}

// The table open in a page of VW × VH: one window of the program, the page's size; the picture and
// the table fitted into it together and centred, as large as fits: the scale and the place read off
// the graph box, the table's height then from the page's. Returns the fit, in expectedFit's terms.
async function checkTableFit(page, vw, vh, what) {
  const windows = await qtWindows(page);
  check(windows.length === 1 && Math.abs(windows[0].width - vw) <= 1 && Math.abs(windows[0].height - vh) <= 1,
        `${what}: the table opens inside the program's one window, the page's size (windows: ${JSON.stringify(windows)})`);
  // Looked for where a table of about 235 would put the box, and read off where it is.
  const e = await graphEdges(page, expectedFit(vw, vh, { width: design.width, height: design.height + 235 }));
  // The white inside the box's border: 282.2,97.7 and 726.7 wide in program pixels, at any scale.
  const f = (e.right - e.left) / 726.7;
  const fit = { f, x: e.left - 282.2 * f, y: e.top - 97.7 * f };
  // Centred across; as high as the page, which is the narrower side for both.
  const height = (vh - 2 * fit.y) / f - design.height;
  const whole = expectedFit(vw, vh, { width: design.width, height: design.height + height });
  figures.table ??= {};
  (figures.table[what] ??= []).push({ scale: Number(f.toFixed(4)), height: Number(height.toFixed(1)) });
  check(Math.abs(fit.x - whole.x) <= 6 && Math.abs(f - whole.f) <= 0.01 && height > 190 && height < 260 &&
          f < Math.min(vw / design.width, vh / design.height) - 0.01,
        `${what}: the picture and the table fitted ×${f.toFixed(3)} into the page and centred, ` +
          `the picture at ${fit.x.toFixed(1)},${fit.y.toFixed(1)} (centred: ${whole.x.toFixed(1)}), the table ${height.toFixed(1)} high below it`);
  const { colours } = await readPicture(page, fit, [rowHeader(1), rowHeader(2)], []);
  const [p, q] = colours;
  check(p[0] > 230 && p[1] > 230 && p[2] < 128 && q[0] < 128 && q[1] > 230 && q[2] > 230 &&
          fit.y + (table.y + 8 + 4 * 34) * f <= vh,
        `${what}: P's yellow and Q's cyan rows of the table below the picture, all its rows in the page (${p} / ${q})`);
  return fit;
}

async function openPage(build, width, height, errors) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true });
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warning") errors.push(`console ${m.type()}: ${m.text()}`); });
  page.on("pageerror", (e) => errors.push(`page error: ${e.message || e}`));
  page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on("response", (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
  // As a user who allowed the clipboard (Qt asks once, at start).
  await page.browserContext().overridePermissions(new URL(url).origin,
                                                  ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const t0 = Date.now();
  await page.goto(build ? `${url}?build=${build}` : url, { waitUntil: "load" });
  await page.waitForFunction(() => document.documentElement.dataset.started === "1", { timeout: 60000 });
  await settle(page, 15000);
  return { page, startMs: Date.now() - t0 };
}

// Waits until two pictures a while apart are the same; returns the last.
async function settle(page, timeoutMs, gapMs = 700) {
  const end = Date.now() + timeoutMs;
  let last = await page.screenshot({ encoding: "base64" });
  while (Date.now() < end) {
    await sleep(gapMs);
    const now = await page.screenshot({ encoding: "base64" });
    if (now === last)
      return now;
    last = now;
  }
  return null;
}

// Where the graph's white box lies on the page: its first and last white pixel across its middle row
// and down its middle column, read in the page (no image library needed here). The margins of the
// fit have the picture's own background, so the box, not the picture's edge, shows the fit.
async function graphEdges(page, fit) {
  const png = await page.screenshot({ encoding: "base64" });
  const row = fit.y + (graph.y + graph.height * 0.9) * fit.f;
  const column = fit.x + (graph.x + graph.width * 0.6) * fit.f;
  const span = (a, b) => [Math.floor(a), Math.ceil(b)];
  const across = span(fit.x + (graph.x - 10) * fit.f, fit.x + (graph.x + graph.width + 10) * fit.f);
  const down = span(fit.y + (graph.y - 10) * fit.f, fit.y + (graph.y + graph.height + 10) * fit.f);
  return page.evaluate(async (png, row, column, across, down) => {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const white = (x, y) => { const i = (y * img.width + x) * 4; return d[i] > 250 && d[i + 1] > 250 && d[i + 2] > 250; };
    const y = Math.round(row), x = Math.round(column);
    let left = -1, right = -1, top = -1, bottom = -1;
    for (let i = Math.max(0, across[0]); i < Math.min(img.width, across[1]); i++)
      if (white(i, y)) { if (left < 0) left = i; right = i; }
    for (let j = Math.max(0, down[0]); j < Math.min(img.height, down[1]); j++)
      if (white(x, j)) { if (top < 0) top = j; bottom = j; }
    return { left, right: right + 1, top, bottom: bottom + 1 };
  }, png, row, column, across, down);
}

// A region of the picture (program pixels) as a string, to compare states.
async function region(page, fit, r) {
  const png = await page.screenshot({
    encoding: "base64",
    clip: { x: fit.x + r.x * fit.f, y: fit.y + r.y * fit.f, width: r.width * fit.f, height: r.height * fit.f },
  });
  return png;
}

async function click(page, fit, [x, y]) {
  await page.mouse.click(fit.x + x * fit.f, fit.y + y * fit.f);
}

// The renderer main thread's busy share over a while (CDP Performance.TaskDuration).
async function busy(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const metric = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;
  };
  const a = await metric(), t = Date.now();
  await sleep(ms);
  const b = await metric();
  await cdp.detach();
  return (b - a) / ((Date.now() - t) / 1000);
}

async function touchStroke(page, fit, points) {
  const cdp = await page.createCDPSession();
  const px = ([x, y]) => ({ x: fit.x + x * fit.f, y: fit.y + y * fit.f });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [px(points[0])] });
  for (const p of points.slice(1)) {
    await sleep(30);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [px(p)] });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

const figures = {};
for (const build of (process.env.PW_WEB_BUILDS || "jspi asyncify").split(" ")) {
  console.log(`${build}:`);
  figures[build] = {};
  for (const [vw, vh] of [[1280, 900], [1024, 768]]) {
    const errors = [];
    const { page, startMs } = await openPage(build, vw, vh, errors);
    figures[build][`start ${vw}x${vh} ms`] = startMs;
    const chosen = await page.evaluate(() => document.documentElement.dataset.build);
    check(chosen === build, `${vw}×${vh}: the page runs the ${build} build`);
    const fit = expectedFit(vw, vh);
    fs.writeFileSync(path.join(outDir, `${build}-${vw}x${vh}-start.png`), await page.screenshot());
    // The box's edges back in program pixels: where the layout puts them, whatever the page's size.
    const e = await graphEdges(page, fit);
    const inDesign = { left: (e.left - fit.x) / fit.f, right: (e.right - fit.x) / fit.f,
                       top: (e.top - fit.y) / fit.f, bottom: (e.bottom - fit.y) / fit.f };
    figures[build][`graph box ${vw}x${vh}`] = inDesign;
    const near = (a, b) => Math.abs(a - b) <= 4;
    check(near(inDesign.left, graph.x) && near(inDesign.right, graph.x + graph.width) &&
            near(inDesign.top, graph.y) && near(inDesign.bottom, graph.y + graph.height),
          `${vw}×${vh}: fitted ×${fit.f.toFixed(3)} and centred: the graph box at ` +
            `${inDesign.left.toFixed(1)},${inDesign.top.toFixed(1)}–${inDesign.right.toFixed(1)},${inDesign.bottom.toFixed(1)} ` +
            `in program pixels (layout: ${graph.x},${graph.y}–${graph.x + graph.width},${graph.y + graph.height})`);
    if (vw !== 1280) {
      check(errors.length === 0, `${vw}×${vh}: no console error` + (errors.length ? `: ${errors.join("; ")}` : ""));
      await page.close();
      continue;
    }

    // The browser's own keys stay the browser's: the picture keeps its fit.
    const fitted = await graphEdges(page, fit);
    // The keys go to the program's window once it has the focus, as after a first tap.
    await click(page, fit, [250, 30]);
    for (const key of ["F11", "Escape"]) await page.keyboard.press(key);
    await page.keyboard.down("Control"); await page.keyboard.press("0"); await page.keyboard.press("-");
    await page.keyboard.up("Control");
    await settle(page, 5000);
    check(JSON.stringify(await graphEdges(page, fit)) === JSON.stringify(fitted),
          "F11, Esc, Ctrl+0 and Ctrl+- leave the fit to the browser");
    // A new size of the page (the browser's full screen, a turned tablet): fitted anew.
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true });
    await settle(page, 5000);
    const small = expectedFit(1024, 768), es = await graphEdges(page, small);
    check(Math.abs((es.left - small.x) / small.f - graph.x) <= 4 && Math.abs((es.right - small.x) / small.f - graph.x - graph.width) <= 4 &&
            Math.abs((es.top - small.y) / small.f - graph.y) <= 4,
          "the page made 1024×768: the picture fitted anew");
    await page.setViewport({ width: vw, height: vh, deviceScaleFactor: 1, hasTouch: true });
    await settle(page, 5000);
    check(JSON.stringify(await graphEdges(page, fit)) === JSON.stringify(fitted), "and back at 1280×900, as before");

    // Ctrl+C: a PNG on the clipboard, where the browser lets the page write one (permission given).
    await page.evaluate(() => {
      globalThis.pwWrites = [];
      const write = navigator.clipboard.write.bind(navigator.clipboard);
      navigator.clipboard.write = (items) => {
        pwWrites.push(items.flatMap((i) => i.types).join("+"));
        return write(items).catch((e) => { pwWrites.push("refused: " + e.message); throw e; });
      };
    });
    await page.keyboard.down("Control"); await page.keyboard.press("c"); await page.keyboard.up("Control");
    await sleep(1000);
    const clip = await page.evaluate(async () => {
      let read;
      try {
        read = (await navigator.clipboard.read()).flatMap((i) => i.types).join(",");
      } catch (e) { read = "unreadable: " + e.message; }
      return `written ${JSON.stringify(pwWrites)}, read back ${read}`;
    });
    figures[build]["clipboard after Ctrl+C"] = clip;
    check(/written \["image\/png"\]/.test(clip), `Ctrl+C puts a PNG on the clipboard (${clip})`);

    // T opens the table of values in the window, both fitted to the page, also when the page changes
    // size; T again closes it and gives the picture back as it was.
    const beforeTable = await page.screenshot({ encoding: "base64" });
    await page.keyboard.press("t");
    const tableShown = await settle(page, 5000);
    fs.writeFileSync(path.join(outDir, `${build}-table.png`), await page.screenshot());
    const shownFit = await checkTableFit(page, vw, vh, `T at ${vw}×${vh}`);
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true });
    await settle(page, 5000);
    fs.writeFileSync(path.join(outDir, `${build}-table-1024x768.png`), await page.screenshot());
    await checkTableFit(page, 1024, 768, "the page made 1024×768 with the table open");
    await page.setViewport({ width: vw, height: vh, deviceScaleFactor: 1, hasTouch: true });
    await settle(page, 5000);
    fs.writeFileSync(path.join(outDir, `${build}-table-back.png`), await page.screenshot());
    const back = await checkTableFit(page, vw, vh, `and back at ${vw}×${vh}`);
    check(Math.abs(back.f - shownFit.f) < 1e-3 && Math.abs(back.x - shownFit.x) < 0.5 && Math.abs(back.y - shownFit.y) < 0.5,
          `and back at ${vw}×${vh}: fitted as before`);
    await page.keyboard.press("t");
    const afterTable = await settle(page, 5000);
    check(tableShown !== beforeTable && afterTable === beforeTable, "T again closes the table: the page as before");
    check(JSON.stringify(await qtWindows(page)) === JSON.stringify([{ x: 0, y: 0, width: vw, height: vh }]),
          "one window of the program, the page's size");

    const restBusy = await busy(page, 3000);
    figures[build]["busy at rest"] = restBusy;
    check(restBusy < 0.1, `at rest the main thread is busy ${(restBusy * 100).toFixed(1)} % of the time`);

    // A run to its end: the time box changes and the picture settles; the same again from the start.
    const startTime = await region(page, fit, timeBox);
    const tRun = Date.now();
    await click(page, fit, at.autoP);
    await sleep(1000);
    const runBusy = await busy(page, 2000);
    figures[build]["busy while auto P plays"] = runBusy;
    const ended1 = await settle(page, 60000);
    figures[build]["auto P run s"] = (Date.now() - tRun) / 1000;
    const endTime1 = await region(page, fit, timeBox);
    check(ended1 !== null && endTime1 !== startTime, `自動 Ｐさん plays to its end (${figures[build]["auto P run s"]} s)`);
    fs.writeFileSync(path.join(outDir, `${build}-autoP-end.png`), await page.screenshot());
    // The run's values in the table, which closes again leaving the picture as the run left it.
    {
      const ended = await page.screenshot({ encoding: "base64" });
      await page.keyboard.press("t");
      await settle(page, 5000);
      const tf = await checkTableFit(page, vw, vh, "T after the run");
      // P walks alone and arrives at 40: its 40 column filled, 45 empty, Q's row empty.
      const { darkest } = await readPicture(page, tf, [], [cellOf(1, 8), cellOf(1, 9), cellOf(2, 8)]);
      check(darkest[0] < 80 && darkest[1] > 240 && darkest[2] > 240,
            `P's 40 cell holds the run's value, its 45 and Q's are empty (darkest ${darkest})`);
      fs.writeFileSync(path.join(outDir, `${build}-table-run.png`), await page.screenshot());
      // The button 式 shows the formula of the row the run filled, and hides it again.
      const hidden = (await readPicture(page, tf, [], [formulaLine])).darkest[0];
      await click(page, tf, formulaButton);
      await settle(page, 5000);
      fs.writeFileSync(path.join(outDir, `${build}-formulas.png`), await page.screenshot());
      const shown = (await readPicture(page, tf, [], [formulaLine])).darkest[0];
      check(hidden > 200 && shown < 80, `式 shows P's formula under the grid (darkest ${hidden}, then ${shown})`);
      await click(page, tf, formulaButton);
      await settle(page, 5000);
      check((await readPicture(page, tf, [], [formulaLine])).darkest[0] > 200, "式 again hides it");
      await page.keyboard.press("t");
      check((await settle(page, 5000)) === ended, "T closes the table: the picture as the run left it");
    }
    const afterBusy = await busy(page, 3000);
    check(afterBusy < 0.1, `after the run the main thread is busy ${(afterBusy * 100).toFixed(1)} %`);
    await click(page, fit, at.reset);
    await settle(page, 10000);
    check((await region(page, fit, timeBox)) === startTime, "初期画面 brings the time back");
    await click(page, fit, at.autoP);
    await settle(page, 60000);
    check((await region(page, fit, timeBox)) === endTime1, "a second run ends as the first");

    // A manual run's pause: the page rests in it.
    await click(page, fit, at.reset);
    await settle(page, 10000);
    await click(page, fit, at.manualP);
    await settle(page, 20000);
    const pauseTime = await region(page, fit, timeBox);
    check(pauseTime !== startTime, "手動 Ｐさん stops at its first pause");
    const pauseBusy = await busy(page, 3000);
    figures[build]["busy in a pause"] = pauseBusy;
    check(pauseBusy < 0.1, `in the pause the main thread is busy ${(pauseBusy * 100).toFixed(1)} %`);
    await click(page, fit, at.next);
    await settle(page, 20000);
    const secondPause = await region(page, fit, timeBox);
    check(secondPause !== pauseTime, "次 goes on to the next pause");

    // Nested: an automatic run started in the manual run's pause plays to its end.
    await click(page, fit, at.autoPQ);
    const nested = await settle(page, 60000);
    const nestedTime = await region(page, fit, timeBox);
    check(nested !== null && nestedTime !== secondPause && nestedTime !== endTime1,
          "自動 Ｐさん・Ｑさん in the pause plays to its end");
    fs.writeFileSync(path.join(outDir, `${build}-nested-end.png`), await page.screenshot());
    // Deeper: 20 manual runs, each in the pause of the one before, then an automatic one.
    for (let i = 0; i < 20; i++) {
      await click(page, fit, at.manualP);
      await settle(page, 20000, 400);
    }
    check((await region(page, fit, timeBox)) === pauseTime, "20 runs nested in pauses: the last stops at its first pause");
    await click(page, fit, at.autoPQ);
    await settle(page, 60000);
    check((await region(page, fit, timeBox)) === nestedTime, "an automatic run at depth 21 plays to its end");

    // As deep as the page holds (README): manual runs at speed 0, each in the pause of the one before.
    const deep = 2000;
    await click(page, fit, at.reset);
    await settle(page, 10000);
    await click(page, fit, [850, 74]);
    await page.keyboard.down("Control"); await page.keyboard.press("a"); await page.keyboard.up("Control");
    await page.keyboard.type("0"); await page.keyboard.press("Enter");
    for (let i = 0; i < deep; i++) {
      await click(page, fit, at.manualP);
      await sleep(15);
    }
    await settle(page, 20000);
    check((await region(page, fit, timeBox)) === pauseTime && errors.length === 0,
          `${deep} runs nested at speed 0: the last stops at its first pause, no error`);
    await click(page, fit, [850, 74]);
    await page.keyboard.down("Control"); await page.keyboard.press("a"); await page.keyboard.up("Control");
    await page.keyboard.type("20"); await page.keyboard.press("Enter");

    // The pen, by touch, on the graph.
    await click(page, fit, at.reset);
    await settle(page, 10000);
    const before = await region(page, fit, graph);
    await touchStroke(page, fit, [[400, 300], [450, 320], [500, 350], [560, 390], [620, 420]]);
    await settle(page, 5000);
    const after = await region(page, fit, graph);
    check(before !== after, "a touch stroke draws on the graph");
    fs.writeFileSync(path.join(outDir, `${build}-pen.png`), await page.screenshot());

    // 終了: the page says the program has ended.
    await click(page, fit, at.end);
    await page.waitForFunction(() => !document.getElementById("screen"), { timeout: 10000 }).catch(() => {});
    const said = await page.evaluate(() => document.getElementById("status").textContent);
    check(said.includes("終了しました"), `終了 ends the program and the page says so ("${said}")`);
    fs.writeFileSync(path.join(outDir, `${build}-end.png`), await page.screenshot());
    await sleep(500);
    const icon = await page.evaluate(async () => (await fetch(document.querySelector("link[rel=icon]").href)).ok);
    check(icon, "the page's icon is there");
    check(errors.length === 0, "no console error" + (errors.length ? `: ${errors.join("; ")}` : ""));
    await page.close();
  }
}

// Offline after the first load: the build the browser picks, from the service worker's cache.
{
  console.log("offline:");
  const errors = [];
  const { page } = await openPage(null, 1280, 900, errors);
  const kept = await page.waitForFunction(async () => {
    const names = await caches.keys();
    if (!names.length) return false;
    const cache = await caches.open(names[0]);
    const b = document.documentElement.dataset.build;
    const all = await Promise.all(["index.html", "qtloader.js", `${b}/proportion-walk.wasm`,
                                   `${b}/proportion-walk.js`, `${b}/proportion-walk.data`]
                                    .map((f) => cache.match(new URL(f, location.href).href)));
    return all.every(Boolean);
  }, { timeout: 30000, polling: 500 }).then(() => true, () => false);
  check(kept, "the service worker keeps the page and its build");
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  const started = await page.waitForFunction(() => document.documentElement.dataset.started === "1", { timeout: 30000 })
                    .then(() => true, () => false);
  const fit = expectedFit(1280, 900);
  const e = started ? await graphEdges(page, fit) : null;
  check(started && Math.abs((e.right - e.left) / fit.f - graph.width) <= 6,
        "offline, the page starts again and shows the picture");
  check(errors.length === 0, "offline: no console error" + (errors.length ? `: ${errors.join("; ")}` : ""));
  await page.close();
}

await browser.close();
fs.writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2));
console.log(JSON.stringify(figures, null, 2));
console.log(failures ? `${failures} check(s) failed` : "all checks passed");
process.exit(failures ? 1 : 0);
