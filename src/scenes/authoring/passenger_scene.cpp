#include "scenes/authoring/passenger_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/dinheiro.h"
#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "jobs/passengers/passageiro.h"
#include "jobs/passengers/termina_rodoviaria.h"
#include "navigation/exemplo_gps.h"
#include "net/activate_local_obj.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/freight_scene.h"
#include "scenes/authoring/gps_scene.h"
#include "scenes/authoring/vehicle_models.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

constexpr Vec3 kBaia{8, 4, 14};      // metres: a bay without its own size
constexpr float kCalcada = 2.2f;     // metres: the platform's width beside the bay
constexpr float kPasso = 1.4f;       // metres per second: a passenger's walk
constexpr int kPassageiros = 4;      // on board a bus and waiting at a station
constexpr float kPisoOnibus = 0.95f; // metres: the bus floor above the road

// The passengers' clothes: a few everyday colours, none the driver's blue shirt.
const FigurePalette& Roupa(int i) {
  static const FigurePalette roupas[] = {
      {{0.86f, 0.64f, 0.5f, 1}, {0.8f, 0.2f, 0.2f, 1}, {0.25f, 0.25f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.1f, 0.07f, 0.05f, 1}},
      {{0.55f, 0.38f, 0.26f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.5f, 1}, {0.3f, 0.2f, 0.1f, 1}, {0.05f, 0.05f, 0.05f, 1}},
      {{0.92f, 0.75f, 0.62f, 1}, {0.3f, 0.7f, 0.35f, 1}, {0.45f, 0.35f, 0.25f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.6f, 0.45f, 0.2f, 1}},
      {{0.4f, 0.27f, 0.18f, 1}, {0.9f, 0.9f, 0.92f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.2f, 0.1f, 0.1f, 1}, {0.08f, 0.06f, 0.05f, 1}},
      {{0.8f, 0.58f, 0.42f, 1}, {0.6f, 0.3f, 0.7f, 1}, {0.3f, 0.3f, 0.35f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.35f, 0.2f, 0.1f, 1}},
  };
  return roupas[i % 5];
}

float YawDe(Vec3 d) {
  return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
}

// The platform beside a bay, on the door side of a bus pulled in along the place's heading, with
// figures standing on it. Draw-only: a bus may brush the kerb.
GameObject* Plataforma(Engine& e, Transform* lugar, Vec3 baia, int figuras, const std::string& nome) {
  float lado = baia.x / 2 + kCalcada / 2;
  Marker(e, lugar, nome + "Plataforma", {kCalcada, 0.2f, baia.z}, {lado, 0.1f, 0},
         {0.62f, 0.6f, 0.57f, 1});
  Marker(e, lugar, nome + "Meio-fio", {0.15f, 0.22f, baia.z}, {baia.x / 2, 0.11f, 0},
         {0.95f, 0.8f, 0.2f, 1});
  if (figuras == 0) return nullptr;
  GameObject* grupo = e.CreateObject(nome + "Passageiros", lugar);
  for (int i = 0; i < figuras; ++i) {
    GameObject* p = BuildDriverFigure(e, &grupo->transform(), false, Roupa(i + 1));
    p->name = "PassageiroEsperando" + std::to_string(i);
    p->transform().localPosition = {lado + 0.3f * static_cast<float>(i % 2), 0.2f,
                                    -3.0f + 1.6f * static_cast<float>(i)};
    p->transform().localRotation = Quat::Euler(0, -90, 0);  // facing the bay
  }
  return grupo;
}

// A point of a walker's route, below the bus, at `at` in the bus's space.
GameObject* PontoDoCaminho(Engine& e, Transform* caminho, const std::string& nome, Vec3 at) {
  GameObject* go = e.CreateObject(nome, caminho);
  go->transform().localPosition = at;
  return go;
}

}  // namespace

EntregasPassageiros* BuildPassengerSystem(Engine& e, Transform* group, const RegionMap& map,
                                          Manager_Truck* cockpit) {
  if (!cockpit) {
    Log::Error("bus lines need the cockpit: not built");
    return nullptr;
  }
  using namespace ui;
  Transform* canvas = cockpit->transform().parent();
  GameObject* root = e.CreateObject("EntregasPassageiros", group);
  auto* c = root->AddComponent<EntregasPassageiros>();
  c->ControlPassageiros = c;
  c->Empty = e.CreateObject("Empty", &root->transform());
  c->Empty->SetActive(false);
  c->EventSystem = e.CreateObject("EventSystem", &root->transform());
  c->EventSystem->SetActive(false);
  auto* som = root->AddComponent<AudioSource>();
  som->clip = "bus_bell";
  c->SomRodoviaria = som;
  c->ativarGrupo = [](Transform* grupo) {
    if (auto* local = grupo->gameObject()->GetComponent<activateLocalObj>()) local->activarAllObjs();
  };
  const auto& tabela = TabelaLinhas();
  // The cockpit's notices while passengers board and get off say so.
  const std::pair<GameObject*, const char*> avisos[] = {
      {cockpit->AguardaPassageiros.get(), "AGUARDE: PASSAGEIROS EMBARCANDO"},
      {cockpit->AguardaPassageirosDescendo.get(), "AGUARDE: PASSAGEIROS DESEMBARCANDO"}};
  for (auto [aviso, texto] : avisos)
    if (aviso) MakeText(e, &aviso->transform(), aviso->name + "Texto", texto, {280, 35, 540, 60}, 26);

  for (int i = 0; i < kCidades; ++i) {
    auto cidade = static_cast<Cidade>(i);
    const InfoCidade& info = Info(cidade);
    const std::string nome = info.nome;
    Color azul{0.1f, 0.5f, 0.95f, 1}, verde{0.15f, 0.85f, 0.3f, 1};

    // --- the station: trigger, markers, platform with its waiting passengers, prompt ---
    GameObject* go = PlaceTrigger(e, group, map, "Inicio" + nome);
    const Place* p = map.FindPlace("Inicio" + nome);
    Vec3 baia = p && p->trigger.x > 0 ? p->trigger : kBaia;
    c->Inicio(cidade) = go;
    EnterRodoviaria* enter = AddEnterRodoviaria(go, cidade);
    Transform* t = &go->transform();
    enter->Icone = Marker(e, t, "Marcador", {baia.x, 0.05f, baia.z}, {0, 0.05f, 0},
                          {azul.r, azul.g, azul.b, 0.5f});
    enter->Icone2 = MapPin(e, t, "IconeMapa", {0, 40, 0}, 30, "ui/mapa_deposito");
    enter->IconeCidade =
        Marker(e, t, "Icone" + nome, {1.2f, 1.2f, 1.2f}, {0, 6, 0}, azul)->gameObject();
    enter->PassageirosRodoviaria = Plataforma(e, t, baia, kPassageiros, "Rodoviaria" + nome);
    FitPrompt(PassageirosDisponiveisDe(*cockpit, cidade).get(),
              VerPassageirosDe(*cockpit, cidade).get());

    // The destination panel: this city's three lines with their fares.
    GameObject* painel = Panel(e, canvas, "Passageiros" + nome, {640, 360, 900, 480}, false,
                               {0.05f, 0.05f, 0.08f, 0.92f});
    c->Passageiros(cidade) = painel;
    Transform* b = &painel->transform();
    MakeText(e, b, "Passageiros" + nome + "Titulo",
             std::string("LINHAS — RODOVIÁRIA DE ") + info.exibido, {450, 440, 860, 40}, 28);
    int linha = 0;
    for (int k = 0; k < kLinhas; ++k) {
      if (tabela[k].origem != cidade) continue;
      const InfoCidade& destino = Info(tabela[k].destino);
      float y = 350 - 95.0f * static_cast<float>(linha++);
      c->Botao(k) = MakeButton(e, b, tabela[k].botao,
                               std::string(destino.exibido) + "   " + MoneyText(destino.tarifa),
                               {450, y, 640, 75});
    }
    // The scene's way out of a panel left without a line.
    Button* fechar = MakeButton(e, b, "Passageiros" + nome + "Fechar", "VOLTAR", {450, 45, 200, 50});
    MarkBack(fechar);
    Ref<GameObject> painelRef = painel, eventos = c->EventSystem, controles = cockpit->RCCCanvas;
    fechar->onClick.AddListener([painelRef, eventos, controles] {
      if (painelRef) painelRef->SetActive(false);
      if (eventos) eventos->SetActive(false);
      if (controles) controles->SetActive(true);
    });

    // --- the arrival point and its route requester, off until a line goes there ---
    GameObject* chegada = PlaceTrigger(e, group, map, "Termina" + nome);
    const Place* pc = map.FindPlace("Termina" + nome);
    Vec3 baiaChegada = pc && pc->trigger.x > 0 ? pc->trigger : kBaia;
    TerminaRodoviaria* fim = AddTerminaRodoviaria(chegada, cidade);
    Transform* tc = &chegada->transform();
    fim->Icone = Marker(e, tc, "Marcador", {baiaChegada.x, 0.05f, baiaChegada.z}, {0, 0.05f, 0},
                        {verde.r, verde.g, verde.b, 0.5f});
    fim->Icone2 = MapPin(e, tc, "IconeMapa", {0, 40, 0}, 30, "ui/mapa_entrega");
    // The marker is the point itself: the arrival closes with the alighting scene.
    fim->IconeCidade = chegada;
    fim->ValorFrete = MoneyText(info.tarifa);
    fim->ValorDobrado = MoneyText(2 * info.tarifa);
    Plataforma(e, tc, baiaChegada, 0, "Chegada" + nome);
    chegada->SetActive(false);
    c->Termina(cidade) = chegada;
    // The arrival panel names the city and both fares on its buttons.
    if (GameObject* chegou = TerminaPassageirosDe(*cockpit, cidade).get())
      if (Transform* titulo = chegou->transform().Find(chegou->name + "Texto"))
        if (auto* texto = titulo->gameObject()->GetComponent<Text>())
          texto->text = std::string("CHEGADA — ") + info.exibido;
    const std::pair<Button*, std::string> rotulos[] = {
        {BTNTerminaPassageirosDe(*cockpit, cidade).get(), "RECEBER " + fim->ValorFrete},
        {BTNADSTerminaPassageirosDe(*cockpit, cidade).get(),
         "RECEBER " + fim->ValorDobrado + " (ANÚNCIO)"}};
    for (const auto& [botao, rotulo] : rotulos) ui::SetLabel(botao, rotulo);
    // The doubled fare's rewarded video is the driving scene's reward-button wiring (one listener
    // for every reward button), not a second one here.
    GameObject* alvo = e.CreateObject("GPS" + nome, group);
    auto* rota = alvo->AddComponent<ExemploGPS>();
    rota->destino = chegada;
    rota->SetEnabled(false);
    c->RotaGPS(cidade) = rota;
  }
  return c;
}

std::vector<Ref<GameObject>> AddBusPassengers(Engine& e, Truck_Manager& tm) {
  std::vector<Ref<GameObject>> sentados;
  if (!tm.PassageirosInstanciar || !tm.PassageirosDescendoInstanciar) return sentados;
  Transform* raiz = &tm.transform();
  // The door in the bus's space: its closed panel, on the right side.
  Vec3 porta{1.3f, 0, 2.5f};
  if (tm.PortaFechada) porta = raiz->InverseTransformPoint(tm.PortaFechada->transform().position());
  float lado = porta.x;      // the body's side
  float zPorta = porta.z - 0.5f;  // the middle of the doorway
  GameObject* caminhos = e.CreateObject("CaminhosPassageiros", raiz);
  GameObject* bancos = e.CreateObject("PersonagensSentados", raiz);
  Transform* embarque = tm.PassageirosInstanciar.get();
  Transform* descida = tm.PassageirosDescendoInstanciar.get();
  for (int i = 0; i < kPassageiros; ++i) {
    const std::string n = std::to_string(i);
    float fi = static_cast<float>(i);
    // Window seats behind the door on its side, facing forward.
    Vec3 banco{lado - 0.7f, kPisoOnibus, zPorta - 1.8f - 0.9f * fi};
    GameObject* sentado = BuildDriverFigure(e, &bancos->transform(), true, Roupa(i));
    sentado->name = "PassageiroSentado" + n;
    sentado->transform().localPosition = banco + Vec3{0, 0.45f - 0.95f, 0};
    sentado->SetActive(false);
    sentados.emplace_back(sentado);

    // Boarding: from the kerb, queued back along the platform, to the door, up the step, along
    // the aisle to the seat, where the seated figure takes over.
    std::vector<Vec3> ida = {{lado + 2.4f, 0, zPorta - 2.0f - 1.5f * fi},
                             {lado + 1.0f, 0, zPorta},
                             {lado - 0.1f, 0.45f, zPorta},
                             {0, kPisoOnibus, zPorta},
                             {0, kPisoOnibus, banco.z},
                             {banco.x, kPisoOnibus, banco.z}};
    GameObject* caminho = e.CreateObject("CaminhoEmbarque" + n, &caminhos->transform());
    auto* w = BuildDriverFigure(e, embarque, false, Roupa(i))->AddComponent<Passageiro>();
    w->gameObject()->name = "PassageiroEmbarque" + n;
    w->transform().localPosition = raiz->TransformPoint(ida[0]) - embarque->position();
    w->transform().SetPosition(raiz->TransformPoint(ida[0]));
    for (size_t k = 0; k < ida.size(); ++k) {
      w->locais.emplace_back(PontoDoCaminho(e, &caminho->transform(), "Local" + std::to_string(k), ida[k]));
      Vec3 d = k == 0 ? ida[1] - ida[0] : ida[k] - ida[k - 1];
      w->Rotacoes.push_back({0, YawDe(d), 0});
    }
    w->transform().localRotation = Quat::Euler(0, YawDe(ida[1] - ida[0]), 0);
    w->velocidade = kPasso;
    w->PersonagemSentado = sentado;
    w->ValorParaAparecerPersonagemSentado = static_cast<float>(ida.size() - 1);
    w->gameObject()->SetActive(false);

    // Alighting: the seated passenger stands up in its place (the first ten points are the seat:
    // they are reached at once, turning it to the aisle and taking the seated figure away), then
    // walks to the door and out along the kerb.
    std::vector<Vec3> volta;
    for (int k = 0; k <= 10; ++k) volta.push_back({banco.x, kPisoOnibus, banco.z});
    volta.push_back({0, kPisoOnibus, banco.z});
    volta.push_back({0, kPisoOnibus, zPorta});
    volta.push_back({lado - 0.1f, 0.45f, zPorta});
    volta.push_back({lado + 1.2f, 0, zPorta});
    volta.push_back({lado + 2.4f, 0, zPorta - 1.5f - 0.8f * fi});
    volta.push_back({lado + 2.6f, 0, zPorta - 5.0f - 1.2f * fi});
    GameObject* caminhoVolta = e.CreateObject("CaminhoDescida" + n, &caminhos->transform());
    auto* d = BuildDriverFigure(e, descida, false, Roupa(i))->AddComponent<DesceBus>();
    d->gameObject()->name = "PassageiroDescida" + n;
    d->transform().SetPosition(raiz->TransformPoint(volta[0]));
    d->transform().localRotation = Quat::identity();  // facing forward, as it sat
    for (size_t k = 0; k < volta.size(); ++k)
      d->locais.emplace_back(
          PontoDoCaminho(e, &caminhoVolta->transform(), "Local" + std::to_string(k), volta[k]));
    d->velocidade = kPasso;
    d->PortaParada = sentado;  // the seat empties as its passenger gets up
    d->gameObject()->SetActive(false);
  }
  // What the line controller and the arrival switch on: the walkers of each group.
  for (Transform* g : {embarque, descida}) {
    auto* local = g->gameObject()->GetComponent<activateLocalObj>();
    if (!local) local = g->gameObject()->AddComponent<activateLocalObj>();
    local->actives.clear();
    for (Transform* ch : g->children()) local->actives.emplace_back(ch->gameObject());
  }
  return sentados;
}

}  // namespace estrada
