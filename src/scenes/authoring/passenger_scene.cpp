#include "scenes/authoring/passenger_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/dinheiro.h"
#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/ativa_ped.h"
#include "jobs/passengers/enter_rodoviaria.h"
#include "jobs/passengers/entregas_passageiros.h"
#include "jobs/passengers/passageiro.h"
#include "jobs/passengers/sirene_final.h"
#include "jobs/passengers/termina_rodoviaria.h"
#include "navigation/exemplo_gps.h"
#include "net/activate_local_obj.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/physics/collider.h"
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

// One boarding passenger: the route from the kerb to its seat (points under the bus) and the
// seated figure it becomes.
struct Embarcando {
  std::vector<Ref<GameObject>> locais;
  std::vector<Vec3> rotacoes;
  Vec3 partida;  // the first point, in the bus's space
  Ref<GameObject> sentado;
};

// What a chosen line switches on among the bus's boarding passengers: it makes the boarding
// group's copy, "PassageirosEntrando(Clone)", with a walker for each passenger, which the
// arrival removes; and readies the bus for the line (seats empty, nobody standing up yet, the
// end-of-line trigger live). Off again the next frame, so the next line makes its own copy.
class EmbarquePassageiros : public Component {
 public:
  Ref<GameObject> onibus, sentados, praDescer, sireneFinal;
  std::vector<Ref<GameObject>> dePe;
  std::vector<Embarcando> passageiros;

  void OnEnable() override {
    Engine& e = gameObject()->engine();
    Transform* grupo = transform().parent();
    if (!grupo || !onibus) return;
    // A copy left from a line that never arrived goes first: one copy on a bus at a time.
    if (Transform* velha = grupo->Find("PassageirosEntrando(Clone)")) e.Destroy(velha->gameObject());
    for (const Embarcando& p : passageiros)
      if (p.sentado) p.sentado->SetActive(false);
    if (sentados) sentados->SetActive(true);
    for (const Ref<GameObject>& f : dePe)
      if (f) f->SetActive(true);
    if (praDescer) praDescer->SetActive(false);
    if (sireneFinal) sireneFinal->SetActive(true);

    Transform* raiz = &onibus->transform();
    e.BeginBatch();
    GameObject* copia = e.CreateObject("PassageirosEntrando(Clone)", grupo);
    for (size_t i = 0; i < passageiros.size(); ++i) {
      const Embarcando& p = passageiros[i];
      GameObject* fig = BuildDriverFigure(e, &copia->transform(), false, Roupa(static_cast<int>(i)));
      fig->name = "PassageiroEmbarque" + std::to_string(i);
      fig->transform().SetPosition(raiz->TransformPoint(p.partida));
      Vec3 rumo = p.rotacoes.size() > 1 ? p.rotacoes[1] : Vec3{};
      fig->transform().localRotation = Quat::Euler(rumo.x, rumo.y, rumo.z);
      auto* w = fig->AddComponent<Passageiro>();
      w->locais = p.locais;
      w->Rotacoes = p.rotacoes;
      w->velocidade = kPasso;
      w->PersonagemSentado = p.sentado;
      w->ValorParaAparecerPersonagemSentado = static_cast<float>(p.locais.size() - 1);
    }
    e.EndBatch();
  }
  void Update() override { gameObject()->SetActive(false); }
};

// The arrival's platform empties for each line that comes to it: the passengers who got off
// last time are gone.
class EsvaziaPlataforma : public Component {
 public:
  Ref<AtivaPed> ponto;
  void OnEnable() override {
    AtivaPed* a = ponto.get();
    if (!a) return;
    a->ToDentro = false;
    for (auto f : {&AtivaPed::Personagem, &AtivaPed::Personagem1, &AtivaPed::Personagem2,
                   &AtivaPed::Personagem3, &AtivaPed::Personagem4})
      if (GameObject* go = (a->*f).get()) go->SetActive(false);
  }
};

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
        FloatingPin(e, t, "Icone" + nome, {0, 6, 0}, azul)->gameObject();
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
    // The end of the line: the bay itself, where a bus's passengers stand up to get off.
    GameObject* final = e.CreateObject("PontoFinal" + nome, tc);
    final->tag = "Final";
    final->transform().localPosition = {0, baiaChegada.y / 2, 0};
    auto* vFinal = final->AddComponent<BoxCollider>();
    vFinal->isTrigger = true;
    vFinal->size = baiaChegada;
    // The platform beside it: each passenger who gets off walks into it and stays standing
    // there (the bus's alighting walkers are tagged "Personagem1" ... "Personagem4").
    GameObject* desembarque = e.CreateObject("Desembarque" + nome, tc);
    float xCalcada = baiaChegada.x / 2;
    desembarque->transform().localPosition = {xCalcada + kCalcada / 2 - 1, 1.5f, 0};
    auto* vDesembarque = desembarque->AddComponent<BoxCollider>();
    vDesembarque->isTrigger = true;
    vDesembarque->size = {kCalcada + 2, 3, baiaChegada.z};
    auto* ped = desembarque->AddComponent<AtivaPed>();
    Ref<GameObject> AtivaPed::*lugares[] = {&AtivaPed::Personagem1, &AtivaPed::Personagem2,
                                            &AtivaPed::Personagem3, &AtivaPed::Personagem4};
    for (int k = 0; k < kPassageiros && k < 4; ++k) {
      GameObject* f = BuildDriverFigure(e, tc, false, Roupa(k));
      f->name = "Desembarcou" + nome + std::to_string(k + 1);
      f->transform().localPosition = {xCalcada + 0.7f + 0.4f * static_cast<float>(k % 2), 0.2f,
                                      -2.5f + 1.7f * static_cast<float>(k)};
      f->transform().localRotation = Quat::Euler(0, 90, 0);  // walking off the platform
      f->SetActive(false);
      ped->*lugares[k] = f;
    }
    chegada->AddComponent<EsvaziaPlataforma>()->ponto = ped;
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
  // Standing up by their seats when the end of the line comes, ready to get off.
  GameObject* praDescer = e.CreateObject("PersonagensPraDescer", raiz);
  praDescer->SetActive(false);
  Transform* embarque = tm.PassageirosInstanciar.get();
  Transform* descida = tm.PassageirosDescendoInstanciar.get();
  GameObject* gerador = e.CreateObject("InstanciaPassageirosEntrando", embarque);
  gerador->SetActive(false);
  auto* geraEmbarque = gerador->AddComponent<EmbarquePassageiros>();
  geraEmbarque->onibus = tm.gameObject();
  geraEmbarque->sentados = bancos;
  geraEmbarque->praDescer = praDescer;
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
    // The walker itself is made with the boarding group's copy, each time a line is chosen.
    GameObject* caminho = e.CreateObject("CaminhoEmbarque" + n, &caminhos->transform());
    Embarcando p;
    p.partida = ida[0];
    p.sentado = sentado;
    for (size_t k = 0; k < ida.size(); ++k) {
      p.locais.emplace_back(PontoDoCaminho(e, &caminho->transform(), "Local" + std::to_string(k), ida[k]));
      Vec3 d = k == 0 ? ida[1] - ida[0] : ida[k] - ida[k - 1];
      p.rotacoes.push_back({0, YawDe(d), 0});
    }
    geraEmbarque->passageiros.push_back(std::move(p));

    GameObject* emPe = BuildDriverFigure(e, &praDescer->transform(), false, Roupa(i));
    emPe->name = "PassageiroDePe" + n;
    emPe->transform().localPosition = {banco.x, kPisoOnibus, banco.z};
    geraEmbarque->dePe.emplace_back(emPe);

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
    d->PortaParada = emPe;  // standing by the seat until it walks off
    d->gameObject()->SetActive(false);
    // What the arrival's platform knows it by.
    d->gameObject()->tag = "Personagem" + std::to_string(i + 1);
    auto* corpo = d->gameObject()->AddComponent<SphereCollider>();
    corpo->isTrigger = true;
    corpo->radius = 0.3f;
    corpo->center = {0, 1, 0};
  }
  // The end of the line, met at an arrival's bay (tagged "Final"): the stop bell, and the
  // seated passengers stand up. Live from the first line this bus carries.
  GameObject* fim = e.CreateObject("SireneFinal", raiz);
  fim->transform().localPosition = {0, 1.5f, 0};
  auto* volume = fim->AddComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = {2, 2, 6};
  auto* sino = fim->AddComponent<AudioSource>();
  sino->clip = "bus_bell";
  auto* sirene = fim->AddComponent<SireneFinal>();
  sirene->Sirene = sino;
  sirene->PersonagensSentados = bancos;
  sirene->PersonagensPraDescer = praDescer;
  sirene->PathPraDescer = caminhos;
  Ref<GameObject> SireneFinal::*lugares[] = {&SireneFinal::Passageiro1, &SireneFinal::Passageiro2,
                                             &SireneFinal::Passageiro3, &SireneFinal::Passageiro4};
  for (size_t k = 0; k < sentados.size() && k < 4; ++k) sirene->*lugares[k] = sentados[k];
  fim->SetActive(false);
  geraEmbarque->sireneFinal = fim;
  // What the line controller and the arrival switch on: the boarding group's copy-maker, and
  // the walkers who get off.
  for (Transform* g : {embarque, descida}) {
    auto* local = g->gameObject()->GetComponent<activateLocalObj>();
    if (!local) local = g->gameObject()->AddComponent<activateLocalObj>();
    local->actives.clear();
    for (Transform* ch : g->children()) local->actives.emplace_back(ch->gameObject());
  }
  return sentados;
}

}  // namespace estrada
