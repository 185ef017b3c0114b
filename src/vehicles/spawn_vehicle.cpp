#include "vehicles/spawn_vehicle.h"

#include "core/stored_keys.h"
#include "core/veiculo_escolhido.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "vehicles/truck_manager.h"

namespace estrada {

// One row per start place: where, which button, the ferry's side, the map camera, and whether
// the freight system (else the passenger system) runs.
struct SpawnVehicle::Lugar {
  using S = SpawnVehicle;
  Vec3 S::*pos;
  Quat S::*rot;
  Ref<Button> S::*botao;
  void (S::*operacao)();
  bool balsaIda;
  Vec3 S::*camera;
  bool frete;
};

using S = SpawnVehicle;
const S::Lugar S::kLugares[11] = {
    {&S::Casa, &S::RotCasa, &S::BTNCasa, &S::SpawnCasa, true, &S::CAMSãoCristovao, true},
    {&S::SerraDourada, &S::RotSerraDourada, &S::BTNSerraDourada, &S::SpawnSerraDourada, true,
     &S::CAMSerraDourada, true},
    {&S::ValeDasAguas, &S::RotValeDasAguas, &S::BTNValeDasAguas, &S::SpawnValeDasAguas, false,
     &S::CAMValeDasAguas, true},
    {&S::SaoCristovao, &S::RotSaoCristovao, &S::BTNSaoCristovao, &S::SpawnSaoCristovao, true,
     &S::CAMSãoCristovao, true},
    {&S::SantaClara, &S::RotSantaClara, &S::BTNSantaClara, &S::SpawnSantaClara, true,
     &S::CAMSantaClara, true},
    {&S::Fazenda, &S::RotFazenda, &S::BTNFazenda, &S::SpawnFazenda, false, &S::CAMFazenda, true},
    {&S::Refinaria, &S::RotRefinaria, &S::BTNRefinaria, &S::SpawnRefinaria, true,
     &S::CAMRefinaria, true},
    {&S::RodoviariaSerraDourada, &S::RotRodoviariaSerraDourada, &S::BTNRodoviariaSerraDourada,
     &S::RodoviariaSpawnSerraDourada, true, &S::CAMSerraDourada, false},
    {&S::RodoviariaValeDasAguas, &S::RotRodoviariaValeDasAguas, &S::BTNRodoviariaValeDasAguas,
     &S::RodoviariaSpawnValeDasAguas, false, &S::CAMValeDasAguas, false},
    {&S::RodoviariaSaoCristovao, &S::RotRodoviariaSaoCristovao, &S::BTNRodoviariaSaoCristovao,
     &S::RodoviariaSpawnSaoCristovao, true, &S::CAMSãoCristovao, false},
    {&S::RodoviariaSantaClara, &S::RotRodoviariaSantaClara, &S::BTNRodoviariaSantaClara,
     &S::RodoviariaSpawnSantaClara, true, &S::CAMSantaClara, false},
};

void SpawnVehicle::SpawnCasa() { Spawn(kLugares[0]); }
void SpawnVehicle::SpawnSerraDourada() { Spawn(kLugares[1]); }
void SpawnVehicle::SpawnValeDasAguas() { Spawn(kLugares[2]); }
void SpawnVehicle::SpawnSaoCristovao() { Spawn(kLugares[3]); }
void SpawnVehicle::SpawnSantaClara() { Spawn(kLugares[4]); }
void SpawnVehicle::SpawnFazenda() { Spawn(kLugares[5]); }
void SpawnVehicle::SpawnRefinaria() { Spawn(kLugares[6]); }
void SpawnVehicle::RodoviariaSpawnSerraDourada() { Spawn(kLugares[7]); }
void SpawnVehicle::RodoviariaSpawnValeDasAguas() { Spawn(kLugares[8]); }
void SpawnVehicle::RodoviariaSpawnSaoCristovao() { Spawn(kLugares[9]); }
void SpawnVehicle::RodoviariaSpawnSantaClara() { Spawn(kLugares[10]); }

void SpawnVehicle::Start() {
  Truck_Manager* reg = Truck_Manager::instancia.get();
  Truck_Manager* kind = reg && reg->Controlador ? reg->Controlador.get() : reg;
  if (kind) {
    if (CanvasSpawnTruck && (kind->CaminhaoCarreta || kind->CaminhaoTruck || kind->Van))
      CanvasSpawnTruck->SetActive(true);
    if (CanvasSpawnBus && (kind->Onibus || kind->OnibusDD || kind->MicroOnibus))
      CanvasSpawnBus->SetActive(true);
  }
  for (const Lugar& l : kLugares) {
    if (Button* b = (this->*l.botao).get()) {
      auto op = l.operacao;
      b->onClick.AddListener([this, op] { (this->*op)(); });
    }
  }
}

void SpawnVehicle::Spawn(const Lugar& l) {
  GameObject* canvas = (l.frete ? CanvasSpawnTruck : CanvasSpawnBus).get();
  if (canvas) canvas->SetActive(false);
  if (Truck_Manager* reg = Truck_Manager::instancia.get()) {
    // The registry sits on the vehicle's root object, which the controller drives.
    Transform& t = reg->gameObject()->transform();
    t.SetPosition(this->*l.pos);
    t.SetRotation(this->*l.rot);
  }
  if (BalsaIda) BalsaIda->SetActive(l.balsaIda);
  if (BalsaVolta) BalsaVolta->SetActive(!l.balsaIda);
  if (CameraGPS) CameraGPS->transform().SetPosition(this->*l.camera);
  if (SistemaFretes) SistemaFretes->SetActive(l.frete);
  if (SistemaPassageiros) SistemaPassageiros->SetActive(!l.frete);
}

void SetSpawn::Start() {
  bool onibus = Read(keys::Veiculo) == "Onibus";
  if (onibus && Onibus) Onibus->SetActive(true);
  if (!onibus && Truck) Truck->SetActive(true);
}

void SetSpawn::Escolheu(int index) {
  bool onibus = Read(keys::Veiculo) == "Onibus";
  // Freight places 1..7 are rows 0..6; bus stations 2..5 are rows 7..10.
  const SpawnVehicle::Lugar* l = nullptr;
  if (onibus && index >= 2 && index <= 5) l = &SpawnVehicle::kLugares[7 + index - 2];
  if (!onibus && index >= 1 && index <= 7) l = &SpawnVehicle::kLugares[index - 1];
  if (l && CodigoSpawn) {
    position = CodigoSpawn.get()->*l->pos;
    rotation = CodigoSpawn.get()->*l->rot;
    if (BalsaIda) {
      BalsaIda->SetActive(l->balsaIda);
      if (BalsaVolta) BalsaVolta->SetActive(!l->balsaIda);
    }
  }
  if (Truck) Truck->SetActive(false);
  if (Onibus) Onibus->SetActive(false);
  if (startSession) startSession(Local);
}

void Instanciador::Start() {
  // The vehicle chosen in the menu rides on the object carried into this scene.
  if (auto* chosen = gameObject()->engine().FindObjectOfType<VeiculoEscolhido>(true))
    Caminhao_Online = chosen->Numero;
  if (Read(keys::Cena) == "Online") {
    Log::Info("Cena Online");
    Ref<GameObject> self = gameObject();
    Invoke("Remover", [self] {
      if (self) Destroy(self.get());
    }, 30);
    return;
  }
  StartCoroutine("Instancia", Instancia());
}

Sequence Instanciador::Instancia() {
  Log::Info("Cena Online - Instanciou Offline");
  if (Empty) Empty->SetActive(true);
  co_await Wait(0.5);
  constexpr float kGrau = 0.017453292f;  // radians per degree
  Vec3 rad{RotacaoEmX * kGrau, RotacaoEmY * kGrau, RotacaoEmZ * kGrau};
  if (Caminhao)
    Instantiate(Caminhao, PosicaoParaInstanciar,
                Quat::Euler(rad.x / kGrau, rad.y / kGrau, rad.z / kGrau));
  Destroy(gameObject());
}

}  // namespace estrada
