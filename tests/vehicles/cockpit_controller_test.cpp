/*
 * Drives the cockpit from the player's side: buttons are clicked or cockpit methods called, frames
 * run, and the results are read from the HUD, the vehicle registry, the sky and the global
 * graphics settings. Apart from the first test, which makes its own engines, the tests start from
 * Build(), which fills m, tm, vc and rb. Tests that need a clean vehicle for each row call SetUp()
 * again in the loop, and Build() must follow, because the old pointers died with the engine.
 * Press() runs one frame after the click, so the checks also see work done in an update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicles/cockpit_fixture.h"

namespace estrada {
namespace {

using Cockpit = CockpitFixture;

// Online is written before the cockpit is built, so each row needs its own store and engine. The
// log is emptied as well, so that the line found belongs to this row. The last check shows that
// the shared instance is this row's cockpit and not the one before it.
TEST_F(Cockpit, OfflinePlayStartsWithWeatherEffectsAndOnlineWithout) {
  struct {
    const char* online;
    bool clima;
  } cases[] = {{"false", true}, {"true", false}};
  for (auto c : cases) {
    Engine fresh;
    SetPrefs(Store::InMemory());
    Logger::Instance().Clear();
    Prefs().SetString("Online", c.online);
    fresh.BeginBatch();
    GameObject* canvas = ui::Panel(fresh, nullptr, "CanvasHUD");
    Manager_Truck* cockpit = BuildCockpitHud(fresh, &canvas->transform());
    fresh.EndBatch();
    fresh.Frame();
    EXPECT_EQ(cockpit->ClimaAtivado, c.clima) << c.online;
    EXPECT_TRUE(Logger::Instance().Contains(std::string("EstaOnline ") + c.online));
    EXPECT_EQ(Manager_Truck::instanciamanager.get(), cockpit);
  }
}

// One press moves the limit by 5 and zero does not stop it: 80 - 20 * 5 = -20, then one step up
// gives -15. The 80 is what Build() puts in vc->maxspeed.
TEST_F(Cockpit, LimiterGoesBelowZeroAndThePanelFollows) {
  Build();
  Press("AtivadorDoLimitadorDeVelocidade");
  ASSERT_TRUE(Active("LimitadorDeVelocidade"));
  EXPECT_EQ(Obj("VelocidadeLimite")->GetComponent<Text>()->text, "80");
  for (int i = 0; i < 20; ++i) Press("Baixo");
  EXPECT_EQ(vc->maxspeed, -20);
  EXPECT_EQ(Obj("VelocidadeLimite")->GetComponent<Text>()->text, "-20");
  Press("Cima");
  EXPECT_EQ(vc->maxspeed, -15);
  Press("AtivadorDoLimitadorDeVelocidade");
  EXPECT_FALSE(Active("LimitadorDeVelocidade"));
}

// The limit is inclusive: both buttons show at 1.0 km/h and are gone at 1.01. The rows run on one
// vehicle, so the last, 0.5 after 40, also proves that the buttons come back.
TEST_F(Cockpit, LeaveAndMapButtonsOnlyAtWalkingPace) {
  Build();
  struct {
    float kmh;
    bool shown;
  } cases[] = {{0, true}, {1.0f, true}, {1.01f, false}, {40, false}, {0.5f, true}};
  for (auto c : cases) {
    DriveAt(c.kmh);
    ASSERT_FLOAT_EQ(vc->speed(), c.kmh);
    EXPECT_EQ(Active("Sair"), c.shown) << c.kmh;
    EXPECT_EQ(Active("GPS"), c.shown) << c.kmh;
  }
  // On foot, standing still: nothing left to leave, and no mirrors of a seat nobody sits in.
  DriveAt(0);
  ASSERT_TRUE(Active("RetrovisoresHUD"));
  Press("Sair");
  EXPECT_FALSE(Active("Sair"));
  EXPECT_TRUE(Active("GPS"));
  EXPECT_FALSE(Active("RetrovisoresHUD"));
}

// The new weather's name decides: TEMPESTADE starts the rain, CÉU LIMPO and NEBLINA end it, and
// NUBLADO changes nothing, so it is tried once after rain and once after a clear sky. CLEAR SKY
// ends the rain offline only.
TEST_F(Cockpit, RainFollowsTheWeatherName) {
  struct Case {
    const char* online;
    Sky::Language language;
    const char* from;  // weather before
    const char* to;
    bool rainAfter;
  } cases[] = {
      {"false", Sky::Language::English, "CHUVA FORTE", "CLEAR SKY", false},
      {"true", Sky::Language::English, "CHUVA FORTE", "CLEAR SKY", true},  // online keeps it
      {"true", Sky::Language::Portuguese, "CHUVA FORTE", "CÉU LIMPO", false},
      {"true", Sky::Language::Portuguese, "CHUVA FORTE", "NEBLINA", false},
      {"false", Sky::Language::Portuguese, "CÉU LIMPO", "TEMPESTADE", true},
      {"false", Sky::Language::Portuguese, "CHUVA FORTE", "NUBLADO", true},  // left as it was
      {"false", Sky::Language::Portuguese, "CÉU LIMPO", "NUBLADO", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.online) + " " + c.from + " -> " + c.to);
    // SetUp() writes Online as "false", so the row's value goes in after it and before Build().
    SetUp();
    Prefs().SetString("Online", c.online);
    Build();
    m->AtivaCicloDiaNoite();  // weather effects on, online too
    // The chrome takes this value in the wet and 1.0 in the dry, so it must differ from 1.0 for
    // the last check to tell them apart.
    m->ValorMetallic = 0.25f;
    m->ScriptCeu->SetWeather(c.from);
    E().Frames(2);
    m->ScriptCeu->language = c.language;  // the sky shows its names in one language
    m->ScriptCeu->SetWeather(c.to);
    E().Frames(2);
    EXPECT_EQ(tm->ParticulaAgua->activeSelf(), c.rainAfter);
    EXPECT_EQ(tm->VidroExternoChuva->activeSelf(), c.rainAfter);
    EXPECT_EQ(Obj("PistaMolhada")->activeSelf(), c.rainAfter);
    EXPECT_EQ(Obj("PistaNormal")->activeSelf(), !c.rainAfter);
    // Index 3 is the last pane that follows the rain and index 4 the first that does not, so the
    // pair pins the edge of the range.
    EXPECT_EQ(tm->VidrosChuvaLE[3]->GetComponent<MeshRenderer>()->enabled(), c.rainAfter);
    EXPECT_FALSE(tm->VidrosChuvaLE[4]->GetComponent<MeshRenderer>()->enabled());  // only four
    EXPECT_EQ(m->Cromado->GetFloat("_Metallic"), c.rainAfter ? 0.25f : 1.0f);
  }
}

// These setters fit the function pointer Build() takes. Build() clears CaminhaoTruck before the
// call, so one kind flag is set; a null pointer leaves the default truck.
void MakeBus(Truck_Manager& t) {
  t.Onibus = true;
}
void MakeMicro(Truck_Manager& t) {
  t.MicroOnibus = true;
}
void MakeDoubleDecker(Truck_Manager& t) {
  t.OnibusDD = true;
}
void MakeVan(Truck_Manager& t) {
  t.Van = true;
}

TEST_F(Cockpit, TheCamerasStayOutsideTheVehicleAndItsTrailer) {
  Build();
  // Behind the vehicle by the chosen distance, and by the trailer's length once one is shown.
  E().Frame();
  const float chosen = m->DistanciaVeiculo->value();
  EXPECT_FLOAT_EQ(vc->camera.distance, chosen);
  // Built as the vehicle builder builds a trailer: its box on the body under the root.
  GameObject* trailer = E().CreateObject("CargaContainer", &tm->transform());
  // The z size is the length that counts. It is added to the slider's value only while the trailer
  // is active.
  E().CreateObject("Body", &trailer->transform())->AddComponent<BoxCollider>()->size = {2.5f, 2.8f, 12.5f};
  tm->Carretas[Carreta::Container] = trailer;
  E().Frame();
  EXPECT_FLOAT_EQ(vc->camera.distance, chosen + 12.5f);
  trailer->SetActive(false);
  E().Frame();
  EXPECT_FLOAT_EQ(vc->camera.distance, chosen);
  // On foot, the camera behind the driver looks at the vehicle from outside it.
  Press("Sair");
  Vec3 eye = m->CameraPersonagem->transform().position();
  Vec3 local = tm->transform().InverseTransformPoint(eye);
  // Build() gives the vehicle a box 2.4 wide and 7 long, so the half sizes are 1.2 and 3.5, and
  // being past either one is enough to be outside. The point is in the vehicle's own axes, so its
  // heading does not matter.
  EXPECT_TRUE(std::fabs(local.x) > 1.2f || std::fabs(local.z) > 3.5f)
      << "camera inside the body at " << local.x << ", " << local.z;
}

// Buses and minibuses swap PortaFechada for PortaAberta; the other kinds, the double-decker among
// them, turn the cab door. Each row checks both doors, so opening the two at once fails too.
TEST_F(Cockpit, LeavingOpensTheRightDoorForTheKind) {
  struct {
    const char* kind;
    void (*set)(Truck_Manager&);
    bool passengerDoor;  // the bus door opens instead of the cab door turning
  } cases[] = {{"truck", nullptr, false},
               {"van", MakeVan, false},
               {"bus", MakeBus, true},
               {"minibus", MakeMicro, true},
               {"double-decker", MakeDoubleDecker, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    Build(c.set);
    Press("Sair");
    Quat cab = tm->PortaEsqFechado->transform().localRotation;
    EXPECT_EQ(cab == tm->RotacaoPortaAberta, !c.passengerDoor);
    EXPECT_EQ(tm->PortaAberta->activeSelf(), c.passengerDoor);
    EXPECT_EQ(tm->PortaFechada->activeSelf(), !c.passengerDoor);
    EXPECT_FALSE(Active("RCCCanvas"));
    EXPECT_TRUE(Active("Personagem"));
    EXPECT_FALSE(tm->Person->activeSelf());
    EXPECT_LT(Distance(Obj("Personagem")->transform().position(), tm->EntrarSair->position()),
              1e-4f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(vc->engineRunning());

    // No frame runs after this call, so everything checked below has to change within it.
    m->EntrarNoVeiculo();
    EXPECT_EQ(tm->PortaEsqFechado->transform().localRotation, tm->RotacaoPortaFechada);
    EXPECT_FALSE(tm->PortaAberta->activeSelf());
    EXPECT_TRUE(Active("RCCCanvas"));
    EXPECT_FALSE(Active("Personagem"));
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(vc->engineRunning());  // the player starts it
  }
}

// The lower row and the limiter panel are opened first because showing the HUD again must not
// restore them: both come back closed, with AtivaBaixo on offer.
TEST_F(Cockpit, HidingAndShowingTheHudLeavesTheLowerRowHidden) {
  Build();
  Press("AtivaBaixo");
  ASSERT_TRUE(Active("BotaoBuzina"));
  Press("AtivadorDoLimitadorDeVelocidade");
  Press("Oculta");
  for (const char* gone : {"PauseBTN", "BotaoBuzina", "Minimapa", "FreioDeMao", "Oculta",
                           "OcultaBaixo", "AtivaBaixo", "LimitadorDeVelocidade"})
    EXPECT_FALSE(Active(gone)) << gone;
  EXPECT_TRUE(Active("Ativa"));
  EXPECT_FALSE(Obj("Acelerador")->GetComponent<Image>()->enabled());

  Press("Ativa");
  for (const char* lower :
       {"BotaoFarol", "BotaoBuzina", "BotaoPiscaAlerta", "BotaoSetaEsquerda", "BotaoSetaDireita"})
    EXPECT_FALSE(Active(lower)) << lower;
  EXPECT_TRUE(Active("AtivaBaixo"));
  EXPECT_FALSE(Active("OcultaBaixo"));
  EXPECT_FALSE(Active("LimitadorDeVelocidade"));
  for (const char* back : {"PauseBTN", "DiaNoite", "BotaoCamera", "Minimapa", "FreioDeMao",
                           "Oculta", "AtivadorDoLimitadorDeVelocidade"})
    EXPECT_TRUE(Active(back)) << back;
  EXPECT_FALSE(Active("Ativa"));
  EXPECT_TRUE(Obj("Acelerador")->GetComponent<Image>()->enabled());
  Press("AtivaBaixo");
  EXPECT_TRUE(Active("BotaoFarol"));
}

// Sixty frames are one second, so 15 renders mean one in four frames. The lower bound of 12 keeps
// mirrors that hardly draw from passing.
TEST_F(Cockpit, MirrorsRenderAtMostFifteenTimesASecondAndNeverPaused) {
  Build();
  // Drops the requests left by Build(), so the two found later come from the counted second.
  Graphics().TakeCameraRenders();
  long long before = m->mirrorRenders();
  E().Frames(60);
  long long perSecond = m->mirrorRenders() - before;
  EXPECT_LE(perSecond, 15);
  EXPECT_GE(perSecond, 12);
  // Nothing took the requests meanwhile (no front end here): each mirror waits once.
  auto asked = Graphics().TakeCameraRenders();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].get(), tm->LeftCam.get());
  EXPECT_EQ(asked[1].get(), tm->RightCam.get());
  EXPECT_FALSE(tm->LeftCam->enabled());  // drawn on demand only

  Press("PauseBTN");
  // Read after the press, because Press() runs a frame of its own.
  before = m->mirrorRenders();
  E().Frames(120);
  EXPECT_EQ(m->mirrorRenders(), before);
  Press("ResumeBTN");

  m->DesativaRetrovisor();
  Graphics().TakeCameraRenders();
  E().Frames(60);
  EXPECT_EQ(Graphics().pendingCameraRenders(), 0u);
}

// Three seconds are 180 frames. The checks sit at 179 and 181, so one frame either way in when the
// wait ends does not matter.
TEST_F(Cockpit, DeliveryNoticeShowsForThreeSeconds) {
  Build();
  m->StartCoroutine("AvisoEntregaConcluida", m->AvisoEntregaConcluida());
  EXPECT_TRUE(Active("AvisoFreteConcluido"));
  E().Frames(179);
  EXPECT_TRUE(Active("AvisoFreteConcluido"));
  E().Frames(2);
  EXPECT_FALSE(Active("AvisoFreteConcluido"));
}

TEST_F(Cockpit, MapScreenTurnsTheSkyFogOffWhileOpen) {
  Build();
  Press("GPS");
  EXPECT_TRUE(Active("CameraGPS"));
  EXPECT_TRUE(Active("CanvasGPS"));
  EXPECT_FALSE(m->ScriptCeu->useEngineFog);
  EXPECT_FALSE(Graphics().fog);
  Press("VoltarGPS");
  EXPECT_FALSE(Active("CanvasGPS"));
  EXPECT_TRUE(m->ScriptCeu->useEngineFog);
  EXPECT_TRUE(Graphics().fog);
}

// Both switches are pressed without resuming from pause. The air-conditioning buttons share a
// place that depends on the mode, y -276 in fixed daylight and -384 with the weather on; one of
// the pair is checked in each.
TEST_F(Cockpit, FixedDaylightAndBack) {
  Build();
  Press("PauseBTN");
  Press("DesativaEnviro");
  EXPECT_FALSE(m->ClimaAtivado);
  EXPECT_FALSE(Active("Enviro"));
  EXPECT_TRUE(m->DirectionalLightDia->enabled());
  EXPECT_EQ(Graphics().ambientLight, (Color{0.7176471f, 0.5921569f, 0.5529412f, 0}));
  EXPECT_EQ(Graphics().skybox, "SkyBoxDia");
  EXPECT_EQ(m->ReflexoVeiculo->customCubemap, m->Dia);
  EXPECT_EQ(Obj("AtivArCondicionado")->GetComponent<RectTransform>()->anchoredPosition,
            (Vec2{-59, -276}));
  EXPECT_FALSE(Active("DiaNoite"));
  Press("AtivaEnviro");
  EXPECT_TRUE(m->ClimaAtivado);
  EXPECT_TRUE(Active("Enviro"));
  EXPECT_FALSE(m->DirectionalLightDia->enabled());
  EXPECT_EQ(Obj("DesativArCondicionado")->GetComponent<RectTransform>()->anchoredPosition,
            (Vec2{-59, -384}));
  EXPECT_TRUE(Active("DiaNoite"));
}

TEST_F(Cockpit, WipersAndAirConditioningToggle) {
  Build();
  Press("Limpadores");
  // The flag is false while the wipers run and true when they rest. VidroSeco follows it: hidden
  // while they run, shown again at rest.
  EXPECT_FALSE(m->EstadoLimpador);
  EXPECT_FALSE(tm->VidroSeco->activeSelf());
  EXPECT_TRUE(tm->Limpadores->activeSelf());
  EXPECT_TRUE(tm->LimpadoresVeiculo->isPlaying());
  Press("Limpadores");
  EXPECT_TRUE(m->EstadoLimpador);
  EXPECT_TRUE(tm->VidroSeco->activeSelf());
  EXPECT_FALSE(tm->LimpadoresVeiculo->isPlaying());

  Press("AtivArCondicionado");
  EXPECT_FALSE(Active("AtivArCondicionado"));
  EXPECT_TRUE(Active("DesativArCondicionado"));
  EXPECT_TRUE(tm->ArCondicionado->isPlaying());
  Press("DesativArCondicionado");
  EXPECT_TRUE(Active("AtivArCondicionado"));
  EXPECT_FALSE(tm->ArCondicionado->isPlaying());
}

// The position is followed during play: once Marcha is hidden, one frame moves FDMao from x -174
// to -70, and y stays at -63.
TEST_F(Cockpit, HandbrakeMovesBesideTheGearSelector) {
  Build();
  auto* r = Obj("FDMao")->GetComponent<RectTransform>();
  EXPECT_EQ(r->anchoredPosition, (Vec2{-174, -63}));
  Obj("Marcha")->SetActive(false);
  E().Frame();
  EXPECT_EQ(r->anchoredPosition, (Vec2{-70, -63}));
}

}  // namespace
}  // namespace estrada
