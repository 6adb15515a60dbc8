// The web build in headless Chromium: time from navigation to the first drawn frame, and the
// idle frame's cost once the home screen is up: the page's main-thread task time per animation
// frame (everything the browser does for the page), and the app's own frame (the time in its
// animation-frame callback: the engine's frame and the canvas drawing it asks for), the figure
// to set beside the desktop host's idle frame. Prints one JSON line.
// Usage: node web-bench.js SITE_DIR [RUNS]
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../tests/web/node_modules/puppeteer-core"));
const { serve, chromiumArgs, waitLine } = require("../../tests/web/harness");

async function once(browser, port) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  // Times every animation-frame callback of the page (the app's main loop runs in one).
  await page.evaluateOnNewDocument(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.__appBusy = 0;
    window.__appFrames = 0;
    window.requestAnimationFrame = (cb) => raf((t) => {
      const start = performance.now();
      try { cb(t); } finally { window.__appBusy += performance.now() - start; window.__appFrames++; }
    });
  });
  await page.goto(`http://127.0.0.1:${port}/?toy=sim`);
  await waitLine(page, "Web: first frame drawn", 30);
  const firstFrame = await page.evaluate(() => window.doda.firstFrameAt());
  // Idle: connected and on the home screen, nothing tapped.
  await page.$$eval("#toy-panel button", (bs) => bs.find((b) => b.textContent === "Accept this phone").click());
  await waitLine(page, "PAIR STATE:DEVICE_CONNECTED", 30);
  await new Promise((r) => setTimeout(r, 3000));
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const metric = async () => {
    const m = (await cdp.send("Performance.getMetrics")).metrics;
    return Object.fromEntries(m.map((x) => [x.name, x.value]));
  };
  const app = () => page.evaluate(() => ({ busy: window.__appBusy, frames: window.__appFrames }));
  const a = await metric();
  const appA = await app();
  await new Promise((r) => setTimeout(r, 5000));
  const b = await metric();
  const appB = await app();
  await page.close();
  const frames = Math.max(1, appB.frames - appA.frames);
  return { firstFrameMs: firstFrame, idleFrameMs: ((b.TaskDuration - a.TaskDuration) * 1000) / frames,
           appFrameMs: (appB.busy - appA.busy) / frames, frames };
}

async function main() {
  const site = path.resolve(process.argv[2]);
  const runs = Number(process.argv[3] || 3);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({ executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium",
                                           headless: true, args: chromiumArgs(profile) });
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await once(browser, server.address().port));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const median = (k) => results.map((r) => r[k]).sort((x, y) => x - y)[Math.floor(results.length / 2)];
  console.log(JSON.stringify({ runs, firstFrameMs: Math.round(median("firstFrameMs")), idleFrameMs: +median("idleFrameMs").toFixed(3),
                                appFrameMs: +median("appFrameMs").toFixed(3), framesPerSecond: Math.round(median("frames") / 5) }));
}

main().catch((e) => { console.error(`web bench: ${e.message}`); process.exitCode = 1; });
