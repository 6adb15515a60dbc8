// The page side of the web host (placed before the compiled program): the canvas drawing the
// renderer asks for, pictures and sounds from the packaged files, input, the toy panel, and
// window.doda, the page's hooks for tests.
var DodaWeb = {
  canvas: null,
  ctx: null,
  pictures: {},
  tinted: {},
  tintedCount: 0,
  picturesLoaded: 0,
  lines: [],
  opened: [],
  frames: 0,
  firstFrameAt: 0,
  wholeFrames: 0,
  partFrames: 0,
  audio: null,
  buffers: {},
  channels: {},
  movie: null,

  log: function (level, text) {
    DodaWeb.lines.push(text);
    if (DodaWeb.lines.length > 20000) DodaWeb.lines.splice(0, 5000);
    if (level === 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.log(text);
  },

  font: function (pixels, bold, italic) {
    return (italic ? "italic " : "") + (bold ? "bold " : "") + pixels + "px DodaSans";
  },
  measure: function (text, pixels, bold, italic) {
    var ctx = DodaWeb.ctx;
    ctx.font = DodaWeb.font(pixels, bold, italic);
    return ctx.measureText(text).width;
  },
  fontBox: function (ascent, pixels) {
    var ctx = DodaWeb.ctx;
    ctx.font = DodaWeb.font(pixels, 0, 0);
    var m = ctx.measureText("Hg");
    var a = m.fontBoundingBoxAscent || pixels * 0.93;
    var d = m.fontBoundingBoxDescent || pixels * 0.24;
    return ascent ? a : a + d;
  },

  begin: function (x, y, w, h) {
    var ctx = DodaWeb.ctx;
    DodaWeb.wholeFrames++;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#101014";
    ctx.fillRect(0, 0, DodaWeb.canvas.width, DodaWeb.canvas.height);
    ctx.fillStyle = "#000";
    ctx.fillRect(x, y, w, h);
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },
  // Only the rectangles (x, y, w, h in canvas pixels, inside the phone) are drawn again.
  beginPart: function (rects) {
    var ctx = DodaWeb.ctx, i;
    DodaWeb.partFrames++;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.save();
    ctx.beginPath();
    for (i = 0; i < rects.length; i += 4) ctx.rect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    ctx.clip();
    ctx.fillStyle = "#000";
    for (i = 0; i < rects.length; i += 4) ctx.fillRect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  },
  end: function () {
    DodaWeb.ctx.restore();
  },
  rgba: function (r, g, b, a) {
    var c = function (v) { return Math.round(Math.min(1, Math.max(0, v)) * 255); };
    return "rgba(" + c(r) + "," + c(g) + "," + c(b) + "," + Math.min(1, Math.max(0, a)) + ")";
  },
  picture: function (path) {
    var p = DodaWeb.pictures[path];
    if (p) return p.ready ? p.img : null;
    p = DodaWeb.pictures[path] = { img: new Image(), ready: false };
    try {
      var bytes = FS.readFile("/assets/" + path);
      var type = /\.svg$/i.test(path) ? "image/svg+xml" : "image/png";
      p.img.onload = function () { p.ready = true; DodaWeb.picturesLoaded++; if (typeof _doda_web_wake === "function") _doda_web_wake(); };
      p.img.onerror = function () { DodaWeb.log(2, "Web: cannot decode the picture " + path); };
      p.img.src = URL.createObjectURL(new Blob([bytes], { type: type }));
    } catch (e) {
      DodaWeb.log(2, "Web: no picture " + path + " in the package");
    }
    return null;
  },
  // The picture times an opaque colour, drawn at the size it shows.
  tint: function (path, img, w, h, r, g, b) {
    w = Math.max(1, Math.min(2048, Math.round(w)));
    h = Math.max(1, Math.min(2048, Math.round(h)));
    var key = path + "|" + w + "|" + h + "|" + r.toFixed(3) + "|" + g.toFixed(3) + "|" + b.toFixed(3);
    var t = DodaWeb.tinted[key];
    if (t) return t;
    if (DodaWeb.tintedCount > 400) { DodaWeb.tinted = {}; DodaWeb.tintedCount = 0; }
    t = document.createElement("canvas");
    t.width = w;
    t.height = h;
    var c = t.getContext("2d");
    c.drawImage(img, 0, 0, w, h);
    c.globalCompositeOperation = "multiply";
    c.fillStyle = DodaWeb.rgba(r, g, b, 1);
    c.fillRect(0, 0, w, h);
    c.globalCompositeOperation = "destination-in";
    c.drawImage(img, 0, 0, w, h);
    DodaWeb.tinted[key] = t;
    DodaWeb.tintedCount++;
    return t;
  },
  quad: function (path, a, b, c, d, e, f, u0, v0, u1, v1, r, g, bl, al) {
    var ctx = DodaWeb.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    if (path === null) {
      ctx.fillStyle = DodaWeb.rgba(r, g, bl, al);
      ctx.fillRect(0, 0, 1, 1);
      return;
    }
    var img = DodaWeb.picture(path);
    if (!img) return;
    var src = img, W = img.naturalWidth || 1, H = img.naturalHeight || 1;
    if (r < 0.999 || g < 0.999 || bl < 0.999) {
      var du = Math.max(1e-3, u1 - u0), dv = Math.max(1e-3, v1 - v0);
      src = DodaWeb.tint(path, img, Math.hypot(a, b) / du, Math.hypot(c, d) / dv, r, g, bl);
      W = src.width;
      H = src.height;
    }
    ctx.globalAlpha = Math.min(1, Math.max(0, al));
    ctx.drawImage(src, u0 * W, v0 * H, Math.max(1e-3, (u1 - u0) * W), Math.max(1e-3, (v1 - v0) * H), 0, 0, 1, 1);
    ctx.globalAlpha = 1;
  },
  text: function (text, pixels, bold, italic, a, b, c, d, e, f, r, g, bl, al) {
    var ctx = DodaWeb.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    ctx.font = DodaWeb.font(pixels, bold, italic);
    ctx.textBaseline = "alphabetic";
    ctx.fillStyle = DodaWeb.rgba(r, g, bl, al);
    ctx.fillText(text, 0, 0);
  },
  pushClip: function (points) {
    var ctx = DodaWeb.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.moveTo(points[0], points[1]);
    for (var i = 2; i < points.length; i += 2) ctx.lineTo(points[i], points[i + 1]);
    ctx.closePath();
    ctx.clip();
  },
  popClip: function () {
    DodaWeb.ctx.restore();
  },
  frameDrawn: function (first) {
    DodaWeb.frames++;
    if (first) {
      DodaWeb.firstFrameAt = performance.now();
      DodaWeb.log(0, "Web: first frame drawn " + Math.round(DodaWeb.firstFrameAt) + " ms after the page started loading");
      DodaWeb.fetchLater();
    }
  },
  // The assets the splash does not need (later.pack, see pack-site.py: the sounds and the
  // records) come after the first frame, so that the first screen does not wait for them; the
  // app leaves the splash only once they are in. A failed download is tried again every 2 s.
  laterIn: false,
  fetchLater: function () {
    fetch("later.pack", { credentials: "same-origin" }).then(function (response) {
      if (!response.ok) throw new Error("HTTP " + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      var length = new DataView(buffer).getUint32(0, true);
      var files = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
      var at = 4 + length;
      files.forEach(function (file) {
        var path = "/assets/" + file.path;
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(buffer, at, file.size));
        at += file.size;
      });
      DodaWeb.laterIn = true;
      DodaWeb.log(0, "Web: the later assets arrived (" + files.length + " files)");
      _doda_web_later_arrived();
    }).catch(function (e) {
      DodaWeb.log(1, "Web: the later assets did not come (" + e.message + "); trying again");
      setTimeout(DodaWeb.fetchLater, 2000);
    });
  },

  audioContext: function () {
    if (!DodaWeb.audio) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      DodaWeb.audio = new Ctx();
    }
    return DodaWeb.audio;
  },
  buffer: function (path) {
    var ctx = DodaWeb.audioContext();
    if (!ctx) return Promise.reject(new Error("no Web Audio"));
    if (!DodaWeb.buffers[path]) {
      DodaWeb.buffers[path] = new Promise(function (resolve, reject) {
        var bytes = FS.readFile(path);
        ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), resolve, reject);
      });
    }
    return DodaWeb.buffers[path];
  },
  audioPlay: function (channel, path, volume, loop, offset) {
    DodaWeb.audioStop(channel);
    var ch = DodaWeb.channels[channel] || (DodaWeb.channels[channel] = { token: 0 });
    var token = ++ch.token;
    var asked = performance.now();
    ch.volume = volume;
    ch.loop = !!loop;
    DodaWeb.buffer(path).then(function (buffer) {
      if (ch.token !== token) return;
      var ctx = DodaWeb.audio;
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = ch.loop;
      var gain = ctx.createGain();
      gain.gain.value = ch.volume;
      src.connect(gain).connect(ctx.destination);
      var at = offset + (performance.now() - asked) / 1000;
      if (!ch.loop && at >= buffer.duration) return;
      src.start(0, buffer.duration > 0 ? at % buffer.duration : 0);
      ch.src = src;
      ch.gain = gain;
    }, function (e) {
      DodaWeb.log(1, "Web: cannot play the sound " + path + " (" + e + ")");
    });
  },
  audioStop: function (channel) {
    var ch = DodaWeb.channels[channel];
    if (!ch) return;
    ch.token++;
    if (ch.src) { try { ch.src.stop(); } catch (e) {} ch.src.disconnect(); }
    ch.src = null;
  },
  audioVolume: function (channel, volume) {
    var ch = DodaWeb.channels[channel];
    if (!ch) return;
    ch.volume = volume;
    if (ch.gain) ch.gain.gain.value = volume;
  },
  audioLoop: function (channel, loop) {
    var ch = DodaWeb.channels[channel];
    if (!ch) return;
    ch.loop = !!loop;
    if (ch.src) ch.src.loop = ch.loop;
  },

  moviePlay: function (serial, path, r, g, b) {
    DodaWeb.movieStop();
    var v = document.createElement("video");
    v.className = "movie";
    v.style.background = DodaWeb.rgba(r, g, b, 1);
    // The app's own movies start muted (browsers refuse sound before a tap); a recording played
    // back after the user's answer has its sound.
    var recording = !/^\/assets\//.test(path);
    v.muted = !recording;
    v.playsInline = true;
    v.autoplay = true;
    var done = function (ok) {
      if (DodaWeb.movie !== v) return;
      _doda_web_movie_ended(serial, ok);
    };
    v.onended = function () { done(1); };
    v.onerror = function () { done(0); };
    v.addEventListener("pointerdown", function (e) { DodaWeb.sendPointer(0, e); });
    try {
      v.src = URL.createObjectURL(new Blob([FS.readFile(path)], { type: /\.webm$/i.test(path) ? "video/webm" : "video/mp4" }));
    } catch (e) {
      setTimeout(function () { done(0); }, 0);
    }
    document.getElementById("stage").appendChild(v);
    DodaWeb.movie = v;
    var p = v.play();
    if (p && p.catch) p.catch(function (e) {
      if (e.name !== "NotAllowedError" || v.muted) return done(0);
      // No sound allowed yet: the recording plays muted.
      v.muted = true;
      v.play().catch(function () { done(0); });
    });
  },
  movieStop: function () {
    var v = DodaWeb.movie;
    if (!v) return;
    DodaWeb.movie = null;
    v.pause();
    if (v.src) URL.revokeObjectURL(v.src);
    v.remove();
  },

  // Web Bluetooth (WebBluetoothCentral's page side). Events go back through doda_web_ble_event.
  ble: {
    devices: {},
    chars: {},
    chains: {},
    pendingScan: null,
    choosing: false,
    written: [],
    send: function (kind, address, text, extra, data) {
      data = data || new Uint8Array(0);
      ccall("doda_web_ble_event", null, ["number", "string", "string", "string", "array", "number"],
            [kind, address || "", text || "", extra || "", data, data.length]);
    },
    // GATT operations of one device run one after the other.
    op: function (address, fn) {
      var chain = DodaWeb.ble.chains[address] || Promise.resolve();
      DodaWeb.ble.chains[address] = chain.then(fn, fn).catch(function () {});
    },
    init: function () {
      var ble = DodaWeb.ble;
      if (!navigator.bluetooth) {
        DodaWeb.log(1, "Web Bluetooth: this browser has none");
        DodaWeb.offerVirtualToy();
        setTimeout(function () { ble.send(0, "", "Bluetooth LE Not Enabled"); }, 0);
        return;
      }
      var available = navigator.bluetooth.getAvailability ? navigator.bluetooth.getAvailability() : Promise.resolve(true);
      available.then(function (ok) { ble.send(0, "", ok ? "" : "Bluetooth LE Powered Off"); },
                     function () { ble.send(0, "", ""); });
    },
    scan: function (name, services) {
      var ble = DodaWeb.ble;
      var scan = ble.pendingScan = { name: name, services: services, probing: false };
      // A device this page was allowed before comes back without the chooser: one chosen since
      // the page opened, or one of an earlier visit where the browser has getDevices.
      var held = Object.keys(ble.devices).map(function (id) { return ble.devices[id]; });
      var known = navigator.bluetooth && navigator.bluetooth.getDevices ? navigator.bluetooth.getDevices() : Promise.resolve([]);
      known.then(function (list) {
        var d = held.concat(list).find(function (x) { return (x.name || x.dodaName) === name; });
        if (ble.pendingScan !== scan) return;
        if (d) ble.probe(scan, d);
        else DodaWeb.log(0, "Web Bluetooth: the device chooser opens at a tap on the search");
      }, function () {
        if (ble.pendingScan === scan) DodaWeb.log(0, "Web Bluetooth: the device chooser opens at a tap on the search");
      });
    },
    // A device the page holds is found only once it answers (a toy switched off or out of
    // reach does not): the scan connects to it, and tries again while it lasts.
    probe: function (scan, d) {
      var ble = DodaWeb.ble;
      scan.probing = true;
      var again = function () {
        if (ble.pendingScan !== scan) return;
        setTimeout(function () { if (ble.pendingScan === scan) ble.probe(scan, d); }, 2000);
      };
      d.gatt.connect().then(function () {
        if (ble.pendingScan !== scan) return;
        ble.pendingScan = null;
        ble.found(d, scan.name);
      }, function (e) {
        DodaWeb.log(0, "Web Bluetooth: " + (d.name || d.dodaName || d.id) + " does not answer (" + e.message + ")");
        again();
      });
    },
    // What the scan needs: 0 nothing (none under way, or a held device being reached), 1 the
    // user's tap on the control that opens the chooser (or their choice in it), 2 nothing
    // helps: this browser has no Web Bluetooth.
    need: function () {
      if (!navigator.bluetooth) return 2;
      var s = DodaWeb.ble.pendingScan;
      return s && !s.probing ? 1 : 0;
    },
    // The chooser, in answer to the user's tap on the control that asks for it.
    tryChooser: function () {
      var ble = DodaWeb.ble;
      if (!ble.pendingScan || ble.choosing || !navigator.bluetooth) return;
      if (navigator.userActivation && !navigator.userActivation.isActive) {
        DodaWeb.log(0, "Web Bluetooth: the device chooser opens at the next tap");
        return;
      }
      var s = ble.pendingScan;
      ble.choosing = true;
      DodaWeb.log(0, "Web Bluetooth: the device chooser is open");
      navigator.bluetooth.requestDevice({ filters: [{ name: s.name }, { services: s.services }], optionalServices: s.services })
        .then(function (d) {
          ble.choosing = false;
          if (ble.pendingScan !== s) return;
          ble.pendingScan = null;
          ble.found(d, s.name);
        }, function (e) {
          ble.choosing = false;
          DodaWeb.log(1, "Web Bluetooth: no device chosen (" + e.message + "); a tap on the search asks again");
        });
    },
    found: function (d, name) {
      var ble = DodaWeb.ble;
      ble.devices[d.id] = d;
      // The name it was asked for by, where the browser gives it none.
      d.dodaName = d.name || name;
      if (!d.dodaWatched) {
        d.dodaWatched = true;
        d.addEventListener("gattserverdisconnected", function () { ble.send(8, d.id, "link lost"); });
      }
      ble.send(1, d.id, d.name || name);
    },
    stopScan: function () { DodaWeb.ble.pendingScan = null; },
    connect: function (address) {
      var ble = DodaWeb.ble, d = ble.devices[address];
      if (!d) {
        setTimeout(function () { ble.send(8, address, "no such device"); }, 0);
        return;
      }
      ble.op(address, function () {
        return d.gatt.connect().then(function (server) {
          ble.send(2, address);
          return server.getPrimaryServices();
        }).then(function (services) {
          return services.reduce(function (p, svc) {
            return p.then(function () {
              ble.send(3, address, svc.uuid);
              return svc.getCharacteristics().then(function (cs) {
                cs.forEach(function (c) {
                  ble.chars[address + "|" + c.uuid] = c;
                  ble.send(4, address, svc.uuid, c.uuid);
                });
              });
            });
          }, Promise.resolve());
        }).catch(function (e) {
          DodaWeb.log(1, "Web Bluetooth: connecting failed (" + e.message + ")");
          if (d.gatt.connected) d.gatt.disconnect();
          else ble.send(8, address, e.message);
        });
      });
    },
    subscribe: function (address, service, characteristic, on) {
      var ble = DodaWeb.ble, c = ble.chars[address + "|" + characteristic];
      if (!c) {
        if (on) setTimeout(function () { ble.send(5, address, "no such characteristic", characteristic); }, 0);
        return;
      }
      ble.op(address, function () {
        if (!on) return c.stopNotifications().catch(function () {});
        return c.startNotifications().then(function () {
          if (!c.dodaListening) {
            c.dodaListening = true;
            c.addEventListener("characteristicvaluechanged", function (e) {
              var v = e.target.value;
              ble.send(6, address, "", characteristic, new Uint8Array(v.buffer, v.byteOffset, v.byteLength));
            });
          }
          ble.send(5, address, "", characteristic);
        }, function (e) { ble.send(5, address, e.message || "failed", characteristic); });
      });
    },
    write: function (address, service, characteristic, bytes, withResponse) {
      var ble = DodaWeb.ble, c = ble.chars[address + "|" + characteristic];
      if (!c) {
        setTimeout(function () { ble.send(7, address, "no such characteristic", characteristic); }, 0);
        return;
      }
      var p = c.properties;
      // Without response when asked for and allowed, or when that is all the characteristic takes.
      var quiet = p.writeWithoutResponse && (!withResponse || !p.write);
      ble.written.push(Array.prototype.map.call(bytes, function (x) { return ("0" + x.toString(16).toUpperCase()).slice(-2); }).join(" "));
      ble.op(address, function () {
        var w = quiet ? c.writeValueWithoutResponse(bytes)
                      : (c.writeValueWithResponse ? c.writeValueWithResponse(bytes) : c.writeValue(bytes));
        return w.then(function () { ble.send(7, address, "", characteristic); },
                      function (e) { ble.send(7, address, e.message || "failed", characteristic); });
      });
    },
    disconnect: function (address) {
      var d = DodaWeb.ble.devices[address];
      if (d && d.gatt.connected) d.gatt.disconnect();
    },
  },

  browserValue: function (which) {
    if (which === 0) return navigator.language || "en-US";
    if (which === 1) return navigator.userAgent || "";
    var id = null;
    try { id = localStorage.getItem("doda.device"); } catch (e) {}
    if (!id) {
      var bytes = new Uint8Array(16);
      crypto.getRandomValues(bytes);
      id = Array.prototype.map.call(bytes, function (x) { return ("0" + x.toString(16)).slice(-2); }).join("");
      try { localStorage.setItem("doda.device", id); } catch (e) {}
    }
    return id;
  },

  // The canvas fills the stage at the device's pixel ratio; the stage keeps the phone's shape.
  resize: function () {
    var canvas = DodaWeb.canvas;
    var rect = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(rect.width * ratio)), h = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    _doda_web_resize(w, h, rect.width, rect.height);
  },
  sendPointer: function (phase, e) {
    var rect = DodaWeb.canvas.getBoundingClientRect();
    _doda_web_pointer(phase, e.pointerId, e.clientX - rect.left, e.clientY - rect.top);
  },
  wireInput: function () {
    var canvas = DodaWeb.canvas;
    canvas.addEventListener("pointerdown", function (e) {
      if (DodaWeb.audio && DodaWeb.audio.state === "suspended") DodaWeb.audio.resume();
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      DodaWeb.sendPointer(0, e);
      e.preventDefault();
    });
    canvas.addEventListener("pointermove", function (e) { DodaWeb.sendPointer(1, e); });
    canvas.addEventListener("pointerup", function (e) { DodaWeb.sendPointer(2, e); });
    canvas.addEventListener("pointercancel", function (e) { DodaWeb.sendPointer(3, e); });
    window.addEventListener("keydown", function (e) {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      // Keys meant for the page's own controls (the toy panel, a web view) stay theirs: Tab
      // moves between them.
      var field = DodaWeb.field;
      if (e.target !== document.body && e.target !== DodaWeb.canvas && e.target !== field) return;
      DodaWeb.lastKey = e.key;
      ccall("doda_web_key", null, ["number", "string"], [1, e.key]);
      // In the text field, typed characters arrive as its input (so do a soft keyboard's).
      if (e.key.length === 1 && e.target !== field) ccall("doda_web_text", null, ["string"], [e.key]);
      if (e.key === "Backspace" || e.key === " ") e.preventDefault();
    });
    window.addEventListener("keyup", function (e) {
      if (e.target !== document.body && e.target !== DodaWeb.canvas && e.target !== DodaWeb.field) return;
      ccall("doda_web_key", null, ["number", "string"], [0, e.key]);
    });
    DodaWeb.wireField();
    document.addEventListener("visibilitychange", function () {
      _doda_web_visible(document.hidden ? 0 : 1);
      if (!document.hidden && DodaWeb.wakeWanted) DodaWeb.keepAwake(1);
    });
    window.addEventListener("resize", DodaWeb.resize);
  },

  // The app's focused text field gets a real input element over it, so that a phone shows its
  // keyboard; what is typed there goes to the field, and the element stays empty.
  field: null,
  lastKey: "",
  wireField: function () {
    var f = DodaWeb.field = document.createElement("input");
    f.id = "text-field";
    f.type = "text";
    f.autocomplete = "off";
    f.setAttribute("autocapitalize", "off");
    f.setAttribute("autocorrect", "off");
    f.spellcheck = false;
    f.addEventListener("input", function () {
      if (f.value) ccall("doda_web_text", null, ["string"], [f.value]);
      f.value = "";
    });
    f.addEventListener("beforeinput", function (e) {
      // A soft keyboard's delete comes as an input with no key of its own.
      if (e.inputType === "deleteContentBackward" && DodaWeb.lastKey !== "Backspace") {
        ccall("doda_web_key", null, ["number", "string"], [1, "Backspace"]);
        ccall("doda_web_key", null, ["number", "string"], [0, "Backspace"]);
      }
      DodaWeb.lastKey = "";
    });
    f.addEventListener("keydown", function (e) {
      if (e.key === "Enter") f.blur();
    });
    document.getElementById("stage").appendChild(f);
  },
  // The app's text field gained (x, y, w, h: its CSS rectangle) or lost the focus.
  textFocus: function (on, x, y, w, h) {
    var f = DodaWeb.field;
    if (!f) return;
    if (!on) {
      f.style.display = "none";
      if (document.activeElement === f) f.blur();
      return;
    }
    f.style.display = "block";
    f.style.left = x + "px";
    f.style.top = y + "px";
    f.style.width = w + "px";
    f.style.height = h + "px";
    f.focus({ preventScroll: true });
  },

  // In-app web views: one frame over the canvas each (WebWebView's page side).
  view: {
    frames: {},
    frame: function (id) {
      var v = DodaWeb.view, f = v.frames[id];
      if (f) return f;
      f = v.frames[id] = document.createElement("iframe");
      f.className = "webview";
      f.style.display = "none";
      f.addEventListener("load", function () {
        if (!f.dodaLoading) return;
        f.dodaLoading = false;
        var doc = null;
        try { doc = f.contentDocument; } catch (e) {}
        if (doc) {
          // Links open a new tab, never in the view; the page's scripts reach the app.
          var base = doc.querySelector("base") || doc.head.appendChild(doc.createElement("base"));
          base.target = "_blank";
          f.contentWindow.Doda = { call: function (t) { ccall("doda_web_view_event", null, ["number", "number", "string"], [id, 2, String(t)]); } };
        }
        ccall("doda_web_view_event", null, ["number", "number", "string"], [id, 0, f.dodaAddress]);
      });
      document.getElementById("stage").appendChild(f);
      return f;
    },
    load: function (id, what, html) {
      var f = DodaWeb.view.frame(id);
      f.dodaLoading = true;
      if (html) {
        f.dodaAddress = "about:blank";
        f.removeAttribute("src");
        f.srcdoc = what;
      } else {
        f.dodaAddress = what;
        f.removeAttribute("srcdoc");
        f.src = what;
      }
    },
    evaluate: function (id, script) {
      var f = DodaWeb.view.frames[id];
      try { f.contentWindow.eval(script); } catch (e) { DodaWeb.log(1, "WebView: the script failed (" + e.message + ")"); }
    },
    // visible: 0 hidden, 1 shown, 2 stepped aside (out of sight, its page and place kept).
    place: function (id, visible, x, y, w, h) {
      var f = DodaWeb.view.frame(id);
      f.style.display = visible ? "block" : "none";
      f.style.visibility = visible === 2 ? "hidden" : "visible";
      f.style.left = x + "px";
      f.style.top = y + "px";
      f.style.width = w + "px";
      f.style.height = h + "px";
    },
    remove: function (id) {
      var f = DodaWeb.view.frames[id];
      if (f) f.remove();
      delete DodaWeb.view.frames[id];
    },
  },

  // The screen stays on while the app asks for it (Screen Wake Lock), taken again when the page
  // comes back into view: browsers let it go whenever the page is hidden.
  wakeWanted: false,
  wakeLock: null,
  keepAwake: function (on) {
    DodaWeb.wakeWanted = !!on;
    if (!on) {
      if (DodaWeb.wakeLock) DodaWeb.wakeLock.release().catch(function () {});
      DodaWeb.wakeLock = null;
      return;
    }
    if (!navigator.wakeLock) {
      DodaWeb.log(1, "Web: this browser has no screen wake lock; the screen may sleep");
      return;
    }
    if (DodaWeb.wakeLock || document.hidden) return;
    navigator.wakeLock.request("screen").then(function (lock) {
      DodaWeb.wakeLock = lock;
      DodaWeb.log(0, "Web: screen wake lock held");
      lock.addEventListener("release", function () { if (DodaWeb.wakeLock === lock) DodaWeb.wakeLock = null; });
      if (!DodaWeb.wakeWanted) lock.release().catch(function () {});
    }, function (e) {
      DodaWeb.log(1, "Web: the screen wake lock was refused (" + e.message + ")");
    });
  },

  // A page without Web Bluetooth offers the virtual toy instead.
  offerVirtualToy: function () {
    var offer = document.getElementById("offer");
    if (offer) offer.hidden = false;
  },

  // The virtual toy's compact panel: its state, and buttons from the toy's control table, as
  // rows of [label, line].
  panelRows: function () {
    var rows = [];
    window.doda.toyButtons().split("\n").forEach(function (text) {
      if (!text) return;
      var f = text.split("\t"), row = Number(f[0]);
      (rows[row] = rows[row] || []).push([f[1], f[2]]);
    });
    return rows.filter(function (row) { return row; });
  },
  buildPanel: function () {
    var panel = document.getElementById("toy-panel");
    if (!panel) return;
    if (!window.doda.state()) { panel.remove(); return; }
    var state = document.createElement("div");
    state.id = "toy-state";
    panel.appendChild(state);
    DodaWeb.panelRows().forEach(function (row) {
      var div = document.createElement("div");
      div.className = "row";
      row.forEach(function (item) {
        var b = document.createElement("button");
        b.textContent = item[0];
        b.type = "button";
        b.dataset.line = item[1];
        b.addEventListener("click", function () {
          // "This phone" is the app's own, once it has an id.
          var line = item[1] === "accepts this" && window.doda.authId() ? "accepts " + window.doda.authId() : item[1];
          window.doda.toy(line);
          DodaWeb.showState();
        });
        div.appendChild(b);
      });
      panel.appendChild(div);
    });
    // On a phone the panel is a drawer over the app, opened and closed by its tab.
    var tab = document.getElementById("toy-tab");
    tab.hidden = false;
    tab.addEventListener("click", function () {
      var open = !document.body.classList.contains("drawer-open");
      document.body.classList.toggle("drawer-open", open);
      tab.setAttribute("aria-expanded", open ? "true" : "false");
      DodaWeb.showState();
    });
    DodaWeb.showState();
    // The state is refreshed while the panel shows, and written only when it changed.
    setInterval(function () {
      if (!document.hidden && getComputedStyle(panel).visibility !== "hidden") DodaWeb.showState();
    }, 500);
  },
  showState: function () {
    var state = document.getElementById("toy-state");
    if (!state) return;
    var text = window.doda.state();
    if (state.textContent !== text) state.textContent = text;
  },

  // Loading: how much of the download has come, and a failed one says so with a retry.
  status: function (text) {
    var s = document.getElementById("status-text");
    if (s) s.textContent = text;
  },
  progress: function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    var bar = document.getElementById("status-bar");
    if (!m || !bar) return;
    var part = Math.min(1, Number(m[1]) / Math.max(1, Number(m[2])));
    bar.value = part;
    DodaWeb.status("Loading… " + Math.round(part * 100) + "%");
  },
  failed: function (why) {
    if (DodaWeb.isStarted) return;
    DodaWeb.log(2, "Web: the app could not be downloaded (" + why + ")");
    var s = document.getElementById("status");
    if (!s) return;
    s.classList.add("failed");
    DodaWeb.status("The app could not be downloaded. Check the connection and try again.");
    var retry = document.getElementById("status-retry");
    retry.hidden = false;
    retry.onclick = function () { window.location.reload(); };
  },
  isStarted: false,
  started: function (error) {
    if (error) {
      DodaWeb.status("The app could not start: " + error);
      return;
    }
    DodaWeb.isStarted = true;
    document.getElementById("status").remove();
    DodaWeb.buildPanel();
    // Installable, and working offline after this visit.
    if ("serviceWorker" in navigator && window.isSecureContext && !/[?&]nosw\b/.test(location.search)) {
      navigator.serviceWorker.register("service-worker.js").catch(function (e) {
        DodaWeb.log(1, "Web: no offline copy (" + e.message + ")");
      });
    }
  },
};

window.doda = {
  lines: DodaWeb.lines,
  opened: DodaWeb.opened,
  // The bytes written to the toy over Web Bluetooth, as hex lines ("50 8D").
  bleWritten: DodaWeb.ble.written,
  // The Bluetooth devices the page holds (chosen or found again), as the browser gave them.
  bleDevices: function () { return Object.keys(DodaWeb.ble.devices).map(function (id) { return DodaWeb.ble.devices[id]; }); },
  toy: function (line) { return ccall("doda_web_toy_control", "string", ["string"], [line]); },
  state: function () { return ccall("doda_web_toy_state", "string", [], []); },
  toyButtons: function () { return ccall("doda_web_toy_buttons", "string", [], []); },
  authId: function () { return ccall("doda_web_auth_id", "string", [], []); },
  // The CSS point (in the page) where a tap on the node showing text lands, or null.
  locate: function (text) {
    var at = ccall("doda_web_locate", "string", ["string"], [text]);
    if (!at) return null;
    var xy = at.split(",").map(Number), rect = DodaWeb.canvas.getBoundingClientRect();
    return { x: rect.left + xy[0], y: rect.top + xy[1] };
  },
  frames: function () { return DodaWeb.frames; },
  firstFrameAt: function () { return DodaWeb.firstFrameAt; },
  // How the frames were drawn: over the whole canvas or only where they changed.
  drawing: function () { return { whole: DodaWeb.wholeFrames, parts: DodaWeb.partFrames }; },
  // The canvas's pixels as the last frame left them against a whole redraw of that frame:
  // { pixels, differing (a channel more than 32 apart), solid (differing pixels whose eight
  // neighbours differ too: a widget missed or left behind, not the one-pixel seam the browser's
  // antialiasing of an edge can leave when it draws inside a clip), worst (the largest
  // difference), where (the box around the solid ones) }.
  compareWholeRedraw: function () {
    var ctx = DodaWeb.ctx, w = DodaWeb.canvas.width, h = DodaWeb.canvas.height;
    var before = ctx.getImageData(0, 0, w, h).data;
    ccall("doda_web_redraw_whole", null, [], []);
    var after = ctx.getImageData(0, 0, w, h).data;
    var off = new Uint8Array(w * h), differing = 0, worst = 0, solid = 0, where = null, i, x, y;
    for (i = 0; i < before.length; i += 4) {
      var d = Math.max(Math.abs(before[i] - after[i]), Math.abs(before[i + 1] - after[i + 1]),
                       Math.abs(before[i + 2] - after[i + 2]), Math.abs(before[i + 3] - after[i + 3]));
      if (d > worst) worst = d;
      if (d > 32) { off[i / 4] = 1; differing++; }
    }
    for (y = 1; y + 1 < h; y++) {
      for (x = 1; x + 1 < w; x++) {
        if (!off[y * w + x]) continue;
        var all = true;
        for (var k = -1; k <= 1 && all; k++) {
          all = off[(y + k) * w + x - 1] && off[(y + k) * w + x] && off[(y + k) * w + x + 1];
        }
        if (!all) continue;
        solid++;
        if (!where) where = { x0: x, y0: y, x1: x, y1: y };
        where.x0 = Math.min(where.x0, x), where.y0 = Math.min(where.y0, y);
        where.x1 = Math.max(where.x1, x), where.y1 = Math.max(where.y1, y);
      }
    }
    return { pixels: w * h, differing: differing, solid: solid, worst: worst, where: where };
  },
};

Module.setStatus = function (text) { DodaWeb.progress(text); };
Module.onAbort = function (what) { DodaWeb.failed(String(what)); };
// Before the app starts, an uncaught error is a download that failed (the packaged files'
// request answers with its status, the program's fetch with a network error).
window.addEventListener("error", function (e) {
  if (!DodaWeb.isStarted) DodaWeb.failed(e.message);
});
window.addEventListener("unhandledrejection", function (e) {
  if (!DodaWeb.isStarted) DodaWeb.failed(String(e.reason));
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  DodaWeb.canvas = document.getElementById("phone");
  DodaWeb.ctx = DodaWeb.canvas.getContext("2d");
  // The font must be there before the first text is measured.
  addRunDependency("doda-font");
  var faces = ["16px DodaSans", "bold 16px DodaSans"];
  Promise.all(faces.map(function (f) { return document.fonts.load(f); })).then(function () {
    removeRunDependency("doda-font");
  }, function () {
    DodaWeb.log(1, "Web: the font did not load; text uses the browser's sans-serif");
    removeRunDependency("doda-font");
  });
});
Module.onRuntimeInitialized = function () {
  DodaWeb.wireInput();
};
Module.postRun = Module.postRun || [];
Module.postRun.push(function () { DodaWeb.resize(); });
