#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "hosts/headless/CommandTable.h"
#include "hosts/headless/HeadlessUiCommands.h"

class HeadlessApp;
class HeadlessConsole;

// The command language of the headless host: fills a CommandTable with the Time, Input,
// Environment, Toy, Link and Query commands, acting on a running HeadlessApp.
class HeadlessCommands {
 public:
  // Commands acting on app and answering on console (both must outlive this object).
  HeadlessCommands(HeadlessApp& app, HeadlessConsole& console);

  // Adds every command to table.
  void Register(CommandTable& table);

 private:
  using Error = CommandTable::Error;

  Error Wait(const CommandLine& line);
  Error Frames(const CommandLine& line);
  Error Until(const CommandLine& line);
  Error Never(const CommandLine& line);
  // Reads "TEXT [S]" or "\"TEXT\" [S]" after the command word; limit keeps its value without S.
  static Error TextAndSeconds(const CommandLine& line, std::string_view usage, std::string& text, double& limit);
  Error Focus(const CommandLine& line);
  Error Pause(const CommandLine& line);
  Error Bluetooth(const CommandLine& line);
  Error Device(const CommandLine& line);
  Error Toy(const CommandLine& line);
  Error Link(const CommandLine& line);
  Error State(const CommandLine& line);
  Error Traffic(const CommandLine& line);
  Error Now(const CommandLine& line);
  Error Prefs(const CommandLine& line);
  Error SaveLog(const CommandLine& line);

  HeadlessApp& app_;
  HeadlessConsole& console_;
  HeadlessUiCommands ui_;
  const CommandTable* table_ = nullptr;
};
