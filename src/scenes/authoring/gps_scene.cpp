#include "scenes/authoring/gps_scene.h"

#include "navigation/ativar_gps.h"
#include "navigation/bill_board_icones.h"
#include "navigation/gps_cam.h"
#include "navigation/route_drawer.h"
#include "platform/ui/builder.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

namespace {

constexpr float kAlturaCameraMapa = 350;  // metres above the ground, as the map viewpoints
constexpr float kLadoIcone = 24;          // metres

}  // namespace

GPS* BuildGpsSystem(Engine& e, Transform* parent, const std::vector<Point>& graph) {
  // The cockpit's HUD may have made the objects its fields name already; they are used as found.
  GameObject* go = e.Find("GerenciaGPS", true);
  if (!go) go = e.CreateObject("GerenciaGPS", parent);
  go->transform().SetPosition(Vec3{});
  auto* drawer = go->AddComponent<RouteDrawer>();
  drawer->materialLinha = std::make_shared<Material>("LinhaGPS");
  drawer->materialLinha->color = {0.2f, 0.6f, 1, 1};
  // Wide enough to read on the minimap (about a metre a pixel) and on the map from above.
  drawer->larguraLinha = 6;
  auto* gps = go->AddComponent<GPS>();
  gps->points = graph;
  gps->routeDrawer = drawer;
  auto* botao = go->AddComponent<AtivarGPS>();
  botao->gps = gps;
  go->AddComponent<BillBoardIcones>();

  GameObject* rig = e.Find("CameraGPS", true);
  if (!rig) {
    // The rig keeps a level heading so the pan buttons move across the map and up/down change
    // the height; the lens below it looks straight down.
    rig = e.CreateObject("CameraGPS", parent);
    rig->transform().SetPosition({0, kAlturaCameraMapa, 0});
    GameObject* lente = e.CreateObject("LenteGPS", &rig->transform());
    lente->transform().localRotation = Quat::Euler(90, 0, 0);
    auto* cam = lente->AddComponent<Camera>();
    cam->depth = 2;
    cam->farClip = 4000;
    rig->SetActive(false);  // shown with the map panel
  }

  using ui::Box;
  GameObject* canvas = e.Find("CanvasGPS", true);
  if (!canvas) canvas = ui::Panel(e, nullptr, "CanvasGPS", Box{}, false);
  Transform* c = &canvas->transform();
  auto* pan = rig->AddComponent<GPSCam>();
  pan->CamGPS = rig;
  // A cross of arrows with the zoom above it, on the right and inside the screen's edge, clear
  // of VOLTAR at the top and of the place buttons along the bottom.
  pan->Cima = ui::MakeButton(e, c, "Cima", "▲", {1150, 400, 70, 60});
  pan->Baixo = ui::MakeButton(e, c, "Baixo", "▼", {1150, 260, 70, 60});
  pan->Esquerda = ui::MakeButton(e, c, "Esquerda", "◄", {1075, 330, 70, 60});
  pan->Direita = ui::MakeButton(e, c, "Direita", "►", {1225, 330, 70, 60});
  Ref<GPSCam> panRef = pan;
  ui::MakeButton(e, c, "GPSUp", "–", {1075, 480, 70, 60})->onClick.AddListener([panRef] {
    if (panRef) panRef->GPSUp();
  });
  ui::MakeButton(e, c, "GPSDown", "+", {1225, 480, 70, 60})->onClick.AddListener([panRef] {
    if (panRef) panRef->GPSDown();
  });
  return gps;
}

Transform* AddMapIcon(GPS* gps, const std::string& name, Vec3 position) {
  if (!gps) return nullptr;
  GameObject* icone = gps->gameObject()->engine().CreateObject(name, &gps->transform());
  icone->layer = RouteDrawer::kCamadaMapa;
  icone->transform().SetPosition(position);
  // The quad faces +y; on a child turned down by 90 degrees it faces the icon's forward, which the
  // billboard keeps on the camera.
  GameObject* face = gps->gameObject()->engine().CreateObject(name + "Face", &icone->transform());
  face->layer = RouteDrawer::kCamadaMapa;
  face->transform().localRotation = Quat::Euler(90, 0, 0);
  auto* mr = face->AddComponent<MeshRenderer>();
  mr->mesh = Mesh::Quad(kLadoIcone, kLadoIcone);
  mr->castShadows = false;
  mr->emissive = true;
  if (auto* bb = gps->GetComponent<BillBoardIcones>()) bb->icones.push_back(&icone->transform());
  return &icone->transform();
}

MeshRenderer* MapPin(Engine& e, Transform* parent, const std::string& name, Vec3 at, float side,
                     const std::string& texture) {
  GameObject* go = e.CreateObject(name, parent);
  go->layer = RouteDrawer::kCamadaMapa;
  go->transform().localPosition = at;
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = Mesh::Quad(side, side);
  mr->texture = texture;
  mr->castShadows = false;
  return mr;
}

}  // namespace estrada
