// Cost of a request through the worker and back through Poll(), and of the reachability query the
// connection indicator makes every frame.
#include <benchmark/benchmark.h>

#include "platform/web/reachability.h"
#include "platform/web/test_server.h"
#include "platform/web/url.h"
#include "platform/web/web.h"

namespace estrada {
namespace {

void RunUntilDone(Web& web, const std::vector<std::shared_ptr<WebRequest>>& requests) {
  for (;;) {
    bool all = true;
    for (const auto& r : requests) all = all && r->isDone();
    if (all) return;
    web.WaitForCompletion(std::chrono::milliseconds(50));
    web.Poll();
  }
}

// Requests in flight at once (1 = the server list's strictly sequential reads).
void BM_LoopbackGet(benchmark::State& state) {
  testing::TestServer server;
  Web web;
  std::string url = server.Url("/hello");
  size_t batch = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (size_t i = 0; i < batch; ++i) requests.push_back(web.Get(url));
    RunUntilDone(web, requests);
    for (const auto& r : requests)
      if (!r->succeeded()) state.SkipWithError(r->error().c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch));
}
BENCHMARK(BM_LoopbackGet)->Arg(1)->Arg(16)->UseRealTime();

void BM_LoopbackImage1MiB(benchmark::State& state) {
  testing::TestServer server;
  Web web;
  std::string url = server.Url("/bytes/1048576");
  for (auto _ : state) {
    auto request = web.GetImage(url);
    RunUntilDone(web, {request});
    if (!request->succeeded()) state.SkipWithError(request->error().c_str());
  }
  state.SetBytesProcessed(state.iterations() * 1048576);
}
BENCHMARK(BM_LoopbackImage1MiB)->UseRealTime();

// Poll() with nothing finished: what every frame pays when no request is out.
void BM_PollIdle(benchmark::State& state) {
  Web web;
  for (auto _ : state) web.Poll();
}
BENCHMARK(BM_PollIdle);

void BM_ReachabilityCached(benchmark::State& state) {
  SetReachabilityOverride(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(InternetReachability());
}
BENCHMARK(BM_ReachabilityCached);

void BM_ReachabilityListInterfaces(benchmark::State& state) {
  for (auto _ : state) {
    SetReachabilityOverride(std::nullopt);  // drops the cached answer
    benchmark::DoNotOptimize(InternetReachability());
  }
}
BENCHMARK(BM_ReachabilityListInterfaces);

void BM_RedactUrl(benchmark::State& state) {
  std::string url =
      "https://user:pw@db.example.com/7003.json?auth=0123456789012345678901234567890123456789";
  for (auto _ : state) benchmark::DoNotOptimize(RedactUrl(url));
}
BENCHMARK(BM_RedactUrl);

}  // namespace
}  // namespace estrada

BENCHMARK_MAIN();
