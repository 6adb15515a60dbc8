// The web build's Web Bluetooth radio in headless Chromium against the DevTools Bluetooth
// emulation, with the virtual toy (a doda-toy process) answering for the simulated peripheral
// (toy-peripheral.js). The roads: pairing (the chooser at a tap lists the advertising toy;
// connect, discover, subscribe, the authentication check refused, the toy's accept; on a
// phone's screen, with touch taps), the
// premade prank armed and started, a link the toy drops recovered without a new chooser, and
// the toy switched off not shown as found.
// Every byte the peripheral receives is one of the app's "Tx:" lines, without response on the
// write characteristic, and the commands written are the ones the headless host writes on the
// same road with the same seed (ble-roads.doda; keep-alives and mode requests, which a timer
// repeats, left out).
// Usage: node ble-emulation.js SITE_DIR NATIVE_BUILD_DIR
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapUntilLine } = require("./harness");
const { ToyPeripheral, kAddress, kWrite } = require("./toy-peripheral");

// The headless road's phone id, so that the authentication bytes are the same.
const kDeviceId = "01234567-89ab-cdef-0123-456789abcdef";
// Lines a timer repeats (keep-alives, the mode watch): how many there are depends on the clock.
const kTimed = new Set(["50 8D", "50 8C", "1A"]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The commands the headless host writes on the same road, on its virtual clock.
function headlessCommands(native) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "doda-headless-"));
  try {
    const out = execFileSync(path.join(native, "apps/doda/doda"),
                             ["--headless", "--script", path.join(__dirname, "ble-roads.doda"), "--data-dir", data, "--seed", "1"],
                             { cwd: __dirname, encoding: "utf8", maxBuffer: 64 << 20 });
    return out.split("\n").filter((l) => l.startsWith("Tx: ")).map((l) => l.slice(4).trim());
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

async function main() {
  const site = path.resolve(process.argv[2]);
  const native = path.resolve(process.argv[3] || path.join(__dirname, "../../build"));
  const expected = headlessCommands(native).filter((hex) => !kTimed.has(hex));
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
    args: chromiumArgs(profile).concat(["--enable-features=WebBluetooth"]),
  });
  const cdp = await browser.target().createCDPSession();
  const toy = new ToyPeripheral(path.join(native, "apps/doda-toy/doda-toy"), cdp);
  let step = "start";
  const page = await browser.newPage();
  try {
    await toy.start();
    toy.attach(page);
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.stack || e.message));
    // Documents without storage of their own (blank frames) are left alone.
    await page.evaluateOnNewDocument((id) => { try { localStorage.setItem("doda.device", id); } catch (e) {} }, kDeviceId);
    await page.setViewport(phoneViewport());
    await page.goto(`http://127.0.0.1:${server.address().port}/?toy=ble&seed=1`);

    async function until(text, seconds, from) {
      step = `until "${text}"`;
      if (toy.error) throw toy.error;
      return waitLine(page, text, seconds, from);
    }
    async function tap(what, seconds = 5) {
      step = `tap ${what}`;
      await tapTarget(page, what, seconds);
    }

    // Pairing: the chooser at the tap lists the toy; the app connects, subscribes, is refused,
    // asks the toy to accept it, and the toy's accept control accepts.
    await until("Web: first frame drawn", 20);
    // The search waits for a tap on it (untimed); no screenshot while the chooser is open.
    let at = await until("the device chooser opens at a tap on the search", 30);
    let chooser = null;
    // A browser that refuses the chooser at a tap leaves the scan waiting for the next one.
    for (let tries = 1; !chooser; tries++) {
      step = `the device chooser (tap ${tries})`;
      const prompt = page.waitForDevicePrompt({ timeout: 60000 });
      const refused = waitLine(page, "Web Bluetooth: no device chosen", 10, at).then((i) => { at = i; return null; }, () => null);
      at = await tapUntilLine(page, "BLESettings.PanelScanning.Card", "Web Bluetooth: the device chooser is open", at);
      chooser = await Promise.race([prompt, refused]);
      if (!chooser && tries === 3) throw new Error("the browser refused the device chooser at three taps");
    }
    await toy.advertise();
    await chooser.select(await chooser.waitForDevice((d) => d.id === kAddress, { timeout: 60000 }));
    at = await until("BLEManager/SubscribeCharacteristics _isConnected=True", 10, at);
    at = await until("Rx: AUTHENTICATION_STATUS04 00 ", 10, at);
    at = await until("PAIR STATE:AUTH_STATE", 5, at);
    step = "the toy's pairing window";
    await toy.waitLine("pairing window open for", 5000);
    step = "the toy's accept";
    await toy.control("accept");
    at = await until("Rx: AUTHENTICATION_STATUS04 01 ", 5, at);
    at = await until("PAIR STATE:DEVICE_CONNECTED", 5, at);
    at = await until("Rx: INDICATE BATTERY LEVEL", 8, at);
    await sleep(500);
    await tap("BLESettings.ButtonDeviceConectedOK");
    at = await until("A:CheckMode:True", 5, at);

    // The premade prank: Make Me Do's first premade, armed, confirmed, started on the toy.
    await sleep(800);
    await tap("ButtonMakeMeDo");
    await sleep(800);
    await tap("MakeMeDo.PremadeRot");
    at = await until("Tx: 17 00 1D 00 ", 5, at);
    await sleep(800);
    await tap("PrankDetail.ToggleActive");
    await tap("DialogConfirm.ButtonYes");
    at = await until("Tx: 81 01 03 30 2A 00 00 00 B4 ", 20, at);
    await sleep(500);

    // The toy drops the link: the app sees it, restarts, finds the remembered toy with no
    // chooser and is let in again.
    step = "the link dropped";
    const connections = toy.connections;
    let reprompted = false;
    page.waitForDevicePrompt({ timeout: 15000 }).then(() => { reprompted = true; }, () => {});
    await toy.control("drop");
    at = await until("Web Bluetooth: link to", 5, at);
    at = await until("PAIR STATE:DISCONNECTED_STATE", 5, at);
    at = await until("BLEManager/SubscribeCharacteristics _isConnected=True", 15, at);
    at = await until("Rx: AUTHENTICATION_STATUS04 01 ", 5, at);
    at = await until("PAIR STATE:DEVICE_CONNECTED", 5, at);
    await sleep(1000);
    if (toy.connections <= connections) throw new Error("the app did not connect again after the link dropped");
    if (reprompted) throw new Error("the device chooser opened again for the remembered toy");

    step = "the bytes written";
    if (toy.error) throw toy.error;
    const tx = await page.evaluate(() => window.doda.lines.filter((l) => l.startsWith("Tx: ")).map((l) => l.slice(4).trim()));
    const sent = toy.writes.map((w) => w.hex);
    if (sent.length !== tx.length || sent.some((hex, i) => hex !== tx[i])) {
      throw new Error(`written ${JSON.stringify(sent)} but the app's Tx lines are ${JSON.stringify(tx)}`);
    }
    const odd = toy.writes.filter((w) => w.characteristic !== kWrite || w.writeType !== "write-without-response");
    if (odd.length) throw new Error(`writes not without response on the write characteristic: ${JSON.stringify(odd)}`);
    const commands = sent.filter((hex) => !kTimed.has(hex));
    if (JSON.stringify(commands) !== JSON.stringify(expected)) {
      throw new Error(`commands written ${JSON.stringify(commands)}, the headless host's ${JSON.stringify(expected)}`);
    }

    // The toy switched off: the page holds it but it does not answer, so it is not found (no
    // "found, checking"); the search ends in "no toy".
    step = "the toy switched off";
    await toy.control("off");
    at = await until("PAIR STATE:DISCONNECTED_STATE", 10, at);
    const offFrom = at;
    at = await until("does not answer", 30, at);
    at = await until("PAIR STATE:NO_TOY_STATE", 90, at);
    const found = await page.evaluate((from) => window.doda.lines.slice(from).filter((l) => l.includes("CONNECTING_STATE")), offFrom);
    if (found.length) throw new Error("the switched-off toy was shown as found");
    if (errors.length) throw new Error("page errors: " + errors.join("; "));
    console.log(`web bluetooth emulation: pairing, premade prank, a dropped link recovered and a switched-off toy not found; ${sent.length} writes ` +
                `equal to the Tx lines (${commands.length} commands as the headless host's), ${toy.notified.length} answers of the toy`);
  } catch (e) {
    const lines = await page.evaluate(() => (window.doda ? window.doda.lines.slice(-60) : [])).catch(() => []);
    console.error(`web bluetooth emulation: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}` +
                  `\nthe toy's last lines:\n${toy.toyLines.slice(-15).join("\n")}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    await toy.stop();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main();
