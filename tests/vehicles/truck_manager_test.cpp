/*
 * Runs catalogue vehicles and checks what their Truck_Manager takes from the store at the start
 * and what it updates while they run: fuel, colours, lamps, dashboard indicators, chase camera and
 * cabin water. Spawn builds a vehicle by number, enables the component and runs one frame, so
 * stored values must be written before it. Tests then set lamps, pedals or switches, run frames of
 * 1/60 s and read the fields back. Two tests stand apart from the fixture: one goes through the
 * whole catalogue, the other pulls a trailer over flat ground.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/world/texture_video.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

class TruckManagerTest : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    SetPrefs(Store::InMemory());
  }
  // Returns null, with a failure recorded, when the catalogue has no such number. It uses EXPECT
  // because a gtest ASSERT cannot be used in a function that returns a value. The frame it runs
  // counts towards any wait the caller measures.
  Truck_Manager* Spawn(int number) {
    GameObject* v = BuildCatalogueVehicle(engine, number);
    EXPECT_NE(v, nullptr);
    if (v) v->GetComponent<Truck_Manager>()->SetEnabled(true);  // placed at once
    engine.Frame();
    return v ? v->GetComponent<Truck_Manager>() : nullptr;
  }
};

TEST_F(TruckManagerTest, NeverWrittenKeysGiveAFullTankAndTheDefaultColours) {
  Truck_Manager* t = Spawn(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Veiculo->fuelTank, t->Veiculo->fuelTankCapacity);
  // Compared with the component's own default fields, not with literals, so a template's colours
  // can change without touching this test.
  EXPECT_EQ(t->Skin->color, t->corPadrao);
  EXPECT_EQ(t->Farol->color, t->LuzFarol);
  EXPECT_EQ(t->Farol2->color, t->LuzFarol);
}

TEST_F(TruckManagerTest, StoredFuelAndColoursAreRestored) {
  const VehicleModel& m = VehicleCatalogue().at(4);
  Prefs().SetFloat("Combustivel" + m.model, 42);
  for (auto [suffix, v] : {std::pair{"_rr", 0.1f}, {"_gg", 0.2f}, {"_bb", 0.3f}, {"_aa", 1.0f}})
    Prefs().SetFloat("Cor" + m.model + suffix, v);
  // Only blue is stored for the headlight; red must still come from LuzFarol, which shows that
  // each channel falls back to its default separately.
  Prefs().SetFloat("Farol" + m.model + "_b", 0.5f);
  Truck_Manager* t = Spawn(4);
  EXPECT_EQ(t->Veiculo->fuelTank, 42.0f);
  EXPECT_EQ(t->Skin->color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(t->Farol->color.b, 0.5f);
  EXPECT_EQ(t->Farol->color.r, t->LuzFarol.r);
}

TEST_F(TruckManagerTest, OnlineTheBodyIsWhiteAndTheRainFlipBooksAreGone) {
  Prefs().SetString("Online", "true");
  // A stored red of 0 would tint the body if it were applied, so a white body shows that the
  // stored paint is passed over online.
  Prefs().SetFloat("Cor" + VehicleCatalogue().at(0).model + "_rr", 0.0f);
  GameObject* v = BuildCatalogueVehicle(engine, 0);
  auto* t = v->GetComponent<Truck_Manager>();
  t->SetEnabled(true);
  GameObject* frames = engine.CreateObject("Chuva", &t->VidroExternoChuva->transform());
  frames->SetActive(false);  // inactive ones go too
  frames->AddComponent<TextureVideo>();
  engine.Frame();
  engine.Frame();
  EXPECT_TRUE(t->IsOnline);
  EXPECT_EQ(t->Skin->color, (Color{1, 1, 1, 1}));
  // Read through the object itself, so only the component may be removed and its object has to
  // survive.
  EXPECT_EQ(frames->GetComponent<TextureVideo>(), nullptr);
}

TEST_F(TruckManagerTest, IndicatorsFollowTheLampsWithAHysteresis) {
  Truck_Manager* t = Spawn(2);  // a tractor: it has trailer lamps
  struct Step {
    float farol, freio;
    bool panelFarol, panelFreio, trailer;
  };
  // The rows run in order on one vehicle, each starting from the state the last one left. A brake
  // of 0.07 keeps a lit indicator lit after 0.8, and only 0 puts it out, so the switch-off level
  // lies below the switch-on level. Reordering the rows changes what they prove.
  const Step steps[] = {
      {0.0f, 0.0f, false, false, false},
      {0.5f, 0.0f, true, false, false},  // headlights on: trailer lamps wait for a brake
      {0.5f, 0.8f, true, true, true},    // first brake lights the trailer
      {0.5f, 0.07f, true, true, true},   // between the thresholds nothing changes
      {0.5f, 0.0f, true, false, true},   // they stay while the headlights stay
      {0.07f, 0.0f, true, false, true},
      {0.0f, 0.0f, false, false, false},  // headlights off takes them off
  };
  for (const Step& s : steps) {
    t->Farol->intensity = s.farol;
    t->Freio->intensity = s.freio;
    engine.Frame();
    EXPECT_EQ(t->PanelFarol->activeSelf(), s.panelFarol) << s.farol << " " << s.freio;
    EXPECT_EQ(t->PanelFreio->activeSelf(), s.panelFreio) << s.farol << " " << s.freio;
    EXPECT_EQ(t->CarretaLight1->activeSelf(), s.trailer) << s.farol << " " << s.freio;
  }
}

TEST_F(TruckManagerTest, ChaseCameraFollowsTheKindAfterOneSecondAndVansKeepTheirs) {
  struct Case {
    int number;
    float distance, height;
    bool wheel;
  };
  // 0 rigid truck, 2 tractor, 10 minibus, 9 bus, 11 double-decker, 14 van.
  for (Case c :
       {Case{0, 12.5f, 2.8f, false}, Case{2, 12.3f, 2.33f, false}, Case{10, 11.5f, 2.0f, true},
        Case{9, 16.1f, 2.0f, true}, Case{11, 18.0f, 2.0f, true}}) {
    Truck_Manager* t = Spawn(c.number);
    // A distance that no kind uses, so the later change cannot be missed.
    t->Veiculo->camera.distance = 1;
    // With Spawn's own frame this makes 59 frames, about 0.98 s; the three below bring it to 62,
    // about 1.03 s, so the change must fall between the two.
    engine.Frames(58);
    EXPECT_EQ(t->Veiculo->camera.distance, 1.0f) << "waits a second";
    engine.Frames(3);
    EXPECT_EQ(t->Veiculo->camera.distance, c.distance) << c.number;
    EXPECT_EQ(t->Veiculo->camera.height, c.height) << c.number;
    EXPECT_EQ(t->Veiculo->camera.wheelCamera, c.wheel) << c.number;
    engine.Destroy(t->gameObject());
    engine.Frame();
  }
  Truck_Manager* van = Spawn(14);
  // An arbitrary distance that must survive 1.5 s, well past the moment when the other kinds are
  // set.
  van->Veiculo->camera.distance = 7.25f;
  engine.Frames(90);
  EXPECT_EQ(van->Veiculo->camera.distance, 7.25f);
}

TEST_F(TruckManagerTest, InteriorWaterShowsOnlyWhileMoving) {
  GameObject* ground = engine.CreateObject("Chao");
  ground->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(2000, 2000);
  Truck_Manager* t = Spawn(0);
  // Set down just above the ground, with two seconds to settle before the speed is read.
  t->transform().SetPosition({0, 0.5f, 0});
  engine.Frames(120);
  EXPECT_LT(t->Veiculo->speed(), 3.0f);
  EXPECT_FALSE(t->InteriorAgua->activeSelf()) << "standing still";
  t->Veiculo->throttleInput = 1;
  engine.Frames(180);
  EXPECT_GT(t->Veiculo->speed(), 3.0f);
  EXPECT_TRUE(t->InteriorAgua->activeSelf());
  t->Veiculo->throttleInput = 0;
  t->Veiculo->brakeInput = 1;
  // Keeps ten seconds of held brake from turning into a drive backwards, which would bring the
  // speed up again.
  t->Veiculo->autoReverse = false;
  engine.Frames(600);
  EXPECT_LT(t->Veiculo->speed(), 3.0f);
  EXPECT_FALSE(t->InteriorAgua->activeSelf());
}

TEST(VehicleCatalogueTest, SixteenModelsWithOneKindAndUniqueKeys) {
  Engine engine;
  const auto& cat = VehicleCatalogue();
  ASSERT_EQ(cat.size(), 16u);
  std::set<std::string> bases;
  int trucks = 0, buses = 0, vans = 0;
  for (const VehicleModel& m : cat) {
    GameObject* v = BuildCatalogueVehicle(engine, m.number);
    auto* t = v->GetComponent<Truck_Manager>();
    // Adding the flags counts those that are set, so 1 means exactly one kind.
    int kinds =
        t->CaminhaoCarreta + t->CaminhaoTruck + t->Van + t->MicroOnibus + t->Onibus + t->OnibusDD;
    EXPECT_EQ(kinds, 1) << m.model;
    trucks += t->CaminhaoCarreta || t->CaminhaoTruck;
    buses += t->MicroOnibus || t->Onibus || t->OnibusDD;
    vans += t->Van;
    // The set is shared by all the vehicles, so a base name repeated within a model or between two
    // models fails; sharing one would make two settings overwrite each other in the store.
    for (const std::string& b : {t->NomeParaSalvar, t->SaveFarol, t->SaveMaterialVeiculo,
                                 t->SaveAcessorios, t->SaveSkinVeiculo, t->SaveVidroVeiculo})
      EXPECT_TRUE(bases.insert(b).second) << "base name used twice: " << b;
    EXPECT_GE(t->Colisores.size(), 12u);
    EXPECT_GE(t->Interior.size(), 11u);
    EXPECT_TRUE(t->Veiculo);
  }
  EXPECT_EQ(trucks, 9);
  EXPECT_EQ(buses, 5);
  EXPECT_EQ(vans, 2);
  // Valid numbers run from 0 to 15; the neighbours on both sides give null.
  EXPECT_EQ(BuildCatalogueVehicle(engine, 16), nullptr);
  EXPECT_EQ(BuildCatalogueVehicle(engine, -1), nullptr);
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST(TrailerTest, AShownTrailerFollowsTheTractorOnItsHitch) {
  Engine engine;
  engine.SetFixedFrameTime(1.0 / 60);
  SetPrefs(Store::InMemory());
  GameObject* ground = engine.CreateObject("Chao");
  ground->AddComponent<MeshCollider>()->sharedMesh = Mesh::Quad(3000, 3000);
  GameObject* v = BuildCatalogueVehicle(engine, 4);  // a tractor unit
  auto* t = v->GetComponent<Truck_Manager>();
  ASSERT_TRUE(t->CaminhaoCarreta);
  v->transform().SetPosition({0, 0.5f, 0});
  t->Carretas[Carreta::Container]->SetActive(true);
  engine.Frames(120);
  // Taken after two seconds of settling, so the distance below measures the drive and not the drop
  // onto the ground.
  Vec3 start = t->Carretas[Carreta::Container]->transform().position();
  t->Veiculo->throttleInput = 1;
  engine.Frames(600);
  Vec3 tractor = v->transform().position(),
       trailer = t->Carretas[Carreta::Container]->transform().position();
  EXPECT_GT(Distance(trailer, start), 30.0f) << "the trailer came along";
  EXPECT_LT(Distance(tractor, trailer), 8.0f) << "still on the fifth wheel";
  // The difference points from trailer to tractor. With the tractor at z 50 facing +z and the
  // trailer at z 44, the product is 6; a trailer that had got in front would make it negative.
  EXPECT_GT(Dot(tractor - trailer, v->transform().forward()), 0.0f) << "behind the tractor";
}

}  // namespace
}  // namespace estrada

namespace estrada {
namespace {

TEST_F(TruckManagerTest, TheDriversLampsFollowTheSwitchesAndTheIndicatorsBlinkAndTick) {
  Truck_Manager* t = Spawn(0);
  VehicleController* v = t->Veiculo.get();
  v->ToggleHeadlights();
  engine.Frame();
  EXPECT_EQ(t->Farol->intensity, t->headlightIntensity);
  EXPECT_EQ(t->Farol2->intensity, t->headlightIntensity);
  EXPECT_GT(t->headlightIntensity, 0.1f);  // bright enough to light the dashboard's lamp

  v->ToggleIndicator(Indicator::Left);
  int lit = 0, changes = 0;
  bool was = false;
  // At 60 frames a second a blink of 0.8 s takes 48 frames, 24 of them lit, so two blinks give 48
  // lit frames; the tolerance of 2 covers the edges.
  for (int i = 0; i < 96; ++i) {  // 1.6 s: two blinks
    engine.Frame();
    bool on = t->SetaEsquerda->intensity > 0.5f;
    lit += on;
    // Counts every switch, the first one included because was starts false. Two blinks give up to
    // four, and three are enough since the last may fall outside the loop.
    changes += on != was;
    was = on;
    EXPECT_EQ(t->SetaDireita->intensity, 0.0f);
    // The sound has to play through the dark halves as well, so it follows the switch and not the
    // lamp.
    EXPECT_TRUE(t->Setas->isPlaying());
  }
  EXPECT_NEAR(lit, 48, 2);  // lit half the time
  EXPECT_GE(changes, 3);    // on, off, on, off
  // The same call switches the indicator off again, and one frame must be enough to clear both
  // lamp and sound.
  v->ToggleIndicator(Indicator::Left);
  engine.Frame();
  EXPECT_EQ(t->SetaEsquerda->intensity, 0.0f);
  EXPECT_FALSE(t->Setas->isPlaying());

  v->ToggleHeadlights();
  engine.Frame();
  EXPECT_EQ(t->Farol->intensity, 0.0f);
}

}  // namespace
}  // namespace estrada
