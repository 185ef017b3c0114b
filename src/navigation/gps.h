#pragma once
// The driving scene's GPS: owns the road graph, finds the route from the node nearest the vehicle
// to the node nearest a destination, hands it to the route drawer, and every 0.1 s either drops
// the node the vehicle has passed or re-plans when the vehicle has turned towards another node.
// It also keeps the player's map marker in step with the vehicle.
//
// The graph is authored as child objects carrying a PointEdit each; LoadGPSData copies them into
// `points`, the compact records the scene stores, and the run-time graph is built from those
// before the first frame. Routes are node indices into that graph.
#include <memory>
#include <vector>

#include "navigation/route_search.h"
#include "platform/engine/object.h"

namespace estrada {

class RouteDrawer;
class Truck_Manager;

// Authoring node: one per child object of the GPS object.
class PointEdit : public Component {
 public:
  Ref<PointEdit> origin;                   // authoring aid; not copied
  std::vector<Ref<PointEdit>> neighbours;  // directed edges, in order
  Vec3 position;                           // metres
  int weight = 0;                          // extra cost of the node
  // Has to equal the node's place among the GPS object's children: links are stored by index.
  int index = 0;
};

class GPS : public Component {
 public:
  // Authoring aids, no run-time effect.
  float gizmoSize = 1;
  bool mostrarGizmos = true;  // switched off when the run-time graph is built
  float alturaAutomatica = 1;
  Ref<GameObject> DirectionalGizmo;

  // The player's vehicle: written by the cockpit controller every frame and by vehicle start-up.
  Ref<Transform> playerReal;
  std::vector<Point> points;    // the authored graph (scene data)
  float distanciadestino = 20;  // arrival distance setting, metres
  Ref<Transform> origemT, destinoT;
  Ref<RouteDrawer> routeDrawer;  // the one on the same object, taken when the graph is built
  float tempo = 0;               // seconds since the last following step
  float limiteTempo = 0.1f;      // seconds between following steps
  bool gpsAtivado = false;       // a route is active
  // Arrival threshold, set to distanciadestino squared when the graph is built. The arrival test
  // compares the plain (not squared) distance with it, so the vehicle counts as arrived within
  // 400 m with the default setting.
  float distanciadestinosqr = 400;
  Ref<Truck_Manager> truckmanagerCode;  // its PlayerIcone is the player's map marker
  // Which searcher runs the routes; both give the same routes. Read when the graph is built.
  SearchPolicy politica = SearchPolicy::Indexed;

  GPS();
  ~GPS() override;

  void Awake() override;  // builds the run-time graph
  void Update() override;

  // (Re)builds the run-time graph from `points`: the route and the search state start afresh.
  void ConstruirGrafo();
  // Rebuilds `points` from the PointEdit children (authoring).
  void LoadGPSData();

  void LigarGPS(GameObject* origem, GameObject* destino);
  void DesligarGPS();

  // Index of the node nearest `position` (ties to the lowest index), or kNoPoint for none.
  int FindNearestPoint(Vec3 position) const;
  // Searches from `inicio` to `destino`; on success `rota` is the new route and it is drawn,
  // otherwise `rota` keeps the route it held. Returns whether the destination was reached.
  bool FindRoute(int inicio, int destino);
  // Squared distance between two nodes, truncated to a 32-bit int.
  int32_t CalcularDistancia(int origem, int destino) const;
  // The path of the latest search that reached `destino`, start to destination.
  std::vector<int> RetornarCaminho(int destino) const;
  // Draws `rota` when it holds at least two nodes.
  void MostrarRota();

  const std::vector<int>& rota() const;
  int pontoCount() const;     // nodes of the run-time graph
  Vec3 posicao(int i) const;  // a node's position, metres
  // Search fields of node i after the latest search.
  EstadoPonto Estado(int i) const;
  const RouteSearch* pesquisa() const { return pesquisa_.get(); }

 private:
  void SeguirRota();
  Transform* Marcador() const;

  std::unique_ptr<RouteSearch> pesquisa_;
};

}  // namespace estrada
