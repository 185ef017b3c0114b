#pragma once
// Everything the driver on foot does in the shops: eating at the food stalls (one table of items,
// read from data/), the barber's hair colours and moustache, and the clothing shop's four
// accessories, worn both by the walking figure and by the driver seated in the cab.
#include <string_view>
#include <vector>

#include "needs/comidas.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/world/graphics_settings.h"

namespace estrada {

class PersonagemFuncoes : public Component {
 public:
  using Obj = Ref<GameObject>;
  using Btn = Ref<Button>;

  // --- food ---
  Obj CanvasComida1, CanvasComida2;
  Btn VoltarComida1, VoltarComida2;
  Ref<Slider> BarraFome;  // the needs' food level, 1 = full
  Ref<Text> TextoAnimadoFood, TextoAnimadoFood2, TextoAnimadoDinheiro, TextoAnimadoDinheiro2;
  std::vector<ItemComida> Comidas;  // the table; BotoesComida[i] sells Comidas[i]
  std::vector<Btn> BotoesComida;
  Obj Comida1, Comida2, Comida3, Comida4;  // the stalls' icons, back on closing a menu

  // --- on-foot view ---
  Obj CameraPersonagem, CanvasPersonagem, EventSystemPersonagem;

  // --- clothing shop ---
  Obj CameraRoupa, IconeLojaRoupas, CanvasGeral, CanvasInicio, CanvasRoupas, CanvasAcessorios;
  Btn FechaTudo, Roupa, Acessorios, VoltaRoupa, VoltaAcessorios, Bone, Chapeu, Relogio, Oculos;
  Obj OBJBone, OBJChapeu, OBJRelogio, OBJOculos;

  // --- barber ---
  Obj Bigode, IconeLojaBarbearia, CanvasBarbearia, CameraBarbearia;
  Btn FecharBarbearia;
  std::shared_ptr<Material> Cabelo;  // the hair's material
  std::vector<CorCabelo> Cores;      // Vermelho .. Ciano; BotoesCor[i] paints Cores[i]
  std::vector<Btn> BotoesCor;
  Btn AtivaBigode, DesativaBigode;

  static constexpr float kPopUp = 0.5f;  // seconds the pop-up texts stay

  void Start() override;

  // Eats or drinks one item of the table: fills the bar, charges the price (there is no balance
  // check), shows the pop-up texts of the item's menu.
  void Comer(const ItemComida& item);
  // The same by the item's operation name ("ComerSalgado"); false when the table has none.
  bool Comer(std::string_view operacao);
  Sequence Food();
  void FecharComida1();
  void FecharComida2();

  void MudaCor(const Color& c);
  void AtivarBigode();
  void DesativarBigode();
  void FechaBarbearia();

  void AbreRoupas();
  void VoltarRoupas();
  void AbreAcessorios();
  void VoltarAcessorios();
  void FecharTudo();
  void AtivaBone();
  void AtivaChapeu();
  void AtivaRelogio();
  void AtivaOculos();

 private:
  void FechaComida(const Obj& menu);
};

}  // namespace estrada
