/*
 * Loads prefabs, records, sprites, sounds and texts by name from folders under one root and keeps
 * each result, good or bad, in a process-wide store. A lookup goes to the cache first; on a miss
 * it checks the name, finds the file, reads it and stores an entry. Building a prefab, record or
 * scene can come back into the same loaders through StoreLookup, which refuses prefabs and records
 * that lead back to themselves. Scenes are the exception to the caching: their file is read again
 * for each build. The store owns the assets, and callers get plain pointers that last until Clear.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "engine/assets/ImageHeader.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SoundHeader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/serialization/AssetLookup.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/NodeTreeLoader.h"
#include "engine/serialization/RecordLoader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The holder stays null when the name is bad or the file is missing or not valid JSON. Errors are
// then present, so LoadPrefab returns before it touches the holder.
struct PrefabEntry {
  std::unique_ptr<Node> holder;  // the prefab is its only child
  std::vector<AssetError> errors;
};

struct RecordEntry {
  std::unique_ptr<Record> record;
  std::vector<AssetError> errors;
  // Faults skipped while loading: the record loaded without those parts.
  std::vector<AssetError> warnings;
  // True only while RecordLoader builds this entry; FindRecord reads it to detect a circle of
  // records.
  bool loading = false;
};

template <class T>
struct FileEntry {
  std::unique_ptr<T> asset;        // null when there is no such file
  std::vector<AssetError> errors;  // a file that is there but broken
};

// One cache for each kind of asset, keyed by asset name. Failures are kept too, so a broken file
// is read and logged once, and a corrected one is noticed only after Clear. std::less<> allows a
// search by string_view without making a string.
struct Store {
  fs::path root = "assets";
  std::map<std::string, PrefabEntry, std::less<>> prefabs;
  std::map<std::string, RecordEntry, std::less<>> records;
  std::map<std::string, FileEntry<Sprite>, std::less<>> sprites;
  std::map<std::string, FileEntry<AudioClip>, std::less<>> clips;
  std::map<std::string, FileEntry<TextAsset>, std::less<>> texts;
  bool quiet = false;
  int nested = 0;  // > 0 while a field of another asset looks an asset up
};

// Built on first use, so code that runs during static initialisation can already call it.
Store& S() {
  static Store store;
  return store;
}

// A missing asset is recognised by its shape: a single error, no pointer, and a message starting
// with "no ". The wording in Missing, LoadPrefab and LoadRecord is therefore part of the logic and
// must change together with this test.
void Report(const std::vector<AssetError>& errors) {
  if (S().quiet) return;
  // A missing asset named by another asset's field is that asset's error, reported with it.
  if (S().nested > 0 && errors.size() == 1 && errors[0].pointer.empty() && errors[0].message.starts_with("no ")) return;
  for (auto& e : errors) Debug::LogError(e.ToString());
}

void ReportWarnings(const std::vector<AssetError>& warnings) {
  if (S().quiet) return;
  for (auto& w : warnings) Debug::LogWarning(w.ToString());
}

// With the default root, folder "records", name "shop/hat" and extension ".json" give
// "assets/records/shop/hat.json".
std::string File(std::string_view folder, std::string_view name, std::string_view ext) {
  return (S().root / folder / (std::string(name) + std::string(ext))).generic_string();
}

// Names are relative paths inside their folder: no "..", no leading slash, no extension.
bool GoodName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  std::size_t at = 0;
  // The comparison is <= so that a trailing slash is caught: for "a/" the second round starts at
  // the end of the name and finds an empty part. "a//b" fails on its empty middle part, while
  // "ui/icon" passes.
  while (at <= name.size()) {
    auto slash = name.find('/', at);
    auto part = name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return true;
}

// The error of a sprite or sound that has no file, logged at the first lookup.
std::vector<AssetError> Missing(std::string_view folder, std::string_view what, std::string_view name, bool first) {
  std::vector<AssetError> errors{{(S().root / folder).generic_string(), "", fmt::format("no {} '{}'", what, name)}};
  if (first) Report(errors);
  return errors;
}

std::vector<AssetError> BadName(std::string_view folder, std::string_view name) {
  return {{(S().root / folder).generic_string(), "", fmt::format("'{}' is not an asset name", name)}};
}

// Counts the lookups made for another asset's fields.
struct Nested {
  // A counter and not a flag, because lookups nest: a record's field may load another record whose
  // own fields look up more. The destructor lowers it on every way out of the lookup.
  Nested() { ++S().nested; }
  ~Nested() { --S().nested; }
};

// The prefabs being built right now, innermost last: a prefab that places itself is refused.
std::vector<std::string>& PrefabsLoading() {
  // LoadPrefab adds a name before building and takes it off afterwards. The list is needed because
  // a prefab enters the cache only after its build, so the cache cannot show one in progress.
  static std::vector<std::string> loading;
  return loading;
}

// Resolves the asset names that documents mention while they are being built. On failure each
// method returns null and puts the reason in `why`, for the asset that holds the field.
class StoreLookup : public AssetLookup {
 public:
  const Sprite* FindSprite(std::string_view name, std::string& why) override {
    Nested nested;
    auto r = Resources::LoadSprite(name);
    if (!r) why = r.errors().front().message;
    return r.value();
  }
  const AudioClip* FindAudioClip(std::string_view name, std::string& why) override {
    Nested nested;
    auto r = Resources::LoadAudioClip(name);
    if (!r) why = r.errors().front().message;
    return r.value();
  }
  const Record* FindRecord(std::string_view name, std::string& why) override {
    Nested nested;
    auto it = S().records.find(name);
    // This must come before LoadRecord: an entry still loading has neither errors nor a record, so
    // LoadRecord would return it as a success with a null value.
    if (it != S().records.end() && it->second.loading) {
      why = fmt::format("record '{}' refers back to itself", name);
      return nullptr;
    }
    auto r = Resources::LoadRecord(name);
    if (r) return r.value();
    const AssetError& first = r.errors().front();
    // A missing record is described directly. For a broken one the text only points to its file,
    // whose errors are kept in its own entry.
    bool missing = first.pointer.empty() && first.message.starts_with("no record");
    why = missing ? first.message : fmt::format("record '{}' has errors (see {})", name, first.file);
    return nullptr;
  }
  const Node* FindPrefab(std::string_view name, std::string& why) override {
    Nested nested;
    auto& loading = PrefabsLoading();
    // Without this test, prefab A placing B, which places A again, would recurse without end, as
    // neither is in the cache yet.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
      why = fmt::format("prefab '{}' places itself", name);
      return nullptr;
    }
    auto r = Resources::LoadPrefab(name);
    if (r) return r.value();
    const AssetError& first = r.errors().front();
    bool missing = first.message.starts_with("no prefab");
    why = missing ? first.message : fmt::format("prefab '{}' has errors (see {})", name, first.file);
    return nullptr;
  }
};

// Finds the asset files of one kind: the first of `extensions` that exists.
fs::path FindFile(std::string_view folder, std::string_view name, std::initializer_list<std::string_view> extensions) {
  // The order matters: when both hat.png and hat.svg exist, the list .png, .svg picks the PNG.
  for (auto ext : extensions) {
    fs::path p = S().root / folder / (std::string(name) + std::string(ext));
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

// Every file under root/folder with one of the extensions, as asset names, sorted.
std::vector<std::string> NamesIn(std::string_view folder, std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  fs::path dir = S().root / folder;
  std::error_code ec;
  // A folder that does not exist gives an empty list, not an error.
  if (!fs::is_directory(dir, ec)) return names;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto ext = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
    fs::path rel = fs::relative(it->path(), dir, ec);
    // "shop/hat.png" becomes the name "shop/hat".
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  std::sort(names.begin(), names.end());
  // hat.png and hat.svg both give "hat". Sorting has put equal names side by side, which unique
  // needs.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Builds a scene file's top nodes under a detached holder; the errors.
std::vector<AssetError> BuildSceneTree(std::string_view name, Node& holder) {
  std::vector<AssetError> errors;
  // Checked before the path is built, so a name with ".." never reaches the file system.
  if (!GoodName(name)) return BadName("scenes", name);
  fs::path path = S().root / "scenes" / (std::string(name) + ".json");
  nlohmann::json doc;
  if (!JsonFile::Read(path, doc, errors)) return errors;
  BindContext context(path.generic_string(), &Resources::lookup());
  NodeTreeLoader::Build(doc, holder, context);
  return context.TakeErrors();
}

}  // namespace

void Resources::SetRoot(fs::path root) {
  // The entries were read from the old root and would otherwise go on answering for the new one.
  Clear();
  S().root = std::move(root);
}

const fs::path& Resources::root() { return S().root; }

AssetLookup& Resources::lookup() {
  static StoreLookup lookup;
  return lookup;
}

// Destroys the cached assets, so pointers obtained from earlier Load calls must not be used
// afterwards. The root and the quiet setting stay.
void Resources::Clear() {
  auto& s = S();
  s.prefabs.clear();
  s.records.clear();
  s.sprites.clear();
  s.clips.clear();
  s.texts.clear();
}

// Only builds the error; logging or storing it is up to the caller.
AssetError Resources::WrongRecordType(std::string_view name, std::string_view found, std::string_view wanted) {
  return {File("records", name, ".json"), "/record", fmt::format("record '{}' is a {}, expected {}", name, found, wanted)};
}

LoadResult<const Node*> Resources::LoadPrefab(std::string_view name) {
  auto& s = S();
  auto it = s.prefabs.find(name);
  if (it == s.prefabs.end()) {
    PrefabEntry entry;
    std::string file = File("prefabs", name, ".json");
    nlohmann::json doc;
    if (!GoodName(name)) {
      entry.errors = BadName("prefabs", name);
    } else if (!FindFile("prefabs", name, {".json"}).empty()) {
      if (JsonFile::Read(file, doc, entry.errors)) {
        entry.holder = std::make_unique<Node>(std::string(name));
        BindContext context(file, &lookup());
        PrefabsLoading().emplace_back(name);
        NodeTreeLoader::Build(doc, *entry.holder, context);
        PrefabsLoading().pop_back();
        entry.errors = context.TakeErrors();
        // The count is checked only after a build without errors, so a faulty node is not reported
        // a second time as a wrong number of top nodes.
        if (entry.errors.empty() && entry.holder->childCount() != 1) {
          entry.errors.push_back({file, "/nodes", fmt::format("a prefab has exactly one top node, found {}",
                                                              entry.holder->childCount())});
        }
      }
    } else {
      entry.errors.push_back({file, "", fmt::format("no prefab '{}'", name)});
    }
    Report(entry.errors);
    // Stored whatever the outcome, and only now, after nested prefabs have stored their own
    // entries.
    it = s.prefabs.emplace(std::string(name), std::move(entry)).first;
  }
  if (!it->second.errors.empty()) return it->second.errors;
  return static_cast<const Node*>(it->second.holder->child(0));
}

// An entry ends in one of three states: a sprite, errors for a file whose size cannot be read, or
// neither when there is no file. The last is turned into an error on each call, but `created` lets
// only the call that made the entry log it.
LoadResult<const Sprite*> Resources::LoadSprite(std::string_view name) {
  auto& s = S();
  auto it = s.sprites.find(name);
  bool created = false;
  if (it == s.sprites.end()) {
    FileEntry<Sprite> entry;
    // A bad name is treated like a missing file, so "../x" gives "no sprite '../x'".
    fs::path path = GoodName(name) ? FindFile("sprites", name, {".png", ".svg"}) : fs::path();
    if (!path.empty()) {
      auto sprite = std::make_unique<Sprite>();
      sprite->name = std::string(name);
      // Relative to the root and with the extension that was found, such as
      // "sprites/shop/hat.png".
      sprite->path = (fs::path("sprites") / (std::string(name) + path.extension().string())).generic_string();
      std::string why;
      if (ImageHeader::ReadSize(path, sprite->size, why)) {
        entry.asset = std::move(sprite);
      } else {
        entry.errors.push_back({path.generic_string(), "", why});
        Report(entry.errors);
      }
    }
    it = s.sprites.emplace(std::string(name), std::move(entry)).first;
    created = true;
  }
  auto& entry = it->second;
  if (!entry.errors.empty()) return entry.errors;
  if (!entry.asset) return Missing("sprites", "sprite", name, created);
  return static_cast<const Sprite*>(entry.asset.get());
}

LoadResult<const AudioClip*> Resources::LoadAudioClip(std::string_view name) {
  auto& s = S();
  auto it = s.clips.find(name);
  bool created = false;
  if (it == s.clips.end()) {
    FileEntry<AudioClip> entry;
    // Works as in LoadSprite; of several files with the same name, .wav wins over .ogg and .ogg
    // over .mp3.
    fs::path path = GoodName(name) ? FindFile("sounds", name, {".wav", ".ogg", ".mp3"}) : fs::path();
    if (!path.empty()) {
      auto clip = std::make_unique<AudioClip>();
      clip->name = std::string(name);
      clip->path = (fs::path("sounds") / (std::string(name) + path.extension().string())).generic_string();
      std::string why;
      if (SoundHeader::ReadLength(path, clip->length, why)) {
        entry.asset = std::move(clip);
      } else {
        entry.errors.push_back({path.generic_string(), "", why});
        Report(entry.errors);
      }
    }
    it = s.clips.emplace(std::string(name), std::move(entry)).first;
    created = true;
  }
  auto& entry = it->second;
  if (!entry.errors.empty()) return entry.errors;
  if (!entry.asset) return Missing("sounds", "sound", name, created);
  return static_cast<const AudioClip*>(entry.asset.get());
}

LoadResult<const TextAsset*> Resources::LoadText(std::string_view name) {
  auto& s = S();
  auto it = s.texts.find(name);
  bool created = false;
  if (it == s.texts.end()) {
    FileEntry<TextAsset> entry;
    fs::path path = GoodName(name) ? FindFile("texts", name, {".html", ".txt"}) : fs::path();
    if (!path.empty()) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      // The test looks at the input stream, not at `content`: copying an empty file sets the fail
      // bit of `content`, yet the file rightly loads as an empty text.
      if (in.bad() || !in.is_open()) {
        entry.errors.push_back({path.generic_string(), "", "cannot be read"});
        Report(entry.errors);
      } else {
        entry.asset = std::make_unique<TextAsset>(TextAsset{std::string(name), content.str()});
      }
    }
    it = s.texts.emplace(std::string(name), std::move(entry)).first;
    created = true;
  }
  auto& entry = it->second;
  if (!entry.errors.empty()) return entry.errors;
  if (!entry.asset) return Missing("texts", "text", name, created);
  return static_cast<const TextAsset*>(entry.asset.get());
}

LoadResult<const Record*> Resources::LoadRecord(std::string_view name) {
  auto& s = S();
  auto it = s.records.find(name);
  if (it == s.records.end()) {
    // Stored before the build, unlike a prefab, so that a field leading back to this record finds
    // the entry with `loading` set.
    it = s.records.emplace(std::string(name), RecordEntry{}).first;
    // The entry's address stays put while nested records load (std::map), so it is filled in place.
    RecordEntry& entry = it->second;
    std::string file = File("records", name, ".json");
    nlohmann::json doc;
    if (!GoodName(name)) {
      entry.errors = BadName("records", name);
    } else if (FindFile("records", name, {".json"}).empty()) {
      entry.errors.push_back({file, "", fmt::format("no record '{}'", name)});
    } else if (JsonFile::Read(file, doc, entry.errors)) {
      entry.loading = true;
      BindContext context(file, &lookup(), false);
      auto record = RecordLoader::Build(doc, context);
      // The loader can return no record, hence the test.
      if (record) record->SetAssetName(std::string(name));
      entry.record = std::move(record);
      entry.errors = context.TakeErrors();
      entry.warnings = context.TakeWarnings();
      // Cleared once the build is over; while it is set, every field that names this record is
      // refused.
      entry.loading = false;
    }
    Report(entry.errors);
    ReportWarnings(entry.warnings);
  }
  // Warnings do not count here: a record with warnings alone is returned as loaded.
  if (!it->second.errors.empty()) return it->second.errors;
  return static_cast<const Record*>(it->second.record.get());
}

Node* Resources::Instantiate(std::string_view prefab, Node* parent) {
  auto loaded = LoadPrefab(prefab);
  Engine* engine = Engine::current();
  // Tested before the engine, so a prefab that failed to load adds no second message about a
  // missing engine.
  if (!loaded) return nullptr;
  DODA_FAIL_COND_V_MSG(!engine, nullptr,
                       fmt::format("Prefab '{}' cannot be instantiated with no engine running", prefab));
  return engine->Instantiate(*loaded.value(), parent);
}

LoadResult<Scene*> Resources::BuildScene(std::string_view name, Scene& scene) {
  // The nodes are built under a local holder first. A file with errors therefore leaves the scene
  // untouched, and whatever was built goes away with the holder.
  Node holder{std::string(name)};
  auto errors = BuildSceneTree(name, holder);
  if (!errors.empty()) {
    Report(errors);
    return errors;
  }
  while (holder.childCount() > 0) holder.child(0)->SetParent(&scene.root());
  return &scene;
}

std::vector<std::string> Resources::RegisterScenes(Engine& engine) {
  auto names = NamesIn("scenes", {".json"});
  for (auto& name : names) {
    // The name is captured by copy because the function may run after this loop has ended. The
    // file is read when the scene is built, not here, so a broken scene is still registered and
    // logs its errors then.
    engine.RegisterScene(name, [name](Scene& scene) { BuildScene(name, scene); });
  }
  return names;
}

// Loads every asset file and gathers the errors instead of logging them. Assets already in the
// cache are not read again, so files changed since then need a Clear first.
std::vector<AssetError> Resources::CheckAll(int* checked) {
  auto& s = S();
  bool wasQuiet = s.quiet;
  // Silences Report and ReportWarnings during the check; the earlier value is put back at the end.
  s.quiet = true;
  std::vector<AssetError> errors;
  int count = 0;
  for (auto& name : NamesIn("scenes", {".json"})) {
    // A throwaway parent: the scene is built only for its errors.
    Node holder(name);
    auto found = BuildSceneTree(name, holder);
    errors.insert(errors.end(), found.begin(), found.end());
    ++count;
  }
  // Each file's errors once, from its own entry, whichever asset loaded it first.
  auto add = [&](const std::vector<AssetError>& found) {
    errors.insert(errors.end(), found.begin(), found.end());
    ++count;
  };
  for (auto& name : NamesIn("prefabs", {".json"})) {
    LoadPrefab(name);
    // The entry is sure to exist, since the load stores one even when it fails.
    add(s.prefabs.find(name)->second.errors);
  }
  for (auto& name : NamesIn("records", {".json"})) {
    LoadRecord(name);
    // Shipped assets are checked whole: what a load would skip is a fault here.
    const RecordEntry& entry = s.records.find(name)->second;
    add(entry.errors);
    // Added directly and not through `add`, which would count the record twice.
    errors.insert(errors.end(), entry.warnings.begin(), entry.warnings.end());
  }
  for (auto& name : NamesIn("sprites", {".png", ".svg"})) {
    LoadSprite(name);
    add(s.sprites.find(name)->second.errors);
  }
  for (auto& name : NamesIn("sounds", {".wav", ".ogg", ".mp3"})) {
    LoadAudioClip(name);
    add(s.clips.find(name)->second.errors);
  }
  for (auto& name : NamesIn("texts", {".html", ".txt"})) {
    LoadText(name);
    add(s.texts.find(name)->second.errors);
  }
  s.quiet = wasQuiet;
  // Counts asset names, not files: hat.png and hat.svg together are one.
  if (checked) *checked = count;
  return errors;
}

}  // namespace engine
