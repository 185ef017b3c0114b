#include "navigation/gps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "navigation/route_drawer.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "vehicles/truck_manager.h"

namespace estrada {

GPS::GPS() = default;
GPS::~GPS() = default;

void GPS::Awake() {
  ConstruirGrafo();
}

void GPS::ConstruirGrafo() {
  pesquisa_ = std::make_unique<RouteSearch>(points, politica);
  distanciadestinosqr = distanciadestino * distanciadestino;
  mostrarGizmos = false;
  if (!routeDrawer) routeDrawer = GetComponent<RouteDrawer>();
  tempo = 0;
}

void GPS::LoadGPSData() {
  const Transform& t = transform();
  const size_t n = t.childCount();
  std::vector<PointEdit*> edits(n);
  for (size_t i = 0; i < n; ++i) {
    edits[i] = t.GetChild(i)->gameObject()->GetComponent<PointEdit>();
    if (!edits[i]) {
      Log::Error("GPS: child " + std::to_string(i) + " (" + t.GetChild(i)->gameObject()->name +
                 ") has no PointEdit; graph not rebuilt");
      return;
    }
  }
  std::vector<Point> novos(n);
  for (size_t i = 0; i < n; ++i) {
    novos[i].position = edits[i]->position;
    novos[i].weight = edits[i]->weight;
    novos[i].neighbours.resize(edits[i]->neighbours.size());
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < edits[i]->neighbours.size(); ++j) {
      const PointEdit* viz = edits[i]->neighbours[j].get();
      if (!viz) {
        Log::Error("GPS: node " + std::to_string(i) + " has an empty neighbour link " +
                   std::to_string(j) + "; graph not rebuilt");
        return;
      }
      novos[i].neighbours[j] = viz->index;
    }
  }
  points = std::move(novos);
}

void GPS::LigarGPS(GameObject* origem, GameObject* destino) {
  if (!origem || !destino) {
    Log::Warning("GPS: a route needs both an origin and a destination object");
    return;
  }
  if (!pesquisa_) ConstruirGrafo();
  origemT = &origem->transform();
  destinoT = &destino->transform();
  FindRoute(FindNearestPoint(origem->transform().position()),
            FindNearestPoint(destino->transform().position()));
  gpsAtivado = true;
  if (routeDrawer) routeDrawer->AtivarLinhas();
}

void GPS::DesligarGPS() {
  gpsAtivado = false;
  if (routeDrawer) routeDrawer->DesativarLinhas();
}

int GPS::FindNearestPoint(Vec3 position) const {
  return pesquisa_ ? pesquisa_->FindNearestPoint(position) : kNoPoint;
}

bool GPS::FindRoute(int inicio, int destino) {
  if (!pesquisa_) ConstruirGrafo();
  if (!pesquisa_->FindRoute(inicio, destino)) return false;
  MostrarRota();
  return true;
}

int32_t GPS::CalcularDistancia(int origem, int destino) const {
  return estrada::CalcularDistancia(posicao(origem), posicao(destino));
}

std::vector<int> GPS::RetornarCaminho(int destino) const {
  std::vector<int> caminho;
  if (destino < 0 || destino >= pontoCount()) return caminho;
  // Predecessor links always point at nodes closed earlier in the search, so the chain ends; the
  // bound only guards against a caller asking about a node the latest search never reached.
  for (int o = destino; o != kNoPoint && caminho.size() <= static_cast<size_t>(pontoCount());
       o = pesquisa_->Estado(o).origem) {
    caminho.push_back(o);
  }
  std::reverse(caminho.begin(), caminho.end());
  return caminho;
}

void GPS::MostrarRota() {
  const std::vector<int>& r = rota();
  if (r.size() < 2 || !routeDrawer) return;
  std::vector<Vec3> posicoes;
  posicoes.reserve(r.size());
  for (int i : r) posicoes.push_back(posicao(i));
  routeDrawer->DesenharRota(posicoes);
}

const std::vector<int>& GPS::rota() const {
  static const std::vector<int> kVazia;
  return pesquisa_ ? pesquisa_->rota() : kVazia;
}

int GPS::pontoCount() const {
  return pesquisa_ ? pesquisa_->size() : 0;
}

Vec3 GPS::posicao(int i) const {
  // Outside the graph is the fresh node at the origin that FindNearestPoint stands for.
  return i >= 0 && i < pontoCount() ? pesquisa_->posicao(i) : Vec3{};
}

EstadoPonto GPS::Estado(int i) const {
  return i >= 0 && i < pontoCount() ? pesquisa_->Estado(i) : EstadoPonto{};
}

Transform* GPS::Marcador() const {
  if (!truckmanagerCode || !truckmanagerCode->PlayerIcone) return nullptr;
  return &truckmanagerCode->PlayerIcone->transform();
}

void GPS::Update() {
  if (!truckmanagerCode) return;
  Transform* marcador = Marcador();
  if (marcador && playerReal) {
    // The map is drawn around the GPS object, so the marker sits at the vehicle's offset from it.
    marcador->SetPosition(playerReal->position() - transform().position());
    marcador->SetRotation(Quat::LookRotation(playerReal->forward()));
  }
  if (!gpsAtivado) return;
  if (!pesquisa_) ConstruirGrafo();
  const std::vector<int>& r = rota();
  if (!r.empty() && origemT && routeDrawer) {
    routeDrawer->LinhaPlayer(origemT->position(), posicao(r[0]));
  }
  tempo += GameTime().deltaTime;

  if (r.size() < 2) {
    // The plain distance against the squared setting: arrival counts from 400 m with the default.
    if (origemT && destinoT &&
        Distance(origemT->position(), destinoT->position()) < distanciadestinosqr) {
      gpsAtivado = false;
      if (routeDrawer) routeDrawer->DesativarLinhas();
    }
    return;
  }
  if (tempo >= limiteTempo) {
    tempo = 0;
    SeguirRota();
  }
}

void GPS::SeguirRota() {
  // The origin or destination object may have been destroyed; the marker is what the vehicle's
  // heading is read from. Without them the route simply stays as it is.
  if (!origemT || !destinoT) return;
  const Transform* marcador = Marcador();
  if (!marcador) return;
  const Vec3 posMarcador = marcador->position();
  const Vec3 frente = marcador->forward();

  const int inicio = FindNearestPoint(origemT->position());
  const Vec3 delta = posicao(inicio) - posMarcador;
  const float comprimento = delta.magnitude();
  const Vec3 direcao = comprimento > 0.00001f ? delta / comprimento : Vec3{};
  std::vector<int>& r = pesquisa_->rota();
  // A nearest node within 60 degrees of the heading that is not the next node means the vehicle
  // has left the route or turned round: plan again from there.
  if (Dot(direcao, frente) > 0.5f && inicio != r[0]) {
    FindRoute(inicio, FindNearestPoint(destinoT->position()));
    return;
  }
  const Vec3 p0 = posicao(r[0]);
  const Vec3 p1 = posicao(r[1]);
  if (SqrDistance(posMarcador, p1) < SqrDistance(p1, p0)) {
    r.erase(r.begin());
    std::vector<Vec3> posicoes;
    posicoes.reserve(r.size());
    for (int i : r) posicoes.push_back(posicao(i));
    if (routeDrawer) routeDrawer->DesenharRota(posicoes);
  }
}

}  // namespace estrada
