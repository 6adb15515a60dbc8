// The web build in headless Chromium as a phone (a Pixel 5's screen, touch taps) with the
// virtual toy in the page. Portrait: the pairing road (the toy accepts this phone from its
// panel, a drawer over the app that a tap opens), one premade prank armed and started, the
// canvas not blank at each step; a reload finds the toy remembering the phone. Landscape: the
// app takes the screen's height and the panel still opens within the screen. With no network
// the service worker's copy starts the app. A download that fails says so and offers a retry. Usage: node sim-roads.js SITE_DIR OUT_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapElement } = require("./harness");

const site = path.resolve(process.argv[2]);
const out = path.resolve(process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), "doda-web-")));
fs.mkdirSync(out, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve(site);
  const failing = await serve(site, { fail: /^doda\.data$/ });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true, args: chromiumArgs(profile),
  });
  let step = "start";
  let page = null;
  const errors = [];
  try {
    page = await browser.newPage();
    await page.setViewport(phoneViewport());
    page.on("pageerror", (e) => errors.push(e.message));
    const address = `http://127.0.0.1:${server.address().port}/?toy=sim&seed=3`;
    await page.goto(address);

    async function until(text, seconds, from = 0) {
      step = `until "${text}"`;
      return waitLine(page, text, seconds, from);
    }
    async function tap(what, seconds = 5) {
      step = `tap ${what}`;
      await tapTarget(page, what, seconds);
    }
    async function tapPage(selector) {
      step = `tap ${selector}`;
      await tapElement(page, selector);
    }
    // The canvas shows a picture: many colours, not one flat fill.
    async function shot(name) {
      step = `screenshot ${name}`;
      await page.screenshot({ path: path.join(out, name + ".png") });
      const colours = await page.evaluate(() => {
        const c = document.getElementById("phone");
        const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        const seen = new Set();
        for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
        return seen.size;
      });
      if (colours < 8) throw new Error(`the canvas is blank at ${name} (${colours} colours)`);
    }
    // A frame drawn only where it changed leaves the canvas as a whole redraw of it draws it
    // (but for antialiasing seams: compareWholeRedraw); several looks while the screen moves.
    async function sameAsWhole(name, looks = 1) {
      step = `partial drawing at ${name}`;
      for (let i = 0; i < looks; i++) {
        const d = await page.evaluate(() => window.doda.compareWholeRedraw());
        if (d.solid > 0) {
          throw new Error(`at ${name} the partly redrawn canvas differs from a whole redraw in ${d.solid} of ${d.pixels} pixels (by up to ${d.worst}, in ${JSON.stringify(d.where)})`);
        }
        if (i + 1 < looks) await sleep(90);
      }
    }
    // The canvas' CSS rectangle.
    const canvasBox = () => page.evaluate(() => {
      const r = document.getElementById("phone").getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });

    await until("Web: first frame drawn", 20);
    // Pairing: found, connected, refused, asked to accept; the panel's Accept, reached on the
    // phone's screen through the drawer, accepts.
    let at = await until("PAIR STATE:AUTH_STATE", 30);
    at = await until("Toy: pairing window open for", 10, at);
    await sameAsWhole("the pairing screen", 4);
    await shot("pairing");
    step = "the toy panel hidden until its tab is tapped";
    if (await page.$eval("#toy-panel", (p) => getComputedStyle(p).visibility) !== "hidden") {
      throw new Error("the toy panel covers the app before its tab is tapped");
    }
    await tapPage("#toy-tab");
    await tapPage("#toy-panel button[data-line='accept']");
    at = await until("Toy: accepted phone", 5, at);
    at = await until("PAIR STATE:DEVICE_CONNECTED", 5, at);
    await tapPage("#toy-tab");
    await sameAsWhole("the connection shown", 3);
    await sleep(500);
    await shot("connected");
    await tap("BLESettings.ButtonDeviceConectedOK");
    await sameAsWhole("the scene switch to home", 3);
    at = await until("A:CheckMode:True", 5, at);
    // The app keeps the screen on: the browser's wake lock is taken, not only logged.
    await until("Web: screen wake lock held", 10);

    // A premade prank: Make Me Do, the first premade, armed, confirmed, started 10 s later.
    await sleep(800);
    await tap("ButtonMakeMeDo");
    await sameAsWhole("the screen sliding in", 5);
    await sleep(800);
    await tap("MakeMeDo.PremadeRot");
    at = await until("Selected premade 0", 5, at);
    at = await until("Tx: 17 00 1D 00 ", 2, at);
    await sleep(800);
    await shot("prank-detail");
    await tap("PrankDetail.ToggleActive");
    await tap("DialogConfirm.ButtonYes");
    await sameAsWhole("the prank's countdown", 3);
    at = await until("Tx: 81 01 03 30 2A 00 00 00 B4 ", 20, at);
    await sleep(500);
    await shot("prank-running");
    step = "partial drawing used";
    const drawing = await page.evaluate(() => window.doda.drawing());
    if (!(drawing.parts > 0)) throw new Error(`every frame was drawn whole: ${JSON.stringify(drawing)}`);

    // Portrait: the app fills the screen's width; a reload finds the toy remembering the phone.
    step = "the portrait layout";
    let box = await canvasBox();
    if (Math.abs(box.width - 393) > 1 || Math.abs(box.height - 851) > 1) {
      throw new Error(`the app is ${box.width}×${box.height} px on a 393×851 screen`);
    }
    // No bars: the rows at the canvas' top and bottom are the app's, not the page's background.
    const bars = await page.evaluate(() => {
      const c = document.getElementById("phone"), ctx = c.getContext("2d");
      const bar = (y) => {
        const d = ctx.getImageData(0, y, c.width, 1).data;
        for (let i = 0; i < d.length; i += 4) if (d[i] !== 16 || d[i + 1] !== 16 || d[i + 2] !== 20) return false;
        return true;
      };
      return [bar(1), bar(c.height - 2)];
    });
    if (bars[0] || bars[1]) throw new Error(`the app is letterboxed (bars at the ${bars[0] ? "top" : "bottom"})`);
    step = "the reload";
    await page.reload();
    at = await until("PAIR STATE:DEVICE_CONNECTED", 30);
    const asked = await page.evaluate(() => window.doda.lines.some((l) => l.includes("pairing window open")));
    if (asked) throw new Error("after a reload the toy asked to accept the phone again");

    // Landscape: the app is drawn at the screen's full height, the toy panel still opens on it.
    step = "landscape";
    await page.setViewport(phoneViewport(true));
    await page.waitForFunction(() => Math.abs(document.getElementById("phone").getBoundingClientRect().height - 393) < 1,
                               { timeout: 60000, polling: 100 }).catch(async () => {
      throw new Error(`in landscape the app is ${JSON.stringify(await canvasBox())}, not the screen's 393-px height`);
    });
    box = await canvasBox();
    if (box.y < 0 || box.x < 0 || box.x + box.width > 851) throw new Error(`the app is off the screen in landscape: ${JSON.stringify(box)}`);
    await tapPage("#toy-tab");
    await tapPage("#toy-panel button[data-line='battery 200']");
    await until("Toy panel: battery 200", 5, at);
    await sameAsWhole("the battery changed in landscape", 2);
    await tapPage("#toy-tab");
    await sleep(500);
    await shot("landscape");

    // Offline after this visit: the service worker's copy starts the app with no server.
    step = "offline";
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               { timeout: 60000, polling: 200 }).catch(() => { throw new Error("no service worker controls the page"); });
    server.down = true;
    await page.reload();
    await until("Web: first frame drawn", 60);
    await until("PAIR STATE:", 60);
    server.down = false;
    if (errors.length) throw new Error("page errors: " + errors.join("; "));

    // A download that fails: the page says so and offers to try again.
    step = "a failed download";
    const failed = await browser.newPage();
    await failed.setViewport(phoneViewport());
    await failed.goto(`http://127.0.0.1:${failing.address().port}/?toy=sim`);
    await failed.waitForSelector("#status-retry", { visible: true, timeout: 60000 });
    const said = await failed.$eval("#status-text", (e) => e.textContent);
    if (!/could not be downloaded/.test(said)) throw new Error(`a failed download says "${said}"`);
    await failed.close();
    console.log(`web sim roads: pairing from the drawer, premade prank, toy memory, landscape, offline and a failed download passed (screenshots in ${out})`);
  } catch (e) {
    const lines = page ? await page.evaluate(() => (window.doda ? window.doda.lines.slice(-40) : [])).catch(() => []) : [];
    console.error(`web sim roads: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    failing.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main();
