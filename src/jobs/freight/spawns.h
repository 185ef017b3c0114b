#pragma once
// Reposition markers: sixteen places (the depots and the delivery points) to which the map's
// buttons move the player's vehicle. Only the position changes; the heading stays.
#include <array>

#include "platform/engine/object.h"
#include "vehicles/cargas.h"

namespace estrada {

// The sixteen markers, in the order of the map screen's buttons.
enum class Marco {
  Concessionaria,
  Empresa1,
  Porto,
  Patio,
  Refinaria,
  Ceasa,
  Empresa3,
  Empresa2,
  Fazenda,
  Obra,
  Mercado,
  Garagem,
  Posto,
  Hospital,
  Oficina,
  Mercadinho
};
inline constexpr int kMarcos = 16;
// The markers' names: their scene objects, the map's "Spawns/NAME" places and the buttons'
// "ReposNAME".
inline constexpr PorLugar<const char*, Marco, kMarcos> kNomesMarco = {
    "Concessionaria", "Empresa1", "Porto",   "Patio",     "Refinaria", "Ceasa",
    "Empresa3",       "Empresa2", "Fazenda", "Obra",      "Mercado",   "Garagem",
    "Posto",          "Hospital", "Oficina", "Mercadinho"};

class Spawns : public Component {
 public:
  // One marker per place, indexed by Marco.
  PorLugar<Ref<Transform>, Marco, kMarcos> Marcadores;

  void ReposConcessionaria() { Repos(Marco::Concessionaria); }
  void ReposEmpresa1() { Repos(Marco::Empresa1); }
  void ReposPorto() { Repos(Marco::Porto); }
  void ReposPatio() { Repos(Marco::Patio); }
  void ReposRefinaria() { Repos(Marco::Refinaria); }
  void ReposCeasa() { Repos(Marco::Ceasa); }
  void ReposEmpresa3() { Repos(Marco::Empresa3); }
  void ReposEmpresa2() { Repos(Marco::Empresa2); }
  void ReposFazenda() { Repos(Marco::Fazenda); }
  void ReposObra() { Repos(Marco::Obra); }
  void ReposMercado() { Repos(Marco::Mercado); }
  void ReposGaragem() { Repos(Marco::Garagem); }
  void ReposPosto() { Repos(Marco::Posto); }
  void ReposHospital() { Repos(Marco::Hospital); }
  void ReposOficina() { Repos(Marco::Oficina); }
  void ReposMercadinho() { Repos(Marco::Mercadinho); }
  // Moves the player's vehicle to that marker.
  void Repos(Marco marco);
};

}  // namespace estrada
