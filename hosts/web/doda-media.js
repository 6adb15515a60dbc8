// The page side of the camera, microphone, recorder, gallery and sharing (WebMedia; placed
// after doda-web.js, before the compiled program). The camera's picture is a <video> element
// under the canvas, shown through the hole the renderer clears where the preview is drawn; a
// recording is MediaRecorder on the camera's and the microphone's tracks, its bytes written into
// the program's file system; saving is a download; sharing is the Web Share API.
var DodaMedia = {
  camera: { token: 0, stream: null, asking: null, wrap: null, video: null, placed: "" },
  mic: { stream: null, asking: null, open: false },
  recordings: {},
  downloads: [],
  lastDownload: null,

  // Whether the page can film at all: camera access (a secure page with mediaDevices) and
  // MediaRecorder.
  canFilm: function () {
    return !!(window.isSecureContext && navigator.mediaDevices && navigator.mediaDevices.getUserMedia &&
              typeof MediaRecorder === "function");
  },
  answer: function (fn, args, types) {
    ccall(fn, null, types, args);
    if (typeof _doda_web_wake === "function") _doda_web_wake();
  },
  cameraAnswer: function (token, kind, w, h, text) {
    DodaMedia.answer("doda_web_camera_event", [token, kind, w, h, text || ""], ["number", "number", "number", "number", "string"]);
  },
  // What a refused getUserMedia means for the app: 1 refused, 2 the browser cannot, 3 no camera.
  refusal: function (e) {
    var name = e && e.name;
    if (name === "NotAllowedError" || name === "PermissionDeniedError" || name === "SecurityError") return 1;
    if (name === "NotSupportedError" || name === "TypeError") return 2;
    return 3;
  },

  // Starts the camera (the front one when asked, at about width x height); 2 when this browser
  // or page cannot film, else 0 and the answer comes as doda_web_camera_event.
  cameraPlay: function (token, front, width, height) {
    var cam = DodaMedia.camera;
    DodaMedia.cameraStop();
    cam.token = token;
    if (!DodaMedia.canFilm()) {
      DodaWeb.log(1, "Camera: " + (!window.isSecureContext ? "the page is not secure (https), so the browser gives it no camera"
                                    : !navigator.mediaDevices ? "this browser gives pages no camera"
                                    : "this browser cannot record video (no MediaRecorder)"));
      return 2;
    }
    var video = { width: { ideal: width }, height: { ideal: height } };
    if (front) video.facingMode = "user";
    cam.asking = navigator.mediaDevices.getUserMedia({ video: video, audio: false }).then(function (stream) {
      if (cam.token !== token) {
        stream.getTracks().forEach(function (t) { t.stop(); });
        return null;
      }
      cam.stream = stream;
      var v = DodaMedia.cameraVideo();
      v.srcObject = stream;
      // Shown at once where it was last placed: the canvas covers it but for the preview's hole,
      // which a camera playing again finds already there.
      cam.wrap.style.display = "block";
      var track = stream.getVideoTracks()[0];
      var shown = function () {
        if (cam.token !== token || !v.videoWidth) return;
        DodaMedia.cameraAnswer(token, 0, v.videoWidth, v.videoHeight, track ? track.label : "");
      };
      v.onloadedmetadata = shown;
      v.onresize = shown;
      var p = v.play();
      if (p && p.catch) p.catch(function (e) { DodaWeb.log(1, "Camera: the preview does not play (" + e.message + ")"); });
      if (track) track.addEventListener("ended", function () {
        if (cam.token === token) DodaMedia.cameraAnswer(token, 3, 0, 0, "the camera went away");
      });
      return stream;
    }, function (e) {
      if (cam.token !== token) return null;
      DodaWeb.log(1, "Camera: " + e.name + ": " + e.message);
      DodaMedia.cameraAnswer(token, DodaMedia.refusal(e), 0, 0, e.name + " " + e.message);
      return null;
    });
    return 0;
  },
  cameraStop: function () {
    var cam = DodaMedia.camera;
    cam.token = -1;
    cam.asking = null;
    if (cam.stream) cam.stream.getTracks().forEach(function (t) { t.stop(); });
    cam.stream = null;
    if (cam.video) {
      cam.video.pause();
      cam.video.srcObject = null;
      cam.wrap.style.display = "none";
    }
  },
  // The preview's element: a box under the canvas holding the video, cut to the part shown.
  cameraVideo: function () {
    var cam = DodaMedia.camera;
    if (cam.video) return cam.video;
    cam.wrap = document.createElement("div");
    cam.wrap.className = "camera";
    cam.wrap.style.display = "none";
    var v = cam.video = document.createElement("video");
    v.muted = true;
    v.playsInline = true;
    v.autoplay = true;
    cam.wrap.appendChild(v);
    var stage = document.getElementById("stage");
    stage.insertBefore(cam.wrap, stage.firstChild);
    return v;
  },
  // The renderer draws the preview: the canvas is cleared in the quad (a, b, c, d, e, f maps the
  // unit square onto canvas pixels) and the video is placed under it, showing the picture's part
  // u0..u1, v0..v1.
  cameraHole: function (a, b, c, d, e, f, u0, v0, u1, v1, alpha) {
    var ctx = DodaWeb.ctx;
    ctx.save();
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalCompositeOperation = "destination-out";
    ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, 1, 1);
    ctx.restore();
    var cam = DodaMedia.camera;
    if (!cam.video) return;
    var canvas = DodaWeb.canvas, scale = canvas.getBoundingClientRect().width / Math.max(1, canvas.width);
    var x0 = Math.min(e, e + a + c), x1 = Math.max(e, e + a + c), y0 = Math.min(f, f + b + d), y1 = Math.max(f, f + b + d);
    var w = (x1 - x0) * scale, h = (y1 - y0) * scale;
    var du = Math.max(1e-3, u1 - u0), dv = Math.max(1e-3, v1 - v0);
    var place = [x0 * scale, y0 * scale, w, h, u0, v0, du, dv, a < 0 ? -1 : 1, d < 0 ? -1 : 1, alpha].map(function (n) { return n.toFixed(2); }).join(",");
    cam.wrap.style.display = cam.stream ? "block" : "none";
    if (place === cam.placed) return;
    cam.placed = place;
    var s = cam.wrap.style;
    s.left = x0 * scale + "px";
    s.top = y0 * scale + "px";
    s.width = w + "px";
    s.height = h + "px";
    s.opacity = String(Math.min(1, Math.max(0, alpha)));
    s.transform = "scale(" + (a < 0 ? -1 : 1) + "," + (d < 0 ? -1 : 1) + ")";
    var vs = cam.video.style, vw = w / du, vh = h / dv;
    vs.width = vw + "px";
    vs.height = vh + "px";
    vs.left = -u0 * vw + "px";
    vs.top = -v0 * vh + "px";
  },

  micAvailable: function () { return !!(navigator.mediaDevices && navigator.mediaDevices.getUserMedia); },
  // The microphone, from the recording's start to its stop; a refusal records without sound.
  micStart: function () {
    var mic = DodaMedia.mic;
    DodaMedia.micRelease();
    mic.open = true;
    var asking = mic.asking = navigator.mediaDevices.getUserMedia({ audio: true, video: false }).then(function (stream) {
      if (!mic.open || mic.asking !== asking) {
        stream.getTracks().forEach(function (t) { t.stop(); });
        return null;
      }
      mic.stream = stream;
      return stream;
    }, function (e) {
      DodaWeb.log(1, "Microphone: " + e.name + ": " + e.message + "; the recording has no sound");
      return null;
    });
  },
  micStop: function () {
    // A recording still taking the sound ends with it (the app stops the sound first).
    Object.keys(DodaMedia.recordings).forEach(function (id) {
      var r = DodaMedia.recordings[id];
      if (r.recorder && r.recorder.state !== "inactive") r.recorder.stop();
      r.stopped = true;
    });
    DodaMedia.micRelease();
  },
  micRelease: function () {
    var mic = DodaMedia.mic;
    mic.open = false;
    mic.asking = null;
    if (mic.stream) mic.stream.getTracks().forEach(function (t) { t.stop(); });
    mic.stream = null;
  },

  // The type the browser records: MP4 where it can (as the phone's recordings), else WebM.
  recordingType: function () {
    var types = ["video/mp4;codecs=avc1,mp4a.40.2", "video/mp4", "video/webm;codecs=vp9,opus", "video/webm;codecs=vp8,opus", "video/webm"];
    for (var i = 0; i < types.length; i++) {
      if (MediaRecorder.isTypeSupported && MediaRecorder.isTypeSupported(types[i])) return types[i];
    }
    return "";
  },
  extension: function (type) { return /mp4/i.test(type || "") ? ".mp4" : ".webm"; },
  // Begins recording `id` once the microphone (asked in the same turn) and the camera (when it
  // is still being asked for) have answered; false when nothing can be recorded.
  recordStart: function (id, frameRate, videoBitRate) {
    var cam = DodaMedia.camera;
    if (typeof MediaRecorder !== "function" || !(cam.stream || cam.asking)) return false;
    var r = DodaMedia.recordings[id] = { id: id, chunks: [], recorder: null, stopped: false, done: false };
    setTimeout(function () {
      Promise.all([DodaMedia.mic.asking, cam.asking]).then(function (answers) {
        var micStream = answers[0];
        if (r.stopped) return DodaMedia.recordDone(r, "", "stopped before it began");
        var tracks = cam.stream ? cam.stream.getVideoTracks().filter(function (t) { return t.readyState === "live"; }) : [];
        if (!tracks.length) return DodaMedia.recordDone(r, "", "the camera is closed");
        if (micStream) tracks = tracks.concat(micStream.getAudioTracks());
        var type = DodaMedia.recordingType();
        var options = { videoBitsPerSecond: videoBitRate };
        if (type) options.mimeType = type;
        try {
          r.recorder = new MediaRecorder(new MediaStream(tracks), options);
        } catch (e) {
          return DodaMedia.recordDone(r, "", e.message);
        }
        r.recorder.ondataavailable = function (ev) { if (ev.data && ev.data.size) r.chunks.push(ev.data); };
        r.recorder.onerror = function (ev) { r.error = (ev.error && ev.error.message) || "recorder error"; };
        r.recorder.onstop = function () { DodaMedia.recordFinish(r); };
        r.recorder.start(1000);
        DodaWeb.log(0, "Recording: the browser records " + (r.recorder.mimeType || type || "its own type") +
                    (micStream ? " with sound" : " without sound"));
      });
    }, 0);
    return true;
  },
  recordStop: function (id) {
    var r = DodaMedia.recordings[id];
    if (!r || r.stopped && !r.recorder) {
      if (r) r.stopped = true;
      return;
    }
    r.stopped = true;
    if (r.recorder && r.recorder.state !== "inactive") r.recorder.stop();
  },
  recordFinish: function (r) {
    var type = (r.recorder && r.recorder.mimeType) || (r.chunks[0] && r.chunks[0].type) || "video/webm";
    var blob = new Blob(r.chunks, { type: type.split(";")[0] });
    if (!blob.size) return DodaMedia.recordDone(r, "", r.error || "the recording came out empty");
    blob.arrayBuffer().then(function (buffer) {
      var path = "/recordings/doda-" + r.id + DodaMedia.extension(type);
      try {
        FS.mkdirTree("/recordings");
        FS.writeFile(path, new Uint8Array(buffer));
      } catch (e) {
        return DodaMedia.recordDone(r, "", "cannot keep it: " + e.message);
      }
      DodaWeb.log(0, "Recording: " + blob.size + " bytes of " + blob.type);
      DodaMedia.recordDone(r, path, "");
    }, function (e) { DodaMedia.recordDone(r, "", e.message); });
  },
  recordDone: function (r, path, why) {
    if (r.done) return;
    r.done = true;
    delete DodaMedia.recordings[r.id];
    DodaMedia.answer("doda_web_recording_done", [r.id, path, why], ["number", "string", "string"]);
  },

  typeOf: function (path) { return /\.mp4$/i.test(path) ? "video/mp4" : "video/webm"; },
  baseName: function (path) { return path.split("/").pop(); },
  // Downloads bytes under a name; false when this browser cannot.
  download: function (bytes, name, type) {
    if (!("download" in HTMLAnchorElement.prototype)) return false;
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    a.style.display = "none";
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The browser has the file once the download began; the address goes with the next one.
    if (DodaMedia.lastDownload) URL.revokeObjectURL(DodaMedia.lastDownload);
    DodaMedia.lastDownload = url;
    DodaMedia.downloads.push(name);
    DodaWeb.log(0, "Web: download started: " + name);
    return true;
  },
  // Saving into the gallery: the recording downloaded as NAME with its real extension, kept in
  // the page as /gallery/NAME for playing back and sharing.
  gallerySave: function (token, file, fileName) {
    var answer = function (ok, text) {
      DodaMedia.answer("doda_web_gallery_saved", [token, ok, text], ["number", "number", "string"]);
    };
    setTimeout(function () {
      var bytes;
      try { bytes = FS.readFile(file); } catch (e) { return answer(0, "the recording " + file + " is gone"); }
      var name = fileName.replace(/\.[A-Za-z0-9]+$/, "") + DodaMedia.extension(DodaMedia.typeOf(file));
      if (!DodaMedia.download(bytes, name, DodaMedia.typeOf(file))) return answer(0, "this browser cannot download files");
      var kept = "/gallery/" + name;
      try {
        FS.mkdirTree("/gallery");
        FS.readdir("/gallery").forEach(function (n) { if (n !== "." && n !== "..") FS.unlink("/gallery/" + n); });
        FS.writeFile(kept, bytes);
      } catch (e) { kept = file; }
      answer(1, kept);
    }, 0);
  },

  // Shares a file with the Web Share API; a browser that cannot share files gets it downloaded.
  share: function (token, path, title) {
    var answer = function (outcome, text) {
      DodaMedia.answer("doda_web_share_done", [token, outcome, text], ["number", "number", "string"]);
    };
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { setTimeout(function () { answer(2, "no file " + path); }, 0); return; }
    var type = DodaMedia.typeOf(path), name = DodaMedia.baseName(path);
    var file = typeof File === "function" ? new File([bytes], name, { type: type }) : null;
    if (file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: title }).then(function () { answer(0, "shared " + name); }, function (e) {
        // Closing the share sheet is coming back, as from a phone's chooser.
        if (e.name === "AbortError") answer(0, "the share sheet was closed");
        else answer(2, e.name + ": " + e.message);
      });
      return;
    }
    DodaWeb.log(1, "Share: this browser cannot share files; downloading " + name + " instead");
    DodaMedia.download(bytes, name, type);
    setTimeout(function () { answer(3, "this browser cannot share files (no Web Share API for files)"); }, 0);
  },

  // The live tracks the page holds (for tests): "camera" and "microphone" kinds.
  liveTracks: function () {
    var kinds = [];
    [DodaMedia.camera.stream, DodaMedia.mic.stream].forEach(function (s) {
      if (s) s.getTracks().forEach(function (t) { if (t.readyState === "live") kinds.push(t.kind === "video" ? "camera" : "microphone"); });
    });
    return kinds;
  },
};

// What the app holds open ("camera=open microphone=closed"), the live tracks the page holds,
// and the downloads it started.
window.doda.devices = function () { return ccall("doda_web_devices", "string", [], []); };
window.doda.liveTracks = DodaMedia.liveTracks;
window.doda.downloads = DodaMedia.downloads;
// The parts the recording under way has given so far (0 when none records).
window.doda.recordedParts = function () {
  return Object.keys(DodaMedia.recordings).reduce(function (n, id) { return Math.max(n, DodaMedia.recordings[id].chunks.length); }, 0);
};
