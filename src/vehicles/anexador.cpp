#include "vehicles/anexador.h"

#include "platform/engine/engine.h"

namespace estrada {

void Anexador::Update() {
  TrafficHolder = gameObject()->engine().Find("TrafficHolder", true);
  if (!Otimizador) return;
  auto& roots = Otimizador->targetRoots;
  if (roots.size() <= kTrafficSlot) roots.resize(kTrafficSlot + 1);
  roots[kTrafficSlot] = TrafficHolder;
}

}  // namespace estrada
