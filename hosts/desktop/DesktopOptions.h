#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/headless/ToyOption.h"

// The command-line options of `doda` with a display (the desktop host).
struct DesktopOptions {
  using ToyKind = ToyOption::Kind;

  ToyKind toy = ToyKind::Sim;
  // The toy process's socket for `--toy sim:PATH`.
  std::string toySocket;
  // The Bluetooth adapter for `--toy bluez`; empty: the first powered one.
  std::string adapter;
  uint32_t seed = 1;
  // Empty: the data folder of the headless host ($XDG_DATA_HOME/doda, else ~/.local/share/doda).
  std::filesystem::path dataDir;
  // Empty: the assets folder of the source tree (or $DODA_ASSETS).
  std::filesystem::path assetsDir;
  // Set: save the window as PNG to this file after `after` seconds, then exit.
  std::string screenshot;
  double after = 1.0;
  // The V4L2 camera (--camera /dev/videoN); empty: the first one.
  std::string camera;
  // Frames per second the loop is paced to (vsync permitting).
  int fps = 60;
  // Above 0: the engine runs on a fixed-step clock of this many seconds a frame and the host's
  // time follows it, so that tests never wait out real seconds.
  double fixedStep = 0;
  // Prints every log line on the terminal too (else only warnings, errors and notices).
  bool verbose = false;
  // A script of the headless command language to run in the window (`-`: standard input);
  // the window closes at its end.
  std::string script;
  // A failing script command is reported and the script goes on (the exit status is 2 at the end).
  bool keepGoing = false;
  bool help = false;
  // Forget what the virtual toy remembers (accepted phones, alarm) before starting.
  bool toyReset = false;
  // Developer mode for this run (the home screen's button to the toy debug screen).
  bool developer = false;
  // Lay out the developer marks of the screens (state names, debug swatches).
  bool debugOverlay = false;

  // Parses the arguments after the program name; error is set (one line) when they are refused.
  static std::optional<DesktopOptions> Parse(std::span<const std::string_view> args, std::string& error);
  // The usage text of the desktop options.
  static std::string Usage();
  // True when a window can be opened: SDL_VIDEODRIVER, DISPLAY or WAYLAND_DISPLAY is set.
  static bool HasDisplay();
};
