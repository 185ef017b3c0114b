#include "vehicles/anexador.h"

#include "platform/engine/engine.h"

namespace estrada {

void Anexador::Update() {
  Engine& e = gameObject()->engine();
  // The container is kept while it lives under its name. A search by name reads every object
  // of the scene (tens of thousands on a server full of vehicles), so while there is none it is
  // looked for again only every few frames.
  const bool kept =
      TrafficHolder && !TrafficHolder->destroyed() && TrafficHolder->name == "TrafficHolder";
  if (!kept) {
    const long long frame = e.time().frameCount;
    if (!TrafficHolder && frame - lastSearch_ < kSearchEvery && lastSearch_ >= 0) return;
    lastSearch_ = frame;
    TrafficHolder = e.Find("TrafficHolder", true);
  }
  if (!Otimizador) return;
  auto& roots = Otimizador->targetRoots;
  if (roots.size() <= kTrafficSlot) roots.resize(kTrafficSlot + 1);
  roots[kTrafficSlot] = TrafficHolder;
}

}  // namespace estrada
