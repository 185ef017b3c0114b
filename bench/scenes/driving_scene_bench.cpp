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
  auto t0 = std::chrono::steady_clock::now();
  engine.Frames(static_cast<int>(frames));
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  size_t cars = 0;
  if (auto* traffic = engine.FindObjectOfType<TrafficSystem>()) cars = traffic->Cars().size();
  console.Execute("speed");
  console.Execute("pos player");
  std::printf("%ld frames in %.3f s: %.0f frames/s (%.1fx real time at 60 fps)\n", frames, s,
              frames / s, frames / s / 60.0);
  std::printf("%zu objects, %zu traffic cars; vehicle speed and position:\n%s", engine.ObjectCount(),
              cars, sink.str().c_str());
  return 0;
}
