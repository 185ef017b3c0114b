#pragma once
// The start of a drive: what the driving scene will read, the object carried into it, and the
// scene to load.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

using Prefab = std::function<GameObject*(Engine&)>;

class ChamaCena : public Component {
 public:
  Prefab objetoParaInstanciar;
  std::string nomeDaCenaDestino;
  Ref<Button> botao;
  Ref<Button> botaoMulti;  // in the scene; nothing is bound to it
  bool Truck = true;

  static constexpr Vec3 kPontoInicial{-320.0132f, 1.06f, -902.6442f};

  void Start() override;
  // Every listed button starts an online drive.
  void SetOnlineButtons(const std::vector<Button*>& buttons);

  void IniciarOffline() { Iniciar(false); }
  void IniciarOnline() { Iniciar(true); }

  // The menu screen whose server list started the online drive (empty after an offline start),
  // and whether the menu is to reopen that list when it next loads: the online drive asks for it
  // when no server answered.
  static std::string& telaOnline();
  static bool& voltarAosServidores();

 private:
  void Iniciar(bool online);
  std::vector<Ref<Button>> wired_;
};

}  // namespace estrada
