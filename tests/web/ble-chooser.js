// The web build's Web Bluetooth radio in headless Chromium as a phone (touch taps): the
// pairing screen's search opens no device chooser by itself and says to tap; a tap elsewhere
// (the help button included) opens none, and the privacy policy shows its page over the app; a tap on
// the search opens the chooser (asking for the toy); a chooser cancelled leaves the search
// waiting, untimed, and the next tap on it opens the chooser again. A browser without Web
// Bluetooth says it cannot reach the toy and offers the virtual one.
// Usage: node ble-chooser.js SITE_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapUntilLine } = require("./harness");

// The words the pairing screen shows while the search waits for a tap (English).
const kTapToLook = "Tap here to look for Doda";

async function main() {
  const site = path.resolve(process.argv[2]);
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
    args: chromiumArgs(profile).concat(["--enable-features=WebBluetooth"]),
  });
  let step = "start";
  let page = await browser.newPage();
  try {
    const cdp = await browser.target().createCDPSession();
    await cdp.send("BluetoothEmulation.enable", { state: "powered-on", leSupported: true });
    await page.setViewport(phoneViewport());
    let prompts = 0;
    const noPrompt = async (what) => {
      // A window of the test's own (no app timer is involved): a chooser opens at once or not at all.
      const opened = await page.waitForDevicePrompt({ timeout: 3000 }).then(() => true, () => false);
      if (opened) throw new Error(`a device chooser opened ${what}`);
    };
    await page.goto(`${base}?toy=ble`);
    step = "the search before any tap";
    let at = await waitLine(page, "the device chooser opens at a tap on the search", 30);
    await page.waitForFunction((t) => window.doda.locate("text:" + t), { timeout: 60000, polling: 100 },
                               `${kTapToLook}. Switch Doda on and keep your phone close by.`)
      .catch(() => { throw new Error(`the pairing screen does not say "${kTapToLook}..."`); });
    await noPrompt("without a tap");

    step = "a tap on the header";
    await tapTarget(page, "BLESettings.Header");
    await noPrompt("at a tap off the search");

    for (const round of [1, 2]) {
      step = `the chooser at tap ${round} on the search`;
      const prompt = page.waitForDevicePrompt({ timeout: 60000 });
      at = await tapUntilLine(page, "BLESettings.PanelScanning.Card", "Web Bluetooth: the device chooser is open", at);
      const chooser = await prompt;
      prompts++;
      await chooser.cancel();
      at = await waitLine(page, "Web Bluetooth: no device chosen", 10, at);
    }
    step = "the search still waiting";
    const states = await page.evaluate(() => window.doda.lines.filter((l) => l.startsWith("PAIR STATE:")));
    if (states.some((s) => /NO_TOY|SCANNING/.test(s))) throw new Error(`the search waiting for a tap timed out: ${states.join(", ")}`);

    step = "the help button";
    await tapTarget(page, "BLESettings.BottomButtons.ButtonHelp");
    await noPrompt("at the help button");
    await tapTarget(page, "ConsumerCare.Header.ButtonBack");
    await page.waitForFunction(() => !window.doda.locate("ConsumerCare.Header.ButtonBack"), { timeout: 60000, polling: 100 });
    step = "the privacy policy";
    await tapTarget(page, "BLESettings.BottomButtons.ButtonOther");
    await noPrompt("at the privacy policy's button");
    const shown = await page.waitForFunction(() => {
      const f = [...document.querySelectorAll("iframe.webview")].find((x) => x.style.display !== "none");
      const r = f && f.getBoundingClientRect();
      const text = f && f.contentDocument && f.contentDocument.body ? f.contentDocument.body.innerText.trim() : "";
      return r && r.width > 100 && r.height > 100 && r.bottom <= window.innerHeight + 1 && text.length > 40 ? text.slice(0, 40) : null;
    }, { timeout: 60000, polling: 200 }).catch(() => { throw new Error("the privacy policy shows no page over the app"); });
    const words = await shown.jsonValue();

    step = "a browser without Web Bluetooth";
    await page.close();
    page = await browser.newPage();
    await page.setViewport(phoneViewport());
    await page.evaluateOnNewDocument(() => { delete Navigator.prototype.bluetooth; });
    await page.goto(`${base}?toy=ble`);
    await waitLine(page, "PAIR STATE:BLE_OFF_STATE", 30);
    await page.waitForFunction(() => window.doda.locate("text:This browser cannot reach Doda. Use Chrome, Edge or Opera on Android, Windows, macOS, Linux or ChromeOS, or play with the virtual toy."),
                               { timeout: 60000, polling: 100 }).catch(() => { throw new Error("no message that this browser cannot reach the toy"); });
    const offer = await page.waitForSelector("#offer a", { visible: true, timeout: 60000 });
    if ((await offer.evaluate((a) => a.getAttribute("href"))) !== "?toy=sim") throw new Error("the offer does not lead to the virtual toy");
    if (await page.evaluate(() => window.doda.lines.some((l) => l.includes("Turn on Bluetooth")))) {
      throw new Error("a browser without Web Bluetooth is told to turn Bluetooth on");
    }
    console.log(`web bluetooth chooser: none before a tap or at other taps, ${prompts} opened by taps on the search, ` +
                `cancelling leaves it waiting; the privacy policy shows "${words}..."; no Web Bluetooth says so`);
  } catch (e) {
    const lines = await page.evaluate(() => (window.doda ? window.doda.lines.slice(-20) : [])).catch(() => []);
    console.error(`web bluetooth chooser: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main();
