#pragma once
// Reposition markers: sixteen places (the depots and the delivery points) to which the map's
// buttons move the player's vehicle. Only the position changes; the heading stays.
#include <array>

#include "platform/engine/object.h"

namespace estrada {

class Spawns : public Component {
 public:
  Ref<Transform> Concessionaria, Empresa1, Porto, Patio, Refinaria, Ceasa, Empresa3, Empresa2,
      Fazenda, Obra, Mercado, Garagem, Posto, Hospital, Oficina, Mercadinho;

  void ReposConcessionaria();
  void ReposEmpresa1();
  void ReposPorto();
  void ReposPatio();
  void ReposRefinaria();
  void ReposCeasa();
  void ReposEmpresa3();
  void ReposEmpresa2();
  void ReposFazenda();
  void ReposObra();
  void ReposMercado();
  void ReposGaragem();
  void ReposPosto();
  void ReposHospital();
  void ReposOficina();
  void ReposMercadinho();

  // The markers and their operations, in declaration order, for the scene's buttons.
  struct Marcador {
    const char* nome;
    Ref<Transform> Spawns::*marcador;
    void (Spawns::*repos)();
  };
  static const std::array<Marcador, 16>& Marcadores();

 private:
  void Repos(const Ref<Transform>& marcador);
};

}  // namespace estrada
