// The showrooms in the real menu scene: the price rule, ownership stored the next frame, the
// free buttons and their connection checks, the carousel's ends and what reads on screen.
#include <gtest/gtest.h>

#include "core/fixture.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/dealership.h"

namespace estrada {
namespace {

class DealershipTest : public GameFixture {
 protected:
  SelectionTruck* trucks = nullptr;

  void OpenTrucks() {
    StartMenu();
    Press("EscolheuJogar");
    Press("EscolheuCaminhao");
    trucks = engine.FindObjectOfType<SelectionTruck>();
    ASSERT_NE(trucks, nullptr);
  }
  void Show(int index) {
    DataGame::SelectionIndexCar = index;
    engine.Frame();
  }
  std::string Model(int index) { return trucks->Catalogo.at(static_cast<size_t>(index)).model; }
  std::string ModelPanel(int index) { return "Modelo" + Model(index); }
  // The player's purchase of model k: the buy button, then the dialog's confirmation.
  void Buy(int k) {
    Show(k - 1);
    std::string n = std::to_string(k);
    Press(ModelPanel(k - 1) + "/BotaoCompra" + n);
    Press(ModelPanel(k - 1) + "/DesejaComrpar" + n + "/ComprarVeiculoo" + n);
  }
};

TEST_F(DealershipTest, ThePriceRuleLetsTheStartersGoFreeToADebtorButNotTheRest) {
  struct Case {
    float balance;
    int k;
    float price;
    bool bought;
  };
  const Case cases[] = {
      {0, 1, 0, true},     {0, 3, 0, true},     {-100, 1, 0, true},  {-100, 2, 0, true},
      {-100, 3, 0, false}, {100, 3, 100, true}, {99, 3, 100, false}, {-100, 2, 50, false},
      {50, 2, 50, true},   {49, 1, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + ", k " + std::to_string(c.k) +
                 ", price " + std::to_string(c.price));
    DataGame::ResetStatics();
    Prefs().DeleteAll();
    OpenTrucks();
    DataGame::Result = c.balance;
    trucks->ValorCarros[static_cast<size_t>(c.k - 1)] = c.price;
    Buy(c.k);
    const std::string key = "Carro" + std::to_string(c.k);
    EXPECT_EQ(trucks->Owned(c.k - 1), c.bought ? 1.0f : 0.0f);
    EXPECT_EQ(DataGame::Result, c.bought ? c.balance - c.price : c.balance);
    EXPECT_EQ(Active(ModelPanel(c.k - 1) + "/DinheiroInsuficiente" + std::to_string(c.k)),
              !c.bought);
    EXPECT_EQ(Prefs().GetFloat(key), c.bought ? 1.0f : 0.0f);
  }
}

TEST_F(DealershipTest, BuyingLeavesExactlyTheDifferenceAndTheStoreHasItOnTheNextFrame) {
  OpenTrucks();
  DataGame::Result = 90000;
  const float price = trucks->ValorCarros[2];
  ASSERT_GT(price, 0);
  Show(2);
  Press(ModelPanel(2) + "/BotaoCompra3");
  ASSERT_TRUE(Obj(ModelPanel(2) + "/DesejaComrpar3/ComprarVeiculoo3")->GetComponent<Button>()->Click());
  EXPECT_EQ(DataGame::Result, 90000 - price);
  EXPECT_EQ(Prefs().GetFloat("Carro3"), 0.0f);  // not yet: the showroom stores once a frame
  engine.Frame();
  EXPECT_EQ(Prefs().GetFloat("Carro3"), 1.0f);
  EXPECT_TRUE(DataGame::Carro3);
  // Owned: the start button replaces the buy button and leads to the model's own screen.
  EXPECT_TRUE(Active(ModelPanel(2) + "/BotaoComecar3"));
  EXPECT_FALSE(Active(ModelPanel(2) + "/BotaoCompra3"));
  Press(ModelPanel(2) + "/BotaoComecar3");
  EXPECT_TRUE(Active("Escolheu" + Model(2)));
  EXPECT_FALSE(Active("ComprasCaminhao"));
}

TEST_F(DealershipTest, FreeButtonsShowOnlyOnlineAndNeverForAnOwnedModel) {
  OpenTrucks();
  const std::string free = ModelPanel(2) + "/BotaoGratis1";
  Show(2);
  EXPECT_TRUE(Active(free));
  SetReachabilityOverride(false);
  engine.Frame();
  EXPECT_FALSE(Active(free));  // the enabled check hid it in the same frame
  engine.Frame();
  EXPECT_FALSE(Active(free));
  SetReachabilityOverride(true);
  engine.Frame();
  EXPECT_TRUE(Active(free));
  // The first model has no free button: every check is off and no free button shows.
  Show(0);
  for (const auto& c : trucks->Conexao) EXPECT_FALSE(c->enabled());
  DataGame::Carro3Float = 1;
  for (bool online : {true, false}) {
    SetReachabilityOverride(online);
    Show(2);
    engine.Frame();
    EXPECT_FALSE(Active(free)) << "online " << online;
    EXPECT_FALSE(trucks->Conexao[0]->enabled());
  }
}

TEST_F(DealershipTest, TheCarouselHidesItsButtonsAtTheEnds) {
  OpenTrucks();
  ASSERT_EQ(trucks->QuantidadeVeiculos, 8);
  Show(0);
  EXPECT_FALSE(Active("ComprasCaminhao/BotaoAnterior"));
  EXPECT_TRUE(Active("ComprasCaminhao/BotaoProximo"));
  for (int i = 0; i < 8; ++i) Press("ComprasCaminhao/BotaoProximo");
  EXPECT_EQ(DataGame::SelectionIndexCar, 8);
  EXPECT_FALSE(Active("ComprasCaminhao/BotaoProximo"));
  EXPECT_TRUE(Active("ComprasCaminhao/BotaoAnterior"));
  // One model on the stage at a time, the one shown.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(Active("Vitrine" + Model(i)), i == 8) << i;
}

TEST_F(DealershipTest, TheScreenReadsTheCatalogueNamesNeverTheCodeNames) {
  OpenTrucks();
  const char* names[] = {"FORT", "FMN", "SCAVIA", "WOLKS", "WOLVO",
                         "DFA",  "WERCEDES", "MAM", "SCAVIA"};
  for (int i = 0; i < 9; ++i) {
    Show(i);
    EXPECT_EQ(TextOf("ComprasCaminhao/NomeDoVeiculo"), names[i]);
    EXPECT_EQ(TextOf("ComprasCaminhao/ValorVeiculos"), ShowroomPrice(trucks->ValorCarros[static_cast<size_t>(i)]));
    // No text on screen holds a model's code name or an operation's.
    std::vector<Text*> texts;
    Obj("Canvas")->GetComponentsInChildren(texts);
    for (Text* t : texts)
      for (const VehicleModel& m : VehicleCatalogue())
        EXPECT_EQ(t->text.find(m.model), std::string::npos) << t->text << " on " << t->name();
  }
  EXPECT_EQ(ShowroomPrice(0), "R$\u00a00");
  EXPECT_EQ(ShowroomPrice(25000), "R$\u00a025.000");
}

TEST_F(DealershipTest, TheFirstTruckBusAndVanAreFreeAndTheRestClimb) {
  StartMenu();
  for (Showroom* s : std::vector<Showroom*>{engine.FindObjectOfType<SelectionTruck>(true),
                                            engine.FindObjectOfType<SelectionBus>(true),
                                            engine.FindObjectOfType<SelectionVans>(true)}) {
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->ValorCarros.empty());
    EXPECT_EQ(s->ValorCarros[0], 0);
    for (size_t i = 1; i < s->ValorCarros.size(); ++i)
      EXPECT_GT(s->ValorCarros[i], s->ValorCarros[i - 1]) << s->Catalogo[i].model;
  }
}

}  // namespace
}  // namespace estrada
