#include "core/desativadores.h"
#include "core/dinheiro.h"
#include "core/menu.h"
#include "net/systems_manager.h"
#include "platform/ui/builder.h"
#include "scenes/authoring/scenes.h"

namespace estrada {

void BuildDrivingScene(Engine& e, bool online) {
  using namespace ui;
  GameObject* systems = e.CreateObject("SystemsManager");
  auto* sm = systems->AddComponent<SystemsManager>();
  GameObject* all = e.CreateObject("AllSistemas");
  all->SetActive(false);
  GameObject* trafego = e.CreateObject("SistemaTrafego", &all->transform());
  GameObject* gps = e.CreateObject("SistemaGPS", &all->transform());
  GameObject* frete = e.CreateObject("SistemaFrete", &all->transform());
  GameObject* passageiros = e.CreateObject("SistemaPassageiros", &all->transform());
  sm->AllSistemas = all;
  sm->carretaMissions = frete;
  sm->onibusMissions = passageiros;

  GameObject* canvas = Panel(e, nullptr, "CanvasHUD");
  Transform* c = &canvas->transform();
  auto* money = canvas->AddComponent<Dinheiro>();
  money->MoneyUI = MakeText(e, c, "MoneyUI", "", {1100, 690, 340, 40}, 30);
  money->MoneyUI2 = MakeText(e, c, "MoneyUI2", "", {1100, 650, 340, 30}, 20);
  if (online) sm->PlayersInRoom = MakeText(e, c, "PlayersInRoom", "", {640, 690, 300, 30}, 20);

  auto* menu = canvas->AddComponent<Menu>();
  Button* sair = MakeButton(e, c, "SairParaMenu", "MENU", {70, 690, 120, 50});
  Ref<Menu> menuRef = menu;
  sair->onClick.AddListener([menuRef] {
    if (menuRef) menuRef->ChangeScene(kMenuScene);
  });

  auto* d = canvas->AddComponent<Desativadores>();
  d->SistemaTrafego = trafego;
  d->SistemaGPS = gps;
  d->SistemaFrete = frete;
  d->SistemaPassageiros = passageiros;
  d->Destroi = MakeButton(e, c, "Destroi", "LEVE", {200, 690, 120, 50});
}

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kMenuScene, BuildMenuScene);
  engine.RegisterScene(kOfflineScene, [](Engine& e) { BuildDrivingScene(e, false); });
  engine.RegisterScene(kOnlineScene, [](Engine& e) { BuildDrivingScene(e, true); });
}

}  // namespace estrada
