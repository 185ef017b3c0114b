/*
 * Assembles the driving scene's cockpit at load time: TrafficRoadsFrom turns the region map into
 * roads for the traffic, BuildTraffic makes the system that uses them, and BuildCockpitHud creates
 * cameras, lights, HUD, shop screens and job panels. Almost everything made is stored in the
 * fields of one Manager_Truck, the state the pieces share. No code here runs per frame; what
 * happens during play goes through the listeners hung on buttons, which ask the cockpit for the
 * vehicle being driven at the moment of the press. Traffic has to be built before the cockpit,
 * which looks it up once. Fields that come from the HUD layout file are empty until the Bind
 * calls, so whatever reads them stands after those.
 */
#include "scenes/authoring/cockpit_hud.h"

#include "core/dinheiro.h"
#include "custom/skins.h"
#include "jobs/passengers/linhas_passageiros.h"
#include "platform/ui/color_picker.h"

#include <string>

#include "platform/engine/mesh.h"
#include "platform/physics/character_walker.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/sky.h"
#include "scenes/authoring/driving_aids.h"
#include "scenes/authoring/hud_layout.h"
#include "scenes/authoring/network_setup.h"
#include "scenes/authoring/settings_scene.h"
#include "scenes/authoring/traffic_cars.h"
#include "scenes/authoring/vehicle_models.h"
#include "scenes/authoring/vehicle_templates.h"
#include "vehicles/controles_toque.h"
#include "vehicles/horn.h"
#include "vehicles/painel_instrumentos.h"
#include "navigation/route_drawer.h"

namespace estrada {

namespace {

using ui::Box;

// Authoring shorthands on one parent.
struct Hud {
  // Held by reference, which is enough because a Hud lives on the stack of the build that uses it
  // and no button listener captures one.
  Engine& e;

  // Boxes are centre x, centre y, width and height, counted from the parent's lower left corner.
  // Buttons start visible unless told otherwise, the opposite of Panel below, so a prompt button
  // placed straight on the canvas has to pass false.
  Ref<Button> Btn(Transform* p, const std::string& name, const std::string& label, Box b,
                  bool active = true) {
    Button* btn = ui::MakeButton(e, p, name, label, b);
    btn->gameObject()->SetActive(active);
    return btn;
  }
  // Starts hidden by default, because most panels are dialogs that something opens later. A panel
  // that must show as soon as its parent opens, such as a shop's first page, passes true. The
  // colour's alpha of 0.85 leaves a little of the scene visible behind a dialog.
  Ref<GameObject> Panel(Transform* p, const std::string& name, Box b, bool active = false,
                        Color c = {0.05f, 0.05f, 0.08f, 0.85f}) {
    return ui::Panel(e, p, name, b, active, c);
  }
  Ref<Text> Txt(Transform* p, const std::string& name, const std::string& t, Box b, int size = 22) {
    return ui::MakeText(e, p, name, t, b, size);
  }
  Ref<Image> Img(Transform* p, const std::string& name, Box b, Color c = {1, 1, 1, 0.85f}) {
    return ui::MakeImage(e, p, name, b, c);
  }
  Ref<Slider> Sld(Transform* p, const std::string& name, Box b, float lo, float hi, float v) {
    return ui::MakeSlider(e, p, name, b, lo, hi, v);
  }
  // A panel that closes itself with a "VOLTAR" button named `<panel>Fechar`.
  Ref<GameObject> Screen(Transform* p, const std::string& name, const std::string& title) {
    // Centred on a 1280 by 720 canvas: 900 by 560 around 640,360 covers x 190 to 1090 and y 80 to
    // 640. The title at y 520 lands near the top and the close button at y 40 near the bottom.
    Ref<GameObject> s = Panel(p, name, {640, 360, 900, 560});
    Transform* t = &s->transform();
    Txt(t, name + "Titulo", title, {450, 520, 860, 40}, 28);
    // The object's name is derived from the panel's and is relied on later: the towing dialog
    // finds its own as "CanvasGuinchoFechar" and hides it. Change the suffix and that lookup no
    // longer matches.
    Ref<Button> close = Btn(t, name + "Fechar", "VOLTAR", {450, 40, 200, 50});
    MarkBack(close.get());
    // The listener keeps its own copy of the Ref and tests it at the press, so a panel destroyed
    // in the meantime is simply skipped.
    close->onClick.AddListener([s] {
      if (s) s->SetActive(false);
    });
    return s;
  }
  // Right-anchored rect: anchored positions then read from the parent's right edge.
  static void AnchorRight(const Ref<Button>& b, float y) {
    auto* r = b->GetComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {1, y};
  }
};

// Columns of buttons: x, first y, step down.
Box Cell(float x, float y0, int i, float step = 60, float w = 150, float h = 50) {
  // Row i lies i steps below the first, since y grows upwards. Cell(300, 330, 2, 70, 300, 56)
  // gives y = 330 - 2 * 70 = 190. Callers skip an index to leave a gap between groups of buttons.
  return {x, y0 - step * static_cast<float>(i), w, h};
}

}  // namespace

std::vector<TrafficRoad> TrafficRoadsFrom(const RegionMap& map) {
  std::vector<TrafficRoad> out;
  for (const Road& r : map.roads) {
    // A road needs two points to have a direction and a length; a single point or an empty list
    // would give the cars nothing to follow.
    if (!r.drivable() || r.points.size() < 2) continue;
    TrafficRoad t;
    t.points = r.points;
    t.junction = r.junction;
    t.width = r.width;
    t.lanes = r.lanes;
    t.oneWay = r.oneWay;
    // Town streets at 40 km/h, highways at 80, dirt and service roads at 30 (m/s).
    t.speedLimit = r.kind == "highway" ? 22.2f : r.kind == "street" ? 11.1f : 8.3f;
    out.push_back(std::move(t));
  }
  return out;
}

// Run this before BuildCockpitHud, which searches the scene for the TrafficSystem once and keeps
// what it finds in ScriptTrafego. A system added afterwards would not be picked up there.
TrafficSystem* BuildTraffic(Engine& e, Transform* parent, const std::vector<TrafficRoad>& roads) {
  GameObject* go = e.CreateObject("ScriptTrafego", parent);
  auto* t = go->AddComponent<TrafficSystem>();
  // The cars of data/vehicles/traffic_cars.json; without them (logged) the traffic's plain ones.
  TrafficCarData cars = LoadTrafficCars(DataRoot() / "vehicles" / "traffic_cars.json");
  // A length of zero or less means no car gave a usable measure, so the system keeps its own
  // carLength. Otherwise the longest car decides, so that one spacing value suits the whole mix.
  if (float longest = LongestTrafficCar(cars); longest > 0) t->carLength = longest;
  t->carTemplate = TrafficCarTemplate(cars);
  // The roads go in last, so whatever SetRoads does with the system, it already finds the final
  // car length and template.
  t->SetRoads(roads);
  return t;
}

// Returns a component that belongs to the "Manager_Truck" object under the canvas, so the caller
// must not delete it. The layout file has to supply the buttons that are wired below without a
// test, such as BotaoFarol, BotaoCamera, ControlGear, GPS and ResumeBTN. "Painel", RCCCanvas,
// BotaoMais and CanvasConfigurações are tested first and may be absent.
Manager_Truck* BuildCockpitHud(Engine& e, Transform* canvas) {
  Hud h{e};
  GameObject* root = e.CreateObject("Manager_Truck", canvas);
  auto* m = root->AddComponent<Manager_Truck>();
  m->ControlManager = m;

  // --- world: sky, driver on foot, cameras ---
  GameObject* enviro = e.CreateObject("Enviro");
  auto* clock = enviro->AddComponent<SkyTime>();
  auto* sky = enviro->AddComponent<Sky>();
  // Sky and cockpit share one SkyTime: ControladorClima below is this same component, so a change
  // made through the cockpit's field is the time the sky reads. The sun's light is shared in the
  // same way, as DirectionalLightEnviro.
  sky->time = clock;
  GameObject* sun = e.CreateObject("DirectionalLightEnviro", &enviro->transform());
  auto* sunLight = sun->AddComponent<Light>();
  sunLight->kind = Light::Kind::Directional;
  sky->sun = sunLight;
  m->Enviro = enviro;
  m->ScriptCeu = sky;
  m->ControladorClima = clock;
  m->DirectionalLightEnviro = sunLight;
  GameObject* dayLight = e.CreateObject("DirectionalLightDia");
  auto* day = dayLight->AddComponent<Light>();
  day->kind = Light::Kind::Directional;
  // The light component is switched off, not its object, so at the start the sun under Enviro is
  // the one directional light of this pair that shines. To bring this one on, enable the
  // component; activating the object changes nothing.
  day->SetEnabled(false);
  m->DirectionalLightDia = day;
  m->SkyBoxDia = std::make_shared<Material>("SkyBoxDia");
  m->Cromado = std::make_shared<Material>("Cromado");
  m->Projector = std::make_shared<Material>("Projector");
  m->LightFake = std::make_shared<Material>("LightFake");
  m->LeftMat = std::make_shared<Material>("LeftMat");
  m->RightMat = std::make_shared<Material>("RightMat");
  m->leftTexture = "RetrovisorEsquerdo";
  m->rightTexture = "RetrovisorDireito";
  m->Dia = "CubemapDia";
  m->Noite = "CubemapNoite";
  m->LuzesNoite = e.CreateObject("LuzesNoite");
  m->PistaNormal = e.CreateObject("PistaNormal");
  m->PistaMolhada = e.CreateObject("PistaMolhada");
  // PistaNormal stays active and PistaMolhada starts inactive, so one of the two is on from the
  // first frame. Code that swaps them has to set both.
  m->PistaMolhada->SetActive(false);
  m->DetalhesMapa = e.CreateObject("DetalhesMapa");
  GameObject* probe = e.CreateObject("ReflexoVeiculo");
  m->ReflexoVeiculo = probe->AddComponent<ReflectionProbe>();
  m->Empty = e.CreateObject("Empty");
  m->ProjetorOnline = e.CreateObject("ProjetorOnline");

  // The driver on foot, out of the vehicle: walked with the keys, seen from behind.
  GameObject* person = e.CreateObject("Personagem");
  person->AddComponent<CharacterWalker>();
  // The figure is named apart from the seated driver ("Person" of each vehicle).
  BuildDriverFigure(e, &person->transform(), false)->name = "PersonagemFigura";
  // Switched off after the figure is built beneath it. The children go with it, so neither the
  // figure nor the camera attached further down shows until Personagem is activated.
  person->SetActive(false);
  m->Personagem = person;
  m->Personagem2 = e.CreateObject("Personagem2");
  auto camera = [&e](const std::string& name, bool active) {
    GameObject* go = e.CreateObject(name);
    auto* c = go->AddComponent<Camera>();
    // Shifting 1 by the layer number and inverting the result leaves every bit set but that one,
    // so these cameras draw all layers except the map's. The map camera further down is made
    // without this helper, so that its mask is not cut the same way.
    c->cullingMask = ~(1u << RouteDrawer::kCamadaMapa);  // the route and map icons are the map's
    go->SetActive(active);
    return c;
  };
  Camera* chase = camera("RCCCamera", true);
  // One camera object fills several fields: RCCCamera and CamRCC are the same GameObject,
  // CameraDaRCC is its Camera and CamPrincipal its PostEffect. Deactivating the object through
  // either of the first two turns off all of them.
  m->RCCCamera = chase->gameObject();
  m->CamRCC = chase->gameObject();
  m->CameraDaRCC = chase;
  m->CamPrincipal = chase->gameObject()->AddComponent<PostEffect>();
  // Its own flag is on, but it becomes a child of the inactive Personagem on the next line, so it
  // comes and goes with the driver on foot and needs no switch of its own.
  m->CameraPersonagem = camera("CameraPersonagem", true);
  m->CameraPersonagem->transform().SetParent(&person->transform(), false);
  // Behind and above the walker in his own space, so the view turns with him. Tilted down 14
  // degrees from 2.2 up and 4.5 back, the centre of the view drops 4.5 * tan 14 = 1.1 on the way
  // and meets him about 1.1 above his feet.
  m->CameraPersonagem->transform().localPosition = {0, 2.2f, -4.5f};
  m->CameraPersonagem->transform().localRotation = Quat::Euler(14, 0, 0);
  m->Cam1 = m->CameraPersonagem->gameObject()->AddComponent<PostEffect>();
  m->Barbearia = camera("Barbearia", false);
  m->Cam2 = m->Barbearia->gameObject()->AddComponent<PostEffect>();
  m->AcessoriosPerson = camera("AcessoriosPerson", false);
  m->Cam3 = m->AcessoriosPerson->gameObject()->AddComponent<PostEffect>();
  // The map: a level rig that the pan buttons move across the map and the zoom buttons up and
  // down, with the lens under it looking straight down.
  GameObject* mapRig = e.CreateObject("CameraGPS");
  mapRig->transform().localPosition = {0, 500, 0};
  GameObject* lens = e.CreateObject("LenteGPS", &mapRig->transform());
  // The lens alone is turned, the rig is not. The rig's x and z therefore remain directions across
  // the map and its y remains the height, which is what the pan, zoom and centring code moves.
  lens->transform().localRotation = Quat::Euler(90, 0, 0);
  Camera* map = lens->AddComponent<Camera>();
  // From the rig's starting height of 500, a 60 degree lens takes in 2 * 500 * tan 30, about 577,
  // of ground across that angle. The far clip of 4000 sets how high the rig can climb before the
  // ground drops out of the picture.
  map->fieldOfView = 60;
  map->farClip = 4000;
  map->depth = 5;  // drawn instead of the chase view while the map is open
  map->minimumAmbient = 0.8f;  // readable at night
  mapRig->SetActive(false);
  m->CameraGPS = mapRig;
  m->GerenciaGPS = e.CreateObject("GerenciaGPS");
  m->CaminhosAuxiliaresGPS = e.CreateObject("CaminhosAuxiliaresGPS");
  // Passing true also finds a traffic system that is inactive at this moment. The lookup happens
  // once, so the system must already be in the scene.
  m->ScriptTrafego = e.FindObjectOfType<TrafficSystem>(true);
  // The sources hang under the cockpit's root and follow its active state. Setting the clip does
  // not start it; each chime waits for a call to play.
  auto sound = [&e, root](const std::string& name) {
    GameObject* go = e.CreateObject(name, &root->transform());
    auto* a = go->AddComponent<AudioSource>();
    a->clip = "bus_bell";  // the notice chime
    return a;
  };
  m->FreteFinalizado = sound("FreteFinalizado");
  m->PassageiroFinalizado = sound("PassageiroFinalizado");
  auto renderer = [&e](const std::string& name) {
    GameObject* go = e.CreateObject(name);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Quad(12, 12);
    go->layer = 9;  // "Minimapa"
    return r;
  };
  // Each name must appear both in this list and in the chain of tests below. A name present in the
  // list alone would still create its quad, but no field would hold it.
  for (const char* n : {"Sonos", "IconePRF", "IconePRF2", "IconePM", "IconePM2"}) {
    Ref<MeshRenderer> r = renderer(n);
    std::string s = n;
    if (s == "Sonos") m->Sonos = r;
    if (s == "IconePRF") m->IconePRF = r;
    if (s == "IconePRF2") m->IconePRF2 = r;
    if (s == "IconePM") m->IconePM = r;
    if (s == "IconePM2") m->IconePM2 = r;
  }
  // The position in the list equals the number in the object's name: Empresas[3] is "Empresas3".
  // That holds because the list is empty beforehand and is filled in order, and the same goes for
  // Passageiros.
  for (int i = 0; i < 18; ++i) m->Empresas.push_back(renderer("Empresas" + std::to_string(i)));
  for (int i = 0; i < 8; ++i) m->Passageiros.push_back(renderer("Passageiros" + std::to_string(i)));

  // --- the HUD from its layout file, bound to the cockpit's fields by name ---
  Transform* c = canvas;
  // The build result is kept in hud because widgets without a cockpit field, such as "Painel" or
  // "BotaoMais", are fetched from it by name further down.
  HudLayout hud = HudLayout::Build(e, canvas, DataRoot() / "ui" / "cockpit_hud.json");
  using M = Manager_Truck;
  // Pairs a widget's name in the layout file with the field that receives it. The two need not
  // match: "Vidros" fills BotaoVidros here. The same widget may stand in several tables when the
  // cockpit needs more than one handle on it, as "PauseBTN" gives its GameObject here and its
  // Button in the next table.
  static const HudLayout::Campo<M, GameObject> kObjetos[] = {
      {"RCCCanvas", &M::RCCCanvas},
      {"Marcha", &M::Marcha},
      {"FreioDeMao", &M::FreioDeMao},
      {"AllButons", &M::AllButons},
      {"PauseBTN", &M::BotaoPause},
      {"DiaNoite", &M::BotaoClima},
      {"Anim", &M::BotaoAnimacoes},
      {"Musicas", &M::BotaoMusica},
      {"AbreGuinchoBTN", &M::BotaoGuincho},
      {"Vidros", &M::BotaoVidros},
      {"LuzInterna", &M::BotaoLuzInterna},
      {"BotaoCamera", &M::BotaoCamera},
      {"BotaoCameraLivre", &M::BotaoCameraLivre},
      {"BotaoRegCamIntVolante", &M::BotaoRegCamIntVolante},
      {"BotaoLigarDesligar", &M::BotaoLigarDesligar},
      {"AtivArCondicionado", &M::BotaoArCondicionado},
      {"DesativArCondicionado", &M::BotaoArCondicionadoDesliga},
      {"BotaoSetaEsquerda", &M::BotaoSetaEsquerda},
      {"BotaoPiscaAlerta", &M::BotaoPiscaAlerta},
      {"BotaoBuzina", &M::BotaoBuzina},
      {"BotaoFarol", &M::BotaoFarol},
      {"BotaoSetaDireita", &M::BotaoSetaDireita},
      {"Minimapa", &M::Minimapa},
      {"RetrovisoresHUD", &M::RetrovisoresHUD},
      {"ChatTexto", &M::ChatTexto},
      {"ScrollBar", &M::ScrollBar},
      {"LimitadorDeVelocidade", &M::LimitadorDeVelocidade},
      {"TelaMusicas", &M::TelaMusicas},
      {"CanvasTempo", &M::CanvasTempo},
      {"AvisoFreteConcluido", &M::AvisoFreteConcluido},
      {"TelaAnim", &M::TelaAnim},
      {"TelaAnimBUS", &M::TelaAnimBUS},
      {"CanvasConfigurações", &M::CanvasConfigurações},
  };
  static const HudLayout::Campo<M, Button> kBotoes[] = {
      {"ControlGear", &M::ControlGear},
      {"Oculta", &M::Oculta},
      {"Ativa", &M::Ativa},
      {"PauseBTN", &M::PauseBTN},
      {"DiaNoite", &M::DiaNoite},
      {"Anim", &M::Anim},
      {"Musicas", &M::Musicas},
      {"AtivadorDoLimitadorDeVelocidade", &M::AtivadorDoLimitadorDeVelocidade},
      {"AbreGuinchoBTN", &M::AbreGuinchoBTN},
      {"Vidros", &M::Vidros},
      {"LuzInterna", &M::LuzInterna},
      {"Limpadores", &M::Limpadores},
      {"AtivArCondicionado", &M::AtivArCondicionado},
      {"DesativArCondicionado", &M::DesativArCondicionado},
      {"Sair", &M::Sair},
      {"GPS", &M::GPS},
      {"Entrar", &M::Entrar},
      {"EntrarSair", &M::EntrarSair},
      {"OcultaBaixo", &M::OcultaBaixo},
      {"AtivaBaixo", &M::AtivaBaixo},
      {"Baixo", &M::Baixo},
      {"Cima", &M::Cima},
      {"AnimCapo", &M::AnimCapo},
      {"AnimParasol", &M::AnimParasol},
      {"AbreAnimPortaEsquerda", &M::AbreAnimPortaEsquerda},
      {"FechaAnimPortaEsquerda", &M::FechaAnimPortaEsquerda},
      {"AbreAnimPortaDireita", &M::AbreAnimPortaDireita},
      {"FechaAnimPortaDireita", &M::FechaAnimPortaDireita},
      {"Cortinas", &M::Cortinas},
      {"Janelas", &M::Janelas},
      {"Bagageiros", &M::Bagageiros},
      {"TampaMotor", &M::TampaMotor},
      {"DesativaTrafego", &M::DesativaTrafego},
      {"AtivaTrafego", &M::AtivaTrafego},
      {"DesativaDetalhes", &M::DesativaDetalhes},
      {"AtivaDetalhes", &M::AtivaDetalhes},
      {"DesativaEfeito", &M::DesativaEfeito},
      {"AtivaEfeito", &M::AtivaEfeito},
      {"DesativaEnviro", &M::DesativaEnviro},
      {"AtivaEnviro", &M::AtivaEnviro},
      {"ResumeBTN", &M::ResumeBTN},
      {"RetornarMenu", &M::RetornarMenu},
  };
  // "Freio" is listed twice on purpose, so Freio and FreioRect both refer to the same picture.
  // "EntrarSair" is also a button in the table above; here its background image is taken.
  static const HudLayout::Campo<M, Image> kImagens[] = {
      {"Acelerador", &M::Acelerador}, {"Freio", &M::Freio},
      {"Freio", &M::FreioRect},       {"SetaEsq", &M::SetaEsq},
      {"SetaDir", &M::SetaDir},       {"Volante", &M::Volante},
      {"MinimapaIMG", &M::MinimapaIMG}, {"EntrarSair", &M::EnterExit},
      {"EntrarSairIcone", &M::BotaoEntrarSair},
  };
  static const HudLayout::Campo<M, Text> kTextos[] = {
      {"Gear", &M::Gear},
      {"VelocidadeLimite", &M::VelocidadeLimite},
      {"Clima", &M::Clima},
      {"Horario", &M::Horario},
      {"ValorDoFreteFinalizado", &M::ValorDoFreteFinalizado},
  };
  static const HudLayout::Campo<M, Slider> kSliders[] = {
      {"FOV", &M::FOV},
      {"DistanciaVeiculo", &M::DistanciaVeiculo},
  };
  static const HudLayout::Campo<M, RectTransform> kRetangulos[] = {
      {"FDMao", &M::FDMao},
      {"Sair", &M::SairRect},
      {"AtivArCondicionado", &M::ReposACDesligado},
      {"DesativArCondicionado", &M::ReposACLigado},
  };
  // From here on the layout's widgets can be used through m. Code that reads one of these fields,
  // or copies its Ref into a listener, has to stay below this group, or it would capture an empty
  // Ref.
  hud.Bind(*m, kObjetos);
  hud.Bind(*m, kBotoes);
  hud.Bind(*m, kImagens);
  hud.Bind(*m, kTextos);
  hud.Bind(*m, kSliders);
  hud.Bind(*m, kRetangulos);
  // The graphics and control rows of the pause screen, the same as the main menu's.
  if (m->CanvasConfigurações) BuildSettingsRows(e, &m->CanvasConfigurações->transform(), *m);

  // --- what the HUD's own widgets do beyond the cockpit's bindings ---
  m->BotaoBuzina->AddComponent<Horn>();
  // The lamp switches and the view button act on the vehicle being driven now.
  Ref<Manager_Truck> cockpit = m;
  // Asks for the vehicle at each press, so changing vehicle needs no rewiring, and with no vehicle
  // the press does nothing. The action is a plain function pointer: the lambdas passed in cannot
  // capture anything and get all they need from the controller. The object given must carry a
  // Button.
  auto onVehicle = [cockpit](GameObject* button, void (*act)(VehicleController&)) {
    button->GetComponent<Button>()->onClick.AddListener([cockpit, act] {
      if (VehicleController* v = cockpit ? cockpit->Veiculo() : nullptr) act(*v);
    });
  };
  onVehicle(m->BotaoFarol.get(), [](VehicleController& v) { v.ToggleHeadlights(); });
  onVehicle(m->BotaoSetaEsquerda.get(),
            [](VehicleController& v) { v.ToggleIndicator(Indicator::Left); });
  onVehicle(m->BotaoSetaDireita.get(),
            [](VehicleController& v) { v.ToggleIndicator(Indicator::Right); });
  onVehicle(m->BotaoPiscaAlerta.get(),
            [](VehicleController& v) { v.ToggleIndicator(Indicator::Hazard); });
  // The camera is looked up at the press, so it may be added to the scene after the HUD. The
  // listener keeps a reference to the engine, which therefore has to outlive the button.
  m->BotaoCamera->GetComponent<Button>()->onClick.AddListener([&e] {
    if (auto* chase = e.FindObjectOfType<ChaseCamera>()) chase->NextView();
  });
  onVehicle(m->BotaoLigarDesligar.get(), [](VehicleController& v) { v.KillOrStartEngine(); });
  // The selector beside the pedals: forward or reverse, the accelerator driving either way.
  onVehicle(m->ControlGear->gameObject(),
            [](VehicleController& v) { v.SetGearDirection(-v.gearDirection()); });
  // The driver's own view, and back to the view behind.
  m->BotaoRegCamIntVolante->GetComponent<Button>()->onClick.AddListener([&e] {
    // From any view other than Cab the press goes to Cab, and from Cab it goes to Chase. The view
    // shown before Cab is not remembered.
    if (auto* chase = e.FindObjectOfType<ChaseCamera>())
      chase->view = chase->view == ChaseCamera::View::Cab ? ChaseCamera::View::Chase
                                                          : ChaseCamera::View::Cab;
  });
  if (GameObject* painel = hud.Find("Painel")) {
    auto* d = painel->AddComponent<PainelInstrumentos>();
    d->cockpit = m;
    d->Velocidade = hud.Get<Text>("PainelVelocidade");
    d->Marcha = hud.Get<Text>("PainelMarcha");
    // Reuses the text already bound to m->Gear instead of fetching it again, so the panel and the
    // cockpit write to one widget.
    d->Direcao = m->Gear;
    d->Combustivel = hud.Get<Image>("PainelCombustivel");
    d->Motor = hud.Get<Image>("PainelMotor");
    d->Rotacao = hud.Get<Image>("PainelRotacao");
  }
  // The pedals and arrows are pictures the pointer holds; the handbrake is a button held down.
  if (m->RCCCanvas) {
    auto* t = m->RCCCanvas->AddComponent<ControlesToque>();
    t->cockpit = m;
    // Makes a plain picture respond to the pointer, and passes an absent picture on as null. Each
    // call adds a Selectable, so it is called once per picture; Freio and FreioRect are one
    // picture, and only the first goes through here.
    auto held = [](const Ref<Image>& picture) -> Selectable* {
      return picture ? picture->gameObject()->AddComponent<Selectable>() : nullptr;
    };
    t->Acelerador = held(m->Acelerador);
    t->Freio = held(m->Freio);
    t->SetaEsq = held(m->SetaEsq);
    t->SetaDir = held(m->SetaDir);
    t->Volante = held(m->Volante);
    if (Button* fd = hud.Get<Button>("FDMao")) t->LigarFreioDeMao(*fd);
  }
  // MAIS opens and closes the group of secondary actions.
  if (Button* mais = hud.Get<Button>("BotaoMais")) {
    Ref<GameObject> grupo = hud.Find("MaisAcoes");
    // Reads the group's own flag, not whether it is visible, so the press still alternates
    // correctly when a parent is hidden.
    mais->onClick.AddListener([grupo] {
      if (grupo) grupo->SetActive(!grupo->activeSelf());
    });
    // An action that opens a screen of its own puts the group away, so it does not stand
    // behind that screen.
    for (const char* abre : {"AbreGuinchoBTN", "Anim"})
      if (Button* b = hud.Get<Button>(abre))
        b->onClick.AddListener([grupo] {
          // Sets the group off instead of toggling it, so pressing one of these buttons can never
          // open it.
          if (grupo) grupo->SetActive(false);
        });
  }
  // Set here, well after the sky was created, because Clima has no value until the layout is
  // bound.
  sky->weatherLabel = m->Clima;
  // The Ref is copied into the listener at this moment, so the panel must be bound already;
  // assigning another panel to the field later would not reach this listener.
  m->ResumeBTN->onClick.AddListener([panel = m->CanvasConfigurações] {
    if (panel) panel->SetActive(false);
  });
  // Fully clear, so the map camera's picture shows through the whole panel and the panel serves
  // just to hold the map's controls.
  m->CanvasGPS = h.Panel(c, "CanvasGPS", {}, false, Color::clear());
  // A screen of its own: nothing of the driving HUD drawn under it shows or takes the pointer.
  m->CanvasGPS->GetComponent<RectTransform>()->coversBelow = true;
  m->VoltarGPS = h.Btn(&m->CanvasGPS->transform(), "VoltarGPS", "VOLTAR", {1180, 670, 160, 50});
  // Esc leaves the map, the pause screen, the shops' screens, as their own buttons do.
  for (const Ref<Button>& b : {m->VoltarGPS, m->ResumeBTN}) MarkBack(b.get());
  // The map is a screen of its own: opened over the player, the driving HUD put away under
  // it, and back when it closes.
  {
    Ref<GameObject> rig = m->CameraGPS;
    // Both listeners copy this list, so opening and closing the map act on the same three parts.
    // Another piece of the driving HUD that should give way to the map has to be added here.
    std::vector<Ref<GameObject>> hudParts = {m->AllButons, m->RCCCanvas, m->Minimapa};
    m->GPS->onClick.AddListener([cockpit, rig, hudParts] {
      for (const Ref<GameObject>& g : hudParts)
        if (g) g->SetActive(false);
      // The HUD is hidden before this test on purpose: the map opens with or without a vehicle.
      // Without one, the rig stays where it last was.
      VehicleController* v = cockpit ? cockpit->Veiculo() : nullptr;
      if (!rig || !v) return;
      Vec3 at = v->transform().position();
      Vec3 p = rig->transform().position();
      // Takes x and z from the vehicle but keeps the rig's own height, so the zoom the player
      // chose survives reopening. With the rig at 0, 500, 0 and the vehicle at 120, 3, -40, the
      // rig goes to 120, 500, -40.
      rig->transform().SetPosition({at.x, p.y, at.z});
    });
    m->VoltarGPS->onClick.AddListener([hudParts] {
      for (const Ref<GameObject>& g : hudParts)
        if (g) g->SetActive(true);
    });
  }

  // --- workshop, lights and paint shop ---
  m->IconeOficina = e.CreateObject("IconeOficina");
  m->IconeOficinaDesativadoFrete = e.CreateObject("IconeOficinaDesativadoFrete");
  // The pair starts with IconeOficina on and this one off; the paint shop's icons below start the
  // same way.
  m->IconeOficinaDesativadoFrete->SetActive(false);
  m->Oficina1Canvas = e.CreateObject("Oficina1Canvas");
  // This spot low in the middle is shared by the prompts for the workshop, paint shop,
  // inspections, rest stops, freights and passenger lines. They would cover one another, so only
  // one should be shown at a time.
  m->DesejaAbrirOficina = h.Panel(c, "DesejaAbrirOficina", {640, 200, 400, 80});
  m->AbreOficina = h.Btn(&m->DesejaAbrirOficina->transform(), "AbreOficina", "ABRIR OFICINA",
                         {200, 40, 300, 60});
  // The shops' screens leave the view of the vehicle clear: only their panels are opaque.
  m->CanvasOficina = h.Panel(c, "CanvasOficina", {}, false, Color::clear());
  {
    Transform* o = &m->CanvasOficina->transform();
    // Active inside an inactive parent, so it appears as soon as CanvasOficina opens, while the
    // other pages wait for their buttons.
    m->Inicio = h.Panel(o, "Inicio", {640, 360, 600, 400}, true);
    Transform* in = &m->Inicio->transform();
    m->BtnAcessorios = h.Btn(in, "BtnAcessorios", "ACESSÓRIOS", Cell(300, 330, 0, 70, 300, 56));
    m->BtnSuspensao = h.Btn(in, "BtnSuspensao", "SUSPENSÃO", Cell(300, 330, 1, 70, 300, 56));
    m->BtnLuzes = h.Btn(in, "BtnLuzes", "LUZES", Cell(300, 330, 2, 70, 300, 56));
    // Index 4 instead of 3 leaves an empty row: the pages sit at y 330, 260 and 190, and SAIR at
    // 50, apart from them.
    m->FechaOficina = h.Btn(in, "FechaOficina", "SAIR", Cell(300, 330, 4, 70, 300, 56));
    m->CanvasAvisoAcessorios = h.Panel(o, "CanvasAvisoAcessorios", {640, 600, 500, 60});
    m->CanvasAvisoSuspensao = h.Panel(o, "CanvasAvisoSuspensao", {640, 600, 500, 60});
    m->CanvasAvisoLuzes = h.Panel(o, "CanvasAvisoLuzes", {640, 600, 500, 60});
    m->Acessorios = h.Panel(o, "Acessorios", {1060, 360, 400, 680});
    Transform* ac = &m->Acessorios->transform();
    // Five arrays run in parallel: object names, labels, indicator names, button fields and
    // indicator fields. Index i means the same accessory in each, so index 6 is "CapaDePorcaBTN",
    // "CAPA DE PORCA" and "AtivoCapaPorca". Insert or reorder in all five together, and keep the
    // loop's 8 in step.
    const char* acc[] = {"DefletorBTN", "AntenaPX", "LameiroBTN",     "SomAutomotivo",
                         "CalotaBTN",   "Foguinho", "CapaDePorcaBTN", "Letreiro"};
    const char* accLabel[] = {"DEFLETOR", "ANTENA PX", "LAMEIRO",       "SOM",
                              "CALOTA",   "FOGUINHO",  "CAPA DE PORCA", "LETREIRO"};
    const char* ind[] = {"AtivoDefletor", "AtivoAntenaPX", "AtivoLameiro",   "AtivoSomAutomotivo",
                         "AtivoCalota",   "AtivoFoguinho", "AtivoCapaPorca", "AtivoLetreiro"};
    Ref<Button>* accField[] = {&m->DefletorBTN, &m->AntenaPX, &m->LameiroBTN,     &m->SomAutomotivo,
                               &m->CalotaBTN,   &m->Foguinho, &m->CapaDePorcaBTN, &m->Letreiro};
    Ref<GameObject>* indField[] = {&m->AtivoDefletor,      &m->AtivoAntenaPX, &m->AtivoLameiro,
                                   &m->AtivoSomAutomotivo, &m->AtivoCalota,   &m->AtivoFoguinho,
                                   &m->AtivoCapaPorca,     &m->AtivoLetreiro};
    // The last row lies at 640 - 7 * 62 = 206 and ends at 179, which leaves room for the
    // MudancaDeLetreiro panel, whose top is at 135, and for VOLTAR below it. A ninth row, at 144,
    // would run into that panel.
    for (int i = 0; i < 8; ++i) {
      *accField[i] = h.Btn(ac, acc[i], accLabel[i], Cell(170, 640, i, 62, 260, 54));
      *indField[i] =
          h.Img(ac, ind[i], Cell(340, 640, i, 62, 30, 30), {0.2f, 0.9f, 0.2f, 1})->gameObject();
      (*indField[i])->SetActive(false);
    }
    // Index 0 must remain the DefletorBTN entry. The search includes inactive objects because the
    // whole workshop canvas is hidden while this runs.
    m->DefletorText = (*accField[0])->gameObject()->GetComponentInChildren<Text>(true);
    m->MudancaDeLetreiro = h.Panel(ac, "MudancaDeLetreiro", {200, 100, 380, 70}, false);
    m->LetreiroField = ui::MakeInput(e, &m->MudancaDeLetreiro->transform(), "LetreiroField",
                                     {190, 35, 360, 50}, 24);
    m->DigiteAqui = h.Txt(&m->LetreiroField->transform(), "DigiteAqui", "", {180, 25, 350, 50});
    m->TxtDigiteAqui = h.Txt(&m->LetreiroField->transform(), "TxtDigiteAqui", "DIGITE AQUI",
                             {180, 25, 350, 50}, 18);
    m->VoltaOficinaAcessorios = h.Btn(ac, "VoltaOficinaAcessorios", "VOLTAR", {200, 30, 200, 44});
    m->Suspensao = h.Panel(o, "Suspensao", {1060, 360, 400, 400});
    Transform* su = &m->Suspensao->transform();
    m->Frente = h.Sld(su, "Frente", {200, 300, 340, 30}, 0, 0.5f, 0.2f);
    m->Tras = h.Sld(su, "Tras", {200, 230, 340, 30}, 0, 0.5f, 0.2f);
    m->ResetaSuspensao = h.Btn(su, "ResetaSuspensao", "PADRÃO", {200, 150, 200, 44});
    m->VoltaOficinaSuspensao = h.Btn(su, "VoltaOficinaSuspensao", "VOLTAR", {200, 60, 200, 44});
    m->Luzes = h.Panel(o, "Luzes", {1000, 360, 520, 600});
    Transform* lu = &m->Luzes->transform();
    // The order here is shared with the two lists of fields and with the tints: index 3 is
    // "Amarelo", MudaFarolAmarelo, MudaLuzInternaAmarelo and m->Amarelo. A mismatch would give a
    // button the wrong name or colour without any error.
    const char* colours[] = {"Vermelho", "Verde", "Azul", "Amarelo",
                             "Branco",   "Rosa",  "Roxo", "Ciano"};
    Ref<Button>* farol[] = {&m->MudaFarolVermelho, &m->MudaFarolVerde,  &m->MudaFarolAzul,
                            &m->MudaFarolAmarelo,  &m->MudaFarolBranco, &m->MudaFarolRosa,
                            &m->MudaFarolRoxo,     &m->MudaFarolCiano};
    Ref<Button>* interna[] = {&m->MudaLuzInternaVermelho, &m->MudaLuzInternaVerde,
                              &m->MudaLuzInternaAzul,     &m->MudaLuzInternaAmarelo,
                              &m->MudaLuzInternaBranco,   &m->MudaLuzInternaRosa,
                              &m->MudaLuzInternaRoxo,     &m->MudaLuzInternaCiano};
    // Copies of the cockpit's colours as they are now. Changing those fields after the build does
    // not repaint the buttons.
    Color tints[] = {m->Vermelho, m->Verde, m->Azul, m->Amarelo,
                     m->Branco,   m->Rosa,  m->Roxo, m->Ciano};
    h.Txt(lu, "LuzesFarolTitulo", "FAROL", {130, 570, 200, 30}, 20);
    h.Txt(lu, "LuzesInternaTitulo", "LUZ INTERNA", {390, 570, 200, 30}, 20);
    for (int i = 0; i < 8; ++i) {
      *farol[i] = h.Btn(lu, std::string("MudaFarol") + colours[i], colours[i],
                        Cell(130, 520, i, 58, 200, 50));
      *interna[i] = h.Btn(lu, std::string("MudaLuzInterna") + colours[i], colours[i],
                          Cell(390, 520, i, 58, 200, 50));
      (*farol[i])->GetComponent<Image>()->color = tints[i];
      (*interna[i])->GetComponent<Image>()->color = tints[i];
    }
    m->VoltaOficinaLuzes = h.Btn(lu, "VoltaOficinaLuzes", "VOLTAR", {260, 30, 200, 44});
  }
  m->IconePinturas = e.CreateObject("IconePinturas");
  m->IconePinturasDesativadoFrete = e.CreateObject("IconePinturasDesativadoFrete");
  m->IconePinturasDesativadoFrete->SetActive(false);
  m->Pintura1Canvas = e.CreateObject("Pintura1Canvas");
  m->DesejaAbrirLojaDePinturas = h.Panel(c, "DesejaAbrirLojaDePinturas", {640, 200, 400, 80});
  m->AbrePintura = h.Btn(&m->DesejaAbrirLojaDePinturas->transform(), "AbrePintura", "ABRIR PINTURA",
                         {200, 40, 300, 60});
  m->CanvasPintura = h.Panel(c, "CanvasPintura", {}, false, Color::clear());
  {
    Transform* p = &m->CanvasPintura->transform();
    // As with the workshop's Inicio, this page is active inside a hidden canvas, so the paint shop
    // opens on it.
    m->InicioPinturas = h.Panel(p, "InicioPinturas", {640, 360, 600, 360}, true);
    Transform* ip = &m->InicioPinturas->transform();
    m->EscolheSkin = h.Btn(ip, "EscolheSkin", "SKIN", Cell(300, 290, 0, 80, 300, 60));
    m->EscolheCor = h.Btn(ip, "EscolheCor", "COR", Cell(300, 290, 1, 80, 300, 60));
    m->FechaPintura = h.Btn(ip, "FechaPintura", "SAIR", Cell(300, 290, 3, 80, 300, 60));
    m->Skin = h.Panel(p, "Skin", {1060, 360, 400, 600});
    m->VoltaSkinInicio =
        h.Btn(&m->Skin->transform(), "VoltaSkinInicio", "VOLTAR", {200, 40, 200, 44});
    h.Txt(&m->Skin->transform(), "SkinTitulo", "SKIN DE IMAGEM", {200, 560, 360, 40}, 24);
    m->PegaSkinVeiculo = h.Btn(&m->Skin->transform(), "PegaSkinVeiculo", "IMAGEM DA CARROCERIA",
                               {200, 485, 340, 56});
    m->PegaSkinVidro =
        h.Btn(&m->Skin->transform(), "PegaSkinVidro", "IMAGEM DOS VIDROS", {200, 417, 340, 56});
    // The driver's shirt, worn when he walks out of the vehicle. On an object that is always
    // on, so the stored picture is back on him from the start of every drive.
    {
      Ref<Button> pegaMotorista = h.Btn(&m->Skin->transform(), "PegaSkinPersonagem",
                                        "IMAGEM DO MOTORISTA", {200, 349, 340, 56});
      auto* motorista = e.CreateObject("SkinDoPersonagem")->AddComponent<SkinDoPersonagem>();
      motorista->id = "Personagem";
      motorista->PegaSkin = pegaMotorista;
      // The path relies on the name "PersonagemFigura" given to the figure when it was built
      // above. If any step of it is not found, the component stays but has no renderer to dress.
      if (Transform* torso = m->Personagem->transform().Find("PersonagemFigura/Torso/Camisa"))
        motorista->Personagem = torso->gameObject()->GetComponent<MeshRenderer>();
    }
    h.Txt(&m->Skin->transform(), "SkinDica", "PNG OU JPEG, ATÉ 8 MB", {200, 290, 360, 30}, 18);
    // Or a picture from the web, by its address (shared with the other players online).
    {
      Transform* sk = &m->Skin->transform();
      auto* porEndereco = m->Skin->AddComponent<skinSave>();
      ShareSkinAddresses(*porEndereco);
      porEndereco->Skin = ui::MakeInput(e, sk, "EnderecoSkin", {140, 215, 250, 44}, 300,
                                            "endereço da carroceria");
      porEndereco->skinVidro = ui::MakeInput(e, sk, "EnderecoVidro", {140, 165, 250, 44}, 300,
                                                 "endereço dos vidros");
      Ref<Button> corpo = h.Btn(sk, "AplicarEnderecoSkin", "CORPO", {330, 215, 120, 44});
      Ref<Button> vidro = h.Btn(sk, "AplicarEnderecoVidro", "VIDROS", {330, 165, 120, 44});
      Ref<Button> limpa = h.Btn(sk, "LimparEnderecos", "LIMPAR ENDEREÇOS", {200, 105, 260, 40});
      Ref<skinSave> ss = porEndereco;
      corpo->onClick.AddListener([ss] {
        // The address is read from the field at the press, so the player can type it after the
        // button is wired.
        if (ss) ss->SaveSkin(ss->Skin.get());
      });
      vidro->onClick.AddListener([ss] {
        if (ss) ss->SaveSkinVidro(ss->skinVidro.get());
      });
      limpa->onClick.AddListener([ss] {
        if (ss) ss->Fechar();
      });
    }
    m->AvisoCor = h.Panel(p, "AvisoCor", {640, 360, 600, 240});
    h.Txt(&m->AvisoCor->transform(), "AvisoCorTexto", "A COR SÓLIDA REMOVE A SKIN.",
          {300, 170, 560, 60});
    m->EscolheCorNovamente =
        h.Btn(&m->AvisoCor->transform(), "EscolheCorNovamente", "CONTINUAR", {170, 60, 220, 50});
    m->EscolheVoltar =
        h.Btn(&m->AvisoCor->transform(), "EscolheVoltar", "VOLTAR", {430, 60, 220, 50});
    m->Cor = h.Panel(p, "Cor", {1060, 360, 400, 600});
    m->VoltaCorInicio = h.Btn(&m->Cor->transform(), "VoltaCorInicio", "VOLTAR", {200, 40, 200, 44});
    // The picker: drag on the square for the shade, on the strip beside it for the hue.
    h.Txt(&m->Cor->transform(), "CorTitulo", "ESCOLHA A COR", {200, 560, 360, 40}, 24);
    GameObject* seletor = e.CreateObject("SeletorDeCor", &m->Cor->transform());
    seletor->layer = 5;
    auto* rt = seletor->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    // Anchored to the panel's lower left corner, like the boxes of the other widgets. Centred at
    // 200, 310 with a size of 360 by 400, it spans y 110 to 510 and fits between VOLTAR, which
    // ends at 62, and the title, which begins at 540.
    rt->anchoredPosition = {200, 310};
    rt->sizeDelta = {360, 400};
    m->SeletorDeCor = seletor->AddComponent<ColorPicker>();
    GameObject* preview = e.CreateObject("SkinVeiculo");
    m->SkinVeiculo = preview->AddComponent<MeshRenderer>();
    GameObject* previewGlass = e.CreateObject("SkinVidro");
    m->SkinVidro = previewGlass->AddComponent<MeshRenderer>();
  }
  // Bare transforms that mark places, left at the origin here. As with the icon quads above, a
  // name needs both its entry in the list and its own test below.
  for (const char* n : {"SairOficina1", "SairOficina2", "SairPintura1", "SairPintura2"}) {
    GameObject* go = e.CreateObject(n);
    std::string s2 = n;
    if (s2 == "SairOficina1") m->SairOficina1 = &go->transform();
    if (s2 == "SairOficina2") m->SairOficina2 = &go->transform();
    if (s2 == "SairPintura1") m->SairPintura1 = &go->transform();
    if (s2 == "SairPintura2") m->SairPintura2 = &go->transform();
  }
  m->playerName = h.Txt(c, "playerName", "", {640, 700, 300, 24}, 18);
  BuildFreeCamera(e, c, m);

  // --- towing, inspections, rest stops ---
  m->CanvasGuincho = h.Screen(c, "CanvasGuincho", "GUINCHO: " + MoneyText(500));
  // The 500 in this label and in the dialog's title is display text; nothing is charged here. If
  // the price changes, both labels have to follow.
  m->Guinchar =
      h.Btn(&m->CanvasGuincho->transform(), "Guinchar", "GUINCHAR " + MoneyText(500),
            {250, 250, 300, 60});
  // WireRewardVideos finds this button by its object name, "GuincharAnuncio", and adds the video
  // to it, so a rename must be made in kRewardButtons as well.
  m->GuincharAnuncio = h.Btn(&m->CanvasGuincho->transform(), "GuincharAnuncio",
                             "GUINCHAR GRÁTIS (ANÚNCIO)", {650, 250, 340, 60});
  m->FechaGuinchoBTN =
      h.Btn(&m->CanvasGuincho->transform(), "FechaGuinchoBTN", "FECHAR", {450, 120, 200, 50});
  // Placed after the shops and the towing dialog because the list copies their fields, which have
  // to be filled by now. A new screen with its own way out needs its button added here for Esc to
  // work on it.
  for (const Ref<Button>& b :
       {m->FechaOficina, m->VoltaOficinaAcessorios, m->VoltaOficinaSuspensao, m->VoltaOficinaLuzes,
        m->FechaPintura, m->VoltaSkinInicio, m->EscolheVoltar, m->VoltaCorInicio,
        m->FechaGuinchoBTN})
    MarkBack(b.get());
  // FECHAR is the dialog's way out (it also resumes the game); a second one would only confuse.
  if (Transform* voltar = m->CanvasGuincho->transform().Find("CanvasGuinchoFechar"))
    voltar->gameObject()->SetActive(false);
  // Creates one full set of inspection objects and returns each through the pointers given. The
  // suffix keeps the sets apart by name: with "PRF" the second prompt's button is
  // "FiscalizarPRF2". Note the order of the last two parameters: the button for a clean result
  // comes before the one for the fine.
  auto inspection = [&](const std::string& sfx, Ref<GameObject>* start1, Ref<GameObject>* start2,
                        Ref<GameObject>* screen, Ref<GameObject>* icon1, Ref<GameObject>* icon2,
                        Manager_Truck::Objs* outcomes, Ref<Button>* go1, Ref<Button>* go2,
                        Ref<Button>* clean, Ref<Button>* fine) {
    *start1 = h.Panel(c, "IniciarFiscalização" + sfx, {640, 200, 400, 80});
    *go1 = h.Btn(&(*start1)->transform(), "Fiscalizar" + sfx, "FISCALIZAÇÃO", {200, 40, 300, 60});
    *start2 = h.Panel(c, "IniciarFiscalização" + sfx + "2", {640, 200, 400, 80});
    *go2 = h.Btn(&(*start2)->transform(), "Fiscalizar" + sfx + "2", "FISCALIZAÇÃO",
                 {200, 40, 300, 60});
    *icon1 = e.CreateObject("IconeFiscalização" + sfx);
    *icon2 = e.CreateObject("IconeFiscalização" + sfx + "2");
    // Both outcome panels are created before the progress screen, because all three share one box
    // and later siblings are drawn on top. In the outcomes list, index 0 is this panel with the
    // fine and index 1 the one with nothing found, as the digits in their names say.
    Ref<GameObject> found = h.Panel(c, "MultaAleatorio" + sfx + "0", {640, 360, 600, 260});
    h.Txt(&found->transform(), "Irregularidades" + sfx + "Texto", "IRREGULARIDADES ENCONTRADAS",
          {300, 180, 560, 60});
    *fine = h.Btn(&found->transform(), "EncontrouIrregularidades" + sfx, "PAGAR MULTA",
                  {300, 60, 260, 56});
    Ref<GameObject> nothing = h.Panel(c, "MultaAleatorio" + sfx + "1", {640, 360, 600, 260});
    h.Txt(&nothing->transform(), "Nada" + sfx + "Texto", "NADA IRREGULAR", {300, 180, 560, 60});
    *clean = h.Btn(&nothing->transform(), "EncontrouNada" + sfx, "OK", {300, 60, 260, 56});
    *outcomes = {found, nothing};
    // The inspection in progress stands over its outcome, which shows from the press: the
    // verdict and its button are read once the 3 s of inspecting are over.
    *screen = h.Panel(c, "CanvasFiscalização" + sfx, {640, 360, 600, 260}, false,
                      {0.05f, 0.05f, 0.08f, 1});
    h.Txt(&(*screen)->transform(), "CanvasFiscalização" + sfx + "Texto", "FISCALIZANDO...",
          {300, 130, 560, 60}, 30);
  };
  inspection("", &m->IniciarFiscalização, &m->IniciarFiscalização2, &m->CanvasFiscalização,
             &m->IconeFiscalização, &m->IconeFiscalização2, &m->MultaAleatorio, &m->Fiscalizar,
             &m->Fiscalizar2, &m->EncontrouNada, &m->EncontrouIrregularidades);
  inspection("PRF", &m->IniciarFiscalizaçãoPRF, &m->IniciarFiscalizaçãoPRF2,
             &m->CanvasFiscalizaçãoPRF, &m->IconeFiscalizaçãoPRF, &m->IconeFiscalizaçãoPRF2,
             &m->MultaAleatorioPRF, &m->FiscalizarPRF, &m->FiscalizarPRF2, &m->EncontrouNadaPRF,
             &m->EncontrouIrregularidadesPRF);
  m->CanvasDormir = h.Panel(c, "CanvasDormir", {640, 200, 600, 90});
  Transform* dorm = &m->CanvasDormir->transform();
  m->DormePosto = h.Btn(dorm, "DormePosto", "DORMIR POSTO 1", {100, 45, 180, 60});
  m->DormePosto2 = h.Btn(dorm, "DormePosto2", "DORMIR POSTO 2", {300, 45, 180, 60});
  m->DormePosto3 = h.Btn(dorm, "DormePosto3", "DORMIR POSTO 3", {500, 45, 180, 60});
  // Names count from 1 but the list counts from 0: IconesDormir[0] is the object "IconesDormir1".
  for (int i = 1; i <= 3; ++i)
    m->IconesDormir.push_back(e.CreateObject("IconesDormir" + std::to_string(i)));
  m->CanvasDormindo = h.Panel(c, "CanvasDormindo", {}, false, {0, 0, 0, 0.95f});
  h.Txt(&m->CanvasDormindo->transform(), "CanvasDormindoTexto", "DORMINDO...", {640, 360, 600, 60},
        34);

  // --- freight panels ---
  // In Origem order; the objects are named after the place.
  const char* origins[] = {"Concessionaria", "Empresa1",  "Empresa2", "Empresa3", "Porto",
                           "Patio",          "Refinaria", "Ceasa",    "Fazenda"};
  // The loop's length comes from the cockpit's array, while the names come from origins, so the
  // array must not be longer than the nine names and FretesDisponiveis must be at least as long as
  // VerFretes. Index 4, for example, gives "VerFretesPorto" and "FretesDisponiveisPorto".
  for (size_t i = 0; i < m->VerFretes.size(); ++i) {
    m->VerFretes[i] =
        h.Btn(c, std::string("VerFretes") + origins[i], "VER FRETES", {640, 200, 260, 60}, false);
    m->FretesDisponiveis[i] =
        h.Screen(c, std::string("FretesDisponiveis") + origins[i], "FRETES DISPONÍVEIS");
  }
  const std::pair<const char*, Carreta> hitches[] = {
      {"EngataCacamba", Carreta::Cacamba},         {"EngataCegonha", Carreta::Cegonha},
      {"EngataCombustivel", Carreta::Combustivel}, {"EngataContainer", Carreta::Container},
      {"EngataPallets", Carreta::Pallets},         {"EngataPrancha", Carreta::Prancha},
      {"EngataSilo", Carreta::Silo},               {"EngataVerdura", Carreta::Verdura}};
  // These prompts share one place, just above VER FRETES: 60 high around y 270 they begin at 240,
  // while that button ends at 230. The two kinds can show together, but only one hitch prompt at a
  // time. Entries are keyed by the enum, so the table's order is free.
  for (auto [nome, carreta] : hitches)
    m->Engata[carreta] = h.Btn(c, nome, "ENGATAR", {640, 270, 240, 60}, false);
  const std::pair<const char*, Destino> dests[] = {
      {"Posto", Destino::Posto},       {"Porto", Destino::Porto},
      {"Oficina", Destino::Oficina},   {"Obra", Destino::Obra},
      {"Mercado", Destino::Mercado},   {"Mercadinho", Destino::Mercadinho},
      {"Hospital", Destino::Hospital}, {"Garagem", Destino::Garagem},
      {"Fazenda", Destino::Fazenda},   {"Empresa2", Destino::Empresa2},
      {"Concessionaria", Destino::Concessionaria}, {"Ceasa", Destino::Ceasa}};
  for (auto [nome, destino] : dests) {
    std::string d = nome;
    m->TerminaFretes[destino] = h.Panel(c, "TerminaFretes" + d, {640, 360, 600, 260});
    Transform* t = &m->TerminaFretes[destino]->transform();
    h.Txt(t, "TerminaFretes" + d + "Texto", "ENTREGA", {300, 200, 560, 50}, 28);
    m->BTNTerminaFretes[destino] =
        h.Btn(t, "BTNTerminaFretes" + d, "RECEBER", {170, 70, 240, 60});
    // WireRewardVideos looks for these names, so each destination's text in dests must match the
    // ending of an entry in kRewardButtons, as "Posto" does in "BTNADSTerminaFretesPosto". It has
    // to run after this build, or it finds no buttons.
    m->BTNADSTerminaFretes[destino] =
        h.Btn(t, "BTNADSTerminaFretes" + d, "RECEBER 2X (ANÚNCIO)", {430, 70, 240, 60});
  }
  m->AvisoCaminhoFrete = h.Panel(c, "AvisoCaminhoFrete", {640, 560, 560, 70});
  h.Txt(&m->AvisoCaminhoFrete->transform(), "AvisoCaminhoFreteTexto", "SIGA A ROTA NO GPS",
        {280, 35, 540, 60}, 26);
  // Active from the start and clear, so nothing but the text of the running timer is seen. Both
  // the freight and the passenger timers are its children and take their place in the drawing
  // order from it.
  Ref<GameObject> timers = h.Panel(c, "Cronometros", {640, 630, 200, 40}, true, Color::clear());
  // Under every screen and dialog of the canvas: the trip timer never shows through one.
  timers->transform().SetAsFirstSibling();
  for (int i = 0; i < 12; ++i) {
    Ref<Text> t = h.Txt(&timers->transform(), "cronometroText" + std::to_string(i), "0.00 MIN",
                        {100, 20, 200, 40}, 22);
    // The timers lie on top of one another in the same box, so one at most should be active. The
    // first is on at the start; whoever switches to another must turn this one off.
    t->gameObject()->SetActive(i == 0);
    m->cronometroText.push_back(t);
  }

  // --- passenger panels ---
  // Low on the screen, where the station's prompts were: the HUD buttons are put away while
  // these show, and up top they stood under the mirror and over the delivery notice.
  m->AguardaPassageiros = h.Panel(c, "AguardaPassageiros", {640, 200, 560, 70});
  m->AguardaPassageirosDescendo = h.Panel(c, "AguardaPassageirosDescendo", {640, 200, 560, 70});
  // The cast expects the cities to be numbered 0 to kCidades - 1 without gaps.
  for (int i = 0; i < kCidades; ++i) {
    const Cidade cidade = static_cast<Cidade>(i);
    // This text ends up in object names, among them the reward buttons that are searched for by
    // name, so it has to be spelled as kRewardButtons has it, "SantaClara" for instance, and not
    // as a title for display.
    std::string city = Info(cidade).nome;
    m->VerPassageiros[cidade] =
        h.Btn(c, "VerPassageiros" + city, "VER PASSAGEIROS", {640, 200, 260, 60}, false);
    m->PassageirosDisponiveis[cidade] =
        h.Screen(c, "PassageirosDisponiveis" + city, "LINHAS DISPONÍVEIS");
    // A reference, so the assignment on the next line fills the cockpit's own entry and not a
    // copy.
    Ref<GameObject>& arrive = m->TerminaPassageiros[cidade];
    arrive = h.Panel(c, "TerminaPassageiros" + city, {640, 360, 600, 260});
    Transform* t = &arrive->transform();
    h.Txt(t, "TerminaPassageiros" + city + "Texto", "CHEGADA", {300, 200, 560, 50}, 28);
    m->BTNTerminaPassageiros[cidade] =
        h.Btn(t, "BTNTerminaPassageiros" + city, "RECEBER", {170, 70, 240, 60});
    m->BTNADSTerminaPassageiros[cidade] =
        h.Btn(t, "BTNADSTerminaPassageiros" + city, "RECEBER 2X (ANÚNCIO)", {430, 70, 240, 60});
  }
  m->AvisoCaminhoPassageiro = h.Panel(c, "AvisoCaminhoPassageiro", {640, 560, 560, 70});
  m->AvisoPassageiroConcluido = h.Panel(c, "AvisoPassageiroConcluido", {640, 520, 520, 80});
  m->ValorDoPassageiroFinalizado = h.Txt(&m->AvisoPassageiroConcluido->transform(),
                                         "ValorDoPassageiroFinalizado", "", {260, 20, 500, 30});
  for (int i = 0; i < 4; ++i) {
    Ref<Text> t = h.Txt(&timers->transform(), "cronometroTextPassageiros" + std::to_string(i),
                        "0.00 MIN", {100, 20, 200, 40}, 22);
    // All of these start hidden, since the first freight timer already occupies the same spot.
    t->gameObject()->SetActive(false);
    m->cronometroTextPassageiros.push_back(t);
  }
  return m;
}

}  // namespace estrada
