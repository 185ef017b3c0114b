/*
 * Drives toll lanes through their trigger volumes and checks three results together: the money
 * balance, the angle of the barrier arm and the icons or panel shown. The automatic lane charges
 * as the player leaves, while the staffed lane waits for a click on the pay button, and its
 * separate exit volume closes the arm and resets the entry. Most timing checks sit just before or
 * just after a delay runs out, so the frames spent inside Put and Away count towards them. A last
 * test covers the fine for going round the barrier.
 */
#include "road/pedagio.h"

#include "road_fixture.h"

namespace estrada {
namespace {

const Quat kFechado = Quat::identity();
const Quat kAberto = Quat::Euler(0, 0, 80);

float Abertura(const GameObject* arm) {  // degrees from closed
  return AngleBetween(arm->transform().localRotation, kFechado);
}

class PedagioTest : public RoadFixture {
 protected:
  GameObject* arm = nullptr;
  GameObject* player = nullptr;
  GameObject* traffic = nullptr;

  // The base SetUp comes first because it creates the engine that E() and Body() dereference.
  void SetUp() override {
    RoadFixture::SetUp();
    arm = E().CreateObject("Braco");
    player = Body("Player");
    traffic = Body("TrafficCar");
  }

  TriggerPedagioAutomatico* Automatico() {
    auto* a = Volume("Automatico", {0, 0, 0})->AddComponent<TriggerPedagioAutomatico>();
    a->ObjRotacionar1 = arm;
    a->PosRotacionar1 = kAberto;
    a->RotOriginal1 = kFechado;
    a->ValorPedagio = 8;
    a->Icone = Icon("Icone");
    a->Icone2 = Icon("Icone2");
    return a;
  }

  // The pieces of one staffed lane that the tests act on or inspect; the pointers are plain and
  // the engine's objects stay with the engine.
  struct Staffed {
    TriggerPedagioManual* entry;
    TriggerPedagioManualSaida* exit;
    GameObject* panel;
    Button* pay;
  };
  // Builds entry and exit 30 m apart along z. With volumes 8 m deep they span z -4 to 4 and 26 to
  // 34, so a 3.5 m body is never in both. Both components turn the same arm.
  Staffed Manual() {
    Staffed s;
    s.entry = Volume("Manual", {50, 0, 0})->AddComponent<TriggerPedagioManual>();
    s.entry->Script = s.entry;
    s.entry->ObjRotacionar1 = arm;
    s.entry->PosRotacionar1 = kAberto;
    s.entry->RotOriginal = kFechado;
    s.entry->ValorPedagio = 8;
    s.entry->Icone = Icon("IconeEntrada");
    s.entry->Icone2 = Icon("IconeEntrada2");
    s.panel = ui::Panel(E(), nullptr, "CanvasPedagio", {}, false);
    s.pay = ui::MakeButton(E(), &s.panel->transform(), "PagaPedagio", "PAGAR", {});
    s.entry->CanvasPedagio = s.panel;
    s.entry->PagaPedagio = s.pay;
    s.exit = Volume("Saida", {50, 0, 30})->AddComponent<TriggerPedagioManualSaida>();
    // The exit points at the entry's component, which is the one it has to bring back into
    // service.
    s.exit->Script = s.entry;
    s.exit->ObjRotacionar = arm;
    s.exit->RotVoltaOriginal = kFechado;
    s.exit->Icone = Icon("IconeSaida");
    s.exit->Icone2 = Icon("IconeSaida2");
    E().Frame();
    return s;
  }
};

TEST_F(PedagioTest, AutomaticLaneChargesEveryExitOfThePlayerAndNeverATrafficCar) {
  TriggerPedagioAutomatico* a = Automatico();
  DataGame::Result = 100;
  for (int pass = 0; pass < 2; ++pass) {  // through, then back out and through again
    Put(player, {0, 1, 0});
    EXPECT_TRUE(a->ToDentro);
    EXPECT_FALSE(a->Icone->enabled());
    Away(player);
    EXPECT_FALSE(a->ToDentro);
    EXPECT_TRUE(a->Icone2->enabled());
  }
  // Two exits at 8 each: 100 - 16 = 84.
  EXPECT_FLOAT_EQ(DataGame::Result, 84);
  for (int pass = 0; pass < 3; ++pass) {
    Put(traffic, {0, 1, 0});
    EXPECT_TRUE(a->ToDentro2);
    Away(traffic);
  }
  EXPECT_FLOAT_EQ(DataGame::Result, 84);
}

TEST_F(PedagioTest, AutomaticArmOpensFullyOnlyWithBothInside) {
  struct Case {
    bool player, traffic;
    float lo, hi;  // degrees the arm settles between
  } cases[] = {
      {false, false, 0, 0.5f},
      {true, false, 30, 50},  // the two turns pull against each other: part-way
      {false, true, 30, 50},
      {true, true, 79, 80.5f},
  };
  TriggerPedagioAutomatico* a = Automatico();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " traffic " << c.traffic);
    // The flags are set directly, with no body in the volume, so the arm's movement is tested
    // apart from the trigger events and the charge. The arm is not put back between cases: each
    // one has 4 s to settle from where the previous one left it.
    a->ToDentro = c.player;
    a->ToDentro2 = c.traffic;
    float before = DataGame::Result;
    Seconds(4);
    EXPECT_GE(Abertura(arm), c.lo);
    EXPECT_LE(Abertura(arm), c.hi);
    EXPECT_EQ(DataGame::Result, before);  // flags alone never charge
  }
}

TEST_F(PedagioTest, StaffedEntryPaysEvenInDebtAndHoldsTheArmPartOpen) {
  Staffed s = Manual();
  // Starting below zero shows that payment needs no balance: -500 - 8 = -508.
  DataGame::Result = -500;
  Put(player, {50, 1, 0});
  EXPECT_TRUE(s.entry->ToDentro);
  E().Frame();
  EXPECT_TRUE(s.panel->activeSelf());
  EXPECT_FALSE(s.entry->Icone->enabled());

  ASSERT_TRUE(s.pay->Click());
  EXPECT_FLOAT_EQ(DataGame::Result, -508);
  EXPECT_FALSE(s.panel->activeSelf());
  EXPECT_FALSE(s.entry->ToDentro);
  EXPECT_TRUE(s.entry->PodeRotacionar);
  // The waits add up from the click: 2.9 s is just short of the 3 s switch-off, 3.1 s just past
  // it, 13.1 s is past the 5 s flag reset, and 60.1 s is just past the return to service.
  Seconds(2.9);
  float opened = Abertura(arm);
  EXPECT_GT(opened, 30);
  EXPECT_LT(opened, 55);  // pulled toward closed and open each frame: part-way
  Seconds(0.2);
  EXPECT_FALSE(s.entry->enabled());  // 3 s after paying
  Seconds(10);
  EXPECT_NEAR(Abertura(arm), opened, 3);  // a disabled entry leaves the arm where it is
  // This flag drops after the entry was disabled, so the timed steps must keep running on a
  // disabled component.
  EXPECT_FALSE(s.entry->PodeRotacionar);  // 5 s after paying
  Seconds(47);
  EXPECT_TRUE(s.entry->enabled());  // back 60 s after paying
  EXPECT_TRUE(s.entry->Icone->enabled());
}

TEST_F(PedagioTest, DrivingOutOfAStaffedEntryWithoutPayingLeavesThePanelUp) {
  Staffed s = Manual();
  Put(player, {50, 1, 0});
  E().Frame();
  Away(player);
  Seconds(5);
  // Leaving the volume does not clear the flag; in the paying test above it is the click that
  // does.
  EXPECT_TRUE(s.entry->ToDentro);
  EXPECT_TRUE(s.panel->activeSelf());
  EXPECT_EQ(DataGame::Result, 0);
  EXPECT_LT(Abertura(arm), 0.5f);
}

TEST_F(PedagioTest, ExitClosesTheArmAndResetsTheEntryTenSecondsLater) {
  Staffed s = Manual();
  Put(player, {50, 1, 0});
  ASSERT_TRUE(s.pay->Click());
  Seconds(3.5);
  ASSERT_FALSE(s.entry->enabled());
  ASSERT_GT(Abertura(arm), 30);
  Put(player, {50, 1, 30});
  EXPECT_TRUE(s.exit->ToDentro);
  Away(player);
  // Put and Away take 3 frames each, so this is 2.6 s after reaching the exit, still inside the 3
  // s hold. The next waits bring it to 3.6 s and then 10.2 s, just past the reset.
  Seconds(2.5);
  EXPECT_TRUE(s.exit->ToDentro);  // held for 3 s though the player has gone on
  EXPECT_FALSE(s.exit->Icone->enabled());
  EXPECT_LT(Abertura(arm), 5);  // turned back while the flag was held
  Seconds(1);
  EXPECT_FALSE(s.exit->ToDentro);
  EXPECT_FALSE(s.entry->enabled());
  Seconds(6.6);  // 10 s after reaching the exit
  EXPECT_TRUE(s.entry->enabled());
  EXPECT_TRUE(s.exit->Icone->enabled());
  EXPECT_EQ(s.exit->RunningSequences("ResetaPedagio"), 0u);
  // One payment from a zero balance; passing the exit costs nothing more.
  EXPECT_FLOAT_EQ(DataGame::Result, -8);
  // The entry serves the next vehicle.
  Put(player, {50, 1, 0});
  E().Frame();
  EXPECT_TRUE(s.panel->activeSelf());
}

TEST_F(PedagioTest, TrafficCarsOpenTheStaffedArmForFreeAndTheExitClosesIt) {
  Staffed s = Manual();
  Put(traffic, {50, 1, 0});
  Seconds(3);
  EXPECT_GT(Abertura(arm), 30);
  Away(traffic);
  Put(traffic, {50, 1, 30});
  // Traffic raises its own flag, ToDentro2, apart from the player's ToDentro.
  EXPECT_TRUE(s.exit->ToDentro2);
  Seconds(3);
  EXPECT_LT(Abertura(arm), 5);
  EXPECT_FALSE(s.panel->activeSelf());
  EXPECT_EQ(DataGame::Result, 0);
}

TEST_F(PedagioTest, EveryRadarBodyGoingRoundTheBarrierIsFinedAgain) {
  auto* f = Volume("Multa", {0, 0, -40})->AddComponent<UltrapassouPedagio>();
  GameObject* notice = E().CreateObject("Canvas");
  notice->SetActive(false);
  f->Canvas = notice;
  f->Sirene = notice->AddComponent<AudioSource>();
  f->TempoCanvas = 5;
  f->DinheiroDescontar = 195;
  GameObject* radar = Body("Radar");
  Put(radar, {0, 1, -40});
  EXPECT_TRUE(f->ToDentro);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_TRUE(f->Sirene->isPlaying());
  Away(radar);
  EXPECT_FALSE(f->ToDentro);
  Seconds(2);
  Put(radar, {0, 1, -40});  // again while the notice is still up
  EXPECT_FLOAT_EQ(DataGame::Result, -390);
  Put(player, {0, 1, -40});  // only "Radar" bodies are fined
  EXPECT_FLOAT_EQ(DataGame::Result, -390);
  // With the frames spent in Put and Away this is 5.1 s after the first fine but only 3 s after
  // the second, so the first timer is the one that hides the panel.
  Seconds(2.9);  // the first fine's notice ends and takes the panel down
  EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace estrada
