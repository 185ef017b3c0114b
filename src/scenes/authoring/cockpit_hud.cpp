#include "scenes/authoring/cockpit_hud.h"

#include "custom/skins.h"
#include "platform/ui/color_picker.h"

#include <string>

#include "platform/engine/mesh.h"
#include "platform/physics/character_walker.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/builder.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/sky.h"
#include "scenes/authoring/driving_aids.h"
#include "scenes/authoring/vehicle_models.h"
#include "vehicles/horn.h"

namespace estrada {

namespace {

using ui::Box;

// Authoring shorthands on one parent.
struct Hud {
  Engine& e;

  Ref<Button> Btn(Transform* p, const std::string& name, const std::string& label, Box b,
                  bool active = true) {
    Button* btn = ui::MakeButton(e, p, name, label, b);
    btn->gameObject()->SetActive(active);
    return btn;
  }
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
    Ref<GameObject> s = Panel(p, name, {640, 360, 900, 560});
    Transform* t = &s->transform();
    Txt(t, name + "Titulo", title, {450, 520, 860, 40}, 28);
    Ref<Button> close = Btn(t, name + "Fechar", "VOLTAR", {450, 40, 200, 50});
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
  return {x, y0 - step * static_cast<float>(i), w, h};
}

}  // namespace

std::vector<TrafficRoad> TrafficRoadsFrom(const RegionMap& map) {
  std::vector<TrafficRoad> out;
  for (const Road& r : map.roads) {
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

TrafficSystem* BuildTraffic(Engine& e, Transform* parent, const std::vector<TrafficRoad>& roads) {
  GameObject* go = e.CreateObject("ScriptTrafego", parent);
  auto* t = go->AddComponent<TrafficSystem>();
  const Vec3 size{1.8f, 1.5f, t->carLength};
  // One mesh for every car, so the renderer batches them.
  std::shared_ptr<const Mesh> body = Mesh::Box(size);
  t->carTemplate = [size, body](Engine& en, Transform* p) {
    GameObject* car = en.CreateObject("TrafficCar", p);
    car->layer = 8;  // "Traffic"
    auto* mr = car->AddComponent<MeshRenderer>();
    mr->mesh = body;
    mr->color = {0.7f, 0.15f, 0.1f, 1};
    auto* box = car->AddComponent<BoxCollider>();
    box->size = size;
    box->center = {0, size.y / 2, 0};
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1200);
    rb->SetKinematic(true);
    return car;
  };
  t->SetRoads(roads);
  return t;
}

Manager_Truck* BuildCockpitHud(Engine& e, Transform* canvas) {
  Hud h{e};
  GameObject* root = e.CreateObject("Manager_Truck", canvas);
  auto* m = root->AddComponent<Manager_Truck>();
  m->ControlManager = m;

  // --- world: sky, driver on foot, cameras ---
  GameObject* enviro = e.CreateObject("Enviro");
  auto* clock = enviro->AddComponent<SkyTime>();
  auto* sky = enviro->AddComponent<Sky>();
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
  person->SetActive(false);
  m->Personagem = person;
  m->Personagem2 = e.CreateObject("Personagem2");
  auto camera = [&e](const std::string& name, bool active) {
    GameObject* go = e.CreateObject(name);
    auto* c = go->AddComponent<Camera>();
    go->SetActive(active);
    return c;
  };
  Camera* chase = camera("RCCCamera", true);
  m->RCCCamera = chase->gameObject();
  m->CamRCC = chase->gameObject();
  m->CameraDaRCC = chase;
  m->CamPrincipal = chase->gameObject()->AddComponent<PostEffect>();
  m->CameraPersonagem = camera("CameraPersonagem", true);
  m->CameraPersonagem->transform().SetParent(&person->transform(), false);
  m->CameraPersonagem->transform().localPosition = {0, 2.2f, -4.5f};
  m->CameraPersonagem->transform().localRotation = Quat::Euler(14, 0, 0);
  m->Cam1 = m->CameraPersonagem->gameObject()->AddComponent<PostEffect>();
  m->Barbearia = camera("Barbearia", false);
  m->Cam2 = m->Barbearia->gameObject()->AddComponent<PostEffect>();
  m->AcessoriosPerson = camera("AcessoriosPerson", false);
  m->Cam3 = m->AcessoriosPerson->gameObject()->AddComponent<PostEffect>();
  Camera* map = camera("CameraGPS", false);
  map->orthographic = true;
  map->orthographicSize = 400;
  map->depth = 5;  // drawn instead of the chase view while the map is open
  map->transform().localPosition = {0, 500, 0};
  map->transform().localRotation = Quat::Euler(90, 0, 0);
  m->CameraGPS = map->gameObject();
  m->GerenciaGPS = e.CreateObject("GerenciaGPS");
  m->CaminhosAuxiliaresGPS = e.CreateObject("CaminhosAuxiliaresGPS");
  m->ScriptTrafego = e.FindObjectOfType<TrafficSystem>(true);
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
  for (const char* n : {"Sonos", "IconePRF", "IconePRF2", "IconePM", "IconePM2"}) {
    Ref<MeshRenderer> r = renderer(n);
    std::string s = n;
    if (s == "Sonos") m->Sonos = r;
    if (s == "IconePRF") m->IconePRF = r;
    if (s == "IconePRF2") m->IconePRF2 = r;
    if (s == "IconePM") m->IconePM = r;
    if (s == "IconePM2") m->IconePM2 = r;
  }
  for (int i = 0; i < 18; ++i) m->Empresas.push_back(renderer("Empresas" + std::to_string(i)));
  for (int i = 0; i < 8; ++i) m->Passageiros.push_back(renderer("Passageiros" + std::to_string(i)));

  // --- the on-screen driving controls ---
  Transform* c = canvas;
  Ref<GameObject> rcc = h.Panel(c, "RCCCanvas", {}, true, Color::clear());
  m->RCCCanvas = rcc;
  Transform* r = &rcc->transform();
  m->Acelerador = h.Img(r, "Acelerador", {1210, 120, 100, 170});
  m->Freio = h.Img(r, "Freio", {1080, 100, 110, 120});
  m->FreioRect = m->Freio;
  m->SetaEsq = h.Img(r, "SetaEsq", {90, 110, 120, 120});
  m->SetaDir = h.Img(r, "SetaDir", {240, 110, 120, 120});
  m->Volante = h.Img(r, "Volante", {165, 140, 230, 230});
  m->Volante->gameObject()->SetActive(false);
  // Icons drawn by tools/icons/make_icons.py into data/ui/.
  for (auto [img, icon] : {std::pair{&m->Acelerador, "ui/pedal_acelerador"},
                           {&m->Freio, "ui/pedal_freio"},
                           {&m->SetaEsq, "ui/seta_esquerda"},
                           {&m->SetaDir, "ui/seta_direita"},
                           {&m->Volante, "ui/volante"}})
    (*img)->sprite = icon;
  m->Marcha = h.Panel(r, "Marcha", {1210, 290, 90, 130}, true, {0.2f, 0.2f, 0.2f, 0.8f});
  m->ControlGear = h.Btn(&m->Marcha->transform(), "ControlGear", "D/R", {45, 65, 80, 110});
  m->Gear = h.Txt(&m->Marcha->transform(), "Gear", "D", {45, 120, 80, 24});
  m->FreioDeMao = h.Panel(r, "FreioDeMao", {}, true, Color::clear());
  Ref<Button> handbrake =
      h.Btn(&m->FreioDeMao->transform(), "FDMao", "FREIO DE MÃO", {0, 0, 120, 60});
  Hud::AnchorRight(handbrake, 0.5f);
  m->FDMao = handbrake->GetComponent<RectTransform>();

  // --- every HUD button ---
  Ref<GameObject> all = h.Panel(c, "AllButons", {}, true, Color::clear());
  m->AllButons = all;
  Transform* a = &all->transform();
  // Left column.
  m->Oculta = h.Btn(a, "Oculta", "OCULTAR HUD", Cell(80, 560, 0));
  m->Ativa = h.Btn(a, "Ativa", "MOSTRAR HUD", Cell(80, 560, 0), false);
  m->PauseBTN = h.Btn(a, "PauseBTN", "PAUSA", Cell(80, 560, 1));
  m->BotaoPause = m->PauseBTN->gameObject();
  m->DiaNoite = h.Btn(a, "DiaNoite", "CLIMA", Cell(80, 560, 2));
  m->BotaoClima = m->DiaNoite->gameObject();
  m->Anim = h.Btn(a, "Anim", "ANIMAÇÕES", Cell(80, 560, 3));
  m->BotaoAnimacoes = m->Anim->gameObject();
  m->Musicas = h.Btn(a, "Musicas", "MÚSICAS", Cell(80, 560, 4), false);
  m->BotaoMusica = m->Musicas->gameObject();
  m->AtivadorDoLimitadorDeVelocidade =
      h.Btn(a, "AtivadorDoLimitadorDeVelocidade", "LIMITADOR", Cell(80, 560, 5));
  // Second column.
  m->AbreGuinchoBTN = h.Btn(a, "AbreGuinchoBTN", "GUINCHO", Cell(240, 560, 0));
  m->BotaoGuincho = m->AbreGuinchoBTN->gameObject();
  m->Vidros = h.Btn(a, "Vidros", "VIDROS", Cell(240, 560, 1));
  m->BotaoVidros = m->Vidros->gameObject();
  m->LuzInterna = h.Btn(a, "LuzInterna", "LUZ INTERNA", Cell(240, 560, 2));
  m->BotaoLuzInterna = m->LuzInterna->gameObject();
  m->Limpadores = h.Btn(a, "Limpadores", "LIMPADORES", Cell(240, 560, 3));
  m->BotaoCamera = h.Btn(a, "BotaoCamera", "CÂMERA", Cell(240, 560, 4))->gameObject();
  m->BotaoCameraLivre =
      h.Btn(a, "BotaoCameraLivre", "CÂMERA LIVRE", Cell(240, 560, 5))->gameObject();
  m->BotaoRegCamIntVolante =
      h.Btn(a, "BotaoRegCamIntVolante", "CÂMERA INTERNA", Cell(240, 560, 6))->gameObject();
  m->BotaoLigarDesligar = h.Btn(a, "BotaoLigarDesligar", "MOTOR", Cell(400, 560, 0))->gameObject();
  // Air conditioning, anchored from the top-right corner.
  m->AtivArCondicionado = h.Btn(a, "AtivArCondicionado", "AR LIGAR", {0, 0, 110, 50});
  m->DesativArCondicionado =
      h.Btn(a, "DesativArCondicionado", "AR DESLIGAR", {0, 0, 110, 50}, false);
  for (const Ref<Button>& ac : {m->AtivArCondicionado, m->DesativArCondicionado}) {
    Hud::AnchorRight(ac, 1);
    ac->GetComponent<RectTransform>()->anchoredPosition = {-59, -384};
  }
  m->BotaoArCondicionado = m->AtivArCondicionado->gameObject();
  m->BotaoArCondicionadoDesliga = m->DesativArCondicionado->gameObject();
  m->ReposACDesligado = m->AtivArCondicionado->GetComponent<RectTransform>();
  m->ReposACLigado = m->DesativArCondicionado->GetComponent<RectTransform>();
  // Leave, enter and the map.
  m->Sair = h.Btn(a, "Sair", "SAIR", {1210, 420, 110, 50});
  m->SairRect = m->Sair->GetComponent<RectTransform>();
  m->GPS = h.Btn(a, "GPS", "GPS", {1210, 480, 110, 50});
  m->Entrar = h.Btn(c, "Entrar", "ENTRAR", {640, 200, 200, 60}, false);
  m->EntrarSair = h.Btn(a, "EntrarSair", "", {1080, 420, 110, 50});
  m->EnterExit = m->EntrarSair->GetComponent<Image>();
  m->BotaoEntrarSair = h.Img(&m->EntrarSair->transform(), "BotaoEntrarSair", {55, 25, 40, 40});
  m->BotaoEntrarSair->sprite = "ui/porta";
  // The lower row, shown on request.
  m->OcultaBaixo = h.Btn(a, "OcultaBaixo", "▼", {640, 95, 60, 30}, false);
  m->AtivaBaixo = h.Btn(a, "AtivaBaixo", "▲", {640, 95, 60, 30});
  const char* lower[] = {"BotaoSetaEsquerda", "BotaoPiscaAlerta", "BotaoBuzina", "BotaoFarol",
                         "BotaoSetaDireita"};
  const char* lowerLabel[] = {"◄", "ALERTA", "BUZINA", "FAROL", "►"};
  for (int i = 0; i < 5; ++i) {
    Ref<Button> b = h.Btn(a, lower[i], lowerLabel[i], {440 + 100.0f * i, 45, 90, 55}, false);
    std::string n = lower[i];
    if (n == "BotaoSetaEsquerda") m->BotaoSetaEsquerda = b->gameObject();
    if (n == "BotaoPiscaAlerta") m->BotaoPiscaAlerta = b->gameObject();
    if (n == "BotaoBuzina") m->BotaoBuzina = b->gameObject();
    if (n == "BotaoFarol") m->BotaoFarol = b->gameObject();
    if (n == "BotaoSetaDireita") m->BotaoSetaDireita = b->gameObject();
  }
  m->BotaoBuzina->AddComponent<Horn>();
  // The lamp switches and the view button act on the vehicle being driven now.
  Ref<Manager_Truck> cockpit = m;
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
  m->BotaoCamera->GetComponent<Button>()->onClick.AddListener([&e] {
    if (auto* chase = e.FindObjectOfType<ChaseCamera>()) chase->NextView();
  });
  onVehicle(m->BotaoLigarDesligar.get(), [](VehicleController& v) { v.KillOrStartEngine(); });
  // The driver's own view, and back to the view behind.
  m->BotaoRegCamIntVolante->GetComponent<Button>()->onClick.AddListener([&e] {
    if (auto* chase = e.FindObjectOfType<ChaseCamera>())
      chase->view = chase->view == ChaseCamera::View::Cab ? ChaseCamera::View::Chase
                                                          : ChaseCamera::View::Cab;
  });

  // Minimap, chat.
  // The frame of the minimap; the vehicle's MinimapCam draws the map into the clear middle.
  m->Minimapa = h.Panel(c, "Minimapa", {1170, 560, 200, 150}, true, {0, 0, 0, 0.5f});
  m->MinimapaIMG = h.Img(&m->Minimapa->transform(), "MinimapaIMG", {100, 75, 190, 140},
                         {1, 1, 1, 0});
  // The rear-view mirrors: what LeftCam and RightCam last drew into the mirror textures.
  m->RetrovisoresHUD = h.Panel(c, "RetrovisoresHUD", {}, false, Color::clear());
  for (auto [name, texture, x] : {std::tuple{"RetrovisorEsquerdoHUD", m->leftTexture, 380.0f},
                                  {"RetrovisorDireitoHUD", m->rightTexture, 900.0f}}) {
    Ref<Image> view = h.Img(&m->RetrovisoresHUD->transform(), name, {x, 660, 160, 90},
                            Color::white());
    view->sprite = texture;
  }
  m->ChatTexto = h.Txt(c, "ChatTexto", "", {330, 640, 420, 80}, 18)->gameObject();
  m->ScrollBar = h.Panel(c, "ScrollBar", {550, 640, 12, 80}, true, {1, 1, 1, 0.4f});

  // Speed limiter.
  m->LimitadorDeVelocidade = h.Panel(c, "LimitadorDeVelocidade", {240, 180, 220, 70});
  Transform* lim = &m->LimitadorDeVelocidade->transform();
  m->Baixo = h.Btn(lim, "Baixo", "-", {30, 35, 50, 50});
  m->VelocidadeLimite = h.Txt(lim, "VelocidadeLimite", "", {110, 35, 90, 50}, 28);
  m->Cima = h.Btn(lim, "Cima", "+", {190, 35, 50, 50});

  // --- screens ---
  m->TelaMusicas = h.Screen(c, "TelaMusicas", "MÚSICAS");
  m->CanvasTempo = h.Screen(c, "CanvasTempo", "CLIMA");
  m->Clima = h.Txt(&m->CanvasTempo->transform(), "Clima", "", {450, 400, 600, 40}, 30);
  m->Horario = h.Txt(&m->CanvasTempo->transform(), "Horario", "", {450, 340, 600, 40}, 26);
  sky->weatherLabel = m->Clima;
  m->CanvasGPS = h.Panel(c, "CanvasGPS", {}, false, Color::clear());
  m->VoltarGPS = h.Btn(&m->CanvasGPS->transform(), "VoltarGPS", "VOLTAR", {1180, 670, 160, 50});
  m->AvisoFreteConcluido = h.Panel(c, "AvisoFreteConcluido", {640, 520, 520, 80});
  h.Txt(&m->AvisoFreteConcluido->transform(), "AvisoFreteConcluidoTexto", "ENTREGA CONCLUÍDA!",
        {260, 40, 500, 60}, 30);

  // Animation menus: moving parts of trucks and of buses.
  m->TelaAnim = h.Screen(c, "TelaAnim", "ANIMAÇÕES");
  m->TelaAnimBUS = h.Screen(c, "TelaAnimBUS", "ANIMAÇÕES");
  {
    Transform* t = &m->TelaAnim->transform();
    m->AnimCapo = h.Btn(t, "AnimCapo", "CAPÔ", Cell(150, 440, 0));
    m->AnimParasol = h.Btn(t, "AnimParasol", "PARA-SOL", Cell(150, 440, 1));
    m->AbreAnimPortaEsquerda =
        h.Btn(t, "AbreAnimPortaEsquerda", "ABRIR PORTA E", Cell(350, 440, 0));
    m->FechaAnimPortaEsquerda =
        h.Btn(t, "FechaAnimPortaEsquerda", "FECHAR PORTA E", Cell(350, 440, 0), false);
    m->AbreAnimPortaDireita = h.Btn(t, "AbreAnimPortaDireita", "ABRIR PORTA D", Cell(350, 440, 1));
    m->FechaAnimPortaDireita =
        h.Btn(t, "FechaAnimPortaDireita", "FECHAR PORTA D", Cell(350, 440, 1), false);
    m->Cortinas = h.Btn(t, "Cortinas", "CORTINAS", Cell(550, 440, 0));
    m->Janelas = h.Btn(t, "Janelas", "JANELAS", Cell(550, 440, 1));
    Transform* b = &m->TelaAnimBUS->transform();
    m->Bagageiros = h.Btn(b, "Bagageiros", "BAGAGEIROS", Cell(250, 440, 0));
    m->TampaMotor = h.Btn(b, "TampaMotor", "TAMPA MOTOR", Cell(450, 440, 0));
  }

  // --- pause screen and settings ---
  m->CanvasConfigurações = h.Panel(c, "CanvasConfigurações", {640, 360, 1240, 700});
  Transform* s = &m->CanvasConfigurações->transform();
  h.Txt(s, "TituloConfiguracoes", "CONFIGURAÇÕES", {620, 670, 600, 40}, 30);
  auto row = [&](const std::string& field, const std::string& title,
                 std::vector<std::string> labels, float y, Manager_Truck::Btns* out,
                 void (Manager_Truck::*op)(int)) {
    h.Txt(s, field + "Titulo", title, {110, y, 200, 40}, 20);
    Ref<Manager_Truck> self = m;
    for (size_t i = 0; i < labels.size(); ++i) {
      Ref<Button> b =
          h.Btn(s, field + std::to_string(i), labels[i], {300 + 150.0f * i, y, 140, 44});
      int index = static_cast<int>(i);
      b->onClick.AddListener([self, op, index] {
        if (self) (self.get()->*op)(index);
      });
      out->push_back(b);
    }
  };
  row("btns_quality", "QUALIDADE", {"MUITO BAIXA", "BAIXA", "MÉDIA", "ALTA", "MUITO ALTA", "ULTRA"},
      610, &m->btns_quality, &Manager_Truck::btn_Quality);
  row("btns_shadow", "SOMBRAS", {"DESLIGADAS", "SIMPLES", "TODAS"}, 555, &m->btns_shadow,
      &Manager_Truck::btn_Sombra);
  row("btns_antialiasing", "ANTI-SERRILHADO", {"DESLIGADO", "2X", "4X", "8X"}, 500,
      &m->btns_antialiasing, &Manager_Truck::btn_Antialiasing);
  row("btns_anisotropic", "ANISOTRÓPICO", {"DESLIGADO", "LIGADO", "FORÇADO"}, 445,
      &m->btns_anisotropic, &Manager_Truck::btn_AntrostopicFilter);
  row("btns_resolucao", "RESOLUÇÃO", {"", "", "", ""}, 390, &m->btns_resolucao,
      &Manager_Truck::btn_Resolucao);
  for (auto& b : m->btns_resolucao)  // the label is written from the native size at start
    h.Txt(&b->transform(), "Text", "", {70, 22, 140, 44}, 20);
  h.Txt(s, "ControleTitulo", "CONTROLE", {110, 335, 200, 40}, 20);
  m->CTRLSetas = h.Btn(s, "CTRLSetas", "SETAS", {300, 335, 140, 44});
  m->CTRLVolante = h.Btn(s, "CTRLVolante", "VOLANTE", {450, 335, 140, 44});
  m->CTRLAcelerometro = h.Btn(s, "CTRLAcelerometro", "INCLINAÇÃO", {600, 335, 140, 44});
  Ref<Manager_Truck> self = m;
  auto slider = [&](const std::string& name, const std::string& title, float y, float lo, float hi,
                    float v) {
    h.Txt(s, name + "Titulo", title, {110, y, 200, 30}, 18);
    return h.Sld(s, name, {400, y, 360, 30}, lo, hi, v);
  };
  m->UIButtonSensitivitySlider =
      slider("UIButtonSensitivitySlider", "SENSIBILIDADE", 280, 0.5f, 10, m->UIButtonSensitivity);
  m->UIButtonGravitySlider =
      slider("UIButtonGravitySlider", "RETORNO", 235, 0.5f, 10, m->UIButtonGravity);
  m->gyroSensitivitySlider =
      slider("gyroSensitivitySlider", "INCLINAÇÃO", 190, 0.5f, 5, m->gyroSensitivity);
  m->RenderVeh = slider("RenderVeh", "DISTÂNCIA DE VISÃO", 145, 100, 2000, 1000);
  m->FOV = slider("FOV", "CAMPO DE VISÃO", 100, 40, 80, 55);
  m->DistanciaVeiculo = slider("DistanciaVeiculo", "DISTÂNCIA DA CÂMERA", 55, 5, 25, 8);
  m->UIButtonSensitivitySlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SetUIButtonSensitivity(v);
  });
  m->UIButtonGravitySlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SetUIButtonGravity(v);
  });
  m->gyroSensitivitySlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SetGyroSensitivity(v);
  });
  m->RenderVeh->onValueChanged.AddListener([self](float) {
    if (self) self->ASaveRenderDis();
  });
  // Switches, in pairs on the same spot.
  auto pair = [&](const std::string& off, const std::string& on, const std::string& label, float x,
                  float y, Ref<Button>* offBtn, Ref<Button>* onBtn) {
    *offBtn = h.Btn(s, off, "DESLIGAR " + label, {x, y, 230, 44});
    *onBtn = h.Btn(s, on, "LIGAR " + label, {x, y, 230, 44}, false);
  };
  pair("DesativaTrafego", "AtivaTrafego", "TRÁFEGO", 1000, 280, &m->DesativaTrafego,
       &m->AtivaTrafego);
  pair("DesativaDetalhes", "AtivaDetalhes", "DETALHES", 1000, 230, &m->DesativaDetalhes,
       &m->AtivaDetalhes);
  pair("DesativaEfeito", "AtivaEfeito", "EFEITOS", 1000, 180, &m->DesativaEfeito, &m->AtivaEfeito);
  pair("DesativaEnviro", "AtivaEnviro", "CICLO DIA/NOITE", 1000, 130, &m->DesativaEnviro,
       &m->AtivaEnviro);
  m->ResumeBTN = h.Btn(s, "ResumeBTN", "CONTINUAR", {900, 50, 200, 50});
  m->ResumeBTN->onClick.AddListener([panel = m->CanvasConfigurações] {
    if (panel) panel->SetActive(false);
  });
  m->RetornarMenu = h.Btn(s, "RetornarMenu", "MENU", {1120, 50, 180, 50});

  // --- workshop, lights and paint shop ---
  m->IconeOficina = e.CreateObject("IconeOficina");
  m->IconeOficinaDesativadoFrete = e.CreateObject("IconeOficinaDesativadoFrete");
  m->IconeOficinaDesativadoFrete->SetActive(false);
  m->Oficina1Canvas = e.CreateObject("Oficina1Canvas");
  m->DesejaAbrirOficina = h.Panel(c, "DesejaAbrirOficina", {640, 200, 400, 80});
  m->AbreOficina = h.Btn(&m->DesejaAbrirOficina->transform(), "AbreOficina", "ABRIR OFICINA",
                         {200, 40, 300, 60});
  // The shops' screens leave the view of the vehicle clear: only their panels are opaque.
  m->CanvasOficina = h.Panel(c, "CanvasOficina", {}, false, Color::clear());
  {
    Transform* o = &m->CanvasOficina->transform();
    m->Inicio = h.Panel(o, "Inicio", {640, 360, 600, 400}, true);
    Transform* in = &m->Inicio->transform();
    m->BtnAcessorios = h.Btn(in, "BtnAcessorios", "ACESSÓRIOS", Cell(300, 330, 0, 70, 300, 56));
    m->BtnSuspensao = h.Btn(in, "BtnSuspensao", "SUSPENSÃO", Cell(300, 330, 1, 70, 300, 56));
    m->BtnLuzes = h.Btn(in, "BtnLuzes", "LUZES", Cell(300, 330, 2, 70, 300, 56));
    m->FechaOficina = h.Btn(in, "FechaOficina", "SAIR", Cell(300, 330, 4, 70, 300, 56));
    m->CanvasAvisoAcessorios = h.Panel(o, "CanvasAvisoAcessorios", {640, 600, 500, 60});
    m->CanvasAvisoSuspensao = h.Panel(o, "CanvasAvisoSuspensao", {640, 600, 500, 60});
    m->CanvasAvisoLuzes = h.Panel(o, "CanvasAvisoLuzes", {640, 600, 500, 60});
    m->Acessorios = h.Panel(o, "Acessorios", {1060, 360, 400, 680});
    Transform* ac = &m->Acessorios->transform();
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
    for (int i = 0; i < 8; ++i) {
      *accField[i] = h.Btn(ac, acc[i], accLabel[i], Cell(170, 640, i, 62, 260, 54));
      *indField[i] =
          h.Img(ac, ind[i], Cell(340, 640, i, 62, 30, 30), {0.2f, 0.9f, 0.2f, 1})->gameObject();
      (*indField[i])->SetActive(false);
    }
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
    const char* colours[] = {"Vermelho", "Verde", "Azul", "Amarelo",
                             "Branco",   "Rosa",  "Roxo", "Ciano"};
    Ref<Button>* farol[] = {&m->MudaFarolVermelho, &m->MudaFarolVerde,  &m->MudaFarolAzul,
                            &m->MudaFarolAmarelo,  &m->MudaFarolBranco, &m->MudaFarolRosa,
                            &m->MudaFarolRoxo,     &m->MudaFarolCiano};
    Ref<Button>* interna[] = {&m->MudaLuzInternaVermelho, &m->MudaLuzInternaVerde,
                              &m->MudaLuzInternaAzul,     &m->MudaLuzInternaAmarelo,
                              &m->MudaLuzInternaBranco,   &m->MudaLuzInternaRosa,
                              &m->MudaLuzInternaRoxo,     &m->MudaLuzInternaCiano};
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
                               {200, 420, 340, 60});
    m->PegaSkinVidro =
        h.Btn(&m->Skin->transform(), "PegaSkinVidro", "IMAGEM DOS VIDROS", {200, 340, 340, 60});
    h.Txt(&m->Skin->transform(), "SkinDica", "PNG OU JPEG, ATÉ 8 MB", {200, 270, 360, 30}, 18);
    // Or a picture from the web, by its address (shared with the other players online).
    {
      Transform* sk = &m->Skin->transform();
      auto* porEndereco = m->Skin->AddComponent<skinSave>();
      porEndereco->Skin = ui::MakeInput(e, sk, "EnderecoSkin", {140, 215, 250, 44}, 300);
      porEndereco->skinVidro = ui::MakeInput(e, sk, "EnderecoVidro", {140, 165, 250, 44}, 300);
      Ref<Button> corpo = h.Btn(sk, "AplicarEnderecoSkin", "CORPO", {330, 215, 120, 44});
      Ref<Button> vidro = h.Btn(sk, "AplicarEnderecoVidro", "VIDROS", {330, 165, 120, 44});
      Ref<Button> limpa = h.Btn(sk, "LimparEnderecos", "LIMPAR ENDEREÇOS", {200, 105, 260, 40});
      Ref<skinSave> ss = porEndereco;
      corpo->onClick.AddListener([ss] {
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
    rt->anchoredPosition = {200, 310};
    rt->sizeDelta = {360, 400};
    m->SeletorDeCor = seletor->AddComponent<ColorPicker>();
    GameObject* preview = e.CreateObject("SkinVeiculo");
    m->SkinVeiculo = preview->AddComponent<MeshRenderer>();
    GameObject* previewGlass = e.CreateObject("SkinVidro");
    m->SkinVidro = previewGlass->AddComponent<MeshRenderer>();
  }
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
  m->CanvasGuincho = h.Screen(c, "CanvasGuincho", "GUINCHO: R$ 500");
  m->Guinchar =
      h.Btn(&m->CanvasGuincho->transform(), "Guinchar", "GUINCHAR R$ 500", {250, 250, 300, 60});
  m->GuincharAnuncio = h.Btn(&m->CanvasGuincho->transform(), "GuincharAnuncio",
                             "GUINCHAR GRÁTIS (ANÚNCIO)", {650, 250, 340, 60});
  m->FechaGuinchoBTN =
      h.Btn(&m->CanvasGuincho->transform(), "FechaGuinchoBTN", "FECHAR", {450, 120, 200, 50});
  auto inspection = [&](const std::string& sfx, Ref<GameObject>* start1, Ref<GameObject>* start2,
                        Ref<GameObject>* screen, Ref<GameObject>* icon1, Ref<GameObject>* icon2,
                        Manager_Truck::Objs* outcomes, Ref<Button>* go1, Ref<Button>* go2,
                        Ref<Button>* clean, Ref<Button>* fine) {
    *start1 = h.Panel(c, "IniciarFiscalização" + sfx, {640, 200, 400, 80});
    *go1 = h.Btn(&(*start1)->transform(), "Fiscalizar" + sfx, "FISCALIZAÇÃO", {200, 40, 300, 60});
    *start2 = h.Panel(c, "IniciarFiscalização" + sfx + "2", {640, 200, 400, 80});
    *go2 = h.Btn(&(*start2)->transform(), "Fiscalizar" + sfx + "2", "FISCALIZAÇÃO",
                 {200, 40, 300, 60});
    *screen = h.Panel(c, "CanvasFiscalização" + sfx, {640, 360, 600, 200});
    h.Txt(&(*screen)->transform(), "CanvasFiscalização" + sfx + "Texto", "FISCALIZANDO...",
          {300, 100, 560, 60}, 30);
    *icon1 = e.CreateObject("IconeFiscalização" + sfx);
    *icon2 = e.CreateObject("IconeFiscalização" + sfx + "2");
    Ref<GameObject> found = h.Panel(c, "MultaAleatorio" + sfx + "0", {640, 360, 600, 260});
    h.Txt(&found->transform(), "Irregularidades" + sfx + "Texto", "IRREGULARIDADES ENCONTRADAS",
          {300, 180, 560, 60});
    *fine = h.Btn(&found->transform(), "EncontrouIrregularidades" + sfx, "PAGAR MULTA",
                  {300, 60, 260, 56});
    Ref<GameObject> nothing = h.Panel(c, "MultaAleatorio" + sfx + "1", {640, 360, 600, 260});
    h.Txt(&nothing->transform(), "Nada" + sfx + "Texto", "NADA IRREGULAR", {300, 180, 560, 60});
    *clean = h.Btn(&nothing->transform(), "EncontrouNada" + sfx, "OK", {300, 60, 260, 56});
    *outcomes = {found, nothing};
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
  for (int i = 1; i <= 3; ++i)
    m->IconesDormir.push_back(e.CreateObject("IconesDormir" + std::to_string(i)));
  m->CanvasDormindo = h.Panel(c, "CanvasDormindo", {}, false, {0, 0, 0, 0.95f});
  h.Txt(&m->CanvasDormindo->transform(), "CanvasDormindoTexto", "DORMINDO...", {640, 360, 600, 60},
        34);

  // --- freight panels ---
  const char* origins[] = {"Concessionaria", "Empresa1",  "Empresa2", "Empresa3", "Porto",
                           "Patio",          "Refinaria", "Ceasa",    "Fazenda"};
  Ref<Button>* ver[] = {&m->VerFretesConcessionaria, &m->VerFretesEmpresa1, &m->VerFretesEmpresa2,
                        &m->VerFretesEmpresa3,       &m->VerFretesPorto,    &m->VerFretesPatio,
                        &m->VerFretesRefinaria,      &m->VerFretesCeasa,    &m->VerFretesFazenda};
  Ref<GameObject>* board[] = {&m->FretesDisponiveisConcessionaria, &m->FretesDisponiveisEmpresa1,
                              &m->FretesDisponiveisEmpresa2,       &m->FretesDisponiveisEmpresa3,
                              &m->FretesDisponiveisPorto,          &m->FretesDisponiveisPatio,
                              &m->FretesDisponiveisRefinaria,      &m->FretesDisponiveisCeasa,
                              &m->FretesDisponiveisFazenda};
  for (int i = 0; i < 9; ++i) {
    *ver[i] =
        h.Btn(c, std::string("VerFretes") + origins[i], "VER FRETES", {640, 200, 260, 60}, false);
    *board[i] = h.Screen(c, std::string("FretesDisponiveis") + origins[i], "FRETES DISPONÍVEIS");
  }
  const char* hitches[] = {"EngataCacamba", "EngataCegonha", "EngataCombustivel", "EngataContainer",
                           "EngataPallets", "EngataPrancha", "EngataSilo",        "EngataVerdura"};
  Ref<Button>* hitch[] = {&m->EngataCacamba,   &m->EngataCegonha, &m->EngataCombustivel,
                          &m->EngataContainer, &m->EngataPallets, &m->EngataPrancha,
                          &m->EngataSilo,      &m->EngataVerdura};
  for (int i = 0; i < 8; ++i)
    *hitch[i] = h.Btn(c, hitches[i], "ENGATAR", {640, 270, 240, 60}, false);
  const char* dests[] = {"Posto",   "Porto",      "Oficina",        "Obra",
                         "Mercado", "Mercadinho", "Hospital",       "Garagem",
                         "Fazenda", "Empresa2",   "Concessionaria", "Ceasa"};
  Ref<GameObject>* ends[] = {
      &m->TerminaFretesPosto,    &m->TerminaFretesPorto,          &m->TerminaFretesOficina,
      &m->TerminaFretesObra,     &m->TerminaFretesMercado,        &m->TerminaFretesMercadinho,
      &m->TerminaFretesHospital, &m->TerminaFretesGaragem,        &m->TerminaFretesFazenda,
      &m->TerminaFretesEmpresa2, &m->TerminaFretesConcessionaria, &m->TerminaFretesCeasa};
  Ref<Button>* pay[] = {&m->BTNTerminaFretesPosto,          &m->BTNTerminaFretesPorto,
                        &m->BTNTerminaFretesOficina,        &m->BTNTerminaFretesObra,
                        &m->BTNTerminaFretesMercado,        &m->BTNTerminaFretesMercadinho,
                        &m->BTNTerminaFretesHospital,       &m->BTNTerminaFretesGaragem,
                        &m->BTNTerminaFretesFazenda,        &m->BTNTerminaFretesEmpresa2,
                        &m->BTNTerminaFretesConcessionaria, &m->BTNTerminaFretesCeasa};
  Ref<Button>* payAd[] = {&m->BTNADSTerminaFretesPosto,          &m->BTNADSTerminaFretesPorto,
                          &m->BTNADSTerminaFretesOficina,        &m->BTNADSTerminaFretesObra,
                          &m->BTNADSTerminaFretesMercado,        &m->BTNADSTerminaFretesMercadinho,
                          &m->BTNADSTerminaFretesHospital,       &m->BTNADSTerminaFretesGaragem,
                          &m->BTNADSTerminaFretesFazenda,        &m->BTNADSTerminaFretesEmpresa2,
                          &m->BTNADSTerminaFretesConcessionaria, &m->BTNADSTerminaFretesCeasa};
  for (int i = 0; i < 12; ++i) {
    std::string d = dests[i];
    *ends[i] = h.Panel(c, "TerminaFretes" + d, {640, 360, 600, 260});
    Transform* t = &(*ends[i])->transform();
    h.Txt(t, "TerminaFretes" + d + "Texto", "ENTREGA", {300, 200, 560, 50}, 28);
    *pay[i] = h.Btn(t, "BTNTerminaFretes" + d, "RECEBER", {170, 70, 240, 60});
    *payAd[i] = h.Btn(t, "BTNADSTerminaFretes" + d, "RECEBER 2X (ANÚNCIO)", {430, 70, 240, 60});
  }
  m->AvisoCaminhoFrete = h.Panel(c, "AvisoCaminhoFrete", {640, 560, 560, 70});
  h.Txt(&m->AvisoCaminhoFrete->transform(), "AvisoCaminhoFreteTexto", "SIGA A ROTA NO GPS",
        {280, 35, 540, 60}, 26);
  m->ValorDoFreteFinalizado =
      h.Txt(&m->AvisoFreteConcluido->transform(), "ValorDoFreteFinalizado", "", {260, 10, 500, 30});
  Ref<GameObject> timers = h.Panel(c, "Cronometros", {640, 640, 200, 40}, true, Color::clear());
  for (int i = 0; i < 12; ++i) {
    Ref<Text> t = h.Txt(&timers->transform(), "cronometroText" + std::to_string(i), "0.00 MIN",
                        {100, 20, 200, 40}, 22);
    t->gameObject()->SetActive(i == 0);
    m->cronometroText.push_back(t);
  }

  // --- passenger panels ---
  m->AguardaPassageiros = h.Panel(c, "AguardaPassageiros", {640, 560, 560, 70});
  m->AguardaPassageirosDescendo = h.Panel(c, "AguardaPassageirosDescendo", {640, 560, 560, 70});
  const char* cities[] = {"SaoCristovao", "SantaClara", "SerraDourada", "ValeDasAguas"};
  Ref<GameObject>* offer[] = {
      &m->PassageirosDisponiveisSaoCristovao, &m->PassageirosDisponiveisSantaClara,
      &m->PassageirosDisponiveisSerraDourada, &m->PassageirosDisponiveisValeDasAguas};
  Ref<Button>* see[] = {&m->VerPassageirosSaoCristovao, &m->VerPassageirosSantaClara,
                        &m->VerPassageirosSerraDourada, &m->VerPassageirosValeDasAguas};
  Ref<GameObject>* arrive[] = {&m->TerminaPassageirosSaoCristovao, &m->TerminaPassageirosSantaClara,
                               &m->TerminaPassageirosSerraDourada,
                               &m->TerminaPassageirosValeDasAguas};
  Ref<Button>* fare[] = {&m->BTNTerminaPassageirosSaoCristovao, &m->BTNTerminaPassageirosSantaClara,
                         &m->BTNTerminaPassageirosSerraDourada,
                         &m->BTNTerminaPassageirosValeDasAguas};
  Ref<Button>* fareAd[] = {
      &m->BTNADSTerminaPassageirosSaoCristovao, &m->BTNADSTerminaPassageirosSantaClara,
      &m->BTNADSTerminaPassageirosSerraDourada, &m->BTNADSTerminaPassageirosValeDasAguas};
  for (int i = 0; i < 4; ++i) {
    std::string city = cities[i];
    *see[i] = h.Btn(c, "VerPassageiros" + city, "VER PASSAGEIROS", {640, 200, 260, 60}, false);
    *offer[i] = h.Screen(c, "PassageirosDisponiveis" + city, "LINHAS DISPONÍVEIS");
    *arrive[i] = h.Panel(c, "TerminaPassageiros" + city, {640, 360, 600, 260});
    Transform* t = &(*arrive[i])->transform();
    h.Txt(t, "TerminaPassageiros" + city + "Texto", "CHEGADA", {300, 200, 560, 50}, 28);
    *fare[i] = h.Btn(t, "BTNTerminaPassageiros" + city, "RECEBER", {170, 70, 240, 60});
    *fareAd[i] =
        h.Btn(t, "BTNADSTerminaPassageiros" + city, "RECEBER 2X (ANÚNCIO)", {430, 70, 240, 60});
  }
  m->AvisoCaminhoPassageiro = h.Panel(c, "AvisoCaminhoPassageiro", {640, 560, 560, 70});
  m->AvisoPassageiroConcluido = h.Panel(c, "AvisoPassageiroConcluido", {640, 520, 520, 80});
  m->ValorDoPassageiroFinalizado = h.Txt(&m->AvisoPassageiroConcluido->transform(),
                                         "ValorDoPassageiroFinalizado", "", {260, 20, 500, 30});
  for (int i = 0; i < 4; ++i) {
    Ref<Text> t = h.Txt(&timers->transform(), "cronometroTextPassageiros" + std::to_string(i),
                        "0.00 MIN", {100, 20, 200, 40}, 22);
    t->gameObject()->SetActive(false);
    m->cronometroTextPassageiros.push_back(t);
  }
  return m;
}

}  // namespace estrada
