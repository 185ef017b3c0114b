// Frames per wall-clock second of the headless driving scene: the whole offline scene (region,
// traffic, cockpit, GPS, physics) with the first truck driving east from São Cristóvão.
//
//   bench_driving_scene [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/console.h"
#include "flow/game_services.h"
#include "platform/store/store.h"
#include "platform/world/traffic.h"
#include "scenes/authoring/scenes.h"

using namespace estrada;

int main(int argc, char** argv) {
  long frames = argc > 1 ? std::atol(argv[1]) : 3000;
  SetPrefs(Store::InMemory());
  Engine engine;
  engine.SetFixedFrameTime(1.0 / 60);
  GameServices services(engine);
  services.SetSynchronousWeb(true);
  RegisterScenes(engine);
  engine.LoadScene(kMenuScene);
  engine.Frames(2);
  std::ostringstream sink;
  Console console(engine, sink);
  const char* setup[] = {"press EscolheuJogar",
                         "step 1",
                         "press EscolheuCaminhao",
                         "step 1",
                         "press ModeloCargo2218/BotaoCompra1",
                         "step 1",
                         "press ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1",
                         "step 1",
                         "press ModeloCargo2218/BotaoComecar1",
                         "step 1",
                         "press EscolheuCargo2218/ObjAtual/EscolheuOffline",
                         "step 1",
                         "press EscolheuCargo2218/OBJAtivaOffline/BotaoJogarOffline",
                         "step 2",
                         "press BTNSaoCristovao",
                         "step 60",
                         "drive 1 0 0"};
  for (const char* line : setup) {
    if (!console.Execute(line)) {
      std::fprintf(stderr, "setup failed at '%s': %s\n", line, sink.str().c_str());
      return 1;
    }
  }
  // The speed is looked at every 100 frames, outside the timed part, and reported with the
  // figure. Traffic crossing the street at about 110 m would stop the truck and the frames of a
  // truck standing still cost less, so at each look the cars in the next two seconds of its way
  // are taken off (the rest of the traffic runs as in the game and keeps spawning).
  constexpr int kSample = 100;  // frames between looks at the speed (not timed)
  auto playerSpeed = [&] {
    std::ostringstream out;
    Console probe(engine, out);
    probe.Execute("speed");
    return std::atof(out.str().c_str());
  };
  // Offline there is one vehicle with the player's tag: the one driven.
  auto players = engine.FindGameObjectsWithTag("Player");
  GameObject* truck = players.empty() ? nullptr : players.front();
  auto* traffic = engine.FindObjectOfType<TrafficSystem>();
  long cleared = 0;
  auto clearTheWay = [&] {
    if (!truck || !traffic) return;
    const Transform& t = truck->transform();
    cleared += traffic->ClearTrafficOnArea(t.position() + t.forward() * 30.0f, 35.0f);
  };
  clearTheWay();
  long slow = 0, samples = 0;
  double minSpeed = 1e9, sumSpeed = 0;
  double timed = 0;
  for (long done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<long>(kSample, frames - done));
    auto t0 = std::chrono::steady_clock::now();
    engine.Frames(n);
    timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    done += n;
    const double v = playerSpeed();
    ++samples;
    sumSpeed += v;
    minSpeed = std::min(minSpeed, v);
    slow += v < 5;
    // A driver keeping to the town's speed, throttle on or off at each look: at full throttle
    // the truck would reach the building at the street's end (about 840 m) before 3000 frames.
    console.Execute(v < 55 ? "drive 1 0 0" : "drive 0 0 0");
    clearTheWay();
  }
  const double s = timed;
  size_t cars = traffic ? traffic->Cars().size() : 0;
  std::printf("%ld frames in %.3f s: %.0f frames/s (%.1fx real time at 60 fps)\n", frames, s,
              frames / s, frames / s / 60.0);
  std::printf(
      "%zu objects, %zu traffic cars; the truck's speed every %d frames: %.1f km/h mean, "
      "%.1f km/h least, %ld of %ld looks under 5 km/h; %ld cars taken out of its way\n",
      engine.ObjectCount(), cars, kSample, sumSpeed / static_cast<double>(samples), minSpeed, slow,
      samples, cleared);
  return 0;
}
