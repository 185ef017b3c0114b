// Cost of the settings store: a flush of many changed keys, and the in-memory reads and writes that
// the game does every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/store.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Truck" + std::to_string(i) + "_rr");
  return keys;
}

class ScratchFile {
 public:
  ScratchFile() {
    std::string tmpl = (fs::temp_directory_path() / "estrada-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) dir_ = tmpl;
  }
  ~ScratchFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file() const { return dir_ / "prefs.db"; }

 private:
  fs::path dir_;
};

// One Save() that writes `range(0)` changed keys of a store holding that many.
void BM_FlushChangedKeys(benchmark::State& state) {
  ScratchFile scratch;
  auto store = Store::Open(scratch.file());
  if (!store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  const auto keys = Keys(static_cast<int>(state.range(0)));
  float v = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    v += 1.0f;
    for (const auto& k : keys) store->SetFloat(k, v);
    state.ResumeTiming();
    if (!store->Save()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlushChangedKeys)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SetFloat(benchmark::State& state) {
  auto store = Store::InMemory();
  const auto keys = Keys(1000);
  size_t i = 0;
  float v = 0.0f;
  for (auto _ : state) {
    store->SetFloat(keys[i++ % keys.size()], v += 1.0f);
  }
}
BENCHMARK(BM_SetFloat);

// The same write to a file-backed store, which also records the key for the next flush.
void BM_SetFloatFileBacked(benchmark::State& state) {
  ScratchFile scratch;
  auto store = Store::Open(scratch.file());
  const auto keys = Keys(1000);
  size_t i = 0;
  float v = 0.0f;
  for (auto _ : state) {
    store->SetFloat(keys[i++ % keys.size()], v += 1.0f);
  }
}
BENCHMARK(BM_SetFloatFileBacked);

void BM_GetFloat(benchmark::State& state) {
  auto store = Store::InMemory();
  const auto keys = Keys(1000);
  for (const auto& k : keys) store->SetFloat(k, 1.0f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetFloat(keys[i++ % keys.size()]));
  }
}
BENCHMARK(BM_GetFloat);

}  // namespace
}  // namespace estrada
