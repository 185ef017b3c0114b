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

// The cities with a bus station, in the order of the bus line controller's and the cockpit's
// per-city arrays.
enum class Cidade { SaoCristovao, SantaClara, SerraDourada, ValeDasAguas };
inline constexpr int kCidades = 4;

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
using PorCidade = PorLugar<T, Cidade, kCidades>;
template <class T>
using PorCorpo = PorLugar<T, Corpo, kCorpos>;

// The scene objects' names: a trailer by its Carreta, a body by its Corpo. The tipper's is an
// empty parent of its two bodies, CargaCacamba and CargaCacamba2.
inline constexpr PorCarreta<const char*> kNomesCarreta = {
    "CargaPrancha",   "CargaContainer", "CargaCegonha",     "CargaPallets",
    "CarretaCacamba", "CargaVerduras",  "CargaCombustivel", "CargaSilo"};
inline constexpr PorCorpo<const char*> kNomesCorpo = {
    "PranchaCarro", "PranchaTrator", "CargaBau",          "CargaVerduras2",   "CargaGranel",
    "CargaObras",   "CargaConcreto", "CargaCombustivel2", "CargaCacambaTerra"};

// One cargo object of a vehicle: a semi-trailer, one of the tipper's two bodies (0, 1), or a
// rigid truck's body.
struct Carga {
  enum class Tipo { Carreta, CorpoCacamba, Corpo };
  Tipo tipo;
  int indice;
  constexpr Carga(Carreta c) : tipo(Tipo::Carreta), indice(static_cast<int>(c)) {}
  constexpr Carga(Corpo c) : tipo(Tipo::Corpo), indice(static_cast<int>(c)) {}
  static constexpr Carga DaCacamba(int corpo) { return Carga(Tipo::CorpoCacamba, corpo); }

  Carreta carreta() const { return static_cast<Carreta>(indice); }
  Corpo corpo() const { return static_cast<Corpo>(indice); }
  // A body on wheels of its own, hinged behind the tractor: every trailer but the tipper's
  // empty parent, and the tipper's two bodies.
  constexpr bool rebocada() const {
    return tipo == Tipo::CorpoCacamba ||
           (tipo == Tipo::Carreta && indice != static_cast<int>(Carreta::Cacamba));
  }
  const char* nome() const {
    if (tipo == Tipo::CorpoCacamba) return indice == 0 ? "CargaCacamba" : "CargaCacamba2";
    return tipo == Tipo::Carreta ? kNomesCarreta[carreta()] : kNomesCorpo[corpo()];
  }

 private:
  constexpr Carga(Tipo t, int i) : tipo(t), indice(i) {}
};

// Every cargo object of a vehicle, in the order the networked appearance numbers them: another
// player's copy shows a cargo by its place in this list, so the order is part of the wire
// format and never changes. The vehicle builder creates them in this order too.
inline constexpr Carga kCargasEmOrdem[] = {
    Carreta::Container,    Carreta::Cegonha,         Carreta::Combustivel, Carreta::Silo,
    Carreta::Cacamba,      Carga::DaCacamba(0),      Carga::DaCacamba(1),  Carreta::Prancha,
    Carreta::Verdura,      Carreta::Pallets,         Corpo::CargaBau,      Corpo::CargaCacambaTerra,
    Corpo::CargaConcreto,  Corpo::CargaCombustivel2, Corpo::CargaGranel,   Corpo::CargaObras,
    Corpo::CargaVerduras2, Corpo::PranchaCarro,      Corpo::PranchaTrator};
inline constexpr int kCargasPorVeiculo = kCarretas + 2 + kCorpos;
static_assert(std::size(kCargasEmOrdem) == kCargasPorVeiculo);

}  // namespace estrada
