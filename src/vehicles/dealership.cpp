/*
 * Runs a vehicle showroom: it moves a selection index, sells models against the player's balance
 * and redraws the buttons, panels and prices every frame. Start connects the buttons; their
 * handlers change only the index, the balance, an ownership float or a few screens, and Update
 * derives the rest from that state. Index, balance and ownership are statics of the game data, so
 * they outlive the component. Model numbers k count from 1, while indices into the lists count
 * from 0.
 */
#include "vehicles/dealership.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/dinheiro.h"
#include "core/data_game.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"

namespace estrada {

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
template <class T>
T* At(const std::vector<T>& v, int i) {
  // An index outside the list gives null, so lists shorter than the catalogue and an out-of-range
  // selection are skipped by the callers. The cast drops the const of the list so that callers
  // share one helper.
  return i >= 0 && static_cast<size_t>(i) < v.size() ? const_cast<T*>(&v[static_cast<size_t>(i)])
                                                     : nullptr;
}
void ShowAt(const std::vector<Ref<GameObject>>& v, int i, bool on) {
  if (auto* o = At(v, i)) Show(*o, on);
}
void EnableAt(const std::vector<Ref<Component>>& v, int i, bool on) {
  if (auto* c = At(v, i); c && *c) (*c)->SetEnabled(on);
}

// The owned mirrors of the game data, by the key of their float.
bool* OwnedMirror(const std::string& key) {
  static const std::pair<const char*, bool*> mirrors[] = {
      {"Carro1", &DataGame::Carro1},   {"Carro2", &DataGame::Carro2},
      {"Carro3", &DataGame::Carro3},   {"Carro4", &DataGame::Carro4},
      {"Carro5", &DataGame::Carro5},   {"Carro6", &DataGame::Carro6},
      {"Carro7", &DataGame::Carro7},   {"Carro8", &DataGame::Carro8},
      {"Carro9", &DataGame::Carro9},   {"Carro10", &DataGame::Carro10},
      {"Van1", &DataGame::Van1},       {"Van2", &DataGame::Van2},
      {"Onibus1", &DataGame::Onibus1}, {"Onibus2", &DataGame::Onibus2},
      {"Onibus3", &DataGame::Onibus3}, {"Onibus4", &DataGame::Onibus4},
      {"Onibus5", &DataGame::Onibus5}};
  // Compares text, since the key is a std::string and the table holds C strings; an unknown or
  // empty key gives null.
  for (auto [k, b] : mirrors)
    if (key == k) return b;
  return nullptr;
}

// A model whose key names no ownership float reads as never owned and buys nothing.
float& NoFloat() {
  static float nothing = 0;
  // Cleared on every call, so a 1 written through an earlier reference is forgotten and the model
  // still reads as not owned.
  nothing = 0;
  return nothing;
}

}  // namespace

std::string ShowroomPrice(float reais) { return MoneyText(reais); }

// Each type passes the base a reference to its own static index, so the three carousels move
// independently.
SelectionTruck::SelectionTruck() : Showroom(DataGame::SelectionIndexCar) {}
SelectionBus::SelectionBus() : Showroom(DataGame::SelectionIndexBus) {}
SelectionVans::SelectionVans() : Showroom(DataGame::SelectionIndexVan) {}

float& Showroom::Owned(int index) const {
  const ShowroomModel* m = At(Catalogo, index);
  if (!m) return NoFloat();
  // Returns a reference to the static itself, so assigning to Owned(i) changes the game data
  // directly. The key is the only link between a model and its float.
  for (const SavedFloat& s : DataGame::SavedFloats())
    if (m->key == s.key) return *s.field;
  return NoFloat();
}

void Showroom::Start() {
  Ref<Showroom> self = this;
  auto bind = [self](const Ref<Button>& b, auto op) {
    // The handler keeps its own copy of op, including the k captured below, because it runs long
    // after this loop has ended.
    if (b) b->onClick.AddListener([self, op] {
        if (self) op(*self.get());
      });
  };
  bind(BotaoAnterior, [](Showroom& s) { s.Anterior(); });
  bind(BotaoProximo, [](Showroom& s) { s.Proximo(); });
  // Counts to the catalogue's size: buttons beyond it get no handler, and a missing button is
  // skipped.
  for (int k = 1; k <= static_cast<int>(Catalogo.size()); ++k) {
    if (auto* b = At(ComprarVeiculoo, k - 1)) bind(*b, [k](Showroom& s) { s.ComprarVeiculo(k); });
    if (auto* b = At(BotaoCompra, k - 1)) bind(*b, [k](Showroom& s) { s.AbreTelaCompra(k); });
    if (auto* b = At(BotaoComecar, k - 1)) bind(*b, [k](Showroom& s) { s.EscolheuVeiculo(k - 1); });
  }
  for (const ShowroomModel& m : Catalogo)
    if (m.key.empty() || !OwnedMirror(m.key))
      Log::Warning("showroom model " + m.model + " has no ownership key '" + m.key + "'");
}

// The index is not limited here. Update hides the previous button at index 0 and the next button
// at QuantidadeVeiculos, which keeps the presses in range.
void Showroom::Proximo() { ++selectionIndex(); }
void Showroom::Anterior() { --selectionIndex(); }

void Showroom::AbreTelaCompra(int k) { ShowAt(DesejaComrpar, k - 1, true); }

void Showroom::ComprarVeiculo(int k) {
  const float* price = At(ValorCarros, k - 1);
  // Both the price and the model must exist before any money moves; otherwise the press does
  // nothing.
  if (!price || !At(Catalogo, k - 1)) return;
  const float P = *price;
  const float B = DataGame::Result;
  // The first two models of a showroom are the starters: free ones are handed over even to a
  // player in debt. From the third on, the balance must cover the price.
  bool refused = k <= 2 ? (P > B && P != 0) : P > B;
  // With a balance of -50 and a price of 0, model 1 is handed over because P is 0, while model 3
  // is refused because 0 > -50. A balance equal to the price is enough for every model.
  if (refused) {
    ShowAt(DinheiroInsuficiente, k - 1, true);
    return;
  }
  DataGame::Result -= P;
  // Update writes this to the store and sets the model's mirror on its next run.
  Owned(k - 1) = 1;
}

void Showroom::EscolheuVeiculo(int index) {
  // Hides the shop's canvas and vehicles without touching the selection index, so VoltouDoVeiculo
  // returns to the same model.
  Show(CanvasCompra, false);
  ShowAt(Escolheu, index, true);
  ShowAt(Skins, index, true);
  Show(VeiculosLoja, false);
}

void Showroom::VoltouDoVeiculo(int index) {
  ShowAt(Escolheu, index, false);
  ShowAt(Skins, index, false);
  Show(CanvasCompra, true);
  Show(VeiculosLoja, true);
}

void Showroom::Update() {
  Store& prefs = Prefs();
  const int n = static_cast<int>(Catalogo.size());
  // Stores every keyed model on each frame, so a purchase needs no save step of its own. Models
  // with an empty key are left out.
  for (int j = 0; j < n; ++j)
    if (!Catalogo[static_cast<size_t>(j)].key.empty())
      prefs.SetFloat(Catalogo[static_cast<size_t>(j)].key, Owned(j));

  const int i = selectionIndex();
  // Everything is switched off before the selected entry is switched on, so at most one vehicle
  // and one panel remain visible, whatever the index was before.
  for (int j = 0; j < static_cast<int>(Veiculos.size()); ++j) ShowAt(Veiculos, j, false);
  for (int j = 0; j < static_cast<int>(PaineisVeiculos.size()); ++j)
    ShowAt(PaineisVeiculos, j, false);
  ShowAt(Veiculos, i, true);
  ShowAt(PaineisVeiculos, i, true);

  if (BotaoAnterior) Show(BotaoAnterior->gameObject(), i != 0);
  if (BotaoProximo) Show(BotaoProximo->gameObject(), static_cast<float>(i) != QuantidadeVeiculos);

  // Mirrors are only ever raised here; an ownership float that returns to 0 does not clear its
  // mirror.
  for (int j = 0; j < n; ++j)
    if (Owned(j) == 1.0f)
      if (bool* b = OwnedMirror(Catalogo[static_cast<size_t>(j)].key)) *b = true;

  if (const ShowroomModel* shown = At(Catalogo, i)) {
    if (ValorVeiculos)
      if (const float* p = At(ValorCarros, i)) ValorVeiculos->text = ShowroomPrice(*p);
    for (int j = 0; j < static_cast<int>(BotoesComprar.size()); ++j)
      ShowAt(BotoesComprar, j, j == i);
    for (int f = 0; f < static_cast<int>(BotaoGratis.size()); ++f) {
      // A freeButton of -1 equals no f, so such a model turns off every free button and every
      // connection check.
      bool offered = f == shown->freeButton;
      ShowAt(BotaoGratis, f, offered);
      EnableAt(Conexao, f, offered);
    }
    if (NomeDoVeiculo) NomeDoVeiculo->text = shown->name;
  }

  // Must come after the block above, which shows the selected model's buy and free buttons without
  // asking about ownership. If model 2 is selected and owned, its buy button is switched on there
  // and off again here.
  for (int j = 0; j < n; ++j) {
    if (Owned(j) != 1.0f) continue;
    ShowAt(BotaoComeçar, j, true);
    ShowAt(BotoesComprar, j, false);
    int f = Catalogo[static_cast<size_t>(j)].freeButton;
    if (f >= 0) {
      ShowAt(BotaoGratis, f, false);
      EnableAt(Conexao, f, false);
    }
  }
}

}  // namespace estrada
