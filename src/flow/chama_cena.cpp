#include "flow/chama_cena.h"

#include <algorithm>
#include "core/stored_keys.h"

#include "platform/engine/engine.h"
#include "platform/store/store.h"

namespace estrada {

void ChamaCena::Start() {
  if (botao) botao->onClick.AddListener([this] { IniciarOffline(); });
}

void ChamaCena::SetOnlineButtons(const std::vector<Button*>& buttons) {
  for (Button* b : buttons) {
    if (!b) continue;
    // A button wired twice would start two drives (two carried objects) from one press.
    bool known = std::any_of(wired_.begin(), wired_.end(), [b](const Ref<Button>& w) {
      return w.get() == b;
    });
    if (known) continue;
    wired_.emplace_back(b);
    b->onClick.AddListener([this] { IniciarOnline(); });
  }
}

std::string& ChamaCena::telaOnline() {
  static std::string tela;
  return tela;
}

bool& ChamaCena::voltarAosServidores() {
  static bool voltar = false;
  return voltar;
}

void ChamaCena::Iniciar(bool online) {
  telaOnline() = online ? gameObject()->name : std::string();
  voltarAosServidores() = false;
  Write(keys::Online, online ? "true" : "false");
  Write(keys::Veiculo, Truck ? "Truck" : "Onibus");
  Write(keys::Cena, "Online");
  Engine& e = gameObject()->engine();
  GameObject* carried = objetoParaInstanciar
                            ? Instantiate(objetoParaInstanciar, kPontoInicial)
                            : nullptr;
  // The object carried into an earlier drive came back to the menu with the player; left
  // alive, the driving scene would find it before this one and start the old vehicle.
  if (carried) {
    for (GameObject* old : e.FindAllByName(carried->name, true))
      if (old != carried && old->sceneId() == Engine::kPersistentScene) e.Destroy(old);
  }
  e.LoadScene(online ? "Cena2" : nomeDaCenaDestino);
  if (carried) e.DontDestroyOnLoad(carried);
}

}  // namespace estrada
