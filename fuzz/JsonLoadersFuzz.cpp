// Every loader of the app's data files, on a file of fuzzed content. The first byte picks the
// loader (s, p, r, l, t, m; any other byte by its value modulo 6); the rest is the file:
//   s  a scene (scenes/Fuzz.json), built as the app builds it, and searched for the link's node
//   p  a prefab (prefabs/Fuzz.json)
//   r  a record (records/Fuzz.json)
//   l  a language (records/languages/Fuzz.json)
//   t  what the virtual toy remembers between runs (its state file), loaded into a toy
//   m  the error mailer's settings (exception-mail.json)
// The assets folder is a scratch one whose other files are the shipped assets, so that a fuzzed
// file can name real prefabs, records, sprites and sounds.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devices/ble_sim/ToyMemory.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "game/AppComposition.h"
#include "game/localization/LocalizationLanguage.h"
#include "korvane/exception_handling/ExceptionMailSettings.h"
#include "toy/VirtualToy.h"

namespace fs = std::filesystem;

namespace {

// Links every entry of from into the folder to, except the names given.
void LinkEntries(const fs::path& from, const fs::path& to, std::initializer_list<std::string_view> except = {}) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    bool skip = false;
    for (auto e : except) skip = skip || name == e;
    if (!skip) fs::create_directory_symlink(entry.path(), to / name);
  }
}

const fs::path& Assets() {
  static const fs::path root = [] {
    const fs::path shipped = fuzz::SourceDir() / "assets";
    const fs::path dir = fuzz::FreshDir("assets");
    fs::create_directories(dir / "scenes");
    LinkEntries(shipped / "prefabs", dir / "prefabs");
    LinkEntries(shipped / "records", dir / "records", {"languages"});
    LinkEntries(shipped / "records" / "languages", dir / "records" / "languages");
    for (const char* folder : {"sprites", "sounds", "texts", "Videos"}) {
      fs::create_directory_symlink(shipped / folder, dir / folder);
    }
    return dir;
  }();
  return root;
}

void LoadAsset(char kind, std::span<const uint8_t> text) {
  const fs::path& root = Assets();
  switch (kind) {
    case 's': {
      fuzz::WriteFile(root / "scenes" / "Fuzz.json", text);
      engine::Resources::SetRoot(root);
      engine::Scene scene("Fuzz");
      engine::Resources::BuildScene("Fuzz", scene);
      AppComposition::ScenePlaces(root, "Fuzz", "BLEManager");
      break;
    }
    case 'p':
      fuzz::WriteFile(root / "prefabs" / "Fuzz.json", text);
      engine::Resources::SetRoot(root);
      engine::Resources::LoadPrefab("Fuzz");
      break;
    case 'r':
      fuzz::WriteFile(root / "records" / "Fuzz.json", text);
      engine::Resources::SetRoot(root);
      engine::Resources::LoadRecord("Fuzz");
      break;
    case 'l': {
      fuzz::WriteFile(root / "records" / "languages" / "Fuzz.json", text);
      engine::Resources::SetRoot(root);
      engine::Resources::Load<LocalizationLanguage>("languages/Fuzz");
      break;
    }
  }
  engine::Resources::Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::NullLog log;
  engine::Debug::SetOutput(&log);
  static const bool registered = (AppComposition::RegisterTypes(), true);
  (void)registered;
  if (size == 0) return 0;
  static constexpr char kKinds[] = "sprltm";
  char kind = static_cast<char>(data[0]);
  if (std::string_view(kKinds).find(kind) == std::string_view::npos) kind = kKinds[data[0] % 6];
  const std::span<const uint8_t> text(data + 1, size - 1);

  if (kind == 't') {
    const fs::path file = fuzz::FreshDir("toy-memory") / "toy-state";
    fuzz::WriteFile(file, text);
    VirtualToy toy;
    ToyMemory memory(file.string(), {}, [] { return 1.75e9; });
    memory.Attach(toy);
    toy.Advance(3600);
    ToyMemory::Text(toy, 1.75e9 + 3600);
    toy.Forget();
  } else if (kind == 'm') {
    const fs::path file = fuzz::FreshDir("mail") / Korvane::Core::ExceptionHandling::ExceptionMailSettings::FILE_NAME;
    fuzz::WriteFile(file, text);
    ::chmod(file.c_str(), 0600);
    std::string error;
    if (auto settings = Korvane::Core::ExceptionHandling::ExceptionMailSettings::Load(file, error)) settings->Describe();
  } else {
    LoadAsset(kind, text);
  }
  return 0;
}
