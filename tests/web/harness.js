// What the browser tests share: a static server of the site, Chromium's flags, a phone's
// screen and touch, log waits and taps.
//
// Waits are on the page's own log lines, with bounds far above what the app takes on a loaded
// 2-core machine (and never a bound equal to one of the app's own timers): a bound is only
// there so that a broken build fails instead of hanging.
//
// Taking a screenshot while Chromium's Bluetooth device chooser is open cancels the chooser:
// screenshots are taken only once it has answered.
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".woff2": "font/woff2",
  ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

// Serves the site folder on a free port of 127.0.0.1 (a secure context, as Web Bluetooth
// needs), as scripts/web serve does: a file's brotli or gzip copy to a browser that accepts it
// (brotli first). `fail`:
// a pattern of paths answered 503 instead (a download that fails). `sent` counts the bytes;
// `down` set: every request fails as with no network.
function serve(site, { fail = null } = {}) {
  const server = http.createServer((req, res) => {
    if (server.down) { req.socket.destroy(); return; }
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(site, rel);
    if (fail && fail.test(rel)) { res.writeHead(503); res.end(); return; }
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" };
    let body = file;
    const accepted = (req.headers["accept-encoding"] || "").split(",").map((e) => e.split(";")[0].trim());
    for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers["Content-Encoding"] = encoding;
        headers["Vary"] = "Accept-Encoding";
        break;
      }
    }
    headers["Content-Length"] = fs.statSync(body).size;
    server.sent += headers["Content-Length"];
    res.writeHead(200, headers);
    fs.createReadStream(body).pipe(res);
  });
  server.sent = 0;
  server.down = false;
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Headless, quiet, a fresh profile; no sandbox only where Chromium refuses it (as root).
function chromiumArgs(profile) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// A Pixel 5: 393 × 851 CSS pixels at 2.75 device pixels each, touch, in portrait or landscape.
const kPhone = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
function phoneViewport(landscape = false) {
  return landscape ? { ...kPhone, width: kPhone.height, height: kPhone.width, isLandscape: true }
                   : { ...kPhone, isLandscape: false };
}

// The least a wait allows, in seconds, whatever bound a step names.
const kLeastWait = 60;

// Waits for a log line of the page containing text, from line index `from`; the index after it.
async function waitLine(page, text, seconds, from = 0) {
  seconds = Math.max(seconds, kLeastWait);
  const handle = await page.waitForFunction((t, f) => {
    const i = window.doda ? window.doda.lines.findIndex((l, k) => k >= f && l.includes(t)) : -1;
    return i >= 0 ? i + 1 : 0;
  }, { timeout: seconds * 1000, polling: 50 }, text, from).catch((e) => {
    throw new Error(`no log line "${text}" within ${seconds} s (${e.message})`);
  });
  return handle.jsonValue();
}

// Taps (a finger, as on a phone) the centre of a target named as the headless host names
// them, once the page shows it.
async function tapTarget(page, what, seconds = 5) {
  const at = await page.waitForFunction((w) => window.doda && window.doda.locate(w),
                                        { timeout: Math.max(seconds, kLeastWait) * 1000, polling: 100 }, what);
  const p = await at.jsonValue();
  await page.touchscreen.tap(p.x, p.y);
}

// Taps a target until the page logs `line` (a screen still sliding in may let a tap pass):
// up to `tries` taps, each given `seconds` for the line; the index after the line.
async function tapUntilLine(page, what, line, from = 0, { tries = 4, seconds = 15 } = {}) {
  for (let i = 1; ; i++) {
    await tapTarget(page, what);
    try {
      return await page.waitForFunction((t, f) => {
        const k = window.doda.lines.findIndex((l, n) => n >= f && l.includes(t));
        return k >= 0 ? k + 1 : 0;
      }, { timeout: seconds * 1000, polling: 50 }, line, from).then((h) => h.jsonValue());
    } catch (e) {
      if (i >= tries) throw new Error(`no log line "${line}" after ${tries} taps on ${what}`);
    }
  }
}

// Taps an element of the page (selector) where it shows, after checking that it shows inside
// the viewport: a control below the fold cannot be reached on a phone whose page does not scroll.
async function tapElement(page, selector, seconds = 10) {
  const handle = await page.waitForSelector(selector, { visible: true, timeout: Math.max(seconds, kLeastWait) * 1000 });
  const box = await handle.boundingBox();
  const view = page.viewport();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  if (x < 0 || y < 0 || x > view.width || y > view.height) {
    throw new Error(`${selector} is outside the ${view.width}×${view.height} viewport, at ${Math.round(x)},${Math.round(y)}`);
  }
  await page.touchscreen.tap(x, y);
}

module.exports = { serve, chromiumArgs, phoneViewport, waitLine, tapTarget, tapUntilLine, tapElement };
