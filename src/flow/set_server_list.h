#pragma once
// The server list panel sits between the network objects (the presence reads that fill it) and
// the drive start it feeds, so it lives with the hook-up.
#include <vector>

#include "flow/chama_cena.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

// The server list panel: wires the twenty server buttons to the online start.
class SetServerList : public Component {
 public:
  std::vector<Ref<Button>> itens;
  // The drive start these buttons feed (scene data; the scene's first one when unset).
  Ref<ChamaCena> chamaCena;
  void OnEnable() override;
  // Stores the chosen server's port: 7000 + its number.
  void SetarPorta(float p);
};

}  // namespace estrada
