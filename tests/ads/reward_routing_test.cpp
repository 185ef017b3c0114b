// Every reward button pays its "by ad" amount at once, from the button the routing table names,
// in the real driving scene and the menu; and each reward button also asks for a rewarded video.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/data_game.h"
#include "core/fixture.h"
#include "core/veiculo_escolhido.h"
#include "jobs/freight/enter_deposito.h"
#include "jobs/freight/entregas_fretes.h"
#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "jobs/passengers/linhas_passageiros.h"
#include "needs/saved_fome_combustivel.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "scenes/authoring/ads_scene.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

class RewardRouting : public GameFixture {
 public:
  // The rows of a table open panels as a player would.
  using GameFixture::engine;
  using GameFixture::Press;
  GameObject* player = nullptr;
  Rigidbody* rb = nullptr;

  // An offline drive of catalogue vehicle `numero` from the home start point, handed to the
  // scene's systems.
  void Drive(int numero) {
    Prefs().SetString("Online", "false");
    GameObject* carried = engine.CreateObject("Viagem");
    carried->AddComponent<VeiculoEscolhido>()->Numero = numero;
    engine.DontDestroyOnLoad(carried);
    engine.LoadScene(kOfflineScene);
    engine.Frames(3);
    Press("BTNCasa");
    engine.Frames(90);  // the vehicle is handed to the systems one second after it wakes
    Truck_Manager* tm = Truck_Manager::instancia.get();
    ASSERT_NE(tm, nullptr);
    player = tm->gameObject();
    rb = tm->RBVeiculo.get();
    ASSERT_NE(rb, nullptr);
  }
  void PutAt(GameObject* place) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    player->transform().SetPosition(place->transform().position() + Vec3{0, 0.5f, 0});
    engine.Frames(5);
  }
  // A bus line from another city to `destino`, taken, and the bus at the arrival point.
  void ArriveAt(Cidade destino) {
    EntregasPassageiros* c = EntregasPassageiros::instanciapassageiros.get();
    ASSERT_NE(c, nullptr);
    Cidade origem = destino == Cidade::SaoCristovao ? Cidade::SantaClara : Cidade::SaoCristovao;
    c->Aceitar(LinhaDe(origem, destino));
    engine.Frames(60);
    PutAt(c->Termina(destino).get());
  }
  // A freight job to `destino`, accepted at its depot's board, and the vehicle at the point.
  void DeliverTo(Destino destino) {
    EntregasFretes* f = EntregasFretes::instanciafretes.get();
    ASSERT_NE(f, nullptr);
    int row = -1;
    for (int i = 0; i < kFretes; ++i)
      if (TabelaFretes()[i].destino == destino) row = i;
    ASSERT_GE(row, 0);
    f->Inicio(TabelaFretes()[row].origem)->GetComponent<EnterDeposito>()->AceitouMostrarFretes();
    ASSERT_TRUE(f->Botao(row)->Click());
    engine.Frame();
    PutAt(f->Ponto(destino).get());
  }
};

TEST_F(RewardRouting, EveryRewardButtonPaysItsAmountAtOnce) {
  struct Row {
    const char* button;
    std::function<void(RewardRouting&)> setUp;
    float paid;
    int vehicle = 0;  // catalogue number: a rigid truck, or a bus for the fares
  };
  auto freight = [](Destino d) { return [d](RewardRouting& t) { t.DeliverTo(d); }; };
  auto fare = [](Cidade c) { return [c](RewardRouting& t) { t.ArriveAt(c); }; };
  constexpr int kBus = 9;
  const Row rows[] = {
      {"BTNADSTerminaFretesCeasa", freight(Destino::Ceasa), 4500},
      {"BTNADSTerminaFretesConcessionaria", freight(Destino::Concessionaria), 5000},
      {"BTNADSTerminaFretesEmpresa2", freight(Destino::Empresa2), 4200},
      {"BTNADSTerminaFretesFazenda", freight(Destino::Fazenda), 5200},
      {"BTNADSTerminaFretesGaragem", freight(Destino::Garagem), 3600},
      {"BTNADSTerminaFretesHospital", freight(Destino::Hospital), 4200},
      {"BTNADSTerminaFretesMercado", freight(Destino::Mercado), 3200},
      {"BTNADSTerminaFretesMercadinho", freight(Destino::Mercadinho), 4500},
      {"BTNADSTerminaFretesObra", freight(Destino::Obra), 5600},
      {"BTNADSTerminaFretesOficina", freight(Destino::Oficina), 3200},
      {"BTNADSTerminaFretesPorto", freight(Destino::Porto), 2500},
      {"BTNADSTerminaFretesPosto", freight(Destino::Posto), 4500},
      {"BTNADSTerminaPassageirosSantaClara", fare(Cidade::SantaClara), 5800, kBus},
      {"BTNADSTerminaPassageirosSaoCristovao", fare(Cidade::SaoCristovao), 6200, kBus},
      {"BTNADSTerminaPassageirosSerraDourada", fare(Cidade::SerraDourada), 5200, kBus},
      {"BTNADSTerminaPassageirosValeDasAguas", fare(Cidade::ValeDasAguas), 4400, kBus},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Drive(row.vehicle));
    engine.Frames(60);  // a rewarded video has loaded
    ASSERT_NO_FATAL_FAILURE(row.setUp(*this));
    Logger::Instance().Clear();
    DataGame::Result = 100;
    Press(row.button);
    EXPECT_EQ(DataGame::Result, 100 + row.paid) << "paid on the press, no ad watched";
    int videos = 0;
    for (const LogLine& l : Logger::Instance().All()) videos += l.text == "Mostrou PREMIADO";
    EXPECT_EQ(videos, 1);
    auto shown = AdsService::Instance().Showing();
    ASSERT_NE(shown, nullptr) << "the reward button plays a rewarded video";
    EXPECT_EQ(shown->format, AdFormat::Rewarded);
    engine.Destroy(engine.Find("Viagem", true));
    engine.Frame();
  }
}

// The road services' free variants: the video plays once, the service is given and nothing is
// charged.
TEST_F(RewardRouting, EveryFreeServiceIsGivenWithOneVideoAndCostsNothing) {
  struct Row {
    const char* button;
    std::function<void(RewardRouting&)> open;  // brings the button's panel on screen
    std::function<void(RewardRouting&, float fuelBefore)> given;
  };
  auto at = [](RewardRouting& t, Vec3 place) {
    Vec3 p = t.player->transform().position();
    EXPECT_NEAR(p.x, place.x, 0.5f);
    EXPECT_NEAR(p.z, place.z, 0.5f);
  };
  const Row rows[] = {
      {"CombustivelEmerADS",
       [](RewardRouting& t) {
         Truck_Manager::instancia->Veiculo->fuelTank = 0.05f;
         t.engine.Frames(2);
       },
       [](RewardRouting&, float before) {
         EXPECT_NEAR(Truck_Manager::instancia->Veiculo->fuelTank,
                     before + SavedFomeCombustivel::kLitrosEmergencia, 0.1f);
       }},
      {"PagarHospitalADS",
       [](RewardRouting& t) {
         SavedFomeCombustivel::SaveCombsFome->controleDeFome->SetValue(0.01f);
         t.engine.Frames(2);
       },
       [at](RewardRouting& t, float) { at(t, SavedFomeCombustivel::SaveCombsFome->PosHospital); }},
      {"GuincharAnuncio",
       [](RewardRouting& t) {
         t.Press("BotaoMais");
         t.Press("AbreGuinchoBTN");
       },
       [at](RewardRouting& t, float) { at(t, Manager_Truck::instanciamanager->PosOficina); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Drive(0));
    engine.Frames(60);  // a rewarded video has loaded
    ASSERT_NO_FATAL_FAILURE(row.open(*this));
    Logger::Instance().Clear();
    DataGame::Result = 100;
    float fuel = Truck_Manager::instancia->Veiculo->fuelTank;
    Press(row.button);
    EXPECT_EQ(DataGame::Result, 100) << "the free variant charges nothing";
    row.given(*this, fuel);
    int videos = 0;
    for (const LogLine& l : Logger::Instance().All()) videos += l.text == "Mostrou PREMIADO";
    EXPECT_EQ(videos, 1);
    auto shown = AdsService::Instance().Showing();
    ASSERT_NE(shown, nullptr) << "the free variant plays a rewarded video";
    EXPECT_EQ(shown->format, AdFormat::Rewarded);
    engine.Destroy(engine.Find("Viagem", true));
    engine.Frame();
  }
}

TEST_F(RewardRouting, TheMenusBonusButtonAddsThreeHundredWithARewardedInterstitial) {
  StartMenu();
  engine.Frames(60);
  DataGame::Result = -50;
  Press("DinheiroADS");
  EXPECT_EQ(DataGame::Result, 250);
  EXPECT_TRUE(Logger::Instance().Contains("Rewarded Interstitial ad loaded."));
  auto shown = AdsService::Instance().Showing();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->format, AdFormat::RewardedInterstitial);
  // The bonus is the button's: pressing again pays again though no ad is ready.
  engine.Frames(6 * 60);
  Press("AnuncioFechar");
  Press("DinheiroADS");
  EXPECT_EQ(DataGame::Result, 550);
  EXPECT_TRUE(Logger::Instance().Contains("Rewarded Interstitial ad is not ready yet."));
}

TEST_F(RewardRouting, WiringTheVideosAgainAddsNothing) {
  ASSERT_NO_FATAL_FAILURE(Drive(0));
  std::vector<std::pair<Button*, size_t>> buttons;
  for (const char* name : RewardButtonNames())
    for (GameObject* go : engine.FindAllByName(name, true))
      if (Button* b = go->GetComponent<Button>()) buttons.push_back({b, b->onClick.ListenerCount()});
  EXPECT_GE(buttons.size(), 12u) << "the twelve freight reward buttons at least";
  WireRewardVideos(engine);
  for (auto& [b, before] : buttons)
    EXPECT_EQ(b->onClick.ListenerCount(), before) << b->gameObject()->name;
}

}  // namespace
}  // namespace estrada
