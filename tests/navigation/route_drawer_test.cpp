// The route lines, the requesters that ask for routes and the small map components.
#include "navigation/route_drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gps_fixture.h"
#include "navigation/ativar_gps.h"
#include "navigation/bill_board_icones.h"
#include "navigation/exemplo_gps.h"
#include "navigation/floating_origin.h"
#include "navigation/gps_cam.h"
#include "navigation/seguir_rotacao.h"
#include "platform/ui/widgets.h"

namespace estrada {
namespace {

using ::testing::ElementsAre;
using testing::GpsScene;
using testing::Street;

constexpr float kTol = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kTol);
  EXPECT_NEAR(a.y, b.y, kTol);
  EXPECT_NEAR(a.z, b.z, kTol);
}

class RouteDrawerTest : public GpsScene {
 protected:
  // Runs frames until game time reaches `t` seconds.
  void Until(double t) {
    while (scene->time().time + 1e-6 < t) scene->Frame();
  }
};

TEST_F(RouteDrawerTest, InitMakesTwoFlatLinesOnTheMapLayer) {
  Build(Street(2));
  int k = 0;
  for (const char* nome : {"LineRenderer", "LineRenderer2"}) {
    SCOPED_TRACE(nome);
    GameObject* go = scene->Find(nome);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->layer, 17);
    // Flat for a camera looking down: the objects' forward points down.
    ExpectNear(go->transform().forward(), {0, -1, 0});
    auto* lr = go->GetComponent<LineRenderer>();
    EXPECT_EQ(lr, k++ == 0 ? drawer->line.get() : drawer->line2.get());
    EXPECT_FLOAT_EQ(lr->width, 2);
  }
  EXPECT_EQ(drawer->line2->positionCount(), 2u);
  EXPECT_THAT(drawer->curva.chaves, ElementsAre(std::pair{0.0f, 2.0f}, std::pair{1.0f, 2.0f}));
  drawer->Init();  // a second call keeps the same lines
  EXPECT_EQ(scene->FindAllByName("LineRenderer", true).size(), 1u);
}

// Hiding is repeated at whole seconds for nine seconds: a route shown in between is hidden again
// at the next whole second, and stays shown once the ten hides are spent.
TEST_F(RouteDrawerTest, HidingKeepsTheLinesHiddenForTheNextNineSeconds) {
  Build(Street(2));
  scene->Frame();
  const double t0 = scene->time().time;
  drawer->DesativarLinhas();
  struct Probe {
    double ativarEm;  // seconds after hiding
    double verEm;
    bool visivel;
  };
  for (const Probe& p : {Probe{0.5, 0.9, true}, Probe{0.5, 1.1, false}, Probe{4.5, 4.9, true},
                         Probe{4.5, 5.1, false}, Probe{8.5, 9.1, false}, Probe{9.5, 10.5, true},
                         Probe{9.5, 12, true}}) {
    SCOPED_TRACE(::testing::Message() << p.ativarEm << " -> " << p.verEm);
    Until(t0 + p.ativarEm);
    drawer->AtivarLinhas();
    Until(t0 + p.verEm);
    EXPECT_EQ(LinesShown(), p.visivel);
  }
}

TEST_F(RouteDrawerTest, TheHideKeyHidesTheLinesButLeavesTheRouteOn) {
  Build(Street(4));
  Drive({-10, 0, 0}, 90);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Destino", {300, 0, 0}));
  scene->Frame();
  ASSERT_TRUE(LinesShown());
  // Space is the handbrake: pulling it at a stop leaves the route in sight.
  scene->input().QueueKeyTap("space");
  scene->Frame();
  EXPECT_TRUE(LinesShown());
  scene->input().QueueKeyTap(RouteDrawer::kTeclaOcultar);
  scene->Frame();
  EXPECT_FALSE(LinesShown());
  EXPECT_TRUE(gps->gpsAtivado);
  // Shown again by a new request, hidden again at the next whole second.
  Wait(0.5);
  gps->LigarGPS(vehicle->gameObject(), Objeto("Outro", {200, 0, 0}));
  EXPECT_TRUE(LinesShown());
  Wait(0.6);
  EXPECT_FALSE(LinesShown());
  // The route itself went on being followed all along.
  Drive({45, 0, 0}, 90);
  Wait(0.2);
  EXPECT_THAT(gps->rota(), ElementsAre(1, 2));
}

class RequesterTest : public RouteDrawerTest {
 protected:
  ExemploGPS* Requester(const std::string& name, GameObject* destino, bool enabled) {
    GameObject* go = scene->CreateObject(name);
    auto* r = go->AddComponent<ExemploGPS>();
    r->destino = destino;
    r->truckmanagerCode = vehicle;
    r->SetEnabled(enabled);
    return r;
  }
};

TEST_F(RequesterTest, AnEnabledRequesterRenewsTheRouteEverySecondFromTheVehicle) {
  Build(Street(6));
  Drive({-10, 0, 0}, 90);
  scene->Frame();
  const double t0 = scene->time().time;
  ExemploGPS* r = Requester("ExemploGPS", Objeto("Destino", {500, 0, 0}), true);
  Until(t0 + 0.95);
  EXPECT_FALSE(gps->gpsAtivado);  // the first call comes one second after enabling
  Until(t0 + 1.0);
  EXPECT_TRUE(gps->gpsAtivado);
  EXPECT_EQ(gps->origemT.get(), &vehicle->transform());
  EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2, 3, 4, 5));
  // Moved (say, towed) behind node 2 facing away from the route: the GPS's own step neither
  // drops nor re-plans, the next second's request starts the route at the vehicle's node.
  Drive({190, 0, 60}, 270);
  Until(t0 + 1.5);
  EXPECT_THAT(gps->rota(), ElementsAre(0, 1, 2, 3, 4, 5));
  Until(t0 + 2.0);
  EXPECT_THAT(gps->rota(), ElementsAre(2, 3, 4, 5));

  // Switched off: no more requests, and the lines are hidden.
  r->SetEnabled(false);
  scene->Frame();
  EXPECT_FALSE(LinesShown());
  gps->gpsAtivado = false;
  Wait(2.5);
  EXPECT_FALSE(gps->gpsAtivado);
}

// One requester is switched off while another, still on, asks for its route half a second
// after each whole second: its route is shown each time and hidden again at the next whole
// second, for nine seconds, and stays shown from then on.
TEST_F(RequesterTest, DisablingARequesterKeepsTheLinesHiddenForNineSeconds) {
  Build(Street(6));
  Drive({-10, 0, 0}, 90);
  ExemploGPS* a = Requester("ExemploA", Objeto("DestinoA", {500, 0, 0}), true);
  a->LoadGPS();
  scene->Frame();
  ASSERT_TRUE(LinesShown());
  const double t0 = scene->time().time;
  a->SetEnabled(false);
  Until(t0 + 0.5);
  Requester("ExemploB", Objeto("DestinoB", {300, 0, 0}), true);
  struct Probe {
    double em;
    bool visivel;
  };
  for (const Probe& p :
       {Probe{0.25, false}, Probe{1.25, false}, Probe{1.75, true}, Probe{2.25, false},
        Probe{5.75, true}, Probe{6.25, false}, Probe{9.25, false}, Probe{9.75, true},
        Probe{10.25, true}, Probe{12.25, true}}) {
    SCOPED_TRACE(p.em);
    Until(t0 + p.em);
    EXPECT_EQ(LinesShown(), p.visivel);
  }
  EXPECT_EQ(gps->rota().back(), 3);  // B's destination
}

TEST_F(RequesterTest, ARouteButtonAsksFromItsPlayerToTheBoundDestination) {
  Build(Street(4));
  Drive({190, 0, 0}, 90);
  auto* botao = scene->CreateObject("BotaoRota")->AddComponent<Button>();
  auto* ativar = gps->gameObject()->AddComponent<AtivarGPS>();
  ativar->player = vehicle->gameObject();
  ativar->gps = gps;
  Ref<GameObject> destino = Objeto("Destino", {0, 0, 10});
  Ref<AtivarGPS> alvo = ativar;
  botao->onClick.AddListener([alvo, destino] { alvo->LigarGPS(destino.get()); });
  EXPECT_TRUE(botao->Click());
  EXPECT_TRUE(gps->gpsAtivado);
  EXPECT_EQ(gps->origemT.get(), &vehicle->transform());
  EXPECT_THAT(gps->rota(), ElementsAre(2, 1, 0));
}

TEST(GPSCamTest, EachPressMovesTheCameraOnceAlongItsOwnAxisByRateTimesFrame) {
  struct Case {
    const char* op;
    void (GPSCam::*fn)();
    Vec3 passo;  // metres per press at 60 frames per second, camera turned to face +x
  };
  const float pan = 100.0f / 60, zoom = 10000.0f / 60;
  for (const Case& c : {Case{"GPSCima", &GPSCam::GPSCima, {pan, 0, 0}},
                        Case{"GPSBaixo", &GPSCam::GPSBaixo, {-pan, 0, 0}},
                        Case{"GPSLeft", &GPSCam::GPSLeft, {0, 0, pan}},
                        Case{"GPSRight", &GPSCam::GPSRight, {0, 0, -pan}},
                        Case{"GPSUp", &GPSCam::GPSUp, {0, zoom, 0}},
                        Case{"GPSDown", &GPSCam::GPSDown, {0, -zoom, 0}}}) {
    SCOPED_TRACE(c.op);
    Engine e;
    e.SetFixedFrameTime(1.0 / 60);
    GameObject* cam = e.CreateObject("CameraGPS");
    cam->transform().SetPosition({10, 350, 20});
    cam->transform().SetRotation(Quat::Euler(0, 90, 0));
    auto* gc = e.CreateObject("Botoes")->AddComponent<GPSCam>();
    gc->CamGPS = cam;
    e.Frame();
    (gc->*c.fn)();
    ExpectNear(cam->transform().position() - Vec3{10, 350, 20}, c.passo);
  }
}

TEST(GPSCamTest, TheFourButtonsAreBoundBeforeTheFirstFrame) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  GameObject* cam = e.CreateObject("CameraGPS");
  auto* gc = e.CreateObject("Botoes")->AddComponent<GPSCam>();
  gc->CamGPS = cam;
  Button* botoes[4];
  for (int i = 0; i < 4; ++i)
    botoes[i] = e.CreateObject("B" + std::to_string(i))->AddComponent<Button>();
  gc->Cima = botoes[0];
  gc->Baixo = botoes[1];
  gc->Esquerda = botoes[2];
  gc->Direita = botoes[3];
  e.Frame();
  const float pan = 100.0f / 60;
  botoes[0]->Click();  // forward is +z
  botoes[3]->Click();  // right is +x
  botoes[3]->Click();
  ExpectNear(cam->transform().position(), {2 * pan, 0, pan});
  botoes[1]->Click();
  botoes[2]->Click();
  ExpectNear(cam->transform().position(), {pan, 0, 0});
}

TEST(BillBoardIconesTest, IconsFaceTheMapCameraOnceTheRegistryIsSet) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  auto* registro = e.CreateObject("Veiculo")->AddComponent<Truck_Manager>();
  GameObject* cam = e.CreateObject("MinimapCam");
  cam->transform().SetPosition({0, 300, 0});
  registro->MinimapCam = cam;
  auto* bb = e.CreateObject("Icones")->AddComponent<BillBoardIcones>();
  GameObject* a = e.CreateObject("IconeA");
  a->transform().SetPosition({400, 0, 0});
  GameObject* b = e.CreateObject("IconeB");
  b->transform().SetPosition({0, 0, -300});
  bb->icones = {&a->transform(), &b->transform()};
  e.Frame();
  EXPECT_EQ(a->transform().rotation(), Quat::identity());  // no registry yet
  bb->truckmanagerCode = registro;
  e.Frame();
  ExpectNear(a->transform().forward(), Vec3{-400, 300, 0}.normalized());
  ExpectNear(b->transform().forward(), Vec3{0, 300, 300}.normalized());
}

TEST(SeguirRotacaoTest, FollowsTheHeadingAboutTheVerticalAxisOnly) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  GameObject* alvo = e.CreateObject("Alvo");
  alvo->transform().SetRotation(Quat::Euler(30, 120, 10));
  GameObject* go = e.CreateObject("Seguidor");
  auto* s = go->AddComponent<SeguirRotacao>();
  e.Frame();
  EXPECT_EQ(go->transform().rotation(), Quat::identity());  // nothing to follow: unchanged
  s->objetoParaSeguir = &alvo->transform();
  e.Frame();
  // One frame moves 5/60 of the way.
  const Quat esperado = Quat::Slerp(Quat::identity(), Quat::Euler(0, 120, 0), 5.0f / 60);
  ExpectNear(go->transform().forward(), esperado * Vec3::forward());
  ExpectNear(go->transform().up(), {0, 1, 0});
  e.Frames(300);
  ExpectNear(go->transform().forward(), Quat::Euler(0, 120, 0) * Vec3::forward());
}

TEST(FloatingOriginTest, ShiftsOnlyPastTheHorizontalThreshold) {
  struct Case {
    Vec3 posicao;
    bool desloca;
  };
  for (const Case& c : {Case{{3, 0, 3}, false}, Case{{4, 0, 4}, true}, Case{{0, 100, 0}, false},
                        Case{{-6, 2, 0}, true}}) {
    SCOPED_TRACE(::testing::Message() << c.posicao.x << "," << c.posicao.y << "," << c.posicao.z);
    Engine e;
    e.SetFixedFrameTime(1.0 / 60);
    GameObject* go = e.CreateObject("Origem");
    go->transform().SetPosition(c.posicao);
    GameObject* outro = e.CreateObject("Outro");
    outro->transform().SetPosition({10, 5, 20});
    auto* fo = go->AddComponent<FloatingOrigin>();
    fo->objects = {&go->transform(), &outro->transform()};
    e.Frames(3);  // at least one physics step
    const Vec3 d = c.desloca ? Vec3{-c.posicao.x, 0, -c.posicao.z} : Vec3{};
    ExpectNear(outro->transform().position(), Vec3{10, 5, 20} + d);
    ExpectNear(go->transform().position(), c.posicao + d);
  }
}

}  // namespace
}  // namespace estrada
