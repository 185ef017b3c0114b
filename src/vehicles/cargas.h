#pragma once
// What a vehicle carries: the semi-trailers a tractor unit hitches and the cargo bodies a rigid
// truck swaps. The vehicle builds one of each; the freight jobs above choose among them.

#include <array>
#include <cstddef>

namespace estrada {

// Semi-trailer templates a tractor unit's job leaves at the depot.
enum class Carreta { Prancha, Container, Cegonha, Pallets, Cacamba, Verdura, Combustivel, Silo };
inline constexpr int kCarretas = 8;

// Cargo bodies of a rigid truck.
enum class Corpo {
  PranchaCarro,
  PranchaTrator,
  CargaBau,
  CargaVerduras2,
  CargaGranel,
  CargaObras,
  CargaConcreto,
  CargaCombustivel2,
  CargaCacambaTerra
};
inline constexpr int kCorpos = 9;

// The freight depots, in the order of the freight controller's and the cockpit's per-depot arrays.
enum class Origem {
  Concessionaria,
  Empresa1,
  Empresa2,
  Empresa3,
  Porto,
  Patio,
  Refinaria,
  Ceasa,
  Fazenda
};
inline constexpr int kOrigens = 9;

// The freight delivery points, likewise.
enum class Destino {
  Garagem,
  Oficina,
  Empresa2,
  Mercadinho,
  Hospital,
  Porto,
  Concessionaria,
  Fazenda,
  Ceasa,
  Obra,
  Posto,
  Mercado
};
inline constexpr int kDestinos = 12;

// One value per member of a family enum (a depot, a delivery point, a trailer), indexed by the
// enum itself, so a family's order is the enum's and written nowhere else.
template <class T, class E, std::size_t N>
struct PorLugar : std::array<T, N> {
  using std::array<T, N>::operator[];
  T& operator[](E e) { return std::array<T, N>::operator[](static_cast<std::size_t>(e)); }
  const T& operator[](E e) const {
    return std::array<T, N>::operator[](static_cast<std::size_t>(e));
  }
};
template <class T>
using PorOrigem = PorLugar<T, Origem, kOrigens>;
template <class T>
using PorDestino = PorLugar<T, Destino, kDestinos>;
template <class T>
using PorCarreta = PorLugar<T, Carreta, kCarretas>;
template <class T>
using PorCorpo = PorLugar<T, Corpo, kCorpos>;

}  // namespace estrada
