#pragma once
// The route as the map camera sees it: two flat lines on the map layer, the route polyline
// through the graph nodes and the short segment from the vehicle to the next node.
//
// Hiding is sticky on purpose: DesativarLinhas hides the lines now and again once a second for
// nine more seconds, so a requester being switched off is not immediately undone by another
// one's next route.
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/world/graphics_settings.h"
#include "platform/world/line_renderer.h"

namespace estrada {

// Line width along a line: keys (t, width) with t from 0 (start) to 1 (end), linear between.
struct CurvaLargura {
  std::vector<std::pair<float, float>> chaves;
  float Avaliar(float t) const;
};

class RouteDrawer : public Component {
 public:
  static constexpr int kCamadaMapa = 17;  // the layer only the map camera draws
  // The key that hides the route for a while. Space is the handbrake on the desktop, so
  // hiding the lines gets a key of its own instead of flickering them at every stop.
  static constexpr const char* kTeclaOcultar = "r";

  std::shared_ptr<Material> materialLinha;  // both lines (scene data); none draws the default
  float larguraLinha = 2;                   // metres
  CurvaLargura curva;                       // built at Init: larguraLinha from start to end
  Ref<LineRenderer> line;                   // the route polyline
  Ref<LineRenderer> line2;                  // the segment from the vehicle to the next node

  void Awake() override { Init(); }
  void Update() override;

  // Creates the two line objects; later calls leave existing lines alone.
  void Init();
  void DesenharRota(const std::vector<Vec3>& posicoes);
  void LinhaPlayer(Vec3 player, Vec3 ponto0);
  void AtivarLinhas();
  // Hides the lines now and at 1, 2, ... 9 seconds from now.
  void DesativarLinhas();
  void Deactive();
};

}  // namespace estrada
