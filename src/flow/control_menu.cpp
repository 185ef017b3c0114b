/*
 * Runs the menu from a table: a row names the objects to hide and those to show, and Apply carries
 * it out on this menu's own references. Start ties buttons to operations, and a press runs an
 * operation that hands its row to Apply; quitting is the exception and uses no row. The current
 * panel is not remembered anywhere, so a row must itself hide whatever can be showing when its
 * button is pressed.
 */
#include "flow/control_menu.h"

#include <initializer_list>
#include <vector>

#include "platform/engine/application.h"

namespace estrada {

struct Control_Menu::PanelChange {
  using Field = Ref<GameObject> Control_Menu::*;
  // These are pointers to members, not to objects, so the constant rows can exist before a menu
  // does; Apply resolves them through `this` at the moment of the press.
  std::vector<Field> hides;
  std::vector<Field> shows;
};

namespace {
using C = Control_Menu;
// The menu's navigation, one row per operation.
const C::PanelChange kJogar{{&C::MenuInicial, &C::VeiculosIniciais}, {&C::CanvasQualLojaEscolher}};
// The row above with its two lists swapped; an object added to one must be added to the other, or
// going back leaves it in the wrong state.
const C::PanelChange kVoltarJogar{{&C::CanvasQualLojaEscolher}, {&C::MenuInicial, &C::VeiculosIniciais}};
const C::PanelChange kMultiplayer{{&C::MenuInicial}, {&C::NickName}};
const C::PanelChange kVoltarMultiplayer{{&C::NickName}, {&C::MenuInicial}};
const C::PanelChange kConfiguracoes{{&C::MenuInicial}, {&C::Configurações}};
const C::PanelChange kVoltarConfiguracoes{{&C::Configurações}, {&C::MenuInicial}};
// Entering a store clears what the other two may have left on. After vans and back,
// GerenciaCompraVans is still active; choosing trucks then switches it off and
// GerenciaCompraTrucks on.
const C::PanelChange kEscolheuCaminhoes{
    {&C::CanvasQualLojaEscolher, &C::GerenciaCompraBus, &C::GerenciaCompraVans, &C::Vans,
     &C::Onibus},
    {&C::ComprasCaminhao, &C::GerenciaCompraTrucks, &C::Caminhoes}};
const C::PanelChange kEscolheuOnibuss{
    {&C::CanvasQualLojaEscolher, &C::GerenciaCompraTrucks, &C::GerenciaCompraVans, &C::Caminhoes,
     &C::Vans},
    {&C::ComprasOnibus, &C::GerenciaCompraBus, &C::Onibus}};
const C::PanelChange kEscolheuVanss{
    {&C::CanvasQualLojaEscolher, &C::GerenciaCompraTrucks, &C::GerenciaCompraBus, &C::Caminhoes,
     &C::Onibus},
    {&C::ComprasVans, &C::GerenciaCompraVans, &C::Vans}};
// Leaving a dealership keeps its controller as it was; only entering another switches it off.
const C::PanelChange kEscolheuVoltarCaminhoes{
    {&C::ComprasCaminhao, &C::Caminhoes, &C::Vans, &C::Onibus}, {&C::CanvasQualLojaEscolher}};
const C::PanelChange kEscolheuVoltarOnibuss{
    {&C::ComprasOnibus, &C::Caminhoes, &C::Vans, &C::Onibus}, {&C::CanvasQualLojaEscolher}};
const C::PanelChange kEscolheuVoltarVans{{&C::ComprasVans, &C::Caminhoes, &C::Vans, &C::Onibus},
                                         {&C::CanvasQualLojaEscolher}};
}  // namespace

// Hiding comes first, so an object named in both lists would end up shown. Empty references are
// skipped, and the click plays even when no object changed.
void Control_Menu::Apply(const PanelChange& change) {
  for (auto f : change.hides)
    if (GameObject* go = (this->*f).get()) go->SetActive(false);
  for (auto f : change.shows)
    if (GameObject* go = (this->*f).get()) go->SetActive(true);
  if (Click) Click->Play();
}

void Control_Menu::Jogar() { Apply(kJogar); }
void Control_Menu::VoltarJogar() { Apply(kVoltarJogar); }
void Control_Menu::Multiplayer() { Apply(kMultiplayer); }
void Control_Menu::VoltarMultiplayer() { Apply(kVoltarMultiplayer); }
void Control_Menu::Configuracoes() { Apply(kConfiguracoes); }
void Control_Menu::VoltarConfiguracoes() { Apply(kVoltarConfiguracoes); }
void Control_Menu::EscolheuCaminhoes() { Apply(kEscolheuCaminhoes); }
void Control_Menu::EscolheuVoltarCaminhoes() { Apply(kEscolheuVoltarCaminhoes); }
void Control_Menu::EscolheuOnibuss() { Apply(kEscolheuOnibuss); }
void Control_Menu::EscolheuVoltarOnibuss() { Apply(kEscolheuVoltarOnibuss); }
void Control_Menu::EscolheuVanss() { Apply(kEscolheuVanss); }
void Control_Menu::EscolheuVoltarVans() { Apply(kEscolheuVoltarVans); }
// Does not go through Apply, so no panel changes and no click sound is played.
void Control_Menu::FecharAplicativo() { Application::Quit(); }

void Control_Menu::Start() {
  struct Binding {
    Ref<Button> Control_Menu::*button;
    void (Control_Menu::*op)();
  };
  const Binding bindings[] = {
      {&C::EscolheuJogar, &C::Jogar},
      {&C::VoltarQualLoja, &C::VoltarJogar},
      {&C::EscolheuNickName, &C::Multiplayer},
      {&C::VoltarNickName, &C::VoltarMultiplayer},
      {&C::EscolheuConfigurações, &C::Configuracoes},
      {&C::VoltarConfigurações, &C::VoltarConfiguracoes},
      {&C::EscolheuCaminhao, &C::EscolheuCaminhoes},
      {&C::VoltouCaminhao, &C::EscolheuVoltarCaminhoes},
      {&C::EscolheuOnibus, &C::EscolheuOnibuss},
      {&C::VoltouOnibus, &C::EscolheuVoltarOnibuss},
      {&C::EscolheuVans, &C::EscolheuVanss},
      {&C::VoltouVans, &C::EscolheuVoltarVans},
      {&C::FecharApp, &C::FecharAplicativo},
  };
  for (const Binding& b : bindings) {
    // A button left unset in the scene is skipped; its operation can still be called directly.
    if (Button* button = (this->*b.button).get()) {
      // The listener outlives the local table, so it keeps its own copy of the member pointer
      // instead of a reference to the row.
      auto op = b.op;
      button->onClick.AddListener([this, op] { (this->*op)(); });
    }
  }
}

}  // namespace estrada
