/*
 * Gathers the device's identity, model, system name and language into plain members. The
 * constructors all lead to the one taking Sources, which reads each source through the helpers
 * below and puts a fixed value where one is missing or blank, so construction goes on without any
 * of the files.
 */
#include "devices/system/LinuxDeviceInfo.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <fstream>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace devices {

namespace fs = std::filesystem;
using engine::Debug;
using engine::SystemLanguage;

namespace {

// Enough for any of the small files read here; a larger file is not what we expect anyway.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(kMaxFileBytes), '\0');
  // Reading fewer bytes than asked is the normal case here: gcount gives the real length and the
  // buffer shrinks to it. A longer file is cut at the limit.
  in.read(text.data(), kMaxFileBytes);
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // For " ab\n" first is 1 and the last kept index 2, so the length is 2 - 1 + 1 = 2. The second
  // search cannot fail once the first has found something.
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A shell-style value of os-release: quoted in "..." or '...', with backslash escapes in "...".
std::string Unquote(std::string_view v) {
  v = Trim(v);
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    const char quote = v.front();
    v = v.substr(1, v.size() - 2);
    if (quote == '\'') return std::string(v);
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      // Skips the backslash and keeps the next character as it is, so a\"b gives a"b; a backslash
      // at the very end stays.
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      out += v[i];
    }
    return out;
  }
  return std::string(v);
}

std::string PrettyName(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    auto text = ReadFile(file);
    if (!text) continue;
    std::string_view rest = *text;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      std::string_view line = Trim(rest.substr(0, end));
      // Without a further newline the rest becomes empty, which ends the loop after a last
      // unterminated line.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (line.starts_with("PRETTY_NAME=")) {
        std::string name = Unquote(line.substr(12));
        // An empty value does not count; the search goes on in the same file.
        if (!name.empty()) return name;
      }
    }
    // The first readable file decides, even when it names nothing: later ones are only for when it
    // cannot be read.
    break;
  }
  return "Linux";
}

std::optional<std::string> ProcessEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

LinuxDeviceInfo::Sources WithMachineIdFile(fs::path machineIdFile) {
  LinuxDeviceInfo::Sources sources;
  sources.machineIdFile = std::move(machineIdFile);
  return sources;
}

}  // namespace

LinuxDeviceInfo::LinuxDeviceInfo() : LinuxDeviceInfo(Sources{}) {}

LinuxDeviceInfo::LinuxDeviceInfo(fs::path machineIdFile) : LinuxDeviceInfo(WithMachineIdFile(std::move(machineIdFile))) {}

LinuxDeviceInfo::LinuxDeviceInfo(Sources sources) {
  auto machineId = ReadFile(sources.machineIdFile);
  const std::string_view id = machineId ? Trim(*machineId) : std::string_view();
  if (!id.empty()) uniqueIdentifier_ = UniqueIdentifierFor(id);
  // Catches both a missing id, which leaves 0 characters, and a digest that came out short, so the
  // identifier is always 32 characters long.
  if (uniqueIdentifier_.size() != kFallbackUniqueIdentifier.size()) {
    uniqueIdentifier_ = kFallbackUniqueIdentifier;
    Debug::LogWarning(fmt::format("Device info: no machine id in {}; using the fixed device id {}",
                                  sources.machineIdFile.string(), kFallbackUniqueIdentifier));
  }

  auto product = ReadFile(sources.productNameFile);
  model_ = product ? std::string(Trim(*product)) : std::string();
  if (model_.empty()) model_ = "Linux PC";

  operatingSystem_ = PrettyName(sources.osReleaseFiles);

  auto getEnv = sources.getEnv ? sources.getEnv : ProcessEnv;
  std::string posixLocale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto v = getEnv(name);
    // A variable set to nothing counts as unset: with LC_ALL empty and LANG=de_DE.UTF-8, LANG
    // decides.
    if (v && !v->empty()) {
      posixLocale = *v;
      break;
    }
  }
  language_ = engine::SystemLanguageFromLocale(posixLocale);
  locale_ = LocaleCodeFor(posixLocale);
}

std::string LinuxDeviceInfo::UniqueIdentifierFor(std::string_view machineId) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), kAppKey.data(), static_cast<int>(kAppKey.size()),
       reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), digest, &length);
  std::string hex;
  hex.reserve(32);
  // 16 of the digest's bytes at two digits each make the 32 characters. The zero padding matters:
  // byte 10 must give "0a", or the length would vary.
  for (unsigned int i = 0; i < 16 && i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

std::string LinuxDeviceInfo::LocaleCodeFor(std::string_view posixLocale) {
  // Cuts the encoding and modifier first, so "C.UTF-8" is recognised as "C" and "sr_RS@latin"
  // becomes "sr-RS". With neither present, the whole name is kept.
  std::string_view name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en-US";
  std::string code(name);
  for (char& c : code) {
    if (c == '_') c = '-';
  }
  return code;
}

}  // namespace devices
