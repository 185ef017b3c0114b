#include "ads/gerencia_anuncios.h"

namespace estrada {

void GerenciaAnuncios::Esconde() {
  if (Ads) Ads->HideBanner();
  gameObject()->SetActive(true);
  if (Gerenciador) Gerenciador->SetEnabled(true);
}

void GerenciaAnuncios::Mostra() {
  if (Ads) Ads->ShowBanner();
  gameObject()->SetActive(false);
  if (Gerenciador) Gerenciador->SetEnabled(false);
}

// The four tests in their order: the last two win whenever either panel is down, so the banner is
// hidden only while both are up.
void GerenciaAnuncios::Update() {
  auto up = [](const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); };
  if (up(SpawnBus)) Esconde();
  if (up(SpawnTruck)) Esconde();
  if (!up(SpawnBus)) Mostra();
  if (!up(SpawnTruck)) Mostra();
}

}  // namespace estrada
