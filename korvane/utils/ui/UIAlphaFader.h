#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Fields;
class Image;
class Text;
}  // namespace engine

namespace Korvane::Utils::UI {

// Fades every image and text beneath its node (its own included) towards a target alpha,
// `fadeSpeed` alpha per second; red, green and blue stay as they are.
class UIAlphaFader : public engine::Component {
  DODA_COMPONENT(UIAlphaFader)
 public:
  float fadeSpeed = 1;
  float fadeInAlpha = 1;
  float fadeOutAlpha = 0;
  // Whether each activation starts at fadeOutAlpha (else at fadeInAlpha).
  bool startFadeOut = true;

  // Sets target and shown alpha at once; a visible alpha also shows the fader's node.
  void SetAlpha(float alphaValue);
  // Fades towards fadeInAlpha, showing the node.
  void FadeIn();
  // Fades towards fadeOutAlpha (the node stays visible).
  void FadeOut();
  // Sets only the alpha the fade heads for.
  void SetTargetAlpha(float alpha) { _targetAlpha = alpha; }
  float targetAlpha() const { return _targetAlpha; }
  float currentAlpha() const { return _currentAlpha; }

  void Describe(engine::Fields& f) override;
  void OnEnable() override;
  void Update() override;

 private:
  void Collect();
  void Apply(float alpha);

  std::vector<engine::Ref<engine::Image>> _imageList;
  std::vector<engine::Ref<engine::Text>> _textList;
  float _targetAlpha = 0;
  float _currentAlpha = 0;
};

}  // namespace Korvane::Utils::UI
