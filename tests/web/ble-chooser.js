// The web build's Web Bluetooth radio in headless Chromium: the pairing screen's scan opens no
// device chooser by itself; the next tap opens it (asking for the toy); a chooser cancelled
// leaves the scan waiting, and the tap after opens it again. Usage: node ble-chooser.js SITE_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, waitLine } = require("./harness");

async function main() {
  const site = path.resolve(process.argv[2]);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
    args: chromiumArgs(profile).concat(["--enable-features=WebBluetooth"]),
  });
  let step = "start";
  const page = await browser.newPage();
  try {
    const cdp = await browser.target().createCDPSession();
    await cdp.send("BluetoothEmulation.enable", { state: "powered-on", leSupported: true });
    await page.setViewport({ width: 540, height: 960 });
    let prompts = 0;
    page.on("console", () => {});
    await page.goto(`http://127.0.0.1:${server.address().port}/?toy=ble`);
    step = "the scan before any tap";
    let at = await waitLine(page, "PAIR STATE:SCANNING_STATE", 30);
    await waitLine(page, "the device chooser opens at the next tap", 5);
    const early = page.waitForDevicePrompt({ timeout: 1500 }).then(() => true, () => false);
    if (await early) throw new Error("a device chooser opened without a tap");

    for (const round of [1, 2]) {
      step = `the chooser at tap ${round}`;
      const prompt = page.waitForDevicePrompt({ timeout: 10000 });
      await page.mouse.click(270, 480);
      const chooser = await prompt;
      prompts++;
      await chooser.cancel();
      at = await waitLine(page, "Web Bluetooth: no device chosen", 10, at);
    }
    console.log(`web bluetooth chooser: none before a tap, ${prompts} opened by taps, cancelling leaves the scan waiting`);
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
