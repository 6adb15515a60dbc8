/*
 * Turns the argument list into a HeadlessOptions value or a one-line reason for refusing it. Parse
 * walks the arguments once, splits off an inline value, and matches the name against a chain of
 * options that take either a flag or a value. The first bad argument ends the walk. After the walk
 * the data folder is filled in from the environment if it was not given, then made absolute.
 */
#include "hosts/headless/HeadlessOptions.h"
#include "hosts/headless/HeadlessOptionsParse.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace {

// Keeps an unset variable (nothing) apart from one set to empty text. The null check is needed
// because building a std::string from a null pointer is undefined.
std::optional<std::string> ProcessEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// Accepts text only when the number uses all of it, so "60x" and " 60" fail. from_chars takes no
// leading '+', and for the unsigned seed no '-' either; 4294967296 fails as out of range.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// An empty variable counts as unset. With XDG_DATA_HOME empty and HOME=/home/me the result is
// /home/me/.local/share/doda; with neither set it is a relative path, which Parse resolves against
// the working folder.
std::filesystem::path HeadlessOptions::DefaultDataDir(const GetEnv& getEnv) {
  const GetEnv& env = getEnv ? getEnv : GetEnv(ProcessEnv);
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "doda";
  if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".local/share/doda";
  return std::filesystem::path(".local/share/doda");
}

// When an option is repeated, the later value wins.
HeadlessOptionsParse HeadlessOptions::Parse(std::span<const std::string_view> args, const GetEnv& getEnv) {
  HeadlessOptions o;
  bool dataDirGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Both "--opt VALUE" and "--opt=VALUE".
    std::string_view inlineValue;
    bool hasInline = false;
    if (a.starts_with("--")) {
      // Only the first '=' splits, so "--toy=sim:a=b" gives the value "sim:a=b". From here on a is
      // the bare name that the chain below compares.
      if (auto eq = a.find('='); eq != std::string_view::npos) {
        inlineValue = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    // Without an inline value this takes the next argument and moves i past it, so the loop
    // doesn't read it again as an option. It is taken whatever it looks like, which is how
    // "--script -" works.
    auto value = [&](std::string_view& out) -> bool {
      if (hasInline) {
        out = inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto missing = [&] { return HeadlessOptionsParse{std::nullopt, fmt::format("{} needs a value", a)}; };
    // Refuses "--log-time=1" rather than ignoring the value.
    auto flag = [&](bool& target) -> bool {
      if (hasInline) return false;
      target = true;
      return true;
    };

    std::string_view v;
    if (a == "--headless") {
      if (!flag(o.headless)) return {std::nullopt, "--headless takes no value"};
    } else if (a == "--log-time") {
      if (!flag(o.logTime)) return {std::nullopt, "--log-time takes no value"};
    } else if (a == "--keep-going") {
      if (!flag(o.keepGoing)) return {std::nullopt, "--keep-going takes no value"};
    } else if (a == "--toy-reset") {
      if (!flag(o.toyReset)) return {std::nullopt, "--toy-reset takes no value"};
    } else if (a == "--developer") {
      if (!flag(o.developer)) return {std::nullopt, "--developer takes no value"};
    } else if (a == "--help" || a == "-h") {
      // Help is only noted here and the remaining arguments are still checked: "--help --fps 0"
      // gives the --fps error, not the usage text.
      if (!flag(o.help)) return {std::nullopt, "--help takes no value"};
    } else if (a == "--script") {
      if (!value(v)) return missing();
      // An empty script name means "no script" in HeadlessOptions, so "--script=" is refused
      // instead of quietly reading standard input.
      if (v.empty()) return {std::nullopt, "--script needs a file name or -"};
      o.script = std::string(v);
    } else if (a == "--toy") {
      if (!value(v)) return missing();
      auto toy = ToyOption::Parse(v);
      if (!toy) return {std::nullopt, fmt::format("--toy {}: expected sim, sim:PATH, none or bluez", v)};
      o.toy = toy->kind;
      o.toySocket = toy->socket;
    } else if (a == "--adapter") {
      if (!value(v)) return missing();
      if (v.empty()) return {std::nullopt, "--adapter needs an adapter name (hci0)"};
      o.adapter = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return missing();
      if (!ParseNumber(v, o.seed)) return {std::nullopt, fmt::format("--seed {}: expected a whole number from 0 to 4294967295", v)};
    } else if (a == "--fps") {
      if (!value(v)) return missing();
      // The range is tested after a successful parse, so "--fps 0" and "--fps 10001" get the same
      // message as "--fps abc".
      if (!ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 10000) {
        return {std::nullopt, fmt::format("--fps {}: expected a whole number from 1 to 10000", v)};
      }
    } else if (a == "--data-dir") {
      if (!value(v)) return missing();
      if (v.empty()) return {std::nullopt, "--data-dir needs a folder"};
      o.dataDir = std::filesystem::path(std::string(v));
      dataDirGiven = true;
    } else if (a == "--assets") {
      if (!value(v)) return missing();
      if (v.empty()) return {std::nullopt, "--assets needs a folder"};
      // The word "none" is reserved here; a folder of that name can be given as "./none".
      o.noAssets = v == "none";
      o.assets = o.noAssets ? std::filesystem::path() : std::filesystem::path(std::string(v));
    } else {
      // Prints args[i] rather than a, so that the message shows the argument as typed, with any
      // "=VALUE".
      return {std::nullopt, fmt::format("unknown option '{}' (see --help)", args[i])};
    }
  }
  if (!dataDirGiven) o.dataDir = DefaultDataDir(getEnv);
  // Resolved once, here: every path made from it and handed to a device (a saved copy to the
  // movie player, a file to the mail program) is then absolute, whatever folder the device reads
  // relative paths from.
  std::error_code ec;
  // If the path can't be resolved, dataDir stays as given. Normalising works on the text alone:
  // from /work, "../d" becomes /work/../d and then /d.
  if (auto absolute = std::filesystem::absolute(o.dataDir, ec); !ec) o.dataDir = absolute.lexically_normal();
  return {std::move(o), {}};
}

// The defaults named in this text are written by hand; keep them in step with the initial values
// in HeadlessOptions (toy sim, seed 1, fps 60).
std::string HeadlessOptions::Usage() {
  return "usage: doda --headless [--script FILE | --script -] [--toy sim|sim:PATH|none|bluez] [--seed N]\n"
         "                      [--fps N] [--data-dir DIR] [--log-time] [--keep-going]\n"
         "                      [--assets DIR|none] [--adapter NAME]\n"
         "\n"
         "  --headless         run the app on a virtual clock with no window\n"
         "  --script FILE      read commands from FILE ('-': standard input, no prompt);\n"
         "                     without it a terminal gets the prompt 'doda> '\n"
         "  --toy sim          the virtual toy in this process (default)\n"
         "  --toy sim:PATH     the virtual toy of a 'doda-toy --socket PATH' process\n"
         "  --toy none         no toy\n"
         "  --toy bluez        the Linux BLE stack (BlueZ on the system bus, or the bus of\n"
         "                     DBUS_SYSTEM_BUS_ADDRESS)\n"
         "  --adapter NAME     the Bluetooth adapter for --toy bluez (default: the first\n"
         "                     powered one)\n"
         "  --seed N           seed of every random source (default 1)\n"
         "  --fps N            frames per virtual second (default 60)\n"
         "  --data-dir DIR     preferences and recordings (default $XDG_DATA_HOME/doda or\n"
         "                     ~/.local/share/doda)\n"
         "  --assets DIR       the app's assets (default $DODA_ASSETS, else the assets folder\n"
         "                     found beside or above the program); none: no scenes, the toy\n"
         "                     link alone\n"
         "  --log-time         prefix log lines with [t=S.SSS] (virtual seconds)\n"
         "  --keep-going       report every failing command, exit 2 at the end\n"
         "  --toy-reset        the virtual toy forgets the phones it accepted and its alarm\n"
         "                     (kept in DATA/toy-state between runs)\n"
         "  --developer        developer mode: the home screen's button to the toy debug\n"
         "                     screen (also on while the preference DeveloperMode is 1)\n"
         "  --help             this text\n"
         "\n"
         "Type 'help' at the prompt (or in a script) for the command list.\n";
}
