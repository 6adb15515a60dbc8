/*
 * Turns the command line into a DesktopOptions value, holds the help text, and tells from the
 * environment whether a display is configured. Parse walks the arguments once, left to right, and
 * stops at the first bad one with a message in error and no options. Numbers pass through a strict
 * helper that accepts a text only when it is a number to its last character.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace {

// from_chars skips no leading spaces and takes no plus sign, and it stops at the first character
// that does not fit. For "12x" it reads 12 and leaves end at the x, so the end check turns the
// text down. A value too large for T sets ec and fails too. After a failure out may already hold
// the partial number, so callers must not use it.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// An option given twice keeps its last value, since each branch simply overwrites its field. Help
// does not end the loop: a bad option after it still makes the whole parse fail. error is written
// only on failure.
std::optional<DesktopOptions> DesktopOptions::Parse(std::span<const std::string_view> args, std::string& error) {
  DesktopOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    std::string_view inlineValue;
    bool hasInline = false;
    if (a.starts_with("--")) {
      // Splits at the first equals sign only, so "--toy=sim:/tmp/a=b" gives the option "--toy" and
      // the value "sim:/tmp/a=b".
      if (auto eq = a.find('='); eq != std::string_view::npos) {
        inlineValue = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    std::string_view v;
    // Puts the option's value in v: the inline part, or else the next argument, which is taken as
    // it stands even if it begins with a dash. Advancing i keeps the loop from reading that
    // argument as an option, so a branch must call this at most once. An inline value may be empty
    // ("--seed="), which is why some branches also test v.
    auto value = [&]() -> bool {
      if (hasInline) {
        v = inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    auto fail = [&](std::string why) -> std::optional<DesktopOptions> {
      error = std::move(why);
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--keep-going") {
      o.keepGoing = true;
    } else if (a == "--script") {
      if (!value() || v.empty()) return fail("--script needs a file (or - for standard input)");
      o.script = std::string(v);
    } else if (a == "--toy-reset") {
      o.toyReset = true;
    } else if (a == "--developer") {
      o.developer = true;
    } else if (a == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (a == "--toy") {
      if (!value()) return fail("--toy needs a value");
      auto toy = ToyOption::Parse(v);
      if (!toy) return fail(fmt::format("--toy: '{}' is not sim, sim:PATH, none or bluez", v));
      // Kind and socket are set together, so a later --toy leaves nothing behind from an earlier
      // one.
      o.toy = toy->kind;
      o.toySocket = toy->socket;
    } else if (a == "--adapter") {
      if (!value() || v.empty()) return fail("--adapter needs an adapter name (hci0)");
      o.adapter = std::string(v);
    } else if (a == "--seed") {
      if (!value()) return fail("--seed needs a value");
      if (!ParseNumber(v, o.seed)) return fail(fmt::format("--seed: '{}' is not a whole number", v));
    } else if (a == "--fps") {
      if (!value()) return fail("--fps needs a value");
      // The parse comes first, so the range is tested only on a number that was read whole: 1 and
      // 240 pass, 0 and 241 do not.
      if (!ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 240) {
        return fail(fmt::format("--fps: '{}' is not a number from 1 to 240", v));
      }
    } else if (a == "--data-dir") {
      if (!value() || v.empty()) return fail("--data-dir needs a value");
      // Absolute from the start: the paths made from it are handed to devices.
      std::error_code ec;
      // The cleanup works on the text alone and does not resolve symbolic links: started in
      // /home/u, "a/../b" becomes /home/u/b.
      o.dataDir = std::filesystem::absolute(std::filesystem::path(v), ec).lexically_normal();
      // When the current folder cannot be read, the path is kept as it was typed.
      if (ec) o.dataDir = std::filesystem::path(v);
    } else if (a == "--assets") {
      if (!value() || v.empty()) return fail("--assets needs a value");
      o.assetsDir = std::filesystem::path(v);
    } else if (a == "--camera") {
      if (!value() || v.empty()) return fail("--camera needs a device (/dev/videoN)");
      o.camera = std::string(v);
    } else if (a == "--screenshot") {
      if (!value() || v.empty()) return fail("--screenshot needs a file");
      o.screenshot = std::string(v);
    } else if (a == "--after") {
      if (!value()) return fail("--after needs a value");
      // The negated comparison also turns down a NaN, which from_chars can read from "nan" and
      // which a plain "after < 0" would let through.
      if (!ParseNumber(v, o.after) || !(o.after >= 0)) {
        return fail(fmt::format("--after: '{}' is not a number of seconds", v));
      }
    } else {
      // Prints args[i] rather than a, so the message shows the argument as typed, with any
      // "=value" part. i still points at it because no value was taken.
      return fail(fmt::format("unknown option '{}' (see 'doda --help')", args[i]));
    }
  }
  return o;
}

std::string DesktopOptions::Usage() {
  return "doda [--toy sim|sim:PATH|none|bluez] [--adapter NAME] [--seed N] [--fps N] [--data-dir DIR]\n"
         "     [--assets DIR] [--camera /dev/videoN] [--screenshot FILE [--after S]] [--toy-reset]\n"
         "     [--debug-overlay] [--developer] [--verbose] [--script FILE|- [--keep-going]]\n"
         "  Opens the phone window with the virtual toy's panel beside it (needs a display;\n"
         "  SDL_VIDEODRIVER=offscreen works for screenshots).\n"
         "  --toy sim        the virtual toy in this process (default)\n"
         "  --toy sim:PATH   the doda-toy process listening at PATH\n"
         "  --toy none       no toy (and no panel)\n"
         "  --toy bluez      the Linux BLE stack (BlueZ); --adapter NAME picks the adapter\n"
         "  --toy-reset      the virtual toy forgets the phones it accepted and its alarm\n"
         "                   (kept in DATA/toy-state between runs)\n"
         "  --debug-overlay  shows the screens' developer marks (state names, debug swatches)\n"
         "  --developer      developer mode: the home screen's button to the toy debug screen\n"
         "                   (also on while the preference DeveloperMode is 1)\n"
         "  --camera DEV     the V4L2 camera to record with (default: the first; none: a test picture)\n"
         "  --screenshot F   saves the window as PNG to F after --after seconds (default 1), then exits\n"
         "  --verbose        prints the whole log here too (it always goes to DATA/logs/doda.log)\n"
         "  --script FILE    runs the headless commands of FILE (- : standard input) in the window,\n"
         "                   on the real clock (time, input, toy, now, quit; docs/headless.md), then\n"
         "                   closes it; --keep-going reports a failing command and goes on\n"
         "  --version        prints the version and the build stamp\n"
         "  Ctrl+L in the window saves the toy link's log to DATA/logs/toy-link-DATE-TIME.log.\n";
}

// A variable that is set but empty counts as missing. Nothing is opened here, so true does not
// promise that a window will open; SDL_VIDEODRIVER=offscreen alone is enough for it.
bool DesktopOptions::HasDisplay() {
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* v = std::getenv(name); v && *v) return true;
  }
  return false;
}
