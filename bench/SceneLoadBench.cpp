// Loading a scene file of 3,000 nodes (rectangles, one component each with a few fields, a
// reference by path on every tenth node): read, parse, build, resolve, attach. Target: 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/Fields.h"

namespace {

// The component that SceneText puts on its nodes. The keys in Describe have to match the ones
// written there, or the load would no longer fill these fields.
class BenchWidget : public engine::Component {
  DODA_COMPONENT(BenchWidget)
 public:
  int index = 0;
  float alpha = 1;
  std::string label;
  engine::Color tint;
  engine::Ref<engine::Node> link;
  void Describe(engine::Fields& f) override {
    f("index", index)("alpha", alpha)("label", label)("tint", tint)("link", link);
  }
};

// 30 top nodes, each with 10 children of 9 children: 3,030 nodes.
std::string SceneText() {
  std::string out = R"({"nodes": [)";
  int n = 0;
  // Builds one node's JSON and numbers the nodes in call order. Children are passed as finished
  // text, so leaves come before their parent: under Top0 the leaves of Mid0 take 0 to 8, Mid0
  // takes 9 and Top0 takes 100. Numbers divisible by ten get a link, 303 in all. Doubled braces
  // are fmt's escape for literal ones.
  auto node = [&](const std::string& name, const std::string& path, const std::string& children) {
    int i = n++;
    std::string link = i % 10 == 0 ? fmt::format(R"(, "link": "{}")", path) : "";
    return fmt::format(
        R"({{"name": "{}", "rect": {{"anchoredPosition": [{}, {}], "sizeDelta": [120, 40]}},)"
        R"( "components": [{{"component": "BenchWidget", "index": {}, "alpha": 0.5, "label": "Label {}",)"
        R"( "tint": [1, 0.5, 0.25, 1]{}}}], "children": [{}]}})",
        name, i % 50, i % 70, i, i, link, children);
  };
  for (int a = 0; a < 30; ++a) {
    std::string top = fmt::format("Top{}", a);
    std::string mids;
    for (int b = 0; b < 10; ++b) {
      std::string mid = fmt::format("Mid{}", b);
      std::string leaves;
      for (int c = 0; c < 9; ++c) {
        if (c) leaves += ",";
        leaves += node(fmt::format("Leaf{}", c), top + "/" + mid, "");
      }
      if (b) mids += ",";
      mids += node(mid, top, leaves);
    }
    if (a) out += ",";
    out += node(top, top + "/Mid0/Leaf0", mids);
  }
  return out + "]}";
}

void BM_Load3000NodeScene(benchmark::State& state) {
  engine::ComponentRegistry::Register<BenchWidget>();
  std::string dir = (std::filesystem::temp_directory_path() / "doda-bench-XXXXXX").string();
  // mkdtemp replaces the X's inside dir itself, so from here on dir holds the real folder name.
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(dir) / "scenes");
  // The temporary stream closes at the end of this statement, so the whole file is written before
  // the first load.
  std::ofstream(std::filesystem::path(dir) / "scenes" / "big.json") << SceneText();
  engine::Resources::SetRoot(dir);
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto scene = std::make_unique<engine::Scene>("big");
    auto result = engine::Resources::BuildScene("big", *scene);
    if (!result) {
      state.SkipWithError(result.ErrorText().c_str());
      break;
    }
    // Counting the nodes and destroying the scene stay out of the measured time, which is why
    // scene.reset() comes before ResumeTiming.
    state.PauseTiming();
    nodes = 0;
    // Walks the tree with an explicit stack and adds up child counts, so the scene's root itself
    // is not counted.
    std::vector<engine::Node*> stack{&scene->root()};
    while (!stack.empty()) {
      engine::Node* n = stack.back();
      stack.pop_back();
      nodes += n->childCount();
      for (std::size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->child(i));
    }
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  // Clears the resources before the folder they were rooted in is deleted.
  engine::Resources::Clear();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load3000NodeScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
