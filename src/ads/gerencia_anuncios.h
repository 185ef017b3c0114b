#pragma once
// The driving scene's banner switch: the banner stays hidden while the start-point panels are
// up, and comes back as soon as one of them is gone, when this object switches itself off.
#include "ads/ads_manager.h"
#include "platform/engine/object.h"

namespace estrada {

class GerenciaAnuncios : public Component {
 public:
  Ref<GameObject> SpawnBus, SpawnTruck;
  Ref<AdsManager> Ads;
  Ref<GerenciaAnuncios> Gerenciador;  // enabled and disabled together with this one

  void Update() override;

 private:
  void Esconde();
  void Mostra();
};

}  // namespace estrada
