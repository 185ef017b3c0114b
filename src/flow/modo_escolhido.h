#pragma once
// The choice between offline and online play.
#include "ads/ads_manager.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class ModoEscolhido : public Component {
 public:
  Ref<AdsManager> Ads;
  Ref<GameObject> ObjAtual;
  Ref<Button> EscolheuOffline, EscolheuOnline;
  Ref<GameObject> OBJAtivaOffline, OBJAtivaOnline;
  Ref<GameObject> CanvasSemInternet;

  void Start() override;
  void EscolheuOff();
  void EscolheuOn();
  // Back from the offline start or the server list to the choice itself, the notice put away.
  void VoltarEscolha();

 private:
  void Seguir(GameObject* next);
};

}  // namespace estrada
