#pragma once

namespace engine {
class Engine;
}

// The app's own top nodes, made the same way by every host (headless now, desktop later) once
// the host has plugged its backends into the engine's service points (Devices::SetBLE,
// PlayerPrefs::SetBackend, SystemInfo::SetBackend) and seeded Random.
class AppComposition {
 public:
  // Makes the top nodes in the engine's active scene: "BLEManager" with the toy link (it marks
  // its node to survive scene switches on its first frame). Nothing starts a scan here.
  static void Build(engine::Engine& engine);
  // Forgets the app-wide state the top nodes keep outside the engine, so that another engine in
  // the same process starts the app afresh (tests run several apps one after the other).
  static void Reset();
};
