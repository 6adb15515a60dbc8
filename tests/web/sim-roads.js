// The web build in headless Chromium with the virtual toy in the page: the pairing road (the
// toy accepts this phone from its panel) and one premade prank armed and started; the canvas
// is not blank at each step. Usage: node sim-roads.js SITE_DIR OUT_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, waitLine, tapTarget } = require("./harness");

const site = path.resolve(process.argv[2]);
const out = path.resolve(process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), "doda-web-")));
fs.mkdirSync(out, { recursive: true });

async function main() {
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true, args: chromiumArgs(profile),
  });
  let step = "start";
  const errors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 960 });
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/?toy=sim`);

    async function until(text, seconds, from = 0) {
      step = `until "${text}"`;
      return waitLine(page, text, seconds, from);
    }
    async function tap(what, seconds = 5) {
      step = `tap ${what}`;
      await tapTarget(page, what, seconds);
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

    await until("Web: first frame drawn", 20);
    // Pairing: found, connected, refused, asked to accept; the toy's accept control accepts.
    let at = await until("PAIR STATE:AUTH_STATE", 30);
    at = await until("Toy: pairing window open for", 10, at);
    await shot("pairing");
    step = "the toy panel's Accept";
    const [accept] = await page.$$("xpath/.//div[@id='toy-panel']//button[text()='Accept']");
    await accept.click();
    at = await until("Toy: accepted phone", 5, at);
    at = await until("PAIR STATE:DEVICE_CONNECTED", 5, at);
    await new Promise((r) => setTimeout(r, 500));
    await shot("connected");
    await tap("BLESettings.ButtonDeviceConectedOK");
    at = await until("A:CheckMode:True", 5, at);

    // A premade prank: Make Me Do, the first premade, armed, confirmed, started 10 s later.
    await new Promise((r) => setTimeout(r, 800));
    await tap("ButtonMakeMeDo");
    await new Promise((r) => setTimeout(r, 800));
    await tap("MakeMeDo.PremadeRot");
    at = await until("Selected premade 0", 5, at);
    at = await until("Tx: 17 00 1D 00 ", 2, at);
    await new Promise((r) => setTimeout(r, 800));
    await shot("prank-detail");
    await tap("PrankDetail.ToggleActive");
    await tap("DialogConfirm.ButtonYes");
    at = await until("Tx: 81 01 03 30 2A 00 00 00 B4 ", 20, at);
    await new Promise((r) => setTimeout(r, 500));
    await shot("prank-running");
    if (errors.length) throw new Error("page errors: " + errors.join("; "));
    console.log(`web sim roads: pairing and premade prank passed (screenshots in ${out})`);
  } catch (e) {
    const lines = await browser.pages().then((p) => p[1] ? p[1].evaluate(() => window.doda ? window.doda.lines.slice(-40) : []) : []).catch(() => []);
    console.error(`web sim roads: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main();
