/*
 * Tests a component that fades the images and texts on its node and below by changing the alpha of
 * their colours. Activation looks up the graphics and applies a starting alpha, FadeIn and FadeOut
 * set a target that frames then approach, and SetAlpha jumps there directly. The tests therefore
 * set fields first, activate the node, and run frames where a fade is expected.
 */
#include "korvane/utils/ui/UIAlphaFader.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;
using Korvane::Utils::UI::UIAlphaFader;

class AlphaFaderTest : public engine::test::UiFixture {
 public:
  AlphaFaderTest() {
    root = Box("Faded", {0, 0}, {100, 100});
    // Kept inactive while it is built, so a test can set fields such as fadeSpeed and startFadeOut
    // before activation uses them.
    root->SetActive(false);
    image = root->AddComponent<engine::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    label = Box("Label", {0, 0}, {100, 20}, root)->AddComponent<engine::Text>();
    fader = root->AddComponent<UIAlphaFader>();
  }
  Node* root;
  engine::Image* image;
  engine::Text* label;
  UIAlphaFader* fader;
};

TEST_F(AlphaFaderTest, FadesEveryImageAndTextBeneathItOnTheFrameClock) {
  fader->fadeSpeed = 2;
  root->SetActive(true);
  EXPECT_EQ(image->color().a, 0) << "activation starts faded out";
  EXPECT_EQ(label->color().a, 0);
  EXPECT_FLOAT_EQ(image->color().r, 0.2f) << "red, green and blue are kept";

  fader->FadeIn();
  engine.RunFor(0.25);
  // 0.25 s at 2 alpha per second gives 0.5; the tolerance allows for one frame of 1/60 s more or
  // less.
  EXPECT_NEAR(fader->currentAlpha(), 0.5f, 2.0f / 60 + 1e-4);
  // Another 0.3 s would carry the alpha to about 1.1, so the fade has to stop at 1.
  engine.RunFor(0.3);
  EXPECT_EQ(image->color().a, 1) << "the last step lands on the target";
  EXPECT_EQ(label->color().a, 1);

  fader->FadeOut();
  engine.RunFor(1);
  EXPECT_EQ(label->color().a, 0);
  EXPECT_TRUE(root->activeSelf()) << "fading out does not hide";
}

TEST_F(AlphaFaderTest, SetAlphaAppliesAtOnceAndShowsTheNodeForAVisibleAlpha) {
  fader->startFadeOut = false;
  root->SetActive(true);
  EXPECT_EQ(image->color().a, 1) << "starts at the fade-in alpha";
  root->SetActive(false);
  fader->SetAlpha(0);
  EXPECT_FALSE(root->activeSelf());
  fader->SetAlpha(0.3f);
  EXPECT_TRUE(root->activeSelf());
  // Showing the node runs the activation step, which starts from the fade-in alpha again.
  fader->SetAlpha(0.3f);
  EXPECT_FLOAT_EQ(label->color().a, 0.3f);
  // The target moves along with the alpha, or the next frames would fade away from 0.3.
  EXPECT_FLOAT_EQ(fader->targetAlpha(), 0.3f);
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(image->color().a, 0.3f) << "nothing moves at the target";
}

TEST_F(AlphaFaderTest, AFaderOverImagesOnlyLooksAgainOnEachActivationWithoutDoubling) {
  engine.Destroy(label);
  // The text is really gone after this frame, so the first activation meets an image and no text.
  engine.RunFrame();
  root->SetActive(true);
  root->SetActive(false);
  auto* late = Box("Late", {0, 0}, {10, 10}, root)->AddComponent<engine::Text>();
  root->SetActive(true);
  EXPECT_EQ(late->color().a, 0) << "a text added later is found on the next activation";
  fader->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
  EXPECT_FLOAT_EQ(late->color().a, 0.5f);
}

}  // namespace
