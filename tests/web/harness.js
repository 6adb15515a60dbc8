// What the browser tests share: a static server of the site, Chromium's flags, log waits.
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".ttf": "font/ttf" };

// Serves the site folder on a free port of 127.0.0.1 (a secure context, as Web Bluetooth needs).
function serve(site) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(site, rel);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Headless, quiet, a fresh profile; no sandbox only where Chromium refuses it (as root).
function chromiumArgs(profile) {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

// Waits for a log line of the page containing text, from line index `from`; the index after it.
async function waitLine(page, text, seconds, from = 0) {
  const handle = await page.waitForFunction((t, f) => {
    const i = window.doda ? window.doda.lines.findIndex((l, k) => k >= f && l.includes(t)) : -1;
    return i >= 0 ? i + 1 : 0;
  }, { timeout: seconds * 1000, polling: 50 }, text, from).catch((e) => {
    throw new Error(`no log line "${text}" within ${seconds} s (${e.message})`);
  });
  return handle.jsonValue();
}

// Clicks the centre of a target named as the headless host names them, once the page shows it.
async function tapTarget(page, what, seconds = 5) {
  const at = await page.waitForFunction((w) => window.doda && window.doda.locate(w), { timeout: seconds * 1000, polling: 100 }, what);
  const p = await at.jsonValue();
  await page.mouse.click(p.x, p.y);
}

module.exports = { serve, chromiumArgs, waitLine, tapTarget };
