#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/CommandLine.h"

// The headless host's commands by their first word. A handler returns nothing when the command
// did its work, or the reason it failed (printed as "error: line N: WHY").
class CommandTable {
 public:
  using Error = std::optional<std::string>;
  using Handler = std::function<Error(const CommandLine& line)>;

  struct Command {
    std::string name;
    // The command's words as `help` shows them ("wait S").
    std::string usage;
    // One line on what it does.
    std::string summary;
    // The help section it is listed under ("Time", "Toy", ...).
    std::string group;
    Handler handler;
  };

  // Adds (or replaces) a command.
  void Add(std::string group, std::string name, std::string usage, std::string summary, Handler handler);
  // Adds a command of the contract that no subsystem backs yet: it fails with "'NAME' is not
  // available yet".
  void AddUnavailable(std::string group, std::string name, std::string usage, std::string summary);

  // Adds a line to the help of a command already added (another form of it).
  void AddHelpLine(std::string group, std::string usage, std::string summary);

  // Runs a non-blank line.
  Error Run(const CommandLine& line) const;
  // The command of that first word (nullptr when there is none).
  const Command* Find(std::string_view name) const;
  // The command list, by group in the order groups were first used.
  std::string HelpText() const;

 private:
  struct HelpLine {
    std::string group;
    std::string usage;
    std::string summary;
  };

  std::map<std::string, Command, std::less<>> commands_;
  std::vector<std::string> groups_;
  std::vector<HelpLine> help_;
};
