#pragma once
// The choice of where a drive begins, and placing the vehicle there.
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

// Offline: moves the player's vehicle to the chosen place, sets the ferry, the map camera and
// which job system runs.
class SpawnVehicle : public Component {
 public:
  Ref<GameObject> CanvasSpawnTruck, CanvasSpawnBus;
  Ref<GameObject> BalsaIda, BalsaVolta;
  Vec3 Casa, SerraDourada, ValeDasAguas, SaoCristovao, SantaClara, Fazenda, Refinaria;
  Quat RotCasa, RotSerraDourada, RotValeDasAguas, RotSaoCristovao, RotSantaClara, RotFazenda,
      RotRefinaria;
  Ref<Button> BTNCasa, BTNSerraDourada, BTNValeDasAguas, BTNSaoCristovao, BTNSantaClara,
      BTNFazenda, BTNRefinaria;
  Ref<GameObject> CameraGPS;
  Vec3 CAMSãoCristovao, CAMSerraDourada, CAMValeDasAguas, CAMSantaClara, CAMFazenda,
      CAMRefinaria;
  Ref<Button> BTNRodoviariaSerraDourada, BTNRodoviariaValeDasAguas, BTNRodoviariaSaoCristovao,
      BTNRodoviariaSantaClara;
  Vec3 RodoviariaSerraDourada, RodoviariaValeDasAguas, RodoviariaSaoCristovao,
      RodoviariaSantaClara;
  Quat RotRodoviariaSerraDourada, RotRodoviariaValeDasAguas, RotRodoviariaSaoCristovao,
      RotRodoviariaSantaClara;
  Ref<GameObject> SistemaFretes, SistemaPassageiros;

  void Start() override;

  void SpawnCasa();
  void SpawnSerraDourada();
  void SpawnValeDasAguas();
  void SpawnSaoCristovao();
  void SpawnSantaClara();
  void SpawnFazenda();
  void SpawnRefinaria();
  void RodoviariaSpawnSerraDourada();
  void RodoviariaSpawnValeDasAguas();
  void RodoviariaSpawnSaoCristovao();
  void RodoviariaSpawnSantaClara();

  struct Lugar;
  static const Lugar kLugares[11];

 private:
  void Spawn(const Lugar& lugar);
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
