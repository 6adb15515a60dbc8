#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/headless/ToyOption.h"

struct HeadlessOptionsParse;

// The command-line options of `doda --headless`.
struct HeadlessOptions {
  using ToyKind = ToyOption::Kind;

  bool headless = false;
  // Empty: no script (the prompt, or standard input when it is not a terminal); "-": standard input.
  std::string script;
  ToyKind toy = ToyKind::Sim;
  // The toy process's socket for `--toy sim:PATH`.
  std::string toySocket;
  // The Bluetooth adapter for `--toy bluez` ("hci0"); empty: the first powered one.
  std::string adapter;
  uint32_t seed = 1;
  int fps = 60;
  std::filesystem::path dataDir;
  // The assets folder (--assets); empty: $DODA_ASSETS, else found from the executable.
  std::filesystem::path assets;
  // `--assets none`: no assets, so no scenes (the toy link alone).
  bool noAssets = false;
  bool logTime = false;
  bool keepGoing = false;
  // `--toy-reset`: the in-process toy forgets the phones it accepted and its alarm (DATA/toy-state).
  bool toyReset = false;
  // `--developer`: developer mode for this run (the home screen's button to the toy debug screen).
  bool developer = false;
  bool help = false;

  // Reads an environment variable (nothing when unset).
  using GetEnv = std::function<std::optional<std::string>(const char* name)>;

  // Parses the arguments after the program name; getEnv (the process environment when empty)
  // supplies XDG_DATA_HOME and HOME for the default data folder.
  static HeadlessOptionsParse Parse(std::span<const std::string_view> args, const GetEnv& getEnv = {});
  // The data folder used without --data-dir: $XDG_DATA_HOME/doda, else ~/.local/share/doda.
  static std::filesystem::path DefaultDataDir(const GetEnv& getEnv = {});
  // The usage text printed by --help.
  static std::string Usage();
};

