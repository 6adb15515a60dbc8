/*
 * Keeps commands in a map for dispatch and their help in a separate list, so one command can have
 * several help lines. Run looks up the first word and passes the whole line to that command's
 * handler, which parses the rest itself.
 */
#include "hosts/headless/CommandTable.h"

#include <algorithm>

#include <fmt/format.h>

void CommandTable::Add(std::string group, std::string name, std::string usage, std::string summary, Handler handler) {
  // Replacing a command adds no second help line, so the first usage and summary stay listed.
  if (!commands_.count(name)) AddHelpLine(group, usage, summary);
  // Copied because name itself is moved into the command on the next line.
  std::string key = name;
  commands_[key] = Command{std::move(name), std::move(usage), std::move(summary), std::move(group), std::move(handler)};
}

void CommandTable::AddHelpLine(std::string group, std::string usage, std::string summary) {
  if (std::find(groups_.begin(), groups_.end(), group) == groups_.end()) groups_.push_back(group);
  help_.push_back({std::move(group), std::move(usage), std::move(summary)});
}

void CommandTable::AddUnavailable(std::string group, std::string name, std::string usage, std::string summary) {
  // Built before name is moved away; the handler keeps its own copy.
  std::string message = fmt::format("'{}' is not available yet", name);
  Add(std::move(group), std::move(name), std::move(usage), std::move(summary) + " (not available yet)",
      [message](const CommandLine&) -> Error { return message; });
}

CommandTable::Error CommandTable::Run(const CommandLine& line) const {
  const Command* c = Find(line.word(0));
  if (!c) return fmt::format("unknown command '{}' (try 'help')", line.word(0));
  return c->handler(line);
}

const CommandTable::Command* CommandTable::Find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::string CommandTable::HelpText() const {
  // Usages longer than this put their summary on a line of its own.
  constexpr std::size_t kMaxWidth = 30;
  // The column is as wide as the longest usage that fits: "now" and "wait S" give 6.
  std::size_t width = 0;
  for (const HelpLine& h : help_) {
    if (h.usage.size() <= kMaxWidth) width = std::max(width, h.usage.size());
  }
  std::string out;
  for (const std::string& group : groups_) {
    if (!out.empty()) out += '\n';
    out += group + ":\n";
    for (const HelpLine& h : help_) {
      if (h.group != group) continue;
      // Every usage of up to 30 characters is within width, so only the longer ones take the other
      // branch.
      if (h.usage.size() <= width) {
        out += fmt::format("  {:<{}}  {}\n", h.usage, width, h.summary);
      } else {
        out += fmt::format("  {}\n  {:<{}}  {}\n", h.usage, "", width, h.summary);
      }
    }
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
