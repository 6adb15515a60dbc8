#include "hosts/desktop/ToyPanel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/core/Debug.h"
#include "hosts/desktop/TextTextures.h"
#include "toy/VirtualToy.h"

using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kMargin = 12;
constexpr float kGap = 6;
constexpr float kButtonHeight = 30;
constexpr float kStateLine = 19;
constexpr float kStateTop = 44;
constexpr int kStateLines = 13;

const SDL_Color kBackground{30, 34, 48, 255};
const SDL_Color kTitle{255, 214, 102, 255};
const SDL_Color kText{220, 224, 235, 255};
const SDL_Color kHeading{150, 160, 190, 255};
const SDL_Color kButton{58, 65, 96, 255};
const SDL_Color kButtonPressed{96, 110, 170, 255};

}  // namespace

ToyPanel::ToyPanel(SDL_Renderer* renderer, TextTextures& texts, SimulatedBLECentral& radio, ThisPhone thisPhone)
    : renderer_(renderer), texts_(texts), radio_(radio), thisPhone_(std::move(thisPhone)) {
  Rebuild();
}

std::vector<std::string> ToyPanel::StateLines() const {
  std::vector<std::string> lines;
  auto state = radio_.toyState();
  if (!state) {
    lines.emplace_back("toy: unreachable");
    return lines;
  }
  std::string all = VirtualToy::Describe(*state);
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    std::string field = all.substr(at, end - at);
    // Several accepted phones: one a line.
    if (field.starts_with("accepted=") && field.find(',') != std::string::npos) {
      std::string ids = field.substr(9);
      lines.emplace_back("accepted:");
      std::size_t i = 0;
      while (i < ids.size()) {
        std::size_t j = ids.find(',', i);
        if (j == std::string::npos) j = ids.size();
        lines.push_back("  " + ids.substr(i, j - i));
        i = j + 1;
      }
    } else {
      lines.push_back(std::move(field));
    }
    at = end + 1;
  }
  lines.push_back(fmt::format("pairing={}", state->pairingOpen ? "open" : "closed"));
  if (state->jobSecondsLeft > 0) lines.push_back(fmt::format("job={} s left", state->jobSecondsLeft));
  return lines;
}

void ToyPanel::Rebuild() {
  auto state = radio_.toyState();
  bool on = !state || state->on;
  bool inRange = !state || state->inRange;
  bool silent = state && state->silent;
  int battery = state ? state->battery : 200;

  buttons_.clear();
  float width = PhoneLayout::kPanelWidth - 2 * kMargin;
  float y = kStateTop + kStateLines * kStateLine + 28;
  buttonsTop_ = y;
  auto row = [&](std::initializer_list<std::pair<std::string, std::string>> items) {
    float n = static_cast<float>(items.size());
    float w = (width - (n - 1) * kGap) / n;
    float x = kMargin;
    for (const auto& [label, line] : items) {
      buttons_.push_back(Button{label, line, Rect(x, y, w, kButtonHeight)});
      x += w + kGap;
    }
    y += kButtonHeight + kGap;
  };
  row({{on ? "Power off" : "Power on", on ? "off" : "on"},
       {inRange ? "Out of range" : "In range", inRange ? "range out" : "range in"}});
  row({{"Accept", "accept"}, {silent ? "Answer again" : "Go silent", silent ? "silent off" : "silent on"},
       {"Drop link", "drop"}});
  std::string thisPhone = thisPhone_ ? thisPhone_() : std::string("accepts this");
  row({{"Accept this phone", thisPhone}, {"Accept nobody", "accepts none"}});
  y += 8;
  row({{"Mouth", "sensor mouth"}, {"Release", "sensor release"}, {"Lift", "sensor lift"}, {"Put down", "sensor down"}});
  row({{"Tilt", "sensor tilt"}, {"Light", "sensor light"}, {"Noise", "sensor noise"}});
  y += 8;
  row({{"Battery -25", fmt::format("battery {}", std::max(0, battery - 25))},
       {"Battery +25", fmt::format("battery {}", std::min(255, battery + 25))},
       {"Low (10)", "battery 10"}});
  y += 8;
  row({{"Default", "mode Default"}, {"Bathroom", "mode Bathroom"}, {"Fridge", "mode Fridge"}});
  row({{"Bed", "mode Bed"}, {"Party", "mode Party"}, {"Nighttime", "mode Nighttime"}});
  row({{"Captive", "mode Captive"}, {"Custom", "mode Custom"}});
}

uint64_t ToyPanel::Signature() {
  Rebuild();
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::string_view text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  for (const std::string& line : StateLines()) mix(line);
  for (const Button& b : buttons_) mix(b.label);
  h ^= static_cast<uint64_t>(pressed_ + 1) << 48;
  return h;
}

const std::vector<ToyPanel::Button>& ToyPanel::buttons() {
  Rebuild();
  return buttons_;
}

std::string ToyPanel::Run(std::string_view line) {
  engine::Debug::Log(fmt::format("Toy panel: {}", line));
  ToyControls::Result r = radio_.ToyControl(line);
  if (!r.ok) engine::Debug::LogWarning(fmt::format("Toy panel: {}", r.text));
  Rebuild();
  return r.text;
}

SDL_Rect ToyPanel::ToDrawable(const Rect& r, const PhoneLayout& layout) const {
  const Rect& p = layout.panel();
  float s = layout.scale();
  return SDL_Rect{static_cast<int>(std::lround(p.x + r.x * s)), static_cast<int>(std::lround(p.y + r.y * s)),
                  static_cast<int>(std::lround(r.width * s)), static_cast<int>(std::lround(r.height * s))};
}

void ToyPanel::Label(std::string_view text, float x, float y, float size, SDL_Color color, const PhoneLayout& layout) {
  int pixels = std::max(6, static_cast<int>(std::lround(size * layout.scale())));
  TextTextures::Rendered r = texts_.Get(text, pixels, false, false);
  if (!r.texture) return;
  const Rect& p = layout.panel();
  SDL_Rect dst{static_cast<int>(std::lround(p.x + x * layout.scale())),
               static_cast<int>(std::lround(p.y + y * layout.scale())), r.width, r.height};
  SDL_SetTextureColorMod(r.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(r.texture, color.a);
  SDL_RenderCopy(renderer_, r.texture, nullptr, &dst);
}

void ToyPanel::Draw(const PhoneLayout& layout) {
  if (!layout.hasPanel()) return;
  Rebuild();
  SDL_Rect all = ToDrawable(Rect(0, 0, PhoneLayout::kPanelWidth, PhoneLayout::kPhoneHeight), layout);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  SDL_RenderFillRect(renderer_, &all);
  Label("Virtual toy", kMargin, 12, 20, kTitle, layout);
  float y = kStateTop;
  std::vector<std::string> lines = StateLines();
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kStateLines); ++i) {
    Label(lines[i], kMargin, y, 14, kText, layout);
    y += kStateLine;
  }
  Label("Controls", kMargin, buttonsTop_ - 22, 14, kHeading, layout);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    SDL_Color c = static_cast<int>(i) == pressed_ ? kButtonPressed : kButton;
    SDL_Rect r = ToDrawable(b.rect, layout);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    int pixels = std::max(6, static_cast<int>(std::lround(13 * layout.scale())));
    TextTextures::Rendered t = texts_.Get(b.label, pixels, false, false);
    if (!t.texture) continue;
    SDL_Rect dst{r.x + (r.w - t.width) / 2, r.y + (r.h - t.height) / 2, t.width, t.height};
    SDL_SetTextureColorMod(t.texture, kText.r, kText.g, kText.b);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
  }
}

int ToyPanel::Hit(Vector2 drawable, const PhoneLayout& layout) {
  Vector2 p = layout.DrawableToPanel(drawable);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].rect.Contains(p)) return static_cast<int>(i);
  }
  return -1;
}

bool ToyPanel::PointerDown(Vector2 drawable, const PhoneLayout& layout) {
  if (!layout.hasPanel() || !layout.panel().Contains(drawable)) return false;
  Rebuild();
  pressed_ = Hit(drawable, layout);
  return true;
}

bool ToyPanel::PointerUp(Vector2 drawable, const PhoneLayout& layout) {
  int pressed = pressed_;
  pressed_ = -1;
  if (!layout.hasPanel() || pressed < 0) return layout.hasPanel() && layout.panel().Contains(drawable);
  if (Hit(drawable, layout) == pressed && pressed < static_cast<int>(buttons_.size())) {
    std::string line = buttons_[pressed].line;
    Run(line);
  }
  return true;
}

std::optional<Vector2> ToyPanel::ButtonCenter(std::string_view line, const PhoneLayout& layout) {
  Rebuild();
  for (const Button& b : buttons_) {
    if (b.line != line) continue;
    const Rect& p = layout.panel();
    return Vector2{p.x + b.rect.center().x * layout.scale(), p.y + b.rect.center().y * layout.scale()};
  }
  return std::nullopt;
}
