#pragma once
#include <string>
#include <string_view>

namespace engine {

class Node;
class Record;
struct AudioClip;
struct Sprite;

// Where binding finds the assets that fields name: sprites, sounds and records.
class AssetLookup {
 public:
  virtual ~AssetLookup() = default;
  // The sprite of that name; nullptr (and why) when there is none.
  virtual const Sprite* FindSprite(std::string_view name, std::string& why) = 0;
  // The sound of that name; nullptr (and why) when there is none.
  virtual const AudioClip* FindAudioClip(std::string_view name, std::string& why) = 0;
  // The record of that name, loaded on first use; nullptr (and why) when it cannot be had.
  virtual const Record* FindRecord(std::string_view name, std::string& why) = 0;
  // The prefab of that name (its top node), loaded on first use; nullptr (and why) when it
  // cannot be had.
  virtual const Node* FindPrefab(std::string_view name, std::string& why) {
    why = "prefab '" + std::string(name) + "' cannot be placed here";
    return nullptr;
  }
};

}  // namespace engine
