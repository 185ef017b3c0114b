/*
 * Turns a JSON prize list into a playable wheel screen. The reader checks the file and hands back
 * either a usable list or an error text, and the builder stops at that error before it creates any
 * object. Otherwise it puts the drawing, the physics body, the sound and the Roleta logic on one
 * object, then wires the remaining widgets into Roleta's fields. Buttons reach the wheel, the
 * screen and the menu through Ref handles that are tested at each click.
 */
#include "scenes/authoring/prize_wheel_screen.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/dinheiro.h"
#include "jobs/passengers/roleta.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/ui/back_key.h"
#include "platform/ui/builder.h"
#include "platform/world/audio_source.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {

namespace {

constexpr size_t kMaxSetores = 24;

}  // namespace

// Prizes are all or nothing: one bad entry or a bad count clears the list and sets erro, so
// callers need to test only erro. Colours are lenient and never cause a failure.
PremiosRoleta LerPremiosRoleta(const std::filesystem::path& arquivo) {
  PremiosRoleta out;
  std::ifstream in(arquivo);
  if (!in) {
    out.erro = "cannot open " + arquivo.string();
    return out;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // test catches. That test checks for an object before it looks up the key.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("premios") || !j["premios"].is_array()) {
    out.erro = arquivo.string() + ": expected an object with a \"premios\" array";
    return out;
  }
  for (const auto& p : j["premios"]) {
    // The type is tested before the value is read, so 50.0 or "50" is refused. The upper bound
    // also keeps the later cast to int lossless.
    if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 10'000'000) {
      out.erro = arquivo.string() + ": every prize must be a whole number of reais, 0 to 10000000";
      out.premios.clear();
      return out;
    }
    out.premios.push_back(static_cast<int>(p.get<long long>()));
  }
  if (out.premios.size() < 2 || out.premios.size() > kMaxSetores) {
    out.erro = arquivo.string() + ": the wheel needs 2 to 24 prizes";
    out.premios.clear();
    return out;
  }
  if (j.contains("cores") && j["cores"].is_array()) {
    for (const auto& c : j["cores"]) {
      // A malformed colour is skipped and the rest are kept. The size test must come before the
      // indexing.
      if (!c.is_array() || c.size() != 3 || !c[0].is_number() || !c[1].is_number() ||
          !c[2].is_number())
        continue;
      out.cores.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1});
    }
  }
  // Guarantees at least one colour for the drawing, even when "cores" is absent or wholly
  // malformed.
  if (out.cores.empty()) out.cores = {{0.95f, 0.3f, 0.25f, 1}, {0.98f, 0.8f, 0.2f, 1}};
  return out;
}

Roleta* BuildPrizeWheelScreen(Engine& e, Transform* canvas, GameObject* menuInicial) {
  using namespace ui;
  PremiosRoleta lista = LerPremiosRoleta(DataRoot() / "ui" / "roleta.json");
  if (!lista.erro.empty()) {
    Log::Error("prize wheel not offered: " + lista.erro);
    return nullptr;
  }
  GameObject* tela = Panel(e, canvas, "CanvasRoleta", {}, false, {0.04f, 0.05f, 0.09f, 0.96f});
  Transform* t = &tela->transform();
  MakeText(e, t, "RoletaTitulo", "ROLETA DE PRÊMIOS", {640, 615, 800, 60}, 40);
  e.CreateObject("Jogador", t)->AddComponent<Jogador>();

  // The wheel: its rect, the drawn sectors, the 2D body and the tick, on one object.
  GameObject* roda = Panel(e, t, "Roleta", {640, 290, 470, 470});
  auto* desenho = roda->AddComponent<SectorWheel>();
  // Labels follow the order of premios, which Roleta also receives, so a sector's index means the
  // same prize in both.
  for (int p : lista.premios) desenho->labels.push_back(MoneyText(p));
  desenho->colors = lista.cores;
  roda->AddComponent<Rigidbody2D>();
  auto* tique = roda->AddComponent<AudioSource>();
  tique->clip = "click";
  auto* roleta = roda->AddComponent<Roleta>();
  roleta->numeroItensRoleta = static_cast<int>(lista.premios.size());
  roleta->premios = lista.premios;
  // The picture is cut into whole-degree sectors, as the pointer reads them.
  desenho->sectorDegrees = static_cast<float>(360 / roleta->numeroItensRoleta);

  Button* girar = MakeButton(e, t, "GirarRoleta", "GIRAR", {1060, 330, 260, 100});
  Text* resultado = MakeText(e, t, "textoResultado", "", {1060, 470, 400, 120}, 28);
  resultado->gameObject()->SetActive(false);
  roleta->textoResultado = resultado;
  roleta->textoDinheiro = MakeText(e, t, "textoDinheiro", "", {1060, 560, 400, 40}, 22);
  roleta->girarRoletaBtn = girar->gameObject();
  Button* voltar = MarkBack(MakeButton(e, t, "VaiproMenu", "VOLTAR AO MENU", {1060, 190, 300, 80}));
  voltar->gameObject()->SetActive(false);
  roleta->VaiproMenu = voltar->gameObject();
  auto* premio = e.CreateObject("Ganhoumoney", t)->AddComponent<AudioSource>();
  premio->clip = "bus_bell";
  roleta->Ganhoumoney = premio;
  // The way out before a spin as well; the result's button does the same.
  Button* fechar = MarkBack(MakeButton(e, t, "FecharRoleta", "VOLTAR", {110, 60, 180, 70}));

  Ref<Roleta> ref = roleta;
  girar->onClick.AddListener([ref] {
    if (ref) ref->GirarRoleta();
  });
  Ref<GameObject> telaRef = tela, menuRef = menuInicial;
  // Shared by both back buttons. With no menu it only hides the screen.
  auto sair = [telaRef, menuRef] {
    if (telaRef) telaRef->SetActive(false);
    if (menuRef) menuRef->SetActive(true);
  };
  voltar->onClick.AddListener(sair);
  fechar->onClick.AddListener(sair);
  // Without a menu the wheel is still built and returned, but no button here opens it.
  if (menuInicial) {
    Button* abrir =
        MakeButton(e, &menuInicial->transform(), "EscolheuRoleta", "ROLETA", {1180, 130, 160, 60});
    abrir->onClick.AddListener([telaRef, menuRef] {
      if (menuRef) menuRef->SetActive(false);
      if (telaRef) telaRef->SetActive(true);
    });
  }
  return roleta;
}

}  // namespace estrada
