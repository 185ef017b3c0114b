#include <span>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "core/data_game.h"
#include "core/dinheiro.h"
#include "core/game_config.h"
#include "flow/app_services.h"
#include "flow/chama_cena.h"
#include "flow/control_menu.h"
#include "flow/modo_escolhido.h"
#include "flow/set_server_list.h"
#include "net/push_info_database.h"
#include "net/random_nick.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/world/audio_source.h"
#include "scenes/authoring/ads_scene.h"
#include "scenes/authoring/network_setup.h"
#include "scenes/authoring/prize_wheel_screen.h"
#include "scenes/authoring/scenes.h"
#include "scenes/authoring/settings_scene.h"
#include "scenes/authoring/showroom_scene.h"
#include "scenes/authoring/vehicle_templates.h"
#include "platform/world/turntable.h"

namespace estrada {

namespace {

// The chosen-vehicle screens, one per model: name suffix and whether the drive is a truck's.
struct Model {
  const char* name;
  bool truck;
};

constexpr Model kTrucks[] = {{"Cargo2218", true},      {"FNM", true},      {"Scania111", true},
                             {"Constellation", true},  {"VolvoFH12", true}, {"DafXF", true},
                             {"MBActros", true},       {"ManTGX", true},    {"ScaniaS730", true}};
constexpr Model kBuses[] = {{"MonoblocoO371", false},
                            {"VolareW9", false},
                            {"VisstaDD", false},
                            {"MascarelloGranMICRO", false},
                            {"G8DD", false}};
constexpr Model kVans[] = {{"Ducato", true}, {"Master", true}};


// One chosen screen: mode choice, offline start and the server list.
// `number` is the model's vehicle number: the catalogue runs trucks, then buses, then vans.
void BuildChosenScreen(Engine& e, Transform* parent, Transform* vitrine, const Model& m, int number,
                       AdsManager* ads) {
  using namespace ui;
  GameObject* screen = Panel(e, parent, std::string("Escolheu") + m.name, {}, false);
  Transform* s = &screen->transform();
  // Under the ad banner's place at the top.
  MakeText(e, s, "Titulo", CatalogueName(m.name), {640, 615, 600, 56}, 40);

  // The model itself on the stage, dressed with the player's pictures from the left column.
  GameObject* imagens = Panel(e, s, "ImagensDoVeiculo", {170, 430, 300, 330}, true, {0, 0, 0, 0.5f});
  Transform* im = &imagens->transform();
  MakeText(e, im, "ImagensTitulo", "IMAGENS", {150, 305, 280, 36}, 24);
  Button* pegaSkin = MakeButton(e, im, "PegaSkinMenu", "CARROCERIA", {150, 250, 270, 56});
  Button* pegaVidro = MakeButton(e, im, "PegaVidroMenu", "VIDROS", {150, 185, 270, 56});
  InputField* endereco = MakeInput(e, im, "EnderecoImagemMenu", {150, 115, 270, 48}, 300,
                                   "https://... (endereço)");
  Button* aplicar = MakeButton(e, im, "AplicarEnderecoMenu", "IMAGEM DA WEB", {150, 50, 270, 50});
  BuildChosenDisplay(e, vitrine, m.name, pegaSkin, pegaVidro, endereco, aplicar);

  // Low on the screen, so the model shows above it.
  GameObject* choice = Panel(e, s, "ObjAtual", {640, 135, 700, 230}, true, {0, 0, 0, 0.6f});
  Button* off = MakeButton(e, &choice->transform(), "EscolheuOffline", "OFFLINE", {200, 155, 260, 90});
  Button* on = MakeButton(e, &choice->transform(), "EscolheuOnline", "ONLINE", {500, 155, 260, 90});
  // Back to the showroom; the showroom binds it, as it opened this screen.
  Button* voltarModelo =
      MarkBack(MakeButton(e, &choice->transform(), "VoltarModelo", "VOLTAR", {350, 45, 220, 56}));
  GameObject* semInternet = Panel(e, s, "CanvasSemInternet", {640, 290, 700, 70}, false,
                                  {0.6f, 0.1f, 0.1f, 0.9f});
  MakeText(e, &semInternet->transform(), "Aviso", "SEM CONEXÃO COM A INTERNET", {350, 35, 700, 70});

  GameObject* offline = Panel(e, s, "OBJAtivaOffline", {640, 135, 700, 230}, false, {0, 0, 0, 0.6f});
  Button* jogar = MakeButton(e, &offline->transform(), "BotaoJogarOffline", "JOGAR", {350, 155, 300, 100});
  Button* voltarOffline =
      MarkBack(MakeButton(e, &offline->transform(), "VoltarOffline", "VOLTAR", {350, 45, 220, 56}));

  // The server list is a screen of its own: the model's pictures column and title under it are
  // neither drawn nor clickable while it is open.
  GameObject* online = Panel(e, s, "OBJAtivaOnline", {640, 360, 1200, 600}, false, {0, 0, 0, 0.7f});
  online->GetComponent<RectTransform>()->coversBelow = true;
  // Nothing is bound to it, so a player never meets it: kept in the scene, not shown.
  Button* multi = MakeButton(e, &online->transform(), "BotaoMulti", "", {1150, 560, 60, 40});
  multi->gameObject()->SetActive(false);
  GameObject* servers = Panel(e, &online->transform(), "Servers", {600, 300, 1200, 600});
  // Under the list, clear of the twenty servers.
  Button* voltarOnline =
      MarkBack(MakeButton(e, &online->transform(), "VoltarServidores", "VOLTAR", {600, -30, 240, 50}));
  auto* list = online->AddComponent<SetServerList>();
  for (int n = 1; n <= 20; ++n) {
    float col = static_cast<float>((n - 1) % 4), row = static_cast<float>((n - 1) / 4);
    Button* b = MakeButton(e, &servers->transform(), "Servidor" + std::to_string(n),
                           "SERVIDOR " + std::to_string(n),
                           {160 + col * 290, 520 - row * 110, 270, 95});
    // The name between the count below and the record's age above.
    SetBox(b->GetComponentInChildren<Text>(true)->gameObject(), {135, 48, 270, 34});
    MakeText(e, &b->transform(), "QuantiaDePlayers", "PLAYERS ONLINE: -/150", {135, 18, 270, 26}, 16);
    MakeText(e, &b->transform(), "EstadoServidor", "", {135, 78, 270, 24}, 14);
    float port = static_cast<float>(n);
    Ref<SetServerList> listRef = list;
    b->onClick.AddListener([listRef, port] {
      if (listRef) listRef->SetarPorta(port);
    });
  }

  auto* modo = screen->AddComponent<ModoEscolhido>();
  modo->Ads = ads;
  modo->ObjAtual = choice;
  modo->EscolheuOffline = off;
  modo->EscolheuOnline = on;
  modo->OBJAtivaOffline = offline;
  modo->OBJAtivaOnline = online;
  modo->CanvasSemInternet = semInternet;
  Ref<ModoEscolhido> modoRef = modo;
  for (Button* b : {voltarModelo, voltarOffline, voltarOnline})
    b->onClick.AddListener([modoRef] {
      if (modoRef) modoRef->VoltarEscolha();
    });

  auto* start = screen->AddComponent<ChamaCena>();
  // The drive carries the chosen vehicle's number; the network session creates the vehicle.
  start->objetoParaInstanciar = [](Engine& e) { return e.CreateObject("Viagem"); };
  CarryVehicleNumber(*start, number);
  start->nomeDaCenaDestino = kOfflineScene;
  start->botao = jogar;
  start->botaoMulti = multi;
  start->Truck = m.truck;
  list->chamaCena = start;
}

}  // namespace

void BuildMenuScene(Engine& e) {
  using namespace ui;
  GameObject* data = e.CreateObject("DATA");
  data->tag = "DATA";
  data->AddComponent<DataGame>();
  data->AddComponent<ApllicationSet>();
  data->AddComponent<GarbageCollect>();

  const BuildSettings& cfg = Config();

  e.CreateObject("ServerData")->AddComponent<pushInfoDatabase>();
  auto* click = e.CreateObject("Click")->AddComponent<AudioSource>();
  click->clip = "click";

  Transform* stage = BuildShowroomStage(e);
  GameObject* showcase = e.CreateObject("Vitrine", stage);
  showcase->AddComponent<Turntable>();
  GameObject* veiculosIniciais = e.CreateObject("VeiculosIniciais", &showcase->transform());
  GameObject* caminhoes = e.CreateObject("Caminhoes", &showcase->transform());
  GameObject* vans = e.CreateObject("Vans", &showcase->transform());
  GameObject* onibus = e.CreateObject("Onibus", &showcase->transform());
  for (GameObject* g : {caminhoes, vans, onibus}) g->SetActive(false);
  GameObject* gTrucks = e.CreateObject("GerenciaCompraTrucks");
  GameObject* gBus = e.CreateObject("GerenciaCompraBus");
  GameObject* gVans = e.CreateObject("GerenciaCompraVans");
  for (GameObject* g : {gTrucks, gBus, gVans}) g->SetActive(false);

  GameObject* canvas = Panel(e, nullptr, "Canvas");
  Transform* c = &canvas->transform();
  canvas->AddComponent<BackKeyRouter>();

  auto* money = canvas->AddComponent<Dinheiro>();
  money->MoneyUI = MakeText(e, c, "MoneyUI", "", {1100, 690, 340, 40}, 30);

  GameObject* menu = Panel(e, c, "MenuInicial");
  Transform* m = &menu->transform();
  AdsManager* ads = BuildMenuAds(e, m, money);
  MakeText(e, m, "Titulo", "ESTRADA", {640, 600, 800, 100}, 72);
  Button* jogar = MakeButton(e, m, "EscolheuJogar", "JOGAR", {640, 420, 360, 90});
  Button* nick = MakeButton(e, m, "EscolheuNickName", "NOME", {640, 310, 360, 80});
  Button* conf = MakeButton(e, m, "EscolheuConfigurações", "CONFIGURAÇÕES", {640, 210, 360, 80});
  Button* sair = MakeButton(e, m, "FecharApp", "SAIR", {640, 110, 360, 80});
  Button* site = MakeButton(e, m, "Site", "SITE", {1180, 60, 160, 60});
  auto* link = site->gameObject()->AddComponent<OpenUrl>();
  link->Url = cfg.menu_url;
  Ref<OpenUrl> linkRef = link;
  site->onClick.AddListener([linkRef] {
    if (linkRef) linkRef->Open();
  });

  BuildPrizeWheelScreen(e, c, menu);

  GameObject* nickPanel = Panel(e, c, "NickName", {}, false, {0, 0, 0, 0.7f});
  MakeText(e, &nickPanel->transform(), "Rotulo", "SEU NOME", {640, 460, 600, 60}, 36);
  InputField* nickField =
      MakeInput(e, &nickPanel->transform(), "InputNickName", {640, 380, 500, 70}, 20);
  // On the canvas, which is active from the start: the first nickname is made at the first
  // start, whether or not the player opens this panel.
  canvas->AddComponent<RandomNick>()->nickname = nickField;
  Button* voltarNick = MarkBack(MakeButton(e, &nickPanel->transform(), "VoltarNickName", "VOLTAR", {640, 200, 300, 80}));

  // The settings: the pause screen's graphics and control rows, applied and stored the same way.
  GameObject* confPanel = Panel(e, c, "Configurações", {}, false, {0.05f, 0.05f, 0.08f, 0.95f});
  MakeText(e, &confPanel->transform(), "TituloConfigurações", "CONFIGURAÇÕES", {640, 680, 500, 40},
           30);
  BuildSettingsRows(e, &confPanel->transform(), *confPanel->AddComponent<PainelAjustes>());
  Button* voltarConf = MarkBack(MakeButton(e, &confPanel->transform(), "VoltarConfigurações",
                                           "VOLTAR", {1040, 90, 260, 70}));

  GameObject* lojas = Panel(e, c, "CanvasQualLojaEscolher", {}, false);
  Button* escCaminhao = MakeButton(e, &lojas->transform(), "EscolheuCaminhao", "CAMINHÕES", {340, 360, 280, 120});
  Button* escOnibus = MakeButton(e, &lojas->transform(), "EscolheuOnibus", "ÔNIBUS", {640, 360, 280, 120});
  Button* escVans = MakeButton(e, &lojas->transform(), "EscolheuVans", "VANS", {940, 360, 280, 120});
  Button* voltarLojas =
      MarkBack(MakeButton(e, &lojas->transform(), "VoltarQualLoja", "VOLTAR", {100, 620, 160, 60}));

  GameObject* screens = Panel(e, c, "TelasEscolhidas");
  int number = 0;
  for (std::span<const Model> group : {std::span<const Model>(kTrucks), std::span<const Model>(kBuses),
                                       std::span<const Model>(kVans)})
    for (const Model& md : group)
      BuildChosenScreen(e, &screens->transform(), &showcase->transform(), md, number++, ads);

  // The showrooms, from their data; the purchase managers hold their components.
  const auto showrooms = LoadShowrooms(DataRoot() / "vehicles" / "showrooms.json");
  struct Kind {
    const char* component;
    GameObject* controller;
    GameObject* stage;
    const char* back;
    BuiltShowroom built;
  } kinds[] = {{"SelectionTruck", gTrucks, caminhoes, "VoltouCaminhao", {}},
               {"SelectionBus", gBus, onibus, "VoltouOnibus", {}},
               {"SelectionVans", gVans, vans, "VoltouVans", {}}};
  for (Kind& k : kinds)
    for (const ShowroomData& d : showrooms)
      if (d.component == k.component)
        k.built = BuildShowroom(e, c, k.controller, &k.stage->transform(), &screens->transform(), d,
                                k.back);
  // The second money text sits on the dealership panels' level so both read the same wallet.
  money->MoneyUI2 = MakeText(e, c, "MoneyUI2", "", {180, 690, 340, 40}, 30);

  auto* cm = canvas->AddComponent<Control_Menu>();
  cm->MenuInicial = menu;
  cm->NickName = nickPanel;
  cm->Configurações = confPanel;
  cm->VeiculosIniciais = veiculosIniciais;
  cm->EscolheuJogar = jogar;
  cm->EscolheuNickName = nick;
  cm->VoltarNickName = voltarNick;
  cm->EscolheuConfigurações = conf;
  cm->VoltarConfigurações = voltarConf;
  cm->CanvasQualLojaEscolher = lojas;
  cm->VoltarQualLoja = voltarLojas;
  cm->EscolheuCaminhao = escCaminhao;
  cm->VoltouCaminhao = kinds[0].built.back;
  cm->ComprasCaminhao = kinds[0].built.panel;
  cm->EscolheuOnibus = escOnibus;
  cm->VoltouOnibus = kinds[1].built.back;
  cm->ComprasOnibus = kinds[1].built.panel;
  cm->EscolheuVans = escVans;
  cm->VoltouVans = kinds[2].built.back;
  cm->ComprasVans = kinds[2].built.panel;
  cm->GerenciaCompraTrucks = gTrucks;
  cm->GerenciaCompraBus = gBus;
  cm->GerenciaCompraVans = gVans;
  cm->Caminhoes = caminhoes;
  cm->Vans = vans;
  cm->Onibus = onibus;
  cm->FecharApp = sair;
  cm->Click = click;

  // Back from an online drive whose server never answered: straight to the same server list, so
  // the player can pick another one.
  if (ChamaCena::voltarAosServidores()) {
    ChamaCena::voltarAosServidores() = false;
    Transform* tela = screens->transform().Find(ChamaCena::telaOnline());
    Transform* lista = tela ? tela->Find("OBJAtivaOnline") : nullptr;
    if (lista) {
      menu->SetActive(false);
      tela->gameObject()->SetActive(true);
      if (Transform* escolha = tela->Find("ObjAtual")) escolha->gameObject()->SetActive(false);
      lista->gameObject()->SetActive(true);
    }
  }
}

}  // namespace estrada
