#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/LoadResult.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/serialization/Record.h"

namespace engine {

class AssetLookup;
class Engine;
class Node;
class Scene;

// The named assets under the assets folder, loaded on first use and kept (cached) until the
// folder changes:
//   prefabs/NAME.json   prefabs (one top node), by Load<Node>("Canvas_AgeGate")
//   records/NAME.json   records, by Load<PremadePrankList>("PremadePrankList")
//   sprites/NAME.png|svg sprites, by name ("Icons/Battery"), with their natural size
//   sounds/NAME.wav|ogg|mp3 sounds, by name ("Sfx/ButtonClick")
//   texts/NAME.html|txt  text resources (their whole text), by Load<TextAsset>("EULA")
//   scenes/NAME.json    scenes, registered with the engine by RegisterScenes
// A faulty asset fails at its first load: each error is logged (file, place, what was
// expected) and the result carries them; later loads return the same result without logging.
// Loaded assets stay valid until SetRoot or Clear, which must not happen while they are in use.
class Resources {
 public:
  // Sets the assets folder (and empties the cache).
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& root();

  // A named asset: T is Node (a prefab), Sprite, AudioClip, TextAsset or a record type.
  template <class T>
  static LoadResult<const T*> Load(std::string_view name) {
    if constexpr (std::is_same_v<T, Node>) {
      return LoadPrefab(name);
    } else if constexpr (std::is_same_v<T, Sprite>) {
      return LoadSprite(name);
    } else if constexpr (std::is_same_v<T, AudioClip>) {
      return LoadAudioClip(name);
    } else if constexpr (std::is_same_v<T, TextAsset>) {
      return LoadText(name);
    } else {
      static_assert(std::is_base_of_v<Record, T>, "Resources::Load<T>: T is Node, Sprite, AudioClip or a record type");
      auto record = LoadRecord(name);
      if (!record) return record.errors();
      if (auto* typed = dynamic_cast<const T*>(record.value())) return typed;
      return std::vector<AssetError>{WrongRecordType(name, record.value()->TypeName(), T::StaticTypeName())};
    }
  }
  static LoadResult<const Node*> LoadPrefab(std::string_view name);
  static LoadResult<const Sprite*> LoadSprite(std::string_view name);
  static LoadResult<const AudioClip*> LoadAudioClip(std::string_view name);
  static LoadResult<const TextAsset*> LoadText(std::string_view name);
  static LoadResult<const Record*> LoadRecord(std::string_view name);

  // Copies a prefab into the current engine's active scene (under `parent` when given);
  // nullptr when it does not load.
  static Node* Instantiate(std::string_view prefab, Node* parent = nullptr);

  // Builds scenes/NAME.json into a scene (nothing is built when the file has errors).
  static LoadResult<Scene*> BuildScene(std::string_view name, Scene& scene);
  // Registers every scenes/*.json with the engine under its file name ("main"); the names.
  static std::vector<std::string> RegisterScenes(Engine& engine);

  // Loads every asset under the folder (scenes into a tree that is then dropped) without
  // logging; every error found, and the number of assets checked.
  static std::vector<AssetError> CheckAll(int* checked = nullptr);

  // Where fields bound from data find sprites, sounds and records (this cache).
  static AssetLookup& lookup();
  // Empties the cache.
  static void Clear();

 private:
  static AssetError WrongRecordType(std::string_view name, std::string_view found, std::string_view wanted);
};

}  // namespace engine
