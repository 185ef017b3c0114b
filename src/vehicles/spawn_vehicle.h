#pragma once
// The choice of where a drive begins, and placing the vehicle there.
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "vehicles/cargas.h"

namespace estrada {

// The places a drive can begin: the seven freight places, then the four bus stations.
enum class Inicio {
  Casa,
  SerraDourada,
  ValeDasAguas,
  SaoCristovao,
  SantaClara,
  Fazenda,
  Refinaria,
  RodoviariaSerraDourada,
  RodoviariaValeDasAguas,
  RodoviariaSaoCristovao,
  RodoviariaSantaClara
};
inline constexpr int kInicios = 11;
template <class T>
using PorInicio = PorLugar<T, Inicio, kInicios>;

// Where the map camera looks from when a drive begins near one of these.
enum class CameraMapa { SaoCristovao, SerraDourada, ValeDasAguas, SantaClara, Fazenda, Refinaria };
inline constexpr int kCamerasMapa = 6;

// Offline: moves the player's vehicle to the chosen place, sets the ferry, the map camera and
// which job system runs.
class SpawnVehicle : public Component {
 public:
  Ref<GameObject> CanvasSpawnTruck, CanvasSpawnBus;
  Ref<GameObject> BalsaIda, BalsaVolta;
  // Per start place, one array each indexed by Inicio; the scene objects keep the place names
  // (BTNCasa ... BTNRodoviariaSantaClara). World positions, metres, and headings.
  PorInicio<Vec3> Posicoes;
  PorInicio<Quat> Rotacoes;
  PorInicio<Ref<Button>> Botoes;
  Ref<GameObject> CameraGPS;
  // The map camera's positions (CAMSãoCristovao ... CAMRefinaria), metres.
  PorLugar<Vec3, CameraMapa, kCamerasMapa> Cameras;
  Ref<GameObject> SistemaFretes, SistemaPassageiros;

  void Start() override;

  void SpawnCasa() { Spawn(Inicio::Casa); }
  void SpawnSerraDourada() { Spawn(Inicio::SerraDourada); }
  void SpawnValeDasAguas() { Spawn(Inicio::ValeDasAguas); }
  void SpawnSaoCristovao() { Spawn(Inicio::SaoCristovao); }
  void SpawnSantaClara() { Spawn(Inicio::SantaClara); }
  void SpawnFazenda() { Spawn(Inicio::Fazenda); }
  void SpawnRefinaria() { Spawn(Inicio::Refinaria); }
  void RodoviariaSpawnSerraDourada() { Spawn(Inicio::RodoviariaSerraDourada); }
  void RodoviariaSpawnValeDasAguas() { Spawn(Inicio::RodoviariaValeDasAguas); }
  void RodoviariaSpawnSaoCristovao() { Spawn(Inicio::RodoviariaSaoCristovao); }
  void RodoviariaSpawnSantaClara() { Spawn(Inicio::RodoviariaSantaClara); }
  void Spawn(Inicio lugar);

  // What each start place sets besides the pose: the ferry's side, the map camera, whether the
  // freight system (else the passenger system) runs, and the number the online choice
  // (SetSpawn::Escolheu) gives it among its kind: freight places 1-7, bus stations 2-5.
  struct Lugar {
    bool balsaIda;
    CameraMapa camera;
    bool frete;
    int numero;
  };
  static const PorInicio<Lugar> kLugares;
};

// Online: records the chosen pose for the networked vehicle, then starts the session.
class SetSpawn : public Component {
 public:
  Ref<GameObject> Truck, Onibus;
  Ref<SpawnVehicle> CodigoSpawn;
  bool Local = false;
  Vec3 position;
  Quat rotation;
  Ref<GameObject> BalsaIda, BalsaVolta;
  // Starts the network session: as host when true, as client otherwise.
  std::function<void(bool host)> startSession;

  void Start() override;
  void Escolheu(int index);
};

// Places a vehicle template after half a second, unless the scene is the online kind (always,
// as the menu stores it): then it only removes itself.
class Instanciador : public Component {
 public:
  Vec3 PosicaoParaInstanciar;
  float RotacaoEmX = 0, RotacaoEmY = 0, RotacaoEmZ = 0;  // degrees
  std::function<GameObject*(Engine&)> Caminhao;
  int Caminhao_Online = 0;
  Ref<GameObject> Empty;

  void Start() override;

 private:
  Sequence Instancia();
};

}  // namespace estrada
