// Routing one pointer event (hit test on the visible tree, then delivery to the handler) through
// a 2,000-node widget tree, and the allocations it makes (none at steady state).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// A canvas of 20 screens side by side, each a panel of 33 rows, each row an image with a
// button (image, label) inside: 1 + 20 * (1 + 33 * 3) = 2,001 nodes, nearly all of them hit
// targets. The event lands on a button of the first screen, so the top-most-first walk passes
// every later screen before it finds it.
Node* BuildTree(Engine& engine) {
  Node* canvas = engine.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  Node* target = nullptr;
  for (int s = 0; s < 20; ++s) {
    Node* screen = canvas->CreateChild("Screen" + std::to_string(s));
    screen->rect().sizeDelta = {1080, 1920};
    screen->rect().anchoredPosition = {1080.0f * static_cast<float>(s), 0};
    screen->AddComponent<Image>();
    for (int r = 0; r < 33; ++r) {
      Node* row = screen->CreateChild("Row" + std::to_string(r));
      row->rect().sizeDelta = {1000, 50};
      row->rect().anchoredPosition = {0, 900 - 55.0f * static_cast<float>(r)};
      row->AddComponent<Image>();
      Node* button = row->CreateChild("Button");
      button->rect().sizeDelta = {200, 40};
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      Node* label = button->CreateChild("Label");
      label->rect().StretchToParent();
      label->AddComponent<Text>()->SetText("Press");
      if (s == 0 && r == 16) target = button;
    }
  }
  return target;
}

void BM_RouteOnePointerEventThrough2000Nodes(benchmark::State& state) {
  RectTransform::SetScreenSize({1080, 1920});
  Engine engine;
  EventSystem events(engine, false);
  Node* target = BuildTree(engine);
  long clicks = 0;
  target->GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
  engine.RunFrames(3);
  Vector2 at = RectTransform::GetScreenCenter(*target);
  if (events.Raycast(at) != target->child(0)) state.SkipWithError("the tap does not land on the button's label");

  // Each iteration routes one event: a press, then (next iteration) its release and click.
  long before = bench::AllocationCount();
  long n = 0;
  for (auto _ : state) {
    if (n++ % 2 == 0) {
      events.PointerDown(0, at);
    } else {
      events.PointerUp(0, at);
    }
    events.ProcessInput();
  }
  long allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_event"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (clicks != n / 2) state.SkipWithError("the button was not clicked once per press and release");
  if (allocations != 0) state.SkipWithError("routing allocated");
}
BENCHMARK(BM_RouteOnePointerEventThrough2000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
