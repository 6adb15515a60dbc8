/*
 * Turns a resolved target, a node subtree or a whole scene into text. WidgetValue supplies the
 * value of the component kinds it knows, and both Show and the recursive DumpNode build on it;
 * when it returns nothing, Show falls back to the active state and DumpNode prints the type alone.
 */
#include "hosts/headless/TargetText.h"

#include <fmt/format.h>

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/serialization/FieldText.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// Tries one type after another and the first cast that fits decides, so a new kind derived from
// one of these must be tested before its base.
std::optional<std::string> TargetText::WidgetValue(engine::Component& c) {
  using engine::FieldText;
  if (auto* text = dynamic_cast<engine::Text*>(&c)) return FieldText::Quote(text->text());
  if (auto* toggle = dynamic_cast<engine::Toggle*>(&c)) return std::string(toggle->isOn() ? "on" : "off");
  if (auto* dropdown = dynamic_cast<engine::Dropdown*>(&c)) {
    int v = dropdown->value();
    // The index may lie outside the options, for example -1 or any index when there are none; it
    // is still printed, with an empty label.
    bool has = v >= 0 && static_cast<std::size_t>(v) < dropdown->options.size();
    return fmt::format("{} {}", v, FieldText::Quote(has ? dropdown->options[v].text : std::string()));
  }
  if (auto* slider = dynamic_cast<engine::Slider*>(&c)) return fmt::format("{}", slider->value());
  if (auto* image = dynamic_cast<engine::Image*>(&c)) {
    return fmt::format("{} {}", image->fillAmount(), image->sprite() ? image->sprite()->name : std::string("null"));
  }
  if (auto* input = dynamic_cast<engine::InputField*>(&c)) return FieldText::Quote(input->text());
  if (auto* audio = dynamic_cast<engine::AudioSource*>(&c)) return audio->Snapshot();
  return std::nullopt;
}

std::string TargetText::Show(const HeadlessTarget& t) {
  switch (t.kind) {
    case HeadlessTarget::Kind::Value:
      return engine::FieldText::Print(t.value);
    case HeadlessTarget::Kind::Component:
      // A component without a value of its own falls through to the node case, which works because
      // a component target carries its node too.
      if (auto v = WidgetValue(*t.component)) return *v;
      [[fallthrough]];
    case HeadlessTarget::Kind::Node:
      return t.node->activeInHierarchy() ? "active" : "inactive";
  }
  return {};
}

void TargetText::DumpNode(const engine::Node& node, int depth, std::string& out) {
  // Two blanks a level: a node at depth 2 starts after four.
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += node.name();
  out += node.activeSelf() ? " active" : " inactive";
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    engine::Component& c = *node.component(i);
    // The colon comes before the first component and semicolons before the others; a node with no
    // components gets neither.
    out += i == 0 ? ": " : "; ";
    out += c.TypeName();
    if (auto v = WidgetValue(c)) out += " = " + *v;
    if (!c.enabled()) out += " (disabled)";
  }
  out += '\n';
  for (std::size_t i = 0; i < node.childCount(); ++i) DumpNode(*node.child(i), depth + 1, out);
}

std::string TargetText::Dump(const engine::Node& node) {
  std::string out;
  DumpNode(node, 0, out);
  return out;
}

std::string TargetText::Dump(const engine::Scene& scene) {
  std::string out = fmt::format("scene {}\n", scene.name());
  // The root itself is not printed. Its children start at depth 1, which indents them under the
  // scene line.
  for (std::size_t i = 0; i < scene.root().childCount(); ++i) DumpNode(*scene.root().child(i), 1, out);
  return out;
}
