#pragma once
// The three showrooms of the menu: trucks, buses and vans. One design, three catalogues: each
// showroom is a carousel over its models (one shown at a time, with its name and price), a buy
// button with a confirmation and a not-enough-money dialog, a free button for the models that
// have one (shown only while the device is online, through its connection check), and a start
// button once the model is owned. Ownership lives in the game data's statics; the showroom
// stores them every frame while it runs.
//
// Which models, their names, keys and prices are scene data (data/vehicles/showrooms.json); the
// three component types differ only in the selection index of the game data they move.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

// One model of a showroom's catalogue.
struct ShowroomModel {
  std::string name;      // shown on screen ("FORT")
  std::string model;     // the model's own name: its chosen screen is "Escolheu" + model
  std::string key;       // ownership key and float of the game data ("Carro3")
  int freeButton = -1;   // index into BotaoGratis / Conexao, -1 = none
  float price = 0;       // reais
};

class Showroom : public Component {
 public:
  Ref<Button> BotaoProximo, BotaoAnterior;
  std::vector<Ref<GameObject>> Veiculos;  // the 3D models, one per index
  // The model's own buttons and texts on the canvas, one panel per index, shown with it.
  std::vector<Ref<GameObject>> PaineisVeiculos;
  // Connection checks, one per free button: enabled only for the free button offered.
  std::vector<Ref<Component>> Conexao;
  std::vector<Ref<GameObject>> BotoesComprar, DinheiroInsuficiente, DesejaComrpar, BotaoGratis,
      BotaoComeçar;
  std::vector<float> ValorCarros;
  float QuantidadeVeiculos = 0;  // index of the last model
  Ref<Text> ValorVeiculos, NomeDoVeiculo;
  Ref<GameObject> CanvasCompra, VeiculosLoja;
  // Per model: the chosen-vehicle screen and its skin selection.
  std::vector<Ref<GameObject>> Escolheu, Skins;
  // Per model number k (from 1): open confirmation, confirm purchase, start.
  std::vector<Ref<Button>> BotaoCompra, ComprarVeiculoo, BotaoComecar;
  std::vector<ShowroomModel> Catalogo;

  void Start() override;
  void Update() override;

  void Proximo();
  void Anterior();
  // Confirmation k (from 1): shows the purchase dialog of model k.
  void AbreTelaCompra(int k);
  // Buy k (from 1): pays and owns model k when the balance allows it.
  void ComprarVeiculo(int k);
  // The start operation of the model at `index`: its chosen screen replaces the showroom.
  void EscolheuVeiculo(int index);
  // Back from the model's screen to the showroom, on the same model.
  void VoltouDoVeiculo(int index);

  int& selectionIndex() const { return *selection_; }
  // The ownership float of the model at `index` (1.0 = owned).
  float& Owned(int index) const;

 protected:
  explicit Showroom(int& selection) : selection_(&selection) {}

 private:
  int* selection_;
};

class SelectionTruck : public Showroom {
 public:
  SelectionTruck();
};
class SelectionBus : public Showroom {
 public:
  SelectionBus();
};
class SelectionVans : public Showroom {
 public:
  SelectionVans();
};

// The price as the showroom shows it: written as every money text is (MoneyText).
std::string ShowroomPrice(float reais);

}  // namespace estrada
