/*
 * Checks small application-wide services and the teardown of the game's heavy systems, each on a
 * fresh engine except the heap test, which needs none. Components are attached to bare objects and
 * driven by frames or clicks. The collection counter, frame cap and launcher are static state that
 * outlives an engine, so the tests compare against a baseline, preset a value or restore the old
 * one.
 */
#include "fixture.h"
#include "flow/app_services.h"
#include "flow/desativadores.h"

namespace estrada {
namespace {

TEST(AppServicesTest, CleanUpFirstRunsAtFiveSecondsThenEveryFive) {
  Engine engine;
  engine.SetFixedFrameTime(1.0 / 60);
  engine.CreateObject("GC")->AddComponent<GarbageCollect>();
  int base = Application::collections;
  // This frame is not counted: at 1/60 s each, the 300 frames after it make the five seconds.
  engine.Frame();  // Start
  engine.Frames(299);
  EXPECT_EQ(Application::collections - base, 0);
  engine.Frame();
  EXPECT_EQ(Application::collections - base, 1);
  engine.Frames(300);
  EXPECT_EQ(Application::collections - base, 2);
  engine.Frames(600);
  EXPECT_EQ(Application::collections - base, 4);
}

TEST(AppServicesTest, CleanUpHandsFreedHeapBack) {
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 2000; ++i) blocks.emplace_back(new char[4096]);
  blocks.clear();
  auto r = Application::GarbageCollect();
  // Equality passes too, since the allocator may have nothing to return.
  EXPECT_LE(r.heapAfter, r.heapBefore);
}

TEST(AppServicesTest, FrameRateCapIsSixty) {
  Engine engine;
  // Starts from another value so that 60 can only come from the component, which sets it without a
  // frame being run.
  Application::targetFrameRate = -1;
  engine.CreateObject("App")->AddComponent<ApllicationSet>();
  EXPECT_EQ(Application::targetFrameRate, 60);
}

TEST(AppServicesTest, OpenUrlPassesTheAddressAsOneArgumentAndRefusesOthers) {
  std::vector<std::vector<std::string>> runs;
  auto saved = Application::launcher;
  Application::launcher = [&](const std::vector<std::string>& argv) {
    runs.push_back(argv);
    return true;
  };
  Engine engine;
  auto* link = engine.CreateObject("Site")->AddComponent<OpenUrl>();
  link->Url = "https://example.com/a b;$(rm -rf x)";
  link->Open();
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-x", "https://a\nb"}) {
    link->Url = bad;
    link->Open();
  }
  // Restored before the assertions: a failed ASSERT returns at once and would leave a launcher
  // holding a reference to the dead `runs`.
  Application::launcher = saved;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", "https://example.com/a b;$(rm -rf x)"}));
}

TEST(DesativadoresTest, DestroysTheFourHeavySystems) {
  Engine engine;
  auto* d = engine.CreateObject("D")->AddComponent<Desativadores>();
  std::vector<Ref<GameObject>> systems;
  for (const char* n : {"Trafego", "GPS", "Frete", "Passageiros"})
    systems.emplace_back(engine.CreateObject(n));
  d->SistemaTrafego = systems[0];
  d->SistemaGPS = systems[1];
  d->SistemaFrete = systems[2];
  d->SistemaPassageiros = systems[3];
  d->Destroi = engine.CreateObject("Destroi")->AddComponent<Button>();
  engine.Frame();
  d->Destroi->Click();
  engine.Frame();
  for (auto& s : systems) EXPECT_FALSE(s);
}

}  // namespace
}  // namespace estrada
