// The driving HUD as a new player first sees it, with the secondary actions opened and with the
// lower row shown: no two widgets on screen cover each other, unless one holds the other; and in
// windows of 16:9, 16:10 and 4:3 the minimap's picture stays in its frame, over no other widget.
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/render/canvas.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {
namespace {

bool Holds(const GameObject* outer, const GameObject* inner) {
  for (const Transform* t = inner->transform().parent(); t; t = t->parent())
    if (t->gameObject() == outer) return true;
  return false;
}

struct W {
  GameObject* go;
  RectTransform::Rect r;
};

// The visible widgets in drawing order: a picture, a button, a text with something to say.
// Whatever lies under a screen that covers the window or dims it (a choice that waits for the
// player) is the background, not a widget beside the screen's own.
std::vector<W> Shown(Engine& engine) {
  std::vector<W> shown;
  for (const CanvasNode& n : CollectCanvas(engine)) {
    GameObject* go = n.object;
    if (!go->activeInHierarchy()) continue;
    auto* img = go->GetComponent<Image>();
    auto* txt = go->GetComponent<Text>();
    bool visible = (img && img->color.a > 0.05f) || go->GetComponent<Selectable>() ||
                   (txt && !txt->text.empty());
    const RectTransform::Rect& r = n.canvasRect;
    if (!visible) continue;
    if (r.width >= 1279 && r.height >= 719) {
      if (img && img->color.a >= 0.5f) shown.clear();
      continue;
    }
    shown.push_back({go, r});
  }
  return shown;
}

// Each pair of visible widgets whose rectangles share more than a sliver, as "A x B".
std::vector<std::string> Overlaps(Engine& engine) {
  std::vector<W> shown = Shown(engine);
  std::vector<std::string> out;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t k = i + 1; k < shown.size(); ++k) {
      const W &a = shown[i], &b = shown[k];
      if (Holds(a.go, b.go) || Holds(b.go, a.go)) continue;
      // A caption laid on a picture of the same panel (an ad's title on its image) is one
      // widget; two texts on top of each other are not.
      bool aText = a.go->GetComponent<Text>() != nullptr, bText = b.go->GetComponent<Text>() != nullptr;
      if (aText != bText && a.go->transform().parent() == b.go->transform().parent()) continue;
      float w = std::min(a.r.x + a.r.width, b.r.x + b.r.width) - std::max(a.r.x, b.r.x);
      float h = std::min(a.r.y + a.r.height, b.r.y + b.r.height) - std::max(a.r.y, b.r.y);
      if (w > 1 && h > 1) out.push_back(a.go->name + " x " + b.go->name);
    }
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + "; ";
  return s;
}

class HudOverlap : public GameFixture {
 protected:
  // The full-screen ad on show, checked once it offers its close button, then closed.
  void CloseTheAd(const char* which) {
    ASSERT_TRUE(Active("AnuncioTelaCheia")) << which;
    for (int i = 0; i < 60 * 20 && !Active("AnuncioFechar"); ++i) engine.Frame();
    EXPECT_EQ(Join(Overlaps(engine)), "") << which;
    Press("AnuncioFechar");
  }
};

// In a window of w x h pixels: what is wrong with the minimap's picture, the camera's viewport
// as the renderer takes it, against its frame and every other widget as the window shows them.
std::vector<std::string> MinimapIn(Engine& engine, int w, int h) {
  std::vector<std::string> out;
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  Truck_Manager* tm = m ? m->truckManagerCode.get() : nullptr;
  Camera* cam = tm && tm->MinimapCam ? tm->MinimapCam->GetComponent<Camera>() : nullptr;
  if (!cam || !cam->enabled() || !m->MinimapaIMG) return {"no minimap"};
  CanvasMapping map = CanvasMapping::ForWindow(static_cast<float>(w), static_cast<float>(h));
  PixelRect v = CameraViewport(*cam, w, h);
  // The picture with a top-left origin, as the widgets map to the window.
  float px0 = static_cast<float>(v.x), px1 = static_cast<float>(v.x + v.w);
  float py0 = static_cast<float>(h - v.y - v.h), py1 = static_cast<float>(h - v.y);
  float fx0, fy0, fx1, fy1;
  map.ToWindow(m->MinimapaIMG->GetComponent<RectTransform>()->CanvasRect(), fx0, fy0, fx1, fy1);
  if (px0 < fx0 - 1.5f || px1 > fx1 + 1.5f || py0 < fy0 - 1.5f || py1 > fy1 + 1.5f)
    out.push_back("the picture leaves its frame");
  GameObject* frame = m->Minimapa.get();
  for (const W& x : Shown(engine)) {
    bool mine = x.go == frame;
    for (const Transform* t = x.go->transform().parent(); t && !mine; t = t->parent())
      mine = t->gameObject() == frame;
    if (mine) continue;
    float x0, y0, x1, y1;
    map.ToWindow(x.r, x0, y0, x1, y1);
    if (std::min(x1, px1) - std::max(x0, px0) > 1 && std::min(y1, py1) - std::max(y0, py0) > 1)
      out.push_back("the picture covers " + x.go->name);
  }
  return out;
}

TEST_F(HudOverlap, NothingOnTheDrivingHudCoversAnythingElse) {
  StartMenu();
  Press("EscolheuJogar");
  DriveTheFirstTruckFrom("BTNSaoCristovao");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "at the start";
  for (auto [w, h] : {std::pair{1280, 720}, {1280, 800}, {1024, 768}, {1920, 1080}})
    EXPECT_EQ(Join(MinimapIn(engine, w, h)), "") << w << "x" << h;
  Press("AtivaBaixo");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "with the lower row";
  Press("BotaoMais");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "with the secondary actions";
  Press("BotaoMais");
  Press("AbrirChat");
  ASSERT_TRUE(Active("ChatCaixa"));
  EXPECT_EQ(Join(Overlaps(engine)), "") << "with the chat open";
}

// The way from the main menu to the drive, screen by screen, as a new player walks it.
TEST_F(HudOverlap, NothingOnTheMenusCoversAnythingElse) {
  StartMenu();
  EXPECT_EQ(Join(Overlaps(engine)), "") << "main menu";
  // Each of the menu's own screens, and back.
  for (const char* open : {"EscolheuNickName", "EscolheuConfigurações", "EscolheuRoleta"}) {
    Press(open);
    EXPECT_EQ(Join(Overlaps(engine)), "") << open;
    StartMenu();
  }
  // The rewarded ad of the +300 button, which can be closed while it counts down.
  engine.Frames(60);
  Press("DinheiroADS");
  CloseTheAd("the rewarded ad");
  Press("EscolheuJogar");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "store choice";
  Press("EscolheuCaminhao");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "showroom";
  Press("ModeloCargo2218/BotaoCompra1");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "buying";
  Press("ModeloCargo2218/DesejaComrpar1/ComprarVeiculoo1");
  engine.Frame();
  Press("ModeloCargo2218/BotaoComecar1");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "the model's screen";
  Press("EscolheuCargo2218/ObjAtual/EscolheuOnline");
  engine.Frames(2);
  EXPECT_EQ(Join(Overlaps(engine)), "") << "server list";
  Press("EscolheuCargo2218/OBJAtivaOnline/VoltarServidores");
  engine.Frames(60);  // a second on the model's screen: the interstitial has loaded
  Press("EscolheuCargo2218/ObjAtual/EscolheuOffline");
  EXPECT_EQ(Join(Overlaps(engine)), "") << "offline";
  CloseTheAd("the interstitial");
  Press("EscolheuCargo2218/OBJAtivaOffline/BotaoJogarOffline");
  engine.Frames(2);
  EXPECT_EQ(Join(Overlaps(engine)), "") << "start points";
}

// Where two of the road's places meet: at a station's forecourt's far end the truck stands in
// the pump's place and the rest area's at once, and both offers are on screen side by side.
TEST_F(HudOverlap, NothingAtAFuelStationsPumpAndRestAreaCoversAnythingElse) {
  StartMenu();
  Press("EscolheuJogar");
  DriveTheFirstTruckFrom("BTNSaoCristovao");
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  VehicleController* v = m ? m->Veiculo() : nullptr;
  ASSERT_NE(v, nullptr);
  auto drive = [&](float throttle, float seconds) {
    v->throttleInput = throttle;
    engine.Frames(static_cast<int>(seconds * 60));
    v->throttleInput = 0;
    v->handbrakeInput = 1;
    engine.Frames(120);
    v->handbrakeInput = 0;
  };
  // Short of the first station's forecourt, facing along it; into it, then on to its far end.
  v->transform().SetPosition({782, 1.6f, 8.1f});
  v->transform().SetRotation(Quat::Euler(0, 88.55f, 0));
  engine.Frames(30);
  drive(0.4f, 4);
  ASSERT_TRUE(Active("CanvasCombustivelPosto1"));
  drive(0.3f, 2);
  ASSERT_TRUE(Active("CanvasCombustivelPosto1"));
  ASSERT_TRUE(Active("DormePosto"));
  EXPECT_EQ(Join(Overlaps(engine)), "") << "the pump and the rest area";
}

// A bus line's notices: while the passengers board, and at the arrival where the fare's notice
// shows with the one of the passengers getting off.
TEST_F(HudOverlap, NothingOnABusLinesNoticesCoversAnythingElse) {
  StartMenu();
  Press("EscolheuJogar");
  Press("EscolheuOnibus");
  Press("ModeloMonoblocoO371/BotaoCompra1");
  Press("ModeloMonoblocoO371/DesejaComrpar1/ComprarVeiculoo1");
  engine.Frame();
  Press("ModeloMonoblocoO371/BotaoComecar1");
  Press("EscolheuMonoblocoO371/ObjAtual/EscolheuOffline");
  Press("EscolheuMonoblocoO371/OBJAtivaOffline/BotaoJogarOffline");
  engine.Frames(2);
  Press("BTNRodoviariaSaoCristovao");
  engine.Frames(90);
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  VehicleController* v = m ? m->Veiculo() : nullptr;
  ASSERT_NE(v, nullptr);
  // Into the bay ahead and stopped there.
  auto pullIn = [&] {
    v->throttleInput = 1;
    engine.Frames(198);
    v->throttleInput = 0;
    v->brakeInput = 1;
    engine.Frames(72);
    v->brakeInput = 0;
    engine.Frames(60);
  };
  pullIn();
  Press("VerPassageirosSaoCristovao");
  Press("SaoCristovaoParaValeDasAguas");
  engine.Frames(60);
  ASSERT_TRUE(Active("AguardaPassageiros"));
  EXPECT_EQ(Join(Overlaps(engine)), "") << "boarding";
  engine.Frames(17 * 60);
  // Beside Vale das Águas, short of its arrival bay.
  v->transform().SetPosition({-2394, 4.6f, 398});
  engine.Frames(60);
  pullIn();
  Press("BTNTerminaPassageirosValeDasAguas");
  ASSERT_TRUE(Active("AvisoFreteConcluido"));
  ASSERT_TRUE(Active("AguardaPassageirosDescendo"));
  EXPECT_EQ(Join(Overlaps(engine)), "") << "the fare and the alighting";
}

}  // namespace
}  // namespace estrada
