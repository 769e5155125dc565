// Loading a world file's classes, 1k to 30k of them: reading the file
// (parse), then creating each class in the engine (define, what
// Game::DefineClasses does before plugins load). Time is per class, each
// ratio is to the 1k world of the same step: near 1x at every count means
// each class costs the same however many came before it. Every tenth class
// derives from "dino", the others from the class before, so parent chains
// stay ten deep as in a game's content.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "sim/engine/engine.h"
#include "sim/server/game.h"
#include "sim/server/world_description.h"

namespace {

std::string Kind(int index) {
  return "kind" + std::to_string(index);
}

std::string ClassName(int index) {
  return "Class" + std::to_string(index) + "_C";
}

// The last world file written: the framework calls a benchmark several times.
const std::string& WorldFile(int classes) {
  static int built = -1;
  static std::string text;
  if (classes != built) {
    text = "{\"classes\": [";
    for (int i = 0; i < classes; ++i) {
      text += i == 0 ? "\n" : ",\n";
      text += "{\"kind\": \"" + Kind(i) + "\", \"name\": \"" + ClassName(i) + "\", \"blueprint\": \"/Game/Bench/" +
              ClassName(i) + "\", \"parent\": \"" + (i % 10 == 0 ? std::string("dino") : Kind(i - 1)) +
              "\", \"properties\": {\"Speed" + std::to_string(i) + "\": " + std::to_string(i) + "}}";
    }
    text += "\n]}";
    built = classes;
  }
  return text;
}

void Parse(benchmark::State& state, int classes) {
  const std::string& text = WorldFile(classes);
  for (auto _ : state) {
    const simserver::WorldDescription world = simserver::ParseWorldDescription(text);
    if (world.classes.size() != static_cast<std::size_t>(classes)) {
      state.SkipWithError("the world file did not give every class");
      break;
    }
  }
  benchutil::ReportItems(state, classes);
}

void Define(benchmark::State& state, int classes) {
  const simserver::WorldDescription world = simserver::ParseWorldDescription(WorldFile(classes));
  const std::string last = ClassName(classes - 1);
  const std::string lastProperty = "Speed" + std::to_string(classes - 1);
  for (auto _ : state) {
    state.PauseTiming();
    sim::ResetEngine();
    simserver::Game game(world);
    state.ResumeTiming();
    game.DefineClasses();
    UClass* cls = sim::FindClass(last);
    if (cls == nullptr || sim::ClassDefault(cls, lastProperty) != classes - 1) {
      state.SkipWithError("the last class was not defined as the file says");
      break;
    }
  }
  sim::ResetEngine();
  benchutil::ReportItems(state, classes);
}

std::string Name(const char* step, int classes) {
  return std::string("world_classes/") + step + "/classes:" + std::to_string(classes);
}

void RegisterAll(bool smoke) {
  const std::vector<int> counts = smoke ? std::vector<int>{1000, 2000} : std::vector<int>{1000, 10000, 30000};
  for (const int count : counts) {
    const std::string parseBaseline = count == counts.front() ? "" : Name("parse", counts.front());
    const std::string defineBaseline = count == counts.front() ? "" : Name("define", counts.front());
    benchutil::Register(
        Name("parse", count), [count](benchmark::State& state) { Parse(state, count); }, parseBaseline)
        ->Unit(benchmark::kMillisecond);
    benchutil::Register(
        Name("define", count), [count](benchmark::State& state) { Define(state, count); }, defineBaseline)
        ->Unit(benchmark::kMillisecond);
  }
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
