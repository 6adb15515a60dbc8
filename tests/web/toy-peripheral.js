// The virtual toy behind Chromium's DevTools Bluetooth emulation: a `doda-toy --socket` process
// answers for a simulated peripheral with the toy's name and GATT table. Connections, discovery,
// subscriptions and writes the page makes arrive as emulation events and go to the toy over its
// socket (ToyWire messages); the toy's link-up and link-down come back as the emulation's GATT
// answers and disconnections. The emulation has no command that sends a notification, so each
// notification of the toy is handed over as the answer to a read of the notify characteristic
// that the page makes on the app's own characteristic object (a read's value raises the same
// characteristicvaluechanged event on it as a notification does).
const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");

const kName = "TarrowBLE";
const kAddress = "D0:0D:A0:00:00:01";
const kService = "7cd80aa0-b9ec-42cb-9ace-10389f7e2576";
const kWrite = "7cd801b0-b9ec-42cb-9ace-10389f7e2576";
const kNotify = "7cd802b0-b9ec-42cb-9ace-10389f7e2576";
const kClientConfig = "00002902-0000-1000-8000-00805f9b34fb";

const Type = { Connect: 3, Disconnect: 4, Subscribe: 5, Write: 6, Control: 7,
  Connected: 65, Characteristic: 66, Notification: 67, Disconnected: 68, ControlAnswer: 69, Log: 71 };

function hex(bytes) {
  return Array.from(bytes).map((x) => x.toString(16).toUpperCase().padStart(2, "0")).join(" ");
}

// One ToyWire message: LE32 body length; type, flag, then a, b and data, each LE32 length + bytes.
function frame(type, { flag = 0, a = "", b = "", data = [] } = {}) {
  const parts = [Buffer.from([type, flag])];
  for (const field of [Buffer.from(a), Buffer.from(b), Buffer.from(data)]) {
    const len = Buffer.alloc(4);
    len.writeUInt32LE(field.length);
    parts.push(len, field);
  }
  const body = Buffer.concat(parts);
  const len = Buffer.alloc(4);
  len.writeUInt32LE(body.length);
  return Buffer.concat([len, body]);
}

function takeMessage(buffer) {
  if (buffer.length < 4) return null;
  const size = buffer.readUInt32LE(0);
  if (buffer.length < 4 + size) return null;
  let at = 6;
  const field = () => {
    const n = buffer.readUInt32LE(at);
    const value = buffer.subarray(at + 4, at + 4 + n);
    at += 4 + n;
    return value;
  };
  const m = { type: buffer[4], flag: buffer[5], a: field().toString(), b: field().toString(), data: Buffer.from(field()) };
  return { message: m, rest: buffer.subarray(4 + size) };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class ToyPeripheral {
  // toyProgram: the native build's doda-toy; cdp: a session on the browser target.
  constructor(toyProgram, cdp) {
    this.toyProgram = toyProgram;
    this.cdp = cdp;
    this.page = null;
    this.writes = [];        // { hex, writeType, characteristic } as the peripheral received them
    this.connections = 0;    // connections the page asked for
    this.notified = [];      // hex of each notification handed to the page
    this.toyLines = [];      // the toy process's output
    this.linked = false;
    this.buffer = Buffer.alloc(0);
    this.waiters = [];
    this.pending = [];       // notifications waiting for their read
    this.reading = Promise.resolve();
    this.reported = new Set();
    this.uuids = {};         // characteristic id of the emulation -> its UUID
  }

  // Starts the toy process and the emulated adapter (powered); the peripheral comes with advertise().
  async start() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), "doda-toy-"));
    fs.chmodSync(this.dir, 0o700);
    const socketPath = path.join(this.dir, "toy.sock");
    this.toy = spawn(this.toyProgram, ["--socket", socketPath, "--seed", "1"], { stdio: ["pipe", "pipe", "pipe"] });
    for (const s of [this.toy.stdout, this.toy.stderr]) {
      s.on("data", (d) => this.toyLines.push(...d.toString().split("\n").filter(Boolean)));
    }
    // The toy answers once its socket is there: a loaded machine may take a while to start it.
    for (let i = 0; i < 1200 && !fs.existsSync(socketPath); i++) await sleep(50);
    this.socket = await new Promise((resolve, reject) => {
      const s = net.createConnection(socketPath, () => resolve(s));
      s.on("error", reject);
    });
    this.socket.on("data", (d) => this.receive(d));

    const cdp = this.cdp;
    await cdp.send("BluetoothEmulation.enable", { state: "powered-on", leSupported: true });
    cdp.on("BluetoothEmulation.gattOperationReceived", (e) => this.gattOperation(e).catch((x) => this.fail(x)));
    cdp.on("BluetoothEmulation.characteristicOperationReceived", (e) => this.characteristicOperation(e).catch((x) => this.fail(x)));
    cdp.on("BluetoothEmulation.descriptorOperationReceived", (e) => {
      this.cdp.send("BluetoothEmulation.simulateDescriptorOperationResponse",
                    { descriptorId: e.descriptorId, type: e.type, code: 0 }).catch((x) => this.fail(x));
    });
  }

  // The toy advertising its name and service while the page's device chooser scans; then the
  // peripheral has the toy's GATT table.
  async advertise() {
    // This Chromium closes the browser on a scan record without appearance or txPower (both
    // optional in the protocol), so both are given.
    await this.cdp.send("BluetoothEmulation.simulateAdvertisement", { entry: { deviceAddress: kAddress, rssi: -50,
      scanRecord: { name: kName, uuids: [kService], appearance: 0, txPower: 0, manufacturerData: [] } } });
    await this.addGatt();
  }

  // The toy's service on the emulated peripheral. A disconnection empties the peripheral's GATT
  // table (the browser forgets a device's services when its link goes), so it is added again
  // after each one.
  async addGatt() {
    const cdp = this.cdp;
    const { serviceId } = await cdp.send("BluetoothEmulation.addService", { address: kAddress, serviceUuid: kService });
    const add = async (uuid, properties) => {
      const { characteristicId } = await cdp.send("BluetoothEmulation.addCharacteristic",
                                                  { serviceId, characteristicUuid: uuid, properties });
      this.uuids[characteristicId] = uuid;
      return characteristicId;
    };
    await add(kWrite, { writeWithoutResponse: true });
    // Readable as well: the reads carry the notifications (see above).
    const notifyId = await add(kNotify, { notify: true, read: true });
    // startNotifications needs the client characteristic configuration descriptor.
    await cdp.send("BluetoothEmulation.addDescriptor", { characteristicId: notifyId, descriptorUuid: kClientConfig });
  }

  // The page whose reads carry the notifications.
  attach(page) { this.page = page; }

  fail(e) {
    if (!this.error) this.error = e;
  }

  // A control line of the toy (`accept`, `drop`, ...): its answer text.
  async control(line) {
    this.socket.write(frame(Type.Control, { a: line }));
    const m = await this.next((x) => x.type === Type.ControlAnswer, 5000, `the answer to "${line}"`);
    if (!m.flag) throw new Error(`the toy refused "${line}": ${m.a}`);
    return m.a;
  }

  // Waits for a line of the toy's log containing text.
  async waitLine(text, ms) {
    ms = Math.max(ms, 60000);
    for (let waited = 0; !this.toyLines.some((l) => l.includes(text)); waited += 50) {
      if (waited >= ms) throw new Error(`the toy logged no "${text}" within ${ms} ms`);
      await sleep(50);
    }
  }

  receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    for (let t = takeMessage(this.buffer); t; t = takeMessage(this.buffer)) {
      this.buffer = t.rest;
      this.handle(t.message);
    }
  }

  handle(m) {
    if (m.type === Type.Log) this.toyLines.push(m.a);
    if (m.type === Type.Characteristic) this.reported.add(`${m.a}|${m.b}`);
    if (m.type === Type.Notification) this.notify(m.data);
    if (m.type === Type.Disconnected && this.linked) {
      // The toy dropped the link: the page sees its gattserverdisconnected.
      this.linked = false;
      this.pending = [];
      this.cdp.send("BluetoothEmulation.simulateGATTDisconnection", { address: kAddress })
        .then(() => this.addGatt()).catch((x) => this.fail(x));
    }
    const waiters = this.waiters;
    this.waiters = [];
    for (const w of waiters) {
      if (w.match(m)) w.resolve(m);
      else this.waiters.push(w);
    }
  }

  next(match, ms, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`the toy sent no ${what} within ${ms} ms`)), ms);
      this.waiters.push({ match, resolve: (m) => { clearTimeout(timer); resolve(m); } });
    });
  }

  async gattOperation(e) {
    const answer = (code) => this.cdp.send("BluetoothEmulation.simulateGATTOperationResponse",
                                           { address: e.address, type: e.type, code });
    if (e.type === "connection") {
      this.connections++;
      this.reported.clear();
      const up = this.next((m) => m.type === Type.Connected || m.type === Type.Disconnected, 30000, "link state");
      this.socket.write(frame(Type.Connect));
      const m = await up;
      this.linked = m.type === Type.Connected;
      // 0x04: the HCI "page timeout" of a toy that does not answer.
      await answer(this.linked ? 0 : 0x04);
    } else {
      // Discovery ends once the toy has reported its notify characteristic (the last one).
      const key = `${kService}|${kNotify}`;
      if (!this.reported.has(key)) {
        await this.next((m) => m.type === Type.Characteristic && `${m.a}|${m.b}` === key, 30000, "characteristic table");
      }
      await answer(0);
    }
  }

  async characteristicOperation(e) {
    const answer = (extra = {}) => this.cdp.send("BluetoothEmulation.simulateCharacteristicOperationResponse",
                                                 { characteristicId: e.characteristicId, type: e.type, code: 0, ...extra });
    if (e.type === "write") {
      const data = Buffer.from(e.data || "", "base64");
      this.writes.push({ hex: hex(data), writeType: e.writeType, characteristic: this.uuids[e.characteristicId] });
      this.socket.write(frame(Type.Write, { data }));
      if (e.writeType !== "write-without-response") await answer();
    } else if (e.type === "subscribe-to-notifications" || e.type === "unsubscribe-from-notifications") {
      this.socket.write(frame(Type.Subscribe, { flag: e.type === "subscribe-to-notifications" ? 1 : 0 }));
      await answer();
    } else if (e.type === "read") {
      const data = this.pending.shift() || Buffer.alloc(0);
      await answer({ data: data.toString("base64") });
    }
  }

  // Hands one notification to the page: queued, then read on the device the page holds.
  notify(data) {
    this.pending.push(data);
    this.notified.push(hex(data));
    this.reading = this.reading.then(() => this.page && this.page.evaluate(async (service, characteristic) => {
      const d = window.doda.bleDevices().find((x) => x.gatt.connected);
      if (!d) return;
      const c = await (await d.gatt.getPrimaryService(service)).getCharacteristic(characteristic);
      await c.readValue();
    }, kService, kNotify)).catch((e) => { console.error("notify: " + e.message); });
  }

  async stop() {
    if (this.socket) this.socket.destroy();
    if (this.toy) {
      this.toy.kill("SIGTERM");
      await new Promise((r) => (this.toy.exitCode !== null ? r() : this.toy.on("exit", r)));
    }
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

module.exports = { ToyPeripheral, kName, kAddress, kWrite };
