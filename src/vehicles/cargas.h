#pragma once
// What a vehicle carries: the semi-trailers a tractor unit hitches and the cargo bodies a rigid
// truck swaps. The vehicle builds one of each; the freight jobs above choose among them.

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

}  // namespace estrada
