#pragma once
// The GPS's road graph search: the node nearest a position, and a best-first route between two
// nodes over directed edges whose cost is the squared straight-line distance.
//
// Two searchers give the same answers for every graph and every sequence of queries, down to the
// per-node costs they leave behind:
//  - ReferenceRouteSearch keeps plain open and closed lists scanned linearly and scans every node
//    for the nearest one. It is small enough to check by eye and is the yardstick in tests.
//  - IndexedRouteSearch uses a binary heap keyed by (fCost, order of entry into the open set), a
//    per-search stamp instead of resetting every node, and a k-d tree for the nearest node. It is
//    what the game runs.
// RouteSearch puts either behind one small interface.
//
// Both keep their state across searches, as the GPS does: a search whose destination cannot be
// reached leaves `rota` as it was (the previous route, or nothing), and `hCost` is never reset.
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/engine/math.h"

namespace estrada {

// Stored graph record, one per node; a node's index is its position in the array.
struct Point {
  int origin = 0;               // authoring aid; not used by the search
  std::vector<int> neighbours;  // indices of the nodes reachable from this one (directed), in order
  Vec3 position;                // world position, in metres
  int weight = 0;  // extra cost: delays the node's expansion, never added to a path's cost
};

// Stands for a node outside the graph, which is what FindNearestPoint answers when no node
// qualifies (an empty graph, or a position too far away for a finite squared distance). Like a
// freshly made node it sits at the origin with no neighbours, and it is distinct from every node,
// even from another kNoPoint: a route from or to it is never found. Any index outside the graph
// passed to FindRoute is taken the same way.
inline constexpr int kNoPoint = -1;

// gCost of a node no path has reached yet in the current search.
inline constexpr int32_t kCustoMaximo = 2147483647;

// 32-bit sum with two's-complement wrap-around: costs are 32-bit integers and large graphs
// overflow them; the wrapped value is what orders the search.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Squared distance in 32-bit floats: dx*dx + dy*dy + dz*dz, summed in that order.
float SqrDistance(Vec3 a, Vec3 b);

// Cost between two positions: SqrDistance truncated toward zero to a 32-bit int. A value no
// 32-bit int holds (2^31 and above, +infinity) becomes the smallest int, as the hardware
// conversion does, so very long edges look very cheap.
int32_t CalcularDistancia(Vec3 a, Vec3 b);

// Run-time node. Links are node indices; kNoPoint is "none".
struct Ponto {
  int origem = kNoPoint;      // predecessor on the best path found so far
  std::vector<int> Destinos;  // outgoing neighbours, in the order of the Point's neighbours
  Vec3 posicao;               // metres
  int32_t peso = 0;           // extra cost, in the selection order only
  int32_t gCost = 0;          // cost from the start node along the best known path
  int32_t hCost = 0;          // estimated cost to the destination node

  int32_t fCost() const { return WrapAdd(WrapAdd(gCost, hCost), peso); }
};

// The search fields of one node after the latest search, as the node itself would hold them.
struct EstadoPonto {
  int origem = kNoPoint;
  int32_t gCost = kCustoMaximo;
  int32_t hCost = 0;
  bool operator==(const EstadoPonto&) const = default;
};

// Builds the run-time nodes from the stored records. A neighbour index outside the graph is
// dropped (and logged) instead of linking to nothing.
std::vector<Ponto> BuildPontos(const std::vector<Point>& points);

class ReferenceRouteSearch {
 public:
  explicit ReferenceRouteSearch(const std::vector<Point>& points);

  int size() const { return static_cast<int>(pontos_.size()); }
  Vec3 posicao(int i) const { return pontos_[i].posicao; }

  // Index of the node nearest `position` (squared float distance, ties to the lowest index), or
  // kNoPoint.
  int FindNearestPoint(Vec3 position) const;
  // Searches from `inicio` to `destino`. Returns true when the destination was reached and `rota`
  // now holds the new route (start to destination, both included); false leaves `rota` as it was.
  bool FindRoute(int inicio, int destino);

  const std::vector<int>& rota() const { return rota_; }
  std::vector<int>& rota() { return rota_; }  // the GPS drops nodes it has passed
  EstadoPonto Estado(int i) const;
  // Nodes taken from the open list, over the searcher's life.
  uint64_t expansoes() const { return expansoes_; }

 private:
  std::vector<Ponto> pontos_;
  std::vector<Ponto*> listaAberta_;
  std::vector<Ponto*> listaFechada_;
  std::vector<int> rota_;
  uint64_t expansoes_ = 0;
};

class IndexedRouteSearch {
 public:
  explicit IndexedRouteSearch(const std::vector<Point>& points);

  int size() const { return static_cast<int>(nos_.size()); }
  Vec3 posicao(int i) const { return nos_[i].posicao; }

  int FindNearestPoint(Vec3 position) const;
  bool FindRoute(int inicio, int destino);

  const std::vector<int>& rota() const { return rota_; }
  std::vector<int>& rota() { return rota_; }
  EstadoPonto Estado(int i) const;
  uint64_t expansoes() const { return expansoes_; }

 private:
  enum Lista : uint8_t { kNenhuma, kAberta, kFechada };
  // One node, graph and search fields side by side: relaxing an edge touches one cache line.
  // gCost, origem, ordem and lista count only while carimbo equals numeroBusca_; otherwise the
  // node reads as not yet reached in this search. hCost is never reset, like the node's own field.
  struct No {
    Vec3 posicao;
    int32_t peso = 0;
    int32_t primeiraAresta = 0;  // edges [primeiraAresta, fimAresta) of arestas_
    int32_t fimAresta = 0;
    uint32_t carimbo = 0;
    int32_t gCost = 0;
    int32_t hCost = 0;
    int32_t origem = kNoPoint;
    uint32_t ordem = 0;  // entry order into the open set: the tie-break among equal fCost
    uint8_t lista = kNenhuma;
  };
  struct Aresta {
    int32_t destino;
    int32_t custo;  // CalcularDistancia along the edge
  };
  struct Aberto {
    uint64_t chave;  // fCost (order-preserving as unsigned) above the entry order: smaller first
    int32_t gCost;   // the node's gCost when pushed; a later, lower gCost makes this entry stale
    int32_t no;
  };
  // Implicit k-d tree over the nodes with finite positions, positions copied in tree order.
  struct Arvore {
    std::vector<int> nos;       // node indices; each range's middle element splits it
    std::vector<Vec3> posicao;  // position of nos[k]
    std::vector<uint8_t> eixo;  // split axis of the range whose middle element is at this slot
  };

  void Tocar(No& no) const;
  void Empurrar(Aberto a);
  Aberto Retirar();
  void Construir(int lo, int hi);
  void Procurar(int lo, int hi, Vec3 p, float& melhorDist, int& melhor) const;

  std::vector<No> nos_;
  std::vector<Aresta> arestas_;
  uint32_t numeroBusca_ = 0;
  std::vector<Aberto> heap_;
  Arvore arvore_;
  std::vector<int> rota_;
  uint64_t expansoes_ = 0;
};

enum class SearchPolicy { Indexed, Reference };

class RouteSearch {
 public:
  explicit RouteSearch(const std::vector<Point>& points,
                       SearchPolicy policy = SearchPolicy::Indexed);

  SearchPolicy policy() const;
  int size() const;
  Vec3 posicao(int i) const;
  int FindNearestPoint(Vec3 position) const;
  bool FindRoute(int inicio, int destino);
  const std::vector<int>& rota() const;
  std::vector<int>& rota();
  EstadoPonto Estado(int i) const;
  uint64_t expansoes() const;

 private:
  std::variant<IndexedRouteSearch, ReferenceRouteSearch> impl_;
};

}  // namespace estrada
