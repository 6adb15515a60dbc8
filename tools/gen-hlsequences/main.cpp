// gen-hlsequences GROUPS HEADER NAMES_CPP
//
// Expands the group table of the toy's clip catalogue into every name, sorts the names byte-wise
// (the toy numbers its clips by that order), checks each group's first value, last value and count
// against the table and writes the enum header and the name table. Any disagreement fails the
// build with the line of the table that is wrong.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Group {
  int line = 0;
  std::string prefix;
  int first = 0;
  int last = 0;
  int count = 0;
  std::vector<std::string> names;
};

bool IsTwoDigits(const std::string& s) {
  return s.size() == 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::isdigit(static_cast<unsigned char>(s[1]));
}

bool IsIdentifierTail(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Expands "01-04,06b,07" into the suffixes 01 02 03 04 06b 07; false with a reason on bad input.
bool ExpandSuffixes(const std::string& list, std::vector<std::string>& out, std::string& error) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    const auto dash = item.find('-');
    if (dash != std::string::npos) {
      const std::string lo = item.substr(0, dash);
      const std::string hi = item.substr(dash + 1);
      if (!IsTwoDigits(lo) || !IsTwoDigits(hi) || std::stoi(lo) > std::stoi(hi)) {
        error = "bad range \"" + item + "\"";
        return false;
      }
      for (int n = std::stoi(lo); n <= std::stoi(hi); ++n) out.push_back(TwoDigits(n));
    } else {
      const bool letter = item.size() == 3 && std::islower(static_cast<unsigned char>(item[2]));
      if (!IsTwoDigits(item.substr(0, 2)) || !(item.size() == 2 || letter)) {
        error = "bad suffix \"" + item + "\"";
        return false;
      }
      out.push_back(item);
    }
  }
  return true;
}

bool ReadGroups(const std::string& path, std::vector<Group>& groups) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": cannot open\n";
    return false;
  }
  std::string text;
  int lineNo = 0;
  bool ok = true;
  while (std::getline(in, text)) {
    ++lineNo;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    Group g;
    g.line = lineNo;
    std::string suffixes, extra;
    if (!(fields >> g.prefix >> g.first >> g.last >> g.count >> suffixes) || (fields >> extra) ||
        !IsIdentifierTail(g.prefix)) {
      std::cerr << path << ":" << lineNo << ": expected \"prefix first last count suffixes\"\n";
      ok = false;
      continue;
    }
    if (suffixes == "-") {
      g.names.push_back(g.prefix);
    } else {
      std::vector<std::string> expanded;
      std::string error;
      if (!ExpandSuffixes(suffixes, expanded, error)) {
        std::cerr << path << ":" << lineNo << ": " << error << "\n";
        ok = false;
        continue;
      }
      for (const auto& s : expanded) g.names.push_back(g.prefix + "_" + s);
    }
    if (static_cast<int>(g.names.size()) != g.count) {
      std::cerr << path << ":" << lineNo << ": " << g.prefix << " lists " << g.names.size()
                << " names but its count is " << g.count << "\n";
      ok = false;
    }
    if (g.last - g.first + 1 != g.count) {
      std::cerr << path << ":" << lineNo << ": " << g.prefix << " spans " << g.first << " to "
                << g.last << " but its count is " << g.count << "\n";
      ok = false;
    }
    groups.push_back(std::move(g));
  }
  if (groups.empty()) {
    std::cerr << path << ": no groups\n";
    ok = false;
  }
  return ok;
}

// Checks that every group sits exactly at its first..last values in the sorted list.
bool CheckPositions(const std::string& path, const std::vector<Group>& groups,
                    const std::vector<std::string>& sorted) {
  bool ok = true;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i] == sorted[i - 1]) {
      std::cerr << path << ": the name " << sorted[i] << " appears twice\n";
      ok = false;
    }
  }
  for (const auto& g : groups) {
    for (const auto& name : g.names) {
      const auto pos = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), name) - sorted.begin());
      if (pos < g.first || pos > g.last) {
        std::cerr << path << ":" << g.line << ": " << name << " sorts to " << pos << ", outside "
                  << g.prefix << "'s " << g.first << " to " << g.last << "\n";
        ok = false;
      }
    }
  }
  return ok;
}

bool WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) {
    std::cerr << path << ": cannot write\n";
    return false;
  }
  return true;
}

std::string Header(const std::vector<std::string>& sorted) {
  std::string h;
  h += "// Generated by tools/gen-hlsequences from game/comms/HLSequences.groups. Do not edit.\n";
  h += "#pragma once\n#include <cstddef>\n#include <cstdint>\n#include <optional>\n#include <span>\n";
  h += "#include <string>\n#include <string_view>\n\n#include \"engine/serialization/EnumTraits.h\"\n\n";
  h += "// The toy's stored sound-and-motion clips; a value is its name's position in byte-wise order.\n";
  h += "enum class HLSequences : uint16_t {\n";
  for (std::size_t i = 0; i < sorted.size(); ++i) h += "  " + sorted[i] + " = " + std::to_string(i) + ",\n";
  h += "};\n\n";
  h += "// Number of named clips; they are numbered 0 to HLSequencesCount - 1 without gaps.\n";
  h += "inline constexpr std::size_t HLSequencesCount = " + std::to_string(sorted.size()) + ";\n\n";
  h += "// The clip's name, or its decimal number when it has none.\n";
  h += "std::string ToString(HLSequences value);\n";
  h += "// The clip of that exact (case-sensitive) name.\n";
  h += "std::optional<HLSequences> HLSequencesFromName(std::string_view name);\n";
  h += "// Every clip name in value order (which is also byte-wise sorted order).\n";
  h += "std::span<const std::string_view> HLSequencesNames();\n\n";
  h += "// Clip names for declared fields (prank records name their preview clip).\n";
  h += "DODA_ENUM_RANGE(HLSequences, 0, " + std::to_string(sorted.size() - 1) + ");\n";
  return h;
}

std::string NamesSource(const std::vector<std::string>& sorted) {
  std::string c;
  c += "// Generated by tools/gen-hlsequences from game/comms/HLSequences.groups. Do not edit.\n";
  c += "#include <array>\n\n#include \"game/comms/HLSequences.h\"\n\n";
  c += "namespace {\nconstexpr std::array<std::string_view, HLSequencesCount> kNames = {\n";
  for (const auto& name : sorted) c += "    \"" + name + "\",\n";
  c += "};\n}  // namespace\n\n";
  c += "std::span<const std::string_view> HLSequencesNames() { return kNames; }\n";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gen-hlsequences GROUPS HEADER NAMES_CPP\n";
    return 2;
  }
  const std::string groupsPath = argv[1];
  std::vector<Group> groups;
  if (!ReadGroups(groupsPath, groups)) return 1;

  std::vector<std::string> sorted;
  for (const auto& g : groups) sorted.insert(sorted.end(), g.names.begin(), g.names.end());
  // std::string compares through char_traits<char>, which orders like memcmp: byte-wise.
  std::sort(sorted.begin(), sorted.end());
  if (!CheckPositions(groupsPath, groups, sorted)) return 1;

  if (!WriteFile(argv[2], Header(sorted)) || !WriteFile(argv[3], NamesSource(sorted))) return 1;
  return 0;
}
