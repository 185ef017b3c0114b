/*
 * Turns the two mode buttons into a step forward, with Seguir as the shared part: it swaps the
 * current object for the next, then replaces the banner with an interstitial. Going online first
 * needs a reachable network.
 */
#include "flow/modo_escolhido.h"

#include "net/push_info_database.h"
#include "platform/engine/engine.h"
#include "platform/web/reachability.h"

namespace estrada {

void ModoEscolhido::Start() {
  if (EscolheuOffline) EscolheuOffline->onClick.AddListener([this] { EscolheuOff(); });
  if (EscolheuOnline) EscolheuOnline->onClick.AddListener([this] { EscolheuOn(); });
}

void ModoEscolhido::Seguir(GameObject* next) {
  if (ObjAtual) ObjAtual->SetActive(false);
  if (next) next->SetActive(true);
  if (Ads) {
    Ads->DestroyBanner();
    Ads->ShowInterestitial();
  }
}

void ModoEscolhido::EscolheuOff() { Seguir(OBJAtivaOffline.get()); }

void ModoEscolhido::EscolheuOn() {
  // Returning here leaves the choice showing under the notice, with no ad shown and no data
  // requested.
  if (InternetReachability() == NetworkReachability::NotReachable) {
    if (CanvasSemInternet) CanvasSemInternet->SetActive(true);
    return;
  }
  if (auto* db = gameObject()->engine().FindObjectOfType<pushInfoDatabase>(true)) db->PuxarDados();
  Seguir(OBJAtivaOnline.get());
}

// Hides all three possible destinations, so it works from whichever one is open.
void ModoEscolhido::VoltarEscolha() {
  for (GameObject* g : {OBJAtivaOffline.get(), OBJAtivaOnline.get(), CanvasSemInternet.get()})
    if (g) g->SetActive(false);
  if (ObjAtual) ObjAtual->SetActive(true);
}

}  // namespace estrada
