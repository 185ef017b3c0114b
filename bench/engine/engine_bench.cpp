#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

// A vehicle's shape: a root, 20 parts under it, 14 pieces under each (301 objects).
GameObject* Vehicle(Engine& e) {
  GameObject* root = e.CreateObject("Veiculo");
  for (int p = 0; p < 20; ++p) {
    GameObject* part = e.CreateObject("Parte", &root->transform());
    for (int q = 0; q < 14; ++q) e.CreateObject("Peca", &part->transform());
  }
  return root;
}

// Destroying one vehicle among state.range(0) other objects.
void BM_DestroyVehicleAmong(benchmark::State& state) {
  Engine e;
  for (int64_t i = 0; i < state.range(0); ++i) e.CreateObject("Outro");
  for (auto _ : state) {
    state.PauseTiming();
    GameObject* v = Vehicle(e);
    state.ResumeTiming();
    e.DestroyImmediate(v);
  }
  state.counters["objects"] = static_cast<double>(e.ObjectCount());
}
BENCHMARK(BM_DestroyVehicleAmong)->Arg(1000)->Arg(10000)->Arg(45000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace estrada
