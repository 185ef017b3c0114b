#include "navigation/route_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace estrada {

float SqrDistance(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

int32_t CalcularDistancia(Vec3 a, Vec3 b) {
  const float d = SqrDistance(a, b);
  // The bounds are exact floats (±2^31); NaN fails both tests.
  if (d >= -2147483648.0f && d < 2147483648.0f) return static_cast<int32_t>(d);
  return INT32_MIN;
}

std::vector<Ponto> BuildPontos(const std::vector<Point>& points) {
  const int n = static_cast<int>(points.size());
  std::vector<Ponto> pontos(points.size());
  for (int i = 0; i < n; ++i) {
    Ponto& p = pontos[i];
    p.posicao = points[i].position;
    p.peso = points[i].weight;
    p.Destinos.reserve(points[i].neighbours.size());
    for (int j : points[i].neighbours) {
      if (j >= 0 && j < n) {
        p.Destinos.push_back(j);
      } else {
        Log::Error("GPS: node " + std::to_string(i) + " lists neighbour " + std::to_string(j) +
                   " outside the graph of " + std::to_string(n) + " nodes; link dropped");
      }
    }
  }
  return pontos;
}

// ---------------------------------------------------------------------------------------------
// Reference search: the lists exactly as the GPS first kept them.

namespace {

Ponto* MenorFCost(const std::vector<Ponto*>& verticesListaAberta) {
  Ponto* menor = verticesListaAberta.front();
  for (Ponto* p : verticesListaAberta) {
    if (p->fCost() < menor->fCost()) menor = p;
  }
  return menor;
}

bool Contem(const std::vector<Ponto*>& lista, const Ponto* p) {
  return std::find(lista.begin(), lista.end(), p) != lista.end();
}

}  // namespace

ReferenceRouteSearch::ReferenceRouteSearch(const std::vector<Point>& points)
    : pontos_(BuildPontos(points)) {}

int ReferenceRouteSearch::FindNearestPoint(Vec3 position) const {
  int maisProximo = kNoPoint;
  float menorDistancia = FLT_MAX;
  for (int i = 0; i < size(); ++i) {
    const float d = SqrDistance(position, pontos_[i].posicao);
    if (d < menorDistancia) {
      menorDistancia = d;
      maisProximo = i;
    }
  }
  return maisProximo;
}

bool ReferenceRouteSearch::FindRoute(int inicio, int destino) {
  // An index outside the graph is a fresh node: at the origin, no neighbours, its own object.
  Ponto avulsoInicio, avulsoDestino;
  Ponto* ini = inicio >= 0 && inicio < size() ? &pontos_[inicio] : &avulsoInicio;
  Ponto* dst = destino >= 0 && destino < size() ? &pontos_[destino] : &avulsoDestino;

  listaAberta_.clear();
  listaFechada_.clear();
  listaAberta_.push_back(ini);
  for (Ponto& p : pontos_) {
    p.gCost = kCustoMaximo;
    p.origem = kNoPoint;
  }
  ini->gCost = 0;
  ini->hCost = CalcularDistancia(ini->posicao, dst->posicao);

  while (!listaAberta_.empty()) {
    Ponto* atual = MenorFCost(listaAberta_);
    ++expansoes_;
    if (atual == dst) {
      // RetornarCaminho: the destination can only be reached through graph nodes, so every node
      // on the chain has an index.
      std::vector<int> caminho{static_cast<int>(dst - pontos_.data())};
      for (int o = dst->origem; o != kNoPoint; o = pontos_[o].origem) caminho.push_back(o);
      std::reverse(caminho.begin(), caminho.end());
      rota_ = std::move(caminho);
      break;
    }
    listaAberta_.erase(std::find(listaAberta_.begin(), listaAberta_.end(), atual));
    listaFechada_.push_back(atual);

    for (int j : atual->Destinos) {
      Ponto* vizinho = &pontos_[j];
      if (Contem(listaFechada_, vizinho)) continue;
      const int32_t novoCusto =
          WrapAdd(atual->gCost, CalcularDistancia(atual->posicao, vizinho->posicao));
      if (novoCusto < vizinho->gCost) {
        // Only graph nodes have neighbours, so `atual` is one of pontos_.
        vizinho->origem = static_cast<int>(atual - pontos_.data());
        vizinho->gCost = novoCusto;
        vizinho->hCost = CalcularDistancia(vizinho->posicao, dst->posicao);
        if (!Contem(listaAberta_, vizinho)) listaAberta_.push_back(vizinho);
      }
    }
  }
  // The lists keep their storage for the next search but no pointers: a fresh node above is gone.
  const bool encontrado = !listaAberta_.empty();
  listaAberta_.clear();
  listaFechada_.clear();
  return encontrado;
}

EstadoPonto ReferenceRouteSearch::Estado(int i) const {
  const Ponto& p = pontos_[i];
  return {p.origem, p.gCost, p.hCost};
}

// ---------------------------------------------------------------------------------------------
// Indexed search.

namespace {

constexpr int kFolha = 8;  // ranges this small are scanned rather than split

float Coord(Vec3 v, int eixo) {
  return eixo == 0 ? v.x : eixo == 1 ? v.y : v.z;
}

bool Finito(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when every node beyond a split plane at `separacao` metres (along one axis, exact in
// double) is certainly farther than `melhor` as SqrDistance computes it. Float rounding makes the
// computed squared distance at most a few parts in 10^7 smaller than the true one (plus a
// subnormal's worth when it underflows), so the bound keeps a margin well above both; a node that
// could tie is always visited, because ties go to the lowest index.
bool AlemDe(double separacao, float melhor) {
  return separacao * separacao * (1.0 - 1e-5) - 1e-37 > static_cast<double>(melhor);
}

}  // namespace

IndexedRouteSearch::IndexedRouteSearch(const std::vector<Point>& points) {
  const std::vector<Ponto> pontos = BuildPontos(points);
  // Before any search a node holds zero costs and no predecessor; stamp 0 is "this search" for
  // every node until the first search moves on.
  nos_.resize(pontos.size());
  for (size_t i = 0; i < pontos.size(); ++i) {
    nos_[i].posicao = pontos[i].posicao;
    nos_[i].peso = pontos[i].peso;
  }
  for (size_t i = 0; i < pontos.size(); ++i) {
    nos_[i].primeiraAresta = static_cast<int32_t>(arestas_.size());
    for (int j : pontos[i].Destinos) {
      arestas_.push_back({j, CalcularDistancia(pontos[i].posicao, pontos[j].posicao)});
    }
    nos_[i].fimAresta = static_cast<int32_t>(arestas_.size());
  }

  // Nodes with a non-finite coordinate are never strictly closer than the largest float, so the
  // nearest-node tree leaves them out.
  for (int i = 0; i < size(); ++i) {
    if (Finito(nos_[i].posicao)) arvore_.nos.push_back(i);
  }
  arvore_.eixo.assign(arvore_.nos.size(), 0);
  Construir(0, static_cast<int>(arvore_.nos.size()));
  for (int i : arvore_.nos) arvore_.posicao.push_back(nos_[i].posicao);
}

void IndexedRouteSearch::Construir(int lo, int hi) {
  if (hi - lo <= kFolha) return;
  float menor[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
  float maior[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (int k = lo; k < hi; ++k) {
    const Vec3 v = nos_[arvore_.nos[k]].posicao;
    for (int e = 0; e < 3; ++e) {
      menor[e] = std::min(menor[e], Coord(v, e));
      maior[e] = std::max(maior[e], Coord(v, e));
    }
  }
  int eixo = 0;
  double extensao = -1;
  for (int e = 0; e < 3; ++e) {
    const double x = static_cast<double>(maior[e]) - menor[e];
    if (x > extensao) {
      extensao = x;
      eixo = e;
    }
  }
  const int meio = lo + (hi - lo) / 2;
  std::nth_element(
      arvore_.nos.begin() + lo, arvore_.nos.begin() + meio, arvore_.nos.begin() + hi,
      [&](int a, int b) { return Coord(nos_[a].posicao, eixo) < Coord(nos_[b].posicao, eixo); });
  arvore_.eixo[meio] = static_cast<uint8_t>(eixo);
  Construir(lo, meio);
  Construir(meio + 1, hi);
}

void IndexedRouteSearch::Procurar(int lo, int hi, Vec3 p, float& melhorDist, int& melhor) const {
  auto considerar = [&](int k) {
    const float d = SqrDistance(p, arvore_.posicao[k]);
    const int i = arvore_.nos[k];
    if (d < melhorDist || (d == melhorDist && i < melhor)) {
      melhorDist = d;
      melhor = i;
    }
  };
  if (hi - lo <= kFolha) {
    for (int k = lo; k < hi; ++k) considerar(k);
    return;
  }
  // Left of the middle element holds coordinates <= its own, right holds >=.
  const int meio = lo + (hi - lo) / 2;
  const int eixo = arvore_.eixo[meio];
  const double separacao =
      static_cast<double>(Coord(p, eixo)) - static_cast<double>(Coord(arvore_.posicao[meio], eixo));
  considerar(meio);
  if (separacao < 0) {
    Procurar(lo, meio, p, melhorDist, melhor);
    if (!AlemDe(separacao, melhorDist)) Procurar(meio + 1, hi, p, melhorDist, melhor);
  } else {
    Procurar(meio + 1, hi, p, melhorDist, melhor);
    if (!AlemDe(separacao, melhorDist)) Procurar(lo, meio, p, melhorDist, melhor);
  }
}

int IndexedRouteSearch::FindNearestPoint(Vec3 position) const {
  // A non-finite coordinate makes every squared distance infinite or NaN: no node qualifies.
  if (!Finito(position)) return kNoPoint;
  float melhorDist = FLT_MAX;
  int melhor = kNoPoint;
  Procurar(0, static_cast<int>(arvore_.nos.size()), position, melhorDist, melhor);
  return melhor;
}

void IndexedRouteSearch::Tocar(No& no) const {
  no.carimbo = numeroBusca_;
  no.gCost = kCustoMaximo;
  no.origem = kNoPoint;
  no.lista = kNenhuma;
}

namespace {

// Signed fCost mapped to unsigned with the same order, above the entry order.
uint64_t Chave(int32_t fCost, uint32_t ordem) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(fCost) ^ 0x80000000u) << 32) | ordem;
}

// std heap functions keep the greatest element on top; "greater" here is "expanded sooner". Keys
// are unique: a node's entries differ in fCost, different nodes differ in entry order.
struct Depois {
  template <class A>
  bool operator()(const A& a, const A& b) const {
    return a.chave > b.chave;
  }
};

}  // namespace

void IndexedRouteSearch::Empurrar(Aberto a) {
  heap_.push_back(a);
  std::push_heap(heap_.begin(), heap_.end(), Depois{});
}

IndexedRouteSearch::Aberto IndexedRouteSearch::Retirar() {
  std::pop_heap(heap_.begin(), heap_.end(), Depois{});
  const Aberto topo = heap_.back();
  heap_.pop_back();
  return topo;
}

bool IndexedRouteSearch::FindRoute(int inicio, int destino) {
  const int n = size();
  const bool destinoNoGrafo = destino >= 0 && destino < n;
  const int alvo = destinoNoGrafo ? destino : kNoPoint;  // kNoPoint never matches a node
  const Vec3 posAlvo = destinoNoGrafo ? nos_[destino].posicao : Vec3{};

  // A new stamp resets every node's gCost and predecessor at once.
  if (++numeroBusca_ == 0) {
    for (No& no : nos_) no.carimbo = 0;
    numeroBusca_ = 1;
  }
  heap_.clear();
  if (inicio < 0 || inicio >= n) {
    ++expansoes_;  // a fresh start node is taken from the open set and has no way out
    return false;
  }

  uint32_t proximaOrdem = 0;
  {
    No& no = nos_[inicio];
    Tocar(no);
    no.gCost = 0;
    no.hCost = CalcularDistancia(no.posicao, posAlvo);
    no.lista = kAberta;
    no.ordem = proximaOrdem++;
    Empurrar({Chave(WrapAdd(no.hCost, no.peso), no.ordem), 0, inicio});
  }

  while (!heap_.empty()) {
    const Aberto topo = Retirar();
    const int atual = topo.no;
    No& noAtual = nos_[atual];
    // Every node in the heap was touched in this search. An entry is stale once its node is
    // closed or has been reached more cheaply (gCost only ever falls while a node is open).
    if (noAtual.lista != kAberta || noAtual.gCost != topo.gCost) continue;
    ++expansoes_;
    if (atual == alvo) {
      // RetornarCaminho, written straight into the route (which is only replaced on success).
      rota_.clear();
      for (int o = atual; o != kNoPoint; o = nos_[o].origem) rota_.push_back(o);
      std::reverse(rota_.begin(), rota_.end());
      return true;
    }
    noAtual.lista = kFechada;

    const int32_t g = noAtual.gCost;
    const Aresta* e = arestas_.data() + noAtual.primeiraAresta;
    const Aresta* const fim = arestas_.data() + noAtual.fimAresta;
    for (; e != fim; ++e) {
      No& viz = nos_[e->destino];
      const bool tocado = viz.carimbo == numeroBusca_;
      if (tocado && viz.lista == kFechada) continue;
      const int32_t novoCusto = WrapAdd(g, e->custo);
      if (novoCusto >= (tocado ? viz.gCost : kCustoMaximo)) continue;
      if (!tocado) Tocar(viz);
      viz.origem = atual;
      viz.gCost = novoCusto;
      viz.hCost = CalcularDistancia(viz.posicao, posAlvo);
      if (viz.lista != kAberta) {
        viz.lista = kAberta;
        viz.ordem = proximaOrdem++;
      }
      Empurrar({Chave(WrapAdd(WrapAdd(novoCusto, viz.hCost), viz.peso), viz.ordem), novoCusto,
                e->destino});
    }
  }
  return false;
}

EstadoPonto IndexedRouteSearch::Estado(int i) const {
  const No& no = nos_[i];
  if (no.carimbo != numeroBusca_) return {kNoPoint, kCustoMaximo, no.hCost};
  return {no.origem, no.gCost, no.hCost};
}

// ---------------------------------------------------------------------------------------------

namespace {

std::variant<IndexedRouteSearch, ReferenceRouteSearch> Criar(const std::vector<Point>& points,
                                                             SearchPolicy policy) {
  if (policy == SearchPolicy::Reference) {
    return std::variant<IndexedRouteSearch, ReferenceRouteSearch>(
        std::in_place_type<ReferenceRouteSearch>, points);
  }
  return std::variant<IndexedRouteSearch, ReferenceRouteSearch>(
      std::in_place_type<IndexedRouteSearch>, points);
}

}  // namespace

RouteSearch::RouteSearch(const std::vector<Point>& points, SearchPolicy policy)
    : impl_(Criar(points, policy)) {}

SearchPolicy RouteSearch::policy() const {
  return impl_.index() == 0 ? SearchPolicy::Indexed : SearchPolicy::Reference;
}
int RouteSearch::size() const {
  return std::visit([](const auto& s) { return s.size(); }, impl_);
}
Vec3 RouteSearch::posicao(int i) const {
  return std::visit([i](const auto& s) { return s.posicao(i); }, impl_);
}
int RouteSearch::FindNearestPoint(Vec3 position) const {
  return std::visit([position](const auto& s) { return s.FindNearestPoint(position); }, impl_);
}
bool RouteSearch::FindRoute(int inicio, int destino) {
  return std::visit([=](auto& s) { return s.FindRoute(inicio, destino); }, impl_);
}
const std::vector<int>& RouteSearch::rota() const {
  return std::visit([](const auto& s) -> const std::vector<int>& { return s.rota(); }, impl_);
}
std::vector<int>& RouteSearch::rota() {
  return std::visit([](auto& s) -> std::vector<int>& { return s.rota(); }, impl_);
}
EstadoPonto RouteSearch::Estado(int i) const {
  return std::visit([i](const auto& s) { return s.Estado(i); }, impl_);
}
uint64_t RouteSearch::expansoes() const {
  return std::visit([](const auto& s) { return s.expansoes(); }, impl_);
}

}  // namespace estrada
