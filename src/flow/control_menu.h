#pragma once
// The main menu's panel changes. Each operation hides some objects and shows others, and plays
// the click sound; the table in control_menu.cpp is the whole of the menu's navigation.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "platform/world/audio_source.h"

namespace estrada {

class Control_Menu : public Component {
 public:
  Ref<GameObject> MenuInicial, NickName, Configurações, VeiculosIniciais;
  Ref<Button> EscolheuJogar, EscolheuNickName, VoltarNickName, EscolheuConfigurações,
      VoltarConfigurações;
  Ref<GameObject> CanvasQualLojaEscolher;
  Ref<Button> VoltarQualLoja;  // back from the store choice to the main menu
  Ref<Button> EscolheuCaminhao, VoltouCaminhao;
  Ref<GameObject> ComprasCaminhao;
  Ref<Button> EscolheuOnibus, VoltouOnibus;
  Ref<GameObject> ComprasOnibus;
  Ref<Button> EscolheuVans, VoltouVans;
  Ref<GameObject> ComprasVans;
  Ref<GameObject> GerenciaCompraTrucks, GerenciaCompraBus, GerenciaCompraVans;
  Ref<GameObject> Caminhoes, Vans, Onibus;
  Ref<Button> FecharApp;
  Ref<AudioSource> Click;

  void Start() override;

  void Jogar();
  void VoltarJogar();  // undoes Jogar
  void Multiplayer();
  void VoltarMultiplayer();
  void Configuracoes();
  void VoltarConfiguracoes();
  void EscolheuCaminhoes();
  void EscolheuVoltarCaminhoes();
  void EscolheuOnibuss();
  void EscolheuVoltarOnibuss();
  void EscolheuVanss();
  void EscolheuVoltarVans();
  void FecharAplicativo();

  struct PanelChange;

 private:
  void Apply(const PanelChange& change);
};

}  // namespace estrada
