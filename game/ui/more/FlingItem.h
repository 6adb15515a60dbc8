#pragma once
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "game/comms/HLSequences.h"
#include "game/ui/more/FlingItemTimeEntry.h"

namespace engine {
class Fields;
class ParticleSystem;
}  // namespace engine

// An item of the fling game. It arrives from below and rests; the user holds it (it follows
// the finger) and flicks it up: a fast enough upward release sends it flying to the head at the
// top of the screen, which makes the toy play the item's next hit line, and a new one arrives.
// Presses while it arrives or flies are ignored.
class FlingItem : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  DODA_DESCRIBED_COMPONENT(FlingItem)

 public:
  // Pointer samples kept while held.
  static constexpr int FLING_BUFFER = 20;
  // Local height where the item hits the head, and where it rests.
  static constexpr float flingDest = 400.0f;
  static constexpr float flingStart = -137.0f;
  // Local height a new item arrives from.
  static constexpr float SPAWN_Y = -500.0f;
  static constexpr float SPAWN_TIME = 0.5f;
  static constexpr float VECLOCITY_SCALER = 0.55f;
  // Upward distance (from the oldest sample) a release must exceed to fling.
  static constexpr float MIN_FLING_DISTANCE = 50.0f;
  static constexpr float HIT_EFFECT_TIME = 0.6f;
  // Degrees the item turns about its x axis in flight.
  static constexpr float FLIGHT_SPIN = 750.0f;

  FlingItem() = default;

  // Played on the toy on hits, in turn.
  std::vector<HLSequences> hitLines;
  // Shown for HIT_EFFECT_TIME seconds at each hit (optional).
  engine::Ref<engine::Node> hitEffect;
  // Glow shown while held (optional).
  engine::Ref<engine::Image> imageEnergy;
  const engine::AudioClip* audioClipSelect = nullptr;
  // One of these, at random, as an item arrives.
  std::vector<const engine::AudioClip*> audioClipArrive;
  const engine::AudioClip* audioClipHold = nullptr;
  const engine::AudioClip* audioClipFling = nullptr;
  // Played at each hit (optional).
  const engine::AudioClip* audioClipHit = nullptr;

  void Describe(engine::Fields& f) override;
  // First frame: the canvas's scale, which turns screen pixels into canvas units.
  void Start() override;
  // Every showing: the glow hidden, a new item arrives.
  void OnEnable() override;
  // Hidden: the arrival or flight ends where it stands, nothing is held.
  void OnDisable() override;
  // While held: follows the finger and samples it.
  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  // The flick speed of a release at `releaseY` (canvas units, `now` seconds) measured from the
  // oldest sample, or nothing when the item moved up by MIN_FLING_DISTANCE or less.
  static std::optional<float> FlingVelocity(const std::vector<FlingItemTimeEntry>& samples, float releaseY, float now);
  // Seconds a flight at `velocity` takes.
  static float FlightTime(float velocity) { return (flingDest - flingStart) / velocity; }

  bool isFlinging() const { return _isFlinging; }
  bool isHeld() const { return _isHeld; }
  float velocity() const { return _velocity; }
  // The hit line the next hit plays.
  int currentHitLine() const { return _current; }

 protected:
  // Called on every respawn, after the arrival has started.
  virtual void OnRespawn() {}

 private:
  void Respawn();
  void Fling(float v);
  void Hit();
  void SetY(float y);

  bool _isFlinging = false;
  bool _isHeld = false;
  std::vector<engine::ParticleSystem*> _particles;
  // Canvas units per screen pixel: samples are kept in canvas units, so that a flick flies the
  // same on every screen size (on a phone of the canvas's own width it is 1).
  float _canvasScaler = 1;
  float _velocity = 0;
  int _current = 0;
  std::vector<FlingItemTimeEntry> _flingItemTimeEntries;
  engine::TweenHandle _move;
  engine::TweenHandle _spin;
  engine::TweenHandle _hitShown;
};
