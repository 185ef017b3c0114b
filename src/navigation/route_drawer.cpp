/*
 * Keeps the two line objects that show the route on the map. Init makes them, from Awake or from
 * the first drawing call that finds its line missing. DesenharRota and LinhaPlayer only set
 * points, while AtivarLinhas and Deactive switch visibility.
 */
#include "navigation/route_drawer.h"

#include "platform/engine/engine.h"

namespace estrada {

// Keys must rise in t; outside them the nearest end's width holds, and no keys gives 1. With keys
// (0, 2) and (1, 4), t = 0.25 gives 2 + 2 * 0.25 = 2.5.
float CurvaLargura::Avaliar(float t) const {
  if (chaves.empty()) return 1;
  if (t <= chaves.front().first) return chaves.front().second;
  for (size_t k = 1; k < chaves.size(); ++k) {
    const auto [t1, w1] = chaves[k];
    if (t <= t1) {
      const auto [t0, w0] = chaves[k - 1];
      return t1 > t0 ? w0 + (w1 - w0) * (t - t0) / (t1 - t0) : w1;
    }
  }
  return chaves.back().second;
}

void RouteDrawer::Init() {
  if (line && line2) return;
  curva.chaves = {{0.0f, larguraLinha}, {1.0f, larguraLinha}};
  Engine& e = gameObject()->engine();
  auto criar = [&](const char* nome) {
    GameObject* go = e.CreateObject(nome);
    go->layer = kCamadaMapa;
    // Flat for a camera looking down.
    go->transform().SetRotation(Quat::Euler(90, 0, 0));
    auto* lr = go->AddComponent<LineRenderer>();
    lr->flat = true;
    lr->width = curva.Avaliar(0);
    if (materialLinha) lr->color = materialLinha->color;
    return lr;
  };
  line = criar("LineRenderer");
  line2 = criar("LineRenderer2");
  line2->positions.assign(2, Vec3{});
}

void RouteDrawer::Update() {
  if (GameInput().GetKeyDown(kTeclaOcultar)) DesativarLinhas();
}

void RouteDrawer::DesenharRota(const std::vector<Vec3>& posicoes) {
  if (!line) Init();
  line->SetPositions(posicoes);
}

void RouteDrawer::LinhaPlayer(Vec3 player, Vec3 ponto0) {
  if (!line2) Init();
  line2->positions.resize(2);
  line2->positions[0] = player;
  line2->positions[1] = ponto0;
}

// Hides already queued by DesativarLinhas stay queued: lines enabled 3.5 s after it go dark again
// at 4 s.
void RouteDrawer::AtivarLinhas() {
  if (!line || !line2) Init();
  line->SetEnabled(true);
  line2->SetEnabled(true);
}

void RouteDrawer::DesativarLinhas() {
  for (int s = 0; s <= 9; ++s)
    Invoke(
        "Deactive", [this] { Deactive(); }, static_cast<float>(s));
}

void RouteDrawer::Deactive() {
  if (line) line->SetEnabled(false);
  if (line2) line2->SetEnabled(false);
}

}  // namespace estrada
