// Make Me Say's record mode in headless Chromium as a phone (touch taps), with Chromium's fake
// camera and microphone. The record panel shows the camera's live picture where the preview is
// (the screen's own pixels there are neither black nor flat), upright and on its side; a recording is made with
// MediaRecorder, saved as a download (the file arrives in the download folder: a non-empty
// WebM or MP4 of the type the page named) and played back; sharing on a browser without the
// Web Share API for files downloads the video and says so; the camera and the microphone are
// released when the panel closes, while the page is hidden and when the screen is left (the
// app's own account and the browser's live tracks agree). Then, after reloads that find the
// remembered toy, a camera the browser refuses and a browser without camera access each say so
// on the panel, hold no camera, and record nothing.
// Usage: node record-mode.js SITE_DIR [OUT_DIR] (the screenshots go to OUT_DIR)
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapElement } = require("./harness");

const english = JSON.parse(fs.readFileSync(path.join(__dirname, "../../assets/records/languages/English.json"), "utf8")).strings;

async function main() {
  const site = path.resolve(process.argv[2]);
  const out = path.resolve(process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), "doda-web-")));
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doda-chromium-"));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "doda-downloads-"));
  // Chromium's fake camera and microphone, its permission prompt answered by itself (allowing,
  // or refusing: "deny"); downloads go to a folder of the test's, and the browser says when
  // each is complete.
  const completed = [];
  const launch = async (prompt) => {
    const b = await puppeteer.launch({
      executablePath: process.env.DODA_CHROMIUM || "/usr/bin/chromium", headless: true,
      args: chromiumArgs(profile).concat(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream" + prompt,
                                          "--autoplay-policy=no-user-gesture-required"]),
    });
    const cdp = await b.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
    const started = {};
    cdp.on("Browser.downloadWillBegin", (e) => { started[e.guid] = e.suggestedFilename; });
    cdp.on("Browser.downloadProgress", (e) => { if (e.state === "completed") completed.push(started[e.guid]); });
    const p = await b.newPage();
    await p.setViewport(phoneViewport());
    p.on("pageerror", (e) => errors.push(e.message));
    return [b, p];
  };
  let step = "start";
  let browser = null;
  let page = null;
  const errors = [];
  try {
    // Waits (polling, up to 60 s) until `count` downloads named `name` are complete; the first one's bytes.
    const downloaded = async (name, count = 1) => {
      step = `download ${count} of ${name}`;
      const done = () => completed.filter((n) => n === name).length >= count;
      for (let i = 0; i < 600 && !done(); i++) await new Promise((r) => setTimeout(r, 100));
      if (!done()) throw new Error(`${name} was not downloaded ${count} time(s) within 60 s (downloads: ${completed.join(", ")})`);
      return fs.readFileSync(path.join(downloads, name));
    };

    [browser, page] = await launch("");
    await page.goto(`${origin}/?toy=sim&seed=5`);
    const until = (text, seconds, from = 0) => { step = `until "${text}"`; return waitLine(page, text, seconds, from); };
    const tap = (what) => { step = `tap ${what}`; return tapTarget(page, what); };
    // Taps `what` until `next` is on screen (a screen still sliding in may let a tap pass).
    const tapTo = async (what, next) => {
      for (let i = 0; i < 5; i++) {
        await tap(what);
        step = `${next} after a tap on ${what}`;
        const there = await page.waitForFunction((n) => window.doda.locate(n), { timeout: 15000, polling: 100 }, next)
          .then(() => true, () => false);
        if (there) return;
      }
      throw new Error(`${next} is not on screen after taps on ${what}`);
    };
    const devices = () => page.evaluate(() => ({ app: window.doda.devices(), tracks: window.doda.liveTracks().sort().join(",") }));
    const expectDevices = async (app, tracks, when) => {
      step = `the devices ${when}`;
      const ok = await page.waitForFunction((a, t) => window.doda.devices() === a && window.doda.liveTracks().sort().join(",") === t,
                                            { timeout: 60000, polling: 100 }, app, tracks).then(() => true, () => false);
      if (!ok) throw new Error(`${when}: ${JSON.stringify(await devices())}, not app "${app}" with tracks "${tracks}"`);
    };
    const showing = async (text, when) => {
      step = `"${text.slice(0, 40)}..." ${when}`;
      await page.waitForFunction((t) => window.doda.locate("text:" + t), { timeout: 60000, polling: 100 }, text)
        .catch(() => { throw new Error(`the screen does not say "${text}" ${when}`); });
    };
    // To the record panel: through pairing the first time (the toy's panel accepts the phone),
    // straight to the home screen after a reload (the toy remembers it).
    const toRecordPanel = async (pair) => {
      let at = 0;
      if (pair) {
        at = await until("Toy: pairing window open for", 60);
        await tapElement(page, "#toy-tab");
        await tapElement(page, "#toy-panel button[data-line='accept']");
        await tapElement(page, "#toy-tab");
      }
      at = await until("PAIR STATE:DEVICE_CONNECTED", 60, at);
      await tapTo("BLESettings.ButtonDeviceConectedOK", "Home.Main.ButtonMakeMeSay");
      await tapTo("Home.Main.ButtonMakeMeSay", "MakeMeSay.Main.Board.ButtonOpenRecord");
      await tapTo("MakeMeSay.Main.Board.ButtonOpenRecord", "MakeMeSay.Record.ButtonRecord");
      return at;
    };
    // The screen's own pixels (a screenshot) in a box at the preview's centre: how many are
    // neither black nor dark, and how many colours they have.
    const previewPixels = async () => {
      const c = await page.evaluate(() => window.doda.locate("MakeMeSay.Record.CameraArea.Picture"));
      const shot = await page.screenshot({ encoding: "base64", clip: { x: c.x - 40, y: c.y - 25, width: 80, height: 50 } });
      return page.evaluate(async (png) => {
        const img = new Image();
        img.src = "data:image/png;base64," + png;
        await img.decode();
        const cv = document.createElement("canvas");
        cv.width = img.width;
        cv.height = img.height;
        const ctx = cv.getContext("2d");
        ctx.drawImage(img, 0, 0);
        const d = ctx.getImageData(0, 0, cv.width, cv.height).data;
        let lit = 0;
        const colours = new Set();
        for (let i = 0; i < d.length; i += 4) {
          if (Math.max(d[i], d[i + 1], d[i + 2]) > 48) lit++;
          colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
        }
        return { lit: lit / (d.length / 4), colours: colours.size };
      }, shot);
    };

    // Polls (up to 60 s) until the preview shows the camera's picture; a screenshot of it.
    const livePreview = async (when) => {
      step = `the live preview, ${when}`;
      let lit = null;
      for (let i = 0; i < 120 && !(lit && lit.lit > 0.5 && lit.colours >= 4); i++) {
        if (lit) await new Promise((r) => setTimeout(r, 500));
        lit = await previewPixels();
      }
      if (lit.lit <= 0.5 || lit.colours < 4) throw new Error(`${when}, the preview is not the camera's picture: ${JSON.stringify(lit)}`);
      await page.screenshot({ path: path.join(out, `record-preview-${when.replace(/ /g, "-")}.png`) });
    };

    step = "the first frame";
    await until("Web: first frame drawn", 60);
    let at = await toRecordPanel(true);

    step = "the live preview";
    at = await until("Camera: the browser's camera shows", 60, at);
    at = await until("turned 0", 60, at);
    await expectDevices("camera=open microphone=closed", "camera", "with the record panel open");
    // The video shows its first picture a moment after the camera's size is known, and follows
    // the preview when the phone turns: polled.
    for (const landscape of [false, true, false]) {
      await page.setViewport(phoneViewport(landscape));
      await livePreview(landscape ? "landscape" : "portrait");
    }

    step = "a recording";
    await tap("MakeMeSay.Record.ButtonRecord");
    at = await until("Recording: the browser records", 60, at);
    const type = (await page.evaluate((f) => window.doda.lines.slice(f - 1).find((l) => l.startsWith("Recording: the browser records")), at))
      .includes("mp4") ? "mp4" : "webm";
    await expectDevices("camera=open microphone=open", "camera,microphone", "while recording");
    step = "two parts of the recording";
    await page.waitForFunction(() => window.doda.recordedParts() >= 2, { timeout: 60000, polling: 100 })
      .catch(() => { throw new Error("the recorder gave no data"); });
    await tap("MakeMeSay.Record.ButtonStopRecord");
    at = await until(`Saved recording to: /recordings/doda-1.${type}`, 60, at);
    await expectDevices("camera=open microphone=closed", "camera", "after the recording");

    step = "saving";
    await showing(english.ID_SaveVideoConfirmMessage, "after the recording");
    await tap("DialogConfirm.ButtonYes");
    at = await until(`Web: download started: MortwicksHeadVideo.${type}`, 60, at);
    at = await until("The video has been saved to your gallery!", 60, at);
    const bytes = await downloaded(`MortwicksHeadVideo.${type}`);
    const webm = bytes.length > 4 && bytes.readUInt32BE(0) === 0x1a45dfa3;
    const mp4 = bytes.length > 8 && bytes.toString("latin1", 4, 8) === "ftyp";
    if (bytes.length < 2000 || (type === "webm" ? !webm : !mp4)) {
      throw new Error(`the download is not a ${type} video (${bytes.length} bytes, starting ${bytes.subarray(0, 8).toString("hex")})`);
    }

    step = "the playback";
    at = await until(`Movie: /tmp/playback.${type}`, 60, at);
    await page.waitForFunction(() => {
      const v = document.querySelector("video.movie");
      return v && v.currentTime > 0 && v.videoWidth > 0;
    }, { timeout: 60000, polling: 50 }).catch(() => { throw new Error("the recording does not play back"); });
    at = await until(`Movie: finished /tmp/playback.${type}`, 60, at);
    if (await page.evaluate(() => window.doda.lines.some((l) => l.startsWith("Movie: cannot play")))) {
      throw new Error("the playback failed");
    }
    await showing("View saved Video on your devices Camera Roll", "after saving");
    await tap("DialogMessage.ButtonOK");

    step = "sharing";
    await tap("MakeMeSay.Record.ButtonSocialMedia");
    at = await until(`The PATH to the saved VIDEO in ShareAndroidVideo is: /gallery/MortwicksHeadVideo.${type}`, 60, at);
    at = await until("Share: offering /gallery/", 60, at);
    step = "the share's outcome";
    const shareLine = await page.waitForFunction((f) => window.doda.lines.slice(f).find((l) => /^Share: (nothing could share|shared|the share sheet)/.test(l)),
                                                 { timeout: 60000, polling: 100 }, at).then((h) => h.jsonValue());
    if (/cannot share files/.test(shareLine)) {
      await showing(english.ID_ShareUnsupported, "on a browser without the Web Share API for files");
      await downloaded(`MortwicksHeadVideo.${type}`, 2);
      await tap("DialogMessage.ButtonOK");
    } else if (!/^Share: (shared|the share sheet)/.test(shareLine)) {
      throw new Error(`the share went: ${shareLine}`);
    }

    step = "the camera let go";
    await tap("MakeMeSay.Record.ButtonCloseRecord");
    await expectDevices("camera=closed microphone=closed", "", "with the record panel closed");
    await tapTo("MakeMeSay.Main.Board.ButtonOpenRecord", "MakeMeSay.Record.ButtonRecord");
    await expectDevices("camera=open microphone=closed", "camera", "with the record panel open again");
    await livePreview("opened again");
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await hide(true);
    await expectDevices("camera=closed microphone=closed", "", "while the page is hidden");
    await hide(false);
    await expectDevices("camera=open microphone=closed", "camera", "when the page shows again");
    await livePreview("shown again");
    // The toy lost while recording: the app leaves the screen for the lost-toy one, and the
    // recording cut short is not saved.
    const downloadsSoFar = completed.length;
    await tap("MakeMeSay.Record.ButtonRecord");
    at = await until("Recording: the browser records", 60, at);
    step = "the toy dropped";
    await page.evaluate(() => window.doda.toy("drop"));
    await expectDevices("camera=closed microphone=closed", "", "after a lost toy took the app off the screen");
    if (completed.length !== downloadsSoFar) throw new Error(`the recording cut short by leaving was saved: ${completed.join(", ")}`);
    if (errors.length) throw new Error("page errors: " + errors.join("; "));

    // A camera the page cannot have: refused by the user (the same profile in a browser whose
    // prompt refuses), or a browser that gives pages none.
    const cases = [
      { name: "a refused camera", text: english.ID_CameraRefused,
        setup: async () => {
          await browser.close();
          [browser, page] = await launch("=deny");
        } },
      { name: "a browser without camera access", text: english.ID_CameraUnsupported,
        setup: () => page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, "mediaDevices", { get: () => undefined })) },
    ];
    for (const c of cases) {
      step = c.name;
      await c.setup();
      const downloadsBefore = completed.length;
      await page.goto(`${origin}/?toy=sim&seed=5`);
      await until("Web: first frame drawn", 60);
      await toRecordPanel(false);
      await showing(c.text, `with ${c.name}`);
      await page.screenshot({ path: path.join(out, `record-${c.name.replace(/ /g, "-")}.png`) });
      await expectDevices("camera=closed microphone=closed", "", `with ${c.name}`);
      await tap("MakeMeSay.Record.ButtonRecord");
      await showing(english.ID_RecordingFailed, `at a recording with ${c.name}`);
      await tap("DialogMessage.ButtonOK");
      const saved = await page.evaluate(() => window.doda.lines.some((l) => l.includes("saved to your gallery")));
      if (saved || completed.length !== downloadsBefore) throw new Error(`a save was reported with ${c.name}`);
    }
    console.log(`web record mode: live preview, recording (${type}), saved download, playback, share, camera let go, refused and missing camera passed`);
  } catch (e) {
    const lines = page ? await page.evaluate(() => (window.doda ? window.doda.lines.slice(-40) : [])).catch(() => []) : [];
    console.error(`web record mode: failed at ${step}: ${e.message}\nlast log lines:\n${lines.join("\n")}`);
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

main();
