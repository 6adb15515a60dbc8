#pragma once
#include <string>
#include <string_view>
#include <variant>

#include "hosts/headless/CommandTable.h"
#include "hosts/headless/HeadlessTarget.h"

class HeadlessApp;
class HeadlessConsole;

// The headless commands that act on the app's screens and phone: Input (tap, press, release,
// drag, touches, key, select, slide, type), the Environment's permissions, location service and
// wall clock (perm, location, clock, date), the Queries on screens (screen, show, dump), and
// `scene NAME`. Input is queued in the app's HeadlessInput and acts at the start of the next
// frame through the event system.
class HeadlessUiCommands {
 public:
  // Commands acting on app and answering on console (both must outlive this object).
  HeadlessUiCommands(HeadlessApp& app, HeadlessConsole& console) : app_(app), console_(console) {}

  // Adds the Input commands to table.
  void RegisterInput(CommandTable& table);
  // Adds perm, location, clock and date.
  void RegisterEnvironment(CommandTable& table);
  // Adds screen, show and dump.
  void RegisterQueries(CommandTable& table);
  // Adds scene.
  void RegisterScene(CommandTable& table);

  // The target that starts at word `first` of line (blanks allowed inside brackets and double
  // quotes; a target wholly in double quotes loses them), and the text after it.
  static std::string TakeTarget(const CommandLine& line, std::size_t first, std::string& after);

 private:
  using Error = CommandTable::Error;
  using Resolved = std::variant<HeadlessTarget, std::string>;

  Resolved Find(std::string_view target) const;
  // The node that input on a target lands on; an error for a value.
  Resolved Widget(std::string_view command, std::string_view target) const;
  // Fails when the node is not shown and no input waits that could show it first.
  Error Shown(std::string_view command, std::string_view target, const HeadlessTarget& t) const;

  Error Tap(const CommandLine& line);
  Error Pointer(const CommandLine& line, bool down);
  Error Drag(const CommandLine& line);
  Error Touches(const CommandLine& line);
  Error Key(const CommandLine& line);
  Error Scroll(const CommandLine& line);
  Error Select(const CommandLine& line);
  Error Slide(const CommandLine& line);
  Error Type(const CommandLine& line);
  Error Page(const CommandLine& line);

  Error Perm(const CommandLine& line);
  Error Location(const CommandLine& line);
  Error Clock(const CommandLine& line);
  Error Date(const CommandLine& line);

  Error Screen(const CommandLine& line);
  Error Show(const CommandLine& line);
  Error Dump(const CommandLine& line);
  Error Changes(const CommandLine& line);
  Error Scene(const CommandLine& line);

  HeadlessApp& app_;
  HeadlessConsole& console_;
  int fingers_ = 0;
};
