/*
 * Runs the item's cycle: Respawn slides it in, a press holds it, Update follows and samples the
 * finger, and a release that FlingVelocity accepts goes through Fling and Hit back to Respawn. The
 * flag _isFlinging is true during both arrival and flight, and it is what blocks grabs and
 * releases; the arrival tween's completion clears it. Samples and release height are both in
 * canvas units, so they can be subtracted from each other.
 */
#include "game/ui/more/FlingItem.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/PointerEventData.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/ScreenActions.h"

void FlingItem::Describe(engine::Fields& f) {
  f("hitLines", hitLines)("hitEffect", hitEffect)("imageEnergy", imageEnergy)("audioClipSelect", audioClipSelect);
  f("audioClipArrive", audioClipArrive)("audioClipHold", audioClipHold)("audioClipFling", audioClipFling);
  f("audioClipHit", audioClipHit);
}

void FlingItem::Start() {
  engine::Engine* engine = engine::Engine::current();
  engine::Node* canvas = engine ? engine->FindByName("Canvas") : nullptr;
  // With a canvas scale of 2, a pointer at 600 pixels counts as 300 units. A missing canvas or a
  // scale of zero or less falls back to 1, which also avoids the division by zero.
  const float scale = canvas ? canvas->rect().localScale.y : 1;
  _canvasScaler = scale > 0 ? 1 / scale : 1;
}

void FlingItem::OnEnable() {
  if (imageEnergy) imageEnergy->node().SetActive(false);
  Respawn();
}

// Cancelling _hitShown drops the delayed call that would have hidden the hit effect, so the effect
// is hidden here directly. _isFlinging is left alone because the next OnEnable respawns the item
// and sets it anyway.
void FlingItem::OnDisable() {
  _move.Cancel();
  _spin.Cancel();
  _hitShown.Cancel();
  if (hitEffect) hitEffect->SetActive(false);
  _isHeld = false;
  _flingItemTimeEntries.clear();
}

void FlingItem::SetY(float y) { node().rect().anchoredPosition.y = y; }

void FlingItem::Respawn() {
  // The list is gathered afresh at each arrival and kept in the member because the completion
  // callback below restarts the same particle systems.
  _particles.clear();
  node().GetComponentsInChildren(_particles, true);
  for (engine::ParticleSystem* particles : _particles) particles->Stop();
  _spin.Cancel();
  _move.Cancel();
  node().rect().localEulerAngles = {0, 0, 0};
  // An arriving item cannot be grabbed, the first one of a visit included.
  _isFlinging = true;
  _isHeld = false;
  _flingItemTimeEntries.clear();
  SetY(SPAWN_Y);
  _move = engine::Tween::MoveY(node(), flingStart, SPAWN_TIME)
              .SetEase(engine::Ease::OutQuad)
              .OnComplete([self = engine::Ref<FlingItem>(this)] {
                if (!self) return;
                self->_isFlinging = false;
                for (engine::ParticleSystem* particles : self->_particles) {
                  particles->Simulate(1);
                  particles->Play();
                }
              });
  OnRespawn();
  if (!audioClipArrive.empty()) {
    const int pick = engine::Random::RangeInt(0, static_cast<int>(audioClipArrive.size()));
    ScreenActions::PlaySfx(audioClipArrive[static_cast<std::size_t>(pick)]);
  }
}

// Old samples go first, even for an ignored press, so a flick is never measured from an earlier
// hold. A second press while held restarts the sampling without repeating the hold sound.
void FlingItem::OnPointerDown(engine::PointerEventData&) {
  _flingItemTimeEntries.clear();
  if (_isFlinging) return;
  if (imageEnergy) imageEnergy->node().SetActive(true);
  if (!_isHeld) ScreenActions::PlaySfx(audioClipHold);
  _isHeld = true;
}

void FlingItem::Update() {
  if (!_isHeld) return;
  const engine::Vector2 pointer = engine::EventSystem::pointerPosition();
  // The finger's height in the space the item is placed in (its parent's).
  engine::Vector2 local{};
  if (node().parent() && engine::RectTransform::ScreenPointToLocalPoint(*node().parent(), pointer, local)) SetY(local.y);
  // Canvas units, not screen pixels: the same flick flies the same on every screen size.
  _flingItemTimeEntries.push_back({pointer.y * _canvasScaler, static_cast<float>(engine::Time::time())});
  // Dropping the oldest sample makes the speed cover only the last 20 frames, about a third of a
  // second at 60 frames per second, so a long slow hold does not dilute a final flick.
  if (static_cast<int>(_flingItemTimeEntries.size()) > FLING_BUFFER) _flingItemTimeEntries.erase(_flingItemTimeEntries.begin());
}

std::optional<float> FlingItem::FlingVelocity(const std::vector<FlingItemTimeEntry>& samples, float releaseY, float now) {
  if (samples.empty()) return std::nullopt;
  const FlingItemTimeEntry& oldest = samples.front();
  const float yDist = releaseY - oldest.y;
  engine::Debug::Log(fmt::format("yDist:{}", yDist));
  const float elapsed = now - oldest.time;
  // A release in the frame of its only sample has no time to measure a speed over.
  if (yDist <= MIN_FLING_DISTANCE || elapsed <= 0) return std::nullopt;
  return yDist / elapsed * VECLOCITY_SCALER;
}

// A release too short or too slow to count leaves the item where the finger let go, ready to be
// grabbed again.
void FlingItem::OnPointerUp(engine::PointerEventData& eventData) {
  _isHeld = false;
  if (_isFlinging) return;
  if (imageEnergy) imageEnergy->node().SetActive(false);
  const float releaseY = eventData.position.y * _canvasScaler;
  if (auto v = FlingVelocity(_flingItemTimeEntries, releaseY, static_cast<float>(engine::Time::time()))) {
    _velocity = *v;
    engine::Debug::Log(fmt::format("_velocity:{}", _velocity));
    Fling(_velocity);
  }
  _flingItemTimeEntries.clear();
}

void FlingItem::Fling(float v) {
  _isFlinging = true;
  // The time covers the full 537 units from rest to head, whatever the release height: at 1100 it
  // is about 0.49 s.
  const float time = FlightTime(v);
  _move.Cancel();
  _spin.Cancel();
  _move = engine::Tween::MoveY(node(), flingDest, time).OnComplete([self = engine::Ref<FlingItem>(this)] {
    if (self) self->Hit();
  });
  _spin = engine::Tween::Rotate(node(), {FLIGHT_SPIN, 0, 0}, time);
  ScreenActions::PlaySfx(audioClipFling);
  AnalyticsManager::SendFling(node().name());
}

void FlingItem::Hit() {
  if (!hitLines.empty()) {
    // hitLines is public and may have shrunk since the last hit, so the index is checked before
    // use. With three lines the order is 0, 1, 2, 0, and it advances even when there is no link to
    // play on.
    if (_current >= static_cast<int>(hitLines.size())) _current = 0;
    if (BLEManager* link = ScreenActions::Link()) link->PlaySequence(hitLines[static_cast<std::size_t>(_current)]);
    _current = (_current + 1) % static_cast<int>(hitLines.size());
  }
  ScreenActions::PlaySfx(audioClipHit);
  if (hitEffect) {
    hitEffect->SetActive(true);
    // A hit within 0.6 s of the last one would otherwise have its effect hidden early by the
    // earlier call.
    _hitShown.Cancel();
    _hitShown = engine::Tween::DelayedCall(*this, HIT_EFFECT_TIME, [effect = hitEffect] {
      if (effect) effect->SetActive(false);
    });
  }
  Respawn();
}
