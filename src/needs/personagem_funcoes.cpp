/*
 * Handles what the driver does inside the shops: eating, hair colour, moustache, accessories, and
 * leaving again. Start wires the buttons to the methods, so the work happens on clicks, except
 * that the Food coroutine hides the purchase texts later. The closing methods reverse the panel,
 * icon and input changes made by EntradaLoja::Entra. Accessories exist twice, on the walking
 * figure and in the cab, the latter reached through Truck_Manager, which may be absent. Unset
 * scene references are skipped.
 */
#include "needs/personagem_funcoes.h"

#include "core/data_game.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// An accessory put on or taken off by whether it is seen now, each model by its own state.
void Troca(const Ref<GameObject>& o) {
  // Reads the effective state, so an object hidden by an inactive parent counts as off and is
  // switched on rather than off.
  if (o) o->SetActive(!o->activeInHierarchy());
}
void ShowText(const Ref<Text>& t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void ShowBtn(const Ref<Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}
Truck_Manager* Registro() { return Truck_Manager::instancia.get(); }

}  // namespace

void PersonagemFuncoes::Start() {
  Ref<PersonagemFuncoes> self = this;
  // Wires one button to one member function; a button that is not set is passed over, and the Ref
  // is tested again on each click.
  auto bind = [self](const Btn& b, void (PersonagemFuncoes::*op)()) {
    if (!b) return;
    b->onClick.AddListener([self, op] {
      if (self) (self.get()->*op)();
    });
  };
  // Button i sells item i, so both lists must be filled, in the same order, before Start runs.
  // With 8 buttons and 6 items only the first 6 are wired.
  for (size_t i = 0; i < BotoesComida.size() && i < Comidas.size(); ++i) {
    if (!BotoesComida[i]) continue;
    BotoesComida[i]->onClick.AddListener([self, i] {
      // The item is looked up at click time, so the index is checked again in case the list has
      // shrunk since Start.
      if (self && i < self->Comidas.size()) self->Comer(self->Comidas[i]);
    });
  }
  bind(VoltarComida1, &PersonagemFuncoes::FecharComida1);
  bind(VoltarComida2, &PersonagemFuncoes::FecharComida2);
  for (size_t i = 0; i < BotoesCor.size() && i < Cores.size(); ++i) {
    if (!BotoesCor[i]) continue;
    BotoesCor[i]->onClick.AddListener([self, i] {
      if (self && i < self->Cores.size()) self->MudaCor(self->Cores[i].cor);
    });
  }
  bind(AtivaBigode, &PersonagemFuncoes::AtivarBigode);
  bind(DesativaBigode, &PersonagemFuncoes::DesativarBigode);
  bind(FecharBarbearia, &PersonagemFuncoes::FechaBarbearia);
  bind(Roupa, &PersonagemFuncoes::AbreRoupas);
  bind(VoltaRoupa, &PersonagemFuncoes::VoltarRoupas);
  bind(Acessorios, &PersonagemFuncoes::AbreAcessorios);
  bind(VoltaAcessorios, &PersonagemFuncoes::VoltarAcessorios);
  bind(FechaTudo, &PersonagemFuncoes::FecharTudo);
  bind(Bone, &PersonagemFuncoes::AtivaBone);
  bind(Chapeu, &PersonagemFuncoes::AtivaChapeu);
  bind(Relogio, &PersonagemFuncoes::AtivaRelogio);
  bind(Oculos, &PersonagemFuncoes::AtivaOculos);
}

// ------------------------------------------------------------------ food

void PersonagemFuncoes::Comer(const ItemComida& item) {
  // The slider keeps the bar within 0..1; a full stomach still pays.
  if (BarraFome) BarraFome->SetValue(BarraFome->value() + item.incremento);
  DataGame::Result -= item.preco;
  StartCoroutine("Food", Food());
  // Menu 1 writes to the first pair of texts and any other value to the second. Food shows both
  // pairs, so the other menu's pair keeps its earlier wording.
  const Ref<Text>& comida = item.menu == 1 ? TextoAnimadoFood : TextoAnimadoFood2;
  const Ref<Text>& dinheiro = item.menu == 1 ? TextoAnimadoDinheiro : TextoAnimadoDinheiro2;
  if (comida) comida->text = item.textoComida;
  if (dinheiro) dinheiro->text = item.textoDinheiro;
}

// Buys by operation name and returns false, with nothing charged, when no item carries it. The
// first match wins; ParseLojas refuses repeated operations.
bool PersonagemFuncoes::Comer(std::string_view operacao) {
  for (const ItemComida& item : Comidas) {
    if (item.operacao != operacao) continue;
    Comer(item);
    return true;
  }
  return false;
}

// A burst of purchases shares one pop-up: the first to finish takes every one of them away.
Sequence PersonagemFuncoes::Food() {
  for (const Ref<Text>& t : {TextoAnimadoFood, TextoAnimadoFood2, TextoAnimadoDinheiro,
                             TextoAnimadoDinheiro2})
    ShowText(t, true);
  co_await Wait(kPopUp);
  // Ends the waits of later purchases too. Say A is bought at 0 and B at half of kPopUp: A hides
  // the texts at 1, and if C then opens them at 1.2, B's leftover wait would hide them at 1.5. The
  // hiding loop below still runs in this coroutine.
  StopCoroutine("Food");
  for (const Ref<Text>& t : {TextoAnimadoFood, TextoAnimadoFood2, TextoAnimadoDinheiro,
                             TextoAnimadoDinheiro2})
    ShowText(t, false);
}

// Shared exit of both food menus. Unlike the barber's and the clothing shop's exits it switches no
// camera and leaves the seated driver model alone.
void PersonagemFuncoes::FechaComida(const Obj& menu) {
  Show(menu, false);
  Show(CanvasPersonagem, true);
  for (const Obj& i : {Comida1, Comida2, Comida3, Comida4}) Show(i, true);
  Show(EventSystemPersonagem, true);
}

void PersonagemFuncoes::FecharComida1() { FechaComida(CanvasComida1); }
void PersonagemFuncoes::FecharComida2() { FechaComida(CanvasComida2); }

// ------------------------------------------------------------------ barber

void PersonagemFuncoes::MudaCor(const Color& c) {
  if (Cabelo) Cabelo->color = c;
}

// The two moustache buttons trade places, so only the one that changes something stays visible.
void PersonagemFuncoes::AtivarBigode() {
  Show(Bigode, true);
  ShowBtn(AtivaBigode, false);
  ShowBtn(DesativaBigode, true);
}

void PersonagemFuncoes::DesativarBigode() {
  Show(Bigode, false);
  ShowBtn(AtivaBigode, true);
  ShowBtn(DesativaBigode, false);
}

void PersonagemFuncoes::FechaBarbearia() {
  // Entra showed the seated driver for this shop, so leaving hides it again before the walking
  // view returns.
  if (Truck_Manager* tm = Registro()) Show(tm->Person, false);
  Show(IconeLojaBarbearia, true);
  Show(EventSystemPersonagem, true);
  Show(CanvasBarbearia, false);
  Show(CanvasPersonagem, true);
  Show(CameraBarbearia, false);
  Show(CameraPersonagem, true);
}

// ------------------------------------------------------------------ clothing shop

void PersonagemFuncoes::AbreRoupas() {
  // The start panel gives way to one inner panel at a time. These methods touch only their own
  // pair, so going from clothes to accessories passes through VoltarRoupas.
  Show(CanvasInicio, false);
  Show(CanvasRoupas, true);
}
void PersonagemFuncoes::VoltarRoupas() {
  Show(CanvasInicio, true);
  Show(CanvasRoupas, false);
}
void PersonagemFuncoes::AbreAcessorios() {
  Show(CanvasInicio, false);
  Show(CanvasAcessorios, true);
}
void PersonagemFuncoes::VoltarAcessorios() {
  Show(CanvasInicio, true);
  Show(CanvasAcessorios, false);
}

void PersonagemFuncoes::FecharTudo() {
  if (Truck_Manager* tm = Registro()) Show(tm->Person, false);
  Show(IconeLojaRoupas, true);
  Show(EventSystemPersonagem, true);
  // Only the shop's overall panel is hidden here; the start, clothes and accessories panels keep
  // the state they were in.
  Show(CanvasGeral, false);
  Show(CanvasPersonagem, true);
  Show(CameraRoupa, false);
  Show(CameraPersonagem, true);
}

// Cap and hat exclude each other: putting one on takes the other off, on the figure and in the
// cab alike.
void PersonagemFuncoes::AtivaBone() {
  // With the hat on and the cap off, one press leaves the cap on and the hat off; a second press
  // leaves the head bare, because the hat is only ever hidden here.
  Truck_Manager* tm = Registro();
  Troca(OBJBone);
  if (tm) Troca(tm->OBJCaminhaoBone);
  Show(OBJChapeu, false);
  if (tm) Show(tm->OBJCaminhaoChapeu, false);
}

void PersonagemFuncoes::AtivaChapeu() {
  Truck_Manager* tm = Registro();
  Show(OBJBone, false);
  if (tm) Show(tm->OBJCaminhaoBone, false);
  Troca(OBJChapeu);
  if (tm) Troca(tm->OBJCaminhaoChapeu);
}

// Watch and glasses exclude nothing, so each toggles without touching the other accessories.
void PersonagemFuncoes::AtivaRelogio() {
  Troca(OBJRelogio);
  if (Truck_Manager* tm = Registro()) Troca(tm->OBJCaminhaoRelogio);
}

void PersonagemFuncoes::AtivaOculos() {
  Troca(OBJOculos);
  if (Truck_Manager* tm = Registro()) Troca(tm->OBJCaminhaoOculos);
}

}  // namespace estrada
