// The web build on a phone over a slow network: a Pixel 5's screen and touch, 1.6 Mbit/s down,
// 750 kbit/s up, 150 ms latency, the CPU slowed 4×, files served brotli-compressed (as
// scripts/web serve does) to a fresh profile. Prints the bytes downloaded, the time to the
// first drawn frame and to the pairing screen, and, at rest on the home screen with the virtual
// toy paired, the page's CPU time per second and the animation frames it asks for per second;
// then, while a prank counts down (its dial turning, its seconds changing: a small part of the
// screen), the app's time in a frame that draws (the engine's frame and the canvas drawing:
// the median over the countdown's drawn frames).
// Usage: node bench/web/slow-phone.js SITE_DIR (the web build's site; puppeteer-core from tests/web)
const fs = require("fs");
const os = require("os");
const path = require("path");
const here = path.join(__dirname, "../../tests/web");
const puppeteer = require(path.join(here, "node_modules/puppeteer-core"));
const { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapElement } = require(path.join(here, "harness"));

const kRestSeconds = 10;

async function main() {
  const site = path.resolve(process.argv[2] || path.join(__dirname, "../../build-web/site"));
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-bench-"));
  const browser = await puppeteer.launch({ executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
                                           args: chromiumArgs(profile) });
  try {
    const page = await browser.newPage();
    await page.setViewport(phoneViewport());
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await cdp.send("Performance.enable");
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    // Counts the animation frames the page asks for, and when the pairing screen first shows.
    await page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.dodaFramesAsked = 0;
      window.dodaDrawnFrameMs = [];
      window.requestAnimationFrame = (fn) => {
        window.dodaFramesAsked++;
        return raf((t) => {
          const drawn = window.doda ? window.doda.frames() : 0, start = performance.now();
          try { fn(t); } finally {
            if (window.doda && window.doda.frames() > drawn) window.dodaDrawnFrameMs.push(performance.now() - start);
          }
        });
      };
    });
    const started = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/?toy=sim&nosw`, { waitUntil: "domcontentloaded" });
    await waitLine(page, "Web: first frame drawn", 120);
    const firstFrame = await page.evaluate(() => window.doda.firstFrameAt());
    await waitLine(page, "PAIR STATE:", 120);
    const pairing = Date.now() - started;
    const loaded = bytes;

    await waitLine(page, "Toy: pairing window open for", 120);
    await tapElement(page, "#toy-tab");
    await tapElement(page, "#toy-panel button[data-line='accept']");
    await tapElement(page, "#toy-tab");
    await waitLine(page, "PAIR STATE:DEVICE_CONNECTED", 120);
    await tapTarget(page, "BLESettings.ButtonDeviceConectedOK", 60);
    await waitLine(page, "A:CheckMode:True", 120);
    await new Promise((r) => setTimeout(r, 5000));

    const metric = async () => {
      const m = (await cdp.send("Performance.getMetrics")).metrics;
      return { task: m.find((x) => x.name === "TaskDuration").value, asked: await page.evaluate(() => window.dodaFramesAsked),
               drawn: await page.evaluate(() => window.doda.frames()) };
    };
    const a = await metric();
    await new Promise((r) => setTimeout(r, kRestSeconds * 1000));
    const b = await metric();

    await tapTarget(page, "ButtonMakeMeDo", 60);
    await new Promise((r) => setTimeout(r, 1500));
    await tapTarget(page, "MakeMeDo.PremadeRot", 60);
    await waitLine(page, "Selected premade 0", 60);
    await new Promise((r) => setTimeout(r, 1500));
    await tapTarget(page, "PrankDetail.ToggleActive", 60);
    await tapTarget(page, "DialogConfirm.ButtonYes", 60);
    await new Promise((r) => setTimeout(r, 1000));
    await page.evaluate(() => { window.dodaDrawnFrameMs = []; });
    await new Promise((r) => setTimeout(r, 5000));
    const drawnMs = (await page.evaluate(() => window.dodaDrawnFrameMs)).sort((x, y) => x - y);
    const drawing = await page.evaluate(() => window.doda.drawing ? window.doda.drawing() : null);
    const round = (v, d = 1) => Number(v.toFixed(d));
    console.log(JSON.stringify({
      downloadedBytes: loaded,
      firstFrameMs: Math.round(firstFrame),
      pairingScreenMs: pairing,
      restCpuMsPerSecond: round((b.task - a.task) * 1000 / kRestSeconds),
      restFramesAskedPerSecond: round((b.asked - a.asked) / kRestSeconds),
      restFramesDrawnPerSecond: round((b.drawn - a.drawn) / kRestSeconds),
      countdownDrawnFrames: drawnMs.length,
      countdownDrawnFrameMs: drawnMs.length ? round(drawnMs[Math.floor(drawnMs.length / 2)], 2) : null,
      framesWholeAndPartly: drawing,
    }, null, 1));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(`slow-phone bench: ${e.message}`); process.exitCode = 1; });
