/*
 * Moves the alpha of a node's images and texts towards a target a little each frame. OnEnable
 * gathers both lists when one of them is empty and sets target and shown alpha to the chosen
 * start. After that the fade calls change the target, and Update closes the gap through Apply,
 * which also records the alpha now shown.
 */
#include "korvane/utils/ui/UIAlphaFader.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvane::Utils::UI {

void UIAlphaFader::Describe(engine::Fields& f) {
  f("fadeSpeed", fadeSpeed)("fadeInAlpha", fadeInAlpha)("fadeOutAlpha", fadeOutAlpha)("startFadeOut", startFadeOut);
}

void UIAlphaFader::OnEnable() {
  // A fader over images only (or texts only) looks again on every activation; the lists are
  // replaced, so nothing is collected twice.
  if (_imageList.empty() || _textList.empty()) Collect();
  float start = startFadeOut ? fadeOutAlpha : fadeInAlpha;
  _targetAlpha = start;
  Apply(start);
}

void UIAlphaFader::Collect() {
  std::vector<engine::Image*> images;
  std::vector<engine::Text*> texts;
  // The true flag takes in components on inactive children too.
  node().GetComponentsInChildren(images, true);
  node().GetComponentsInChildren(texts, true);
  _imageList.assign(images.begin(), images.end());
  _textList.assign(texts.begin(), texts.end());
}

void UIAlphaFader::Apply(float alpha) {
  for (auto& image : _imageList) {
    if (image) image->SetAlpha(alpha);
  }
  for (auto& text : _textList) {
    if (text) text->SetAlpha(alpha);
  }
  _currentAlpha = alpha;
}

void UIAlphaFader::SetAlpha(float alphaValue) {
  _targetAlpha = alphaValue;
  Apply(alphaValue);
  if (alphaValue > 0) node().SetActive(true);
}

void UIAlphaFader::FadeIn() {
  _targetAlpha = fadeInAlpha;
  node().SetActive(true);
}

void UIAlphaFader::FadeOut() { _targetAlpha = fadeOutAlpha; }

void UIAlphaFader::Update() {
  if (_currentAlpha == _targetAlpha) return;
  float step = fadeSpeed * engine::Time::deltaTime();
  float distance = _targetAlpha - _currentAlpha;
  // The last step lands on the target itself, so the equality test above ends the fade. With
  // fadeSpeed 1 and frames of 0.25 s, 0 to 1 runs 0.25, 0.5, 0.75, 1.
  if (std::fabs(distance) <= step) {
    Apply(_targetAlpha);
  } else {
    Apply(_currentAlpha + (distance > 0 ? step : -step));
  }
}

}  // namespace Korvane::Utils::UI
