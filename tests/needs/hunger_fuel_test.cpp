// The food level, the gauges, the low-fuel rules, the hospital and the fuel pump.
#include <gtest/gtest.h>

#include "needs/needs_fixture.h"

namespace estrada {
namespace {

using Hunger = NeedsFixture;

TEST_F(Hunger, PassesOutAtTwoHundredthsAndNotAbove) {
  const struct {
    float level;
    bool passesOut;
  } cases[] = {{0.02f, true}, {0.021f, false}, {0.0f, true}};
  for (const auto& c : cases) {
    SetUp();
    BuildNeeds();
    s->variaçaoDeConsumo = 0;  // the threshold alone
    SetFome(c.level);
    E().Frame();
    EXPECT_EQ(Active("AvisoPassouMal"), c.passesOut) << c.level;
    EXPECT_EQ(Active("AllButons"), !c.passesOut) << c.level;
    EXPECT_EQ(TimeScale(), c.passesOut ? 0 : 1) << c.level;
    if (c.passesOut) {
      EXPECT_EQ(s->UpFome->color, s->vermelho);
    }
  }
}

TEST_F(Hunger, ALowStoredLevelWarnsForThreeSecondsWithYellowGauges) {
  BuildNeeds(0.3f);
  EXPECT_FLOAT_EQ(Fome(), 0.3f - 0.01f / 60);
  EXPECT_TRUE(Active("AvisoFome"));
  EXPECT_EQ(s->UpFome->color, s->amarelo);
  EXPECT_EQ(s->UpFome2->color, s->amarelo);
  EXPECT_EQ(s->UpFome3->color, s->verde);  // only the first two are tinted
  E().Frames(175);
  EXPECT_TRUE(Active("AvisoFome"));
  E().Frames(10);
  EXPECT_FALSE(Active("AvisoFome"));
  EXPECT_EQ(s->UpFome->color, s->amarelo);  // between 0.02 and 0.5 the tint stays

  SetUp();
  BuildNeeds(0.31f);
  EXPECT_FALSE(Active("AvisoFome"));
  EXPECT_EQ(s->UpFome->color, s->verde);
}

TEST_F(Hunger, AFullStomachLastsNinetyEightSecondsAndNothingFallsWhilePaused) {
  ASSERT_EQ(SavedFomeCombustivel{}.variaçaoDeConsumo, 0.01f);
  BuildNeeds(1);
  E().Frames(60 * 10);
  float before = Fome();
  m->SetTimeScale(0);
  E().Frames(60 * 10);
  EXPECT_EQ(Fome(), before);
  m->SetTimeScale(1);
  // 98 s of game time in all: 10 already, then 87.9 more stays awake.
  E().Frames(60 * 87 + 53);
  EXPECT_FALSE(Active("AvisoPassouMal")) << Fome();
  E().Frames(12);
  EXPECT_TRUE(Active("AvisoPassouMal")) << Fome();
  EXPECT_NEAR(Fome(), 0.02f, 0.0005f);
  EXPECT_EQ(s->UpFome->fillAmount(), s->UpFome4->fillAmount());
}

TEST_F(Hunger, TheGaugesFollowTheLevelsAndTheTankReadsAsAShareOfItsCapacity) {
  BuildNeeds(0.8f);
  vc->fuelTankCapacity = 400;
  vc->fuelTank = 100;
  E().Frames(2);
  EXPECT_EQ(s->TextoFuel->text, "25 %");
  EXPECT_NEAR(s->Barra_Combustível->fillAmount(), 0.25f, 1e-4f);
  EXPECT_NEAR(s->UpFome2->fillAmount(), 0.8f, 0.001f);
}

TEST_F(Hunger, TheLowFuelWarningKeepsItsStateAtExactlyTen) {
  for (bool shownBefore : {true, false}) {
    SetUp();
    BuildNeeds();
    vc->KillEngine();
    vc->fuelTank = shownBefore ? 5 : 50;
    E().Frame();
    ASSERT_EQ(Active("AvisoCombustivel"), shownBefore);
    vc->fuelTank = 10;
    E().Frames(3);
    EXPECT_EQ(Active("AvisoCombustivel"), shownBefore);
  }
}

TEST_F(Hunger, EmergencyFuelIsOfferedWhenEmptyAndAddsTenPaidOrByAdvertisement) {
  for (bool paid : {true, false}) {
    SetUp();
    BuildNeeds();
    vc->KillEngine();
    vc->fuelTankCapacity = 100;
    vc->fuelTank = 0.11f;
    E().Frame();
    EXPECT_FALSE(Active("CombustivelEmergencial"));
    vc->fuelTank = 0.1f;
    E().Frame();
    ASSERT_TRUE(Active("CombustivelEmergencial"));
    vc->fuelTank = 95;  // no capacity check: the tank may go over
    Press(paid ? "CombustivelEmer1" : "CombustivelEmerADS");
    EXPECT_FLOAT_EQ(vc->fuelTank, 105);
    EXPECT_FALSE(Active("CombustivelEmergencial"));
    EXPECT_EQ(DataGame::Result, paid ? -500 : 0);
  }
}

TEST_F(Hunger, TheHospitalChargesFiveHundredRefillsAndWakesTheDriverBesideTheParkedTruck) {
  for (bool paid : {true, false}) {
    SetUp();
    BuildNeeds();
    DataGame::Result = 100;
    SetFome(0.01f);
    E().Frame();
    ASSERT_EQ(TimeScale(), 0);
    Press(paid ? "PagarHospital" : "PagarHospitalADS");
    EXPECT_EQ(DataGame::Result, paid ? -400 : 100);
    EXPECT_NEAR(Fome(), 1, 0.001f);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Active("AvisoPassouMal"));
    EXPECT_TRUE(Active("AllButons"));  // the HUD comes back with him
    EXPECT_TRUE(Active("Personagem"));
    EXPECT_FALSE(Active("RCCCanvas"));
    EXPECT_FALSE(tm->Person->activeSelf());
    Vec3 p = m->Personagem->transform().position();
    EXPECT_NEAR(p.x, 305, 1e-3f);
    EXPECT_NEAR(p.z, 195, 1e-3f);
    EXPECT_NEAR(tm->transform().position().x, 300, 1e-3f);
    // Held still, then let go 1.5 s after the move.
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(tm->RBCargaCacamba2->isKinematic());
    EXPECT_FALSE(tm->RBCarretas[Carreta::Prancha]->isKinematic());  // the hospital freezes six bodies
    EXPECT_EQ(trailers[5]->transform().localRotation, Quat::identity());
    E().Frames(87);
    EXPECT_TRUE(rb->isKinematic());
    E().Frames(3);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(tm->RBCarretas[Carreta::Container]->isKinematic());
  }
}

TEST_F(Hunger, BothLevelsAreSavedEveryPeriod) {
  BuildNeeds(0.9f);
  vc->fuelTank = 42;
  tm->NomeParaSalvar = "CombustivelTeste";
  E().Frames(60 * 10 - 3);
  EXPECT_FALSE(Prefs().HasKey("CombustivelTeste"));
  EXPECT_FLOAT_EQ(Prefs().GetFloat("Fome"), 0.9f);  // only what the test stored
  E().Frames(5);
  EXPECT_NEAR(Prefs().GetFloat("CombustivelTeste"), vc->fuelTank, 0.01f);
  EXPECT_NEAR(Prefs().GetFloat("Fome"), 0.8f, 0.002f);
}

// ------------------------------------------------------------------ the pump

using Pump = NeedsFixture;

TEST_F(Pump, HoldingAddsAFifthOfALitreAndChargesTwoAFrameBelowCapacity) {
  BuildNeeds();
  auto* pump = Obj("SistemaNecessidades/Posto1")->GetComponent<AbasteceCombustivel>();
  Touch(pump, "Player", true);
  E().Frame();
  ASSERT_TRUE(Active("CanvasCombustivelPosto1"));
  vc->KillEngine();
  vc->fuelTankCapacity = 100;
  vc->fuelTank = 50;
  Obj("AbastecerPosto1")->GetComponent<Button>()->PointerDown();
  E().Frames(10);
  EXPECT_NEAR(vc->fuelTank, 52, 1e-4f);
  EXPECT_EQ(DataGame::Result, -20);
  EXPECT_NEAR(Prefs().GetFloat(tm->NomeParaSalvar), vc->fuelTank, 1e-4f);
  Obj("AbastecerPosto1")->GetComponent<Button>()->PointerUp();
  E().Frames(10);
  EXPECT_NEAR(vc->fuelTank, 52, 1e-4f);
}

TEST_F(Pump, NearlyFullAddsAndChargesNothingButSavesEveryFrameHeld) {
  BuildNeeds();
  auto* pump = Obj("SistemaNecessidades/Posto2")->GetComponent<AbasteceCombustivel>();
  vc->KillEngine();
  vc->fuelTankCapacity = 100;
  vc->fuelTank = 99.9f;
  pump->Abastecer(1);
  for (int i = 0; i < 3; ++i) {
    Prefs().SetFloat(tm->NomeParaSalvar, -1);
    E().Frame();
    EXPECT_FLOAT_EQ(Prefs().GetFloat(tm->NomeParaSalvar), 99.9f);
  }
  EXPECT_FLOAT_EQ(vc->fuelTank, 99.9f);
  EXPECT_EQ(DataGame::Result, 0);
}

TEST_F(Pump, TheHoseStaysBehindWhenTheVehicleDrivesOffHoldingTheButton) {
  BuildNeeds();
  auto* pump = Obj("SistemaNecessidades/Posto3")->GetComponent<AbasteceCombustivel>();
  vc->KillEngine();
  vc->fuelTank = 10;
  Touch(pump, "Player", true);
  pump->Abastecer(1);
  E().Frame();
  Touch(pump, "TrafficCar", false);  // someone else leaving changes nothing
  E().Frame();
  EXPECT_NEAR(vc->fuelTank, 10.4f, 1e-4f);
  Touch(pump, "Player", false);
  E().Frames(5);
  EXPECT_NEAR(vc->fuelTank, 10.4f, 1e-4f);
  EXPECT_FALSE(Active("CanvasCombustivelPosto3"));
}

}  // namespace
}  // namespace estrada
