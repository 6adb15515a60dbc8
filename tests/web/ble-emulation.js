// The web build's Web Bluetooth radio in headless Chromium against the DevTools Bluetooth
// emulation: a simulated central and a peripheral with the toy's name, service and
// characteristics. The page asks for the toy at a tap, the device chooser picks it, the app
// connects, discovers and subscribes, and every byte it writes is one of its own "Tx:" lines,
// with the write type the characteristic allows; a dropped link is seen and the app finds the
// toy again without a chooser. (The emulation cannot send notifications, so the toy's answers
// and the roads after the authentication check are the virtual toy's test.)
// Not in the suite yet: Chromium 150-156 as Debian ships it closes the browser at
// BluetoothEmulation.simulateAdvertisement, so the chooser never lists the peripheral.
// Usage: node ble-emulation.js SITE_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, waitLine } = require("./harness");

const kService = "7cd80aa0-b9ec-42cb-9ace-10389f7e2576";
const kWrite = "7cd801b0-b9ec-42cb-9ace-10389f7e2576";
const kNotify = "7cd802b0-b9ec-42cb-9ace-10389f7e2576";
const kAddress = "09:09:09:09:09:01";

async function main() {
  const site = path.resolve(process.argv[2]);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
    args: chromiumArgs(profile).concat(["--enable-features=WebBluetooth", "--enable-experimental-web-platform-features"]),
  });
  let step = "start";
  const page = await browser.newPage();
  try {
    // The emulation lives on the browser target.
    const cdp = await browser.target().createCDPSession();
    step = "BluetoothEmulation.enable";
    await cdp.send("BluetoothEmulation.enable", { state: "powered-on", leSupported: true });
    await cdp.send("BluetoothEmulation.simulatePreconnectedPeripheral",
                   { address: kAddress, name: "TarrowBLE", manufacturerData: [], knownServiceUuids: [kService] });
    const { serviceId } = await cdp.send("BluetoothEmulation.addService", { address: kAddress, serviceUuid: kService });
    const { characteristicId: writeId } = await cdp.send("BluetoothEmulation.addCharacteristic",
      { serviceId, characteristicUuid: kWrite, properties: { writeWithoutResponse: true } });
    const { characteristicId: notifyId } = await cdp.send("BluetoothEmulation.addCharacteristic",
      { serviceId, characteristicUuid: kNotify, properties: { notify: true } });
    const connections = [];
    const writes = [];
    cdp.on("BluetoothEmulation.gattOperationReceived", (e) => {
      if (e.type === "connection") connections.push(e.address);
      cdp.send("BluetoothEmulation.simulateGATTOperationResponse", { address: e.address, type: e.type, code: 0 }).catch(() => {});
    });
    cdp.on("BluetoothEmulation.characteristicOperationReceived", (e) => {
      if (e.type === "write") {
        const hex = Array.from(Buffer.from(e.data || "", "base64")).map((x) => x.toString(16).toUpperCase().padStart(2, "0")).join(" ");
        writes.push({ id: e.characteristicId, hex, writeType: e.writeType });
        if (e.writeType === "write-without-response") return;
      }
      cdp.send("BluetoothEmulation.simulateCharacteristicOperationResponse",
               { characteristicId: e.characteristicId, type: e.type, code: 0 }).catch(() => {});
    });

    await page.setViewport({ width: 540, height: 960 });
    await page.goto(`http://127.0.0.1:${server.address().port}/?toy=ble`);
    await waitLine(page, "Web: first frame drawn", 20);
    let at = await waitLine(page, "the device chooser opens at the next tap", 30);

    step = "the device chooser";
    const prompt = page.waitForDevicePrompt({ timeout: 10000 });
    await page.mouse.click(270, 480);
    const chooser = await prompt;
    // The chooser lists the simulated peripheral once it is seen advertising.
    await cdp.send("BluetoothEmulation.simulateAdvertisement",
                   { entry: { deviceAddress: kAddress, rssi: -50, scanRecord: { name: "TarrowBLE", uuids: [kService] } } })
      .catch((e) => console.error(`advertisement: ${e.message} (connected: ${browser.isConnected()})`));
    const device = await chooser.waitForDevice((d) => d.name === "TarrowBLE", { timeout: 10000 });
    await chooser.select(device);

    step = "connect, discover, subscribe";
    at = await waitLine(page, "Web Bluetooth: found TarrowBLE", 10, at);
    at = await waitLine(page, "BLEManager/SubscribeCharacteristics _isConnected=True", 10, at);
    at = await waitLine(page, "Tx: 04 00 ", 5, at);
    await new Promise((r) => setTimeout(r, 500));

    step = "the bytes written";
    const tx = await page.evaluate(() => window.doda.lines.filter((l) => l.startsWith("Tx: ")).map((l) => l.slice(4).trim()));
    const sent = writes.map((w) => w.hex);
    if (!sent.length || sent.some((hex, i) => hex !== tx[i])) {
      throw new Error(`written ${JSON.stringify(sent)} but the app's Tx lines are ${JSON.stringify(tx)}`);
    }
    if (writes.some((w) => w.id !== writeId || w.writeType !== "write-without-response")) {
      throw new Error(`writes not all without response on the write characteristic: ${JSON.stringify(writes)}`);
    }
    void notifyId;

    step = "the link dropped";
    const before = connections.length;
    await cdp.send("BluetoothEmulation.simulateGATTDisconnection", { address: kAddress });
    at = await waitLine(page, "Web Bluetooth: link to", 10, at);
    at = await waitLine(page, "Web Bluetooth: found TarrowBLE", 30, at);
    await page.waitForFunction((n) => n, { timeout: 10000 }, true);
    for (let i = 0; i < 100 && connections.length <= before; i++) await new Promise((r) => setTimeout(r, 100));
    if (connections.length <= before) throw new Error("the app did not connect again after the link dropped");
    console.log(`web bluetooth emulation: chooser, connection, ${sent.length} writes equal to the Tx lines, link loss recovered`);
  } catch (e) {
    const lines = await page.evaluate(() => (window.doda ? window.doda.lines.slice(-30) : [])).catch(() => []);
    console.error(`web bluetooth emulation: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main();
