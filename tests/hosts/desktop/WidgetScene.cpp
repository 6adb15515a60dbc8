/*
 * Builds a fixed screen of widgets in code and lists the colours to be found at points on it.
 * Build creates nodes through the helpers Box and Label, then adds components and wires their
 * parts together; Probes returns a table whose paths repeat the names and nesting used in Build.
 * The two are tied together by hand, so a changed name, position, size, fill amount or colour in
 * Build needs its rows in Probes changed too. Probes reads nothing from the engine and can be
 * called before or after Build.
 */
#include "tests/hosts/desktop/WidgetScene.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Channels are given as 0 to 255 and scaled to 0 to 1, but alpha is already 0 to 1. Nothing is
// clamped.
Color Rgb(int r, int g, int b, float a = 1) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a); }

// The Image is added here, so callers can fetch it from the returned node without a check. An
// empty size is for nodes whose anchors are stretched afterwards.
Node* Box(Engine& e, Node* parent, const char* name, Vector2 pos, Vector2 size, Color colour) {
  Node* n = e.CreateNode(name, parent);
  n->rect().anchoredPosition = pos;
  n->rect().sizeDelta = size;
  n->AddComponent<Image>()->SetColor(colour);
  return n;
}

Text* Label(Engine& e, Node* parent, const char* name, Vector2 pos, Vector2 size, std::string text, float fontSize,
            Color colour) {
  Node* n = e.CreateNode(name, parent);
  n->rect().anchoredPosition = pos;
  n->rect().sizeDelta = size;
  auto* t = n->AddComponent<Text>();
  t->SetText(std::move(text));
  t->fontSize = fontSize;
  t->SetColor(colour);
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

}  // namespace

void WidgetScene::Build(Engine& e) {
  Node* canvas = e.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  // This colour must equal kBackground, which the probes expect wherever nothing covers the
  // canvas.
  Node* bg = Box(e, canvas, "Background", {}, {}, Rgb(26, 26, 77));
  bg->rect().StretchToParent();

  // The row leaves gaps so that probes beside a shape hit the background: RedBox spans x -450 to
  // -250, Dot -200 to 0, FadedDot 50 to 250 and Png 300 to 500.
  Box(e, canvas, "RedBox", {-350, 750}, {200, 200}, Rgb(255, 0, 0));
  // Build needs the sprites Dot and HalfOrange to be loadable, as it takes value() straight from
  // the result. White leaves a sprite's own colours untinted.
  Box(e, canvas, "Dot", {-100, 750}, {200, 200}, Color::white())->GetComponent<Image>()->SetSprite(
      Resources::LoadSprite("Dot").value());
  // Half alpha mixes the sprite's cyan (0, 255, 255) evenly with the background (26, 26, 77),
  // which gives the probe's (13, 140, 166).
  Node* faded = Box(e, canvas, "FadedDot", {150, 750}, {200, 200}, Color(1, 1, 1, 0.5f));
  faded->GetComponent<Image>()->SetSprite(Resources::LoadSprite("Dot").value());
  Box(e, canvas, "Png", {400, 750}, {200, 200}, Color::white())->GetComponent<Image>()->SetSprite(
      Resources::LoadSprite("HalfOrange").value());

  auto* ring = Box(e, canvas, "Ring", {-300, 400}, {300, 300}, Rgb(0, 255, 0))->GetComponent<Image>();
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  // Origin 2 starts the sweep at the top, so a quarter covers the upper right: the probe at (60,
  // 60) is lit, those at (-60, 60) and (60, -60) are not.
  ring->fillOrigin = 2;
  ring->SetFillAmount(0.25f);
  auto* bar = Box(e, canvas, "Bar", {200, 400}, {400, 80}, Rgb(255, 255, 0))->GetComponent<Image>();
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  // Half of 400 fills x -200 to 0 from the bar's centre, with one probe at -100 and one at 100.
  bar->SetFillAmount(0.5f);
  auto* column = Box(e, canvas, "Column", {460, 400}, {80, 300}, Rgb(255, 255, 255))->GetComponent<Image>();
  column->type = Image::Type::Filled;
  column->fillMethod = Image::FillMethod::Vertical;
  // 0.3 of 300 is 90, so the fill reaches from y -150 up to -60; the probes sit at -120 and 60.
  column->SetFillAmount(0.3f);

  Label(e, canvas, "Label", {0, 150}, {600, 120}, "Hello", 80, Color::white());
  // The label's own colour is green, so a red word can come from the markup alone.
  Label(e, canvas, "Rich", {0, 0}, {900, 110}, "<color=#ff0000>RED</color> <b>BOLD</b>", 80, Rgb(0, 255, 0));

  Node* toggleNode = Box(e, canvas, "Toggle", {-350, -200}, {100, 100}, Rgb(128, 128, 128));
  Node* check = Box(e, toggleNode, "Checkmark", {}, {60, 60}, Rgb(0, 200, 0));
  auto* toggle = toggleNode->AddComponent<Toggle>();
  // The graphic is set before SetIsOn, so the toggle has its check mark when the state changes.
  toggle->graphic = check->GetComponent<Image>();
  toggle->SetIsOn(true);
  Node* offNode = Box(e, canvas, "ToggleOff", {-200, -200}, {100, 100}, Rgb(128, 128, 128));
  Node* offCheck = Box(e, offNode, "Checkmark", {}, {60, 60}, Rgb(0, 200, 0));
  auto* off = offNode->AddComponent<Toggle>();
  off->graphic = offCheck->GetComponent<Image>();
  // Turned on first so that the next call is a real change from on to off, whatever state a new
  // toggle starts in.
  off->SetIsOn(true);
  off->SetIsOn(false);

  Node* sliderNode = Box(e, canvas, "Slider", {200, -200}, {500, 40}, Rgb(128, 128, 128));
  Node* fill = Box(e, sliderNode, "Fill", {}, {}, Rgb(0, 0, 255));
  // With no size of its own, the fill gets its extent from its anchors.
  fill->rect().anchorMin = {0, 0};
  fill->rect().anchorMax = {1, 1};
  auto* slider = sliderNode->AddComponent<Slider>();
  slider->fillRect = fill;
  // 0.75 of 500 is 375, so the fill ends at x 125 from the centre, between the probes at 50 and
  // 200.
  slider->SetValue(0.75f);

  Node* scroll = Box(e, canvas, "Scroll", {-250, -550}, {400, 300}, Rgb(128, 128, 128));
  Node* content = e.CreateNode("Content", scroll);
  // Anchor and pivot at the top centre hang the content from the viewport's upper edge, with 500
  // of its 800 below the 300 high viewport.
  content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
  content->rect().pivot = {0.5f, 1};
  content->rect().sizeDelta = {400, 800};
  // Anchored to the content's top, its centre lies 300 down, exactly on the viewport's lower edge.
  // The probe 30 above the centre is therefore visible and the one 30 below is clipped.
  Node* magenta = Box(e, content, "Magenta", {0, -300}, {200, 200}, Rgb(255, 0, 255));
  magenta->rect().anchorMin = magenta->rect().anchorMax = {0.5f, 1};
  auto* sr = scroll->AddComponent<ScrollRect>();
  sr->content = content;
  sr->movementType = ScrollRect::MovementType::Clamped;

  Node* dropNode = Box(e, canvas, "Dropdown", {250, -550}, {400, 80}, Rgb(128, 128, 128));
  Text* caption = Label(e, dropNode, "Label", {}, {380, 70}, "", 40, Color::black());
  // At -160 with a height of 240 the list's top is at -40, flush with the lower edge of the 80
  // high dropdown.
  Node* tmpl = Box(e, dropNode, "Template", {0, -160}, {400, 240}, Rgb(240, 240, 240));
  Node* viewport = e.CreateNode("Viewport", tmpl);
  viewport->rect().StretchToParent();
  Node* listContent = e.CreateNode("Content", viewport);
  listContent->rect().anchorMin = {0, 1};
  listContent->rect().anchorMax = {1, 1};
  listContent->rect().pivot = {0.5f, 1};
  listContent->rect().sizeDelta = {0, 80};
  Node* item = Box(e, listContent, "Item", {}, {0, 80}, Rgb(255, 165, 0));
  item->rect().anchorMin = {0, 0.5f};
  item->rect().anchorMax = {1, 0.5f};
  item->AddComponent<Toggle>();
  Text* itemLabel = Label(e, item, "Item Label", {}, {380, 70}, "", 40, Color::black());
  // Left active, the template itself would be drawn below the dropdown.
  tmpl->SetActive(false);
  auto* dropdown = dropNode->AddComponent<Dropdown>();
  dropdown->templateNode = tmpl;
  dropdown->captionText = caption;
  dropdown->itemText = itemLabel;
  dropdown->AddOptions(std::vector<std::string>{"Alpha", "Beta"});
  // The caption was created empty and takes its text from the options, so this comes after
  // AddOptions.
  dropdown->RefreshShownValue();

  Node* fieldNode = Box(e, canvas, "Field", {0, -800}, {500, 90}, Rgb(255, 255, 255));
  Text* fieldText = Label(e, fieldNode, "Text", {}, {480, 80}, "", 50, Color::black());
  // Left alignment keeps the short text away from the probe at x 200, which expects the white of
  // the box.
  fieldText->alignment = TextAnchor::MiddleLeft;
  auto* field = fieldNode->AddComponent<InputField>();
  field->textComponent = fieldText;
  field->SetText("typed");

  Button* ping = Box(e, canvas, "ButtonPing", {-350, -800}, {160, 90}, Rgb(0, 128, 255))->AddComponent<Button>();
  // The listener captures nothing, so it does not depend on Build's locals.
  ping->onClick.AddListener([] { engine::Debug::Log("Ping clicked"); });
}

std::vector<WidgetScene::Probe> WidgetScene::Probes() {
  const SDL_Color bg = kBackground;
  return {
      {"RedBox", {}, {255, 0, 0, 255}, "a plain image in its colour"},
      {"Dot", {}, {0, 255, 255, 255}, "an SVG sprite"},
      {"Dot", {92, 92}, bg, "outside the SVG circle"},
      {"FadedDot", {}, {13, 140, 166, 255}, "an SVG sprite at half alpha over the background"},
      {"Png", {-50, 0}, {255, 128, 0, 255}, "a PNG sprite's opaque half"},
      {"Png", {50, 0}, bg, "a PNG sprite's transparent half"},
      {"Ring", {60, 60}, {0, 255, 0, 255}, "a radial fill of a quarter from the top, clockwise"},
      {"Ring", {-60, 60}, bg, "outside the radial quarter (left)"},
      {"Ring", {60, -60}, bg, "outside the radial quarter (below)"},
      {"Bar", {-100, 0}, {255, 255, 0, 255}, "a horizontal fill's filled half"},
      {"Bar", {100, 0}, bg, "a horizontal fill's empty half"},
      {"Column", {0, -120}, {255, 255, 255, 255}, "a vertical fill from the bottom"},
      {"Column", {0, 60}, bg, "above a vertical fill"},
      {"Toggle/Checkmark", {}, {0, 200, 0, 255}, "a toggle that is on shows its check mark"},
      {"ToggleOff/Checkmark", {}, {128, 128, 128, 255}, "a toggle that is off hides it"},
      {"Slider", {50, 0}, {0, 0, 255, 255}, "a slider at 0.75 filled at 60 %"},
      {"Slider", {200, 0}, {128, 128, 128, 255}, "and empty at 90 %"},
      {"Scroll/Content/Magenta", {0, 30}, {255, 0, 255, 255}, "scroll content inside the viewport"},
      {"Scroll/Content/Magenta", {0, -30}, bg, "scroll content below the viewport is clipped"},
      {"Field", {200, 0}, {255, 255, 255, 255}, "an input field's box"},
  };
}
