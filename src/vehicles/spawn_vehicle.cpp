/*
 * Puts the vehicle at a chosen start place, with one kLugares row describing what each place sets.
 * Offline, a button hands its Inicio to SpawnVehicle::Spawn, which moves the existing vehicle and
 * switches the ferry, map camera and job system. Online, SetSpawn finds the row by vehicle kind
 * and number, keeps the pose in its own fields and then starts the session. Instanciador instead
 * creates a vehicle from a template and removes itself.
 */
#include "vehicles/spawn_vehicle.h"

#include "core/stored_keys.h"
#include "core/veiculo_escolhido.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "vehicles/truck_manager.h"

namespace estrada {

using C = CameraMapa;
// Rows are looked up by Inicio, so they must stay in the enum's order: the ninth row, passenger
// place number 3, belongs to RodoviariaValeDasAguas.
const PorInicio<SpawnVehicle::Lugar> SpawnVehicle::kLugares = {
    Lugar{true, C::SaoCristovao, true, 1},   Lugar{true, C::SerraDourada, true, 2},
    Lugar{false, C::ValeDasAguas, true, 3},  Lugar{true, C::SaoCristovao, true, 4},
    Lugar{true, C::SantaClara, true, 5},     Lugar{false, C::Fazenda, true, 6},
    Lugar{true, C::Refinaria, true, 7},      Lugar{true, C::SerraDourada, false, 2},
    Lugar{false, C::ValeDasAguas, false, 3}, Lugar{true, C::SaoCristovao, false, 4},
    Lugar{true, C::SantaClara, false, 5}};

void SpawnVehicle::Start() {
  Truck_Manager* reg = Truck_Manager::instancia.get();
  // The kind flags come from Controlador when it is set, otherwise from the registry itself.
  Truck_Manager* kind = reg && reg->Controlador ? reg->Controlador.get() : reg;
  if (kind) {
    if (CanvasSpawnTruck && (kind->CaminhaoCarreta || kind->CaminhaoTruck || kind->Van))
      CanvasSpawnTruck->SetActive(true);
    if (CanvasSpawnBus && (kind->Onibus || kind->OnibusDD || kind->MicroOnibus))
      CanvasSpawnBus->SetActive(true);
  }
  for (int i = 0; i < kInicios; ++i) {
    const Inicio lugar = static_cast<Inicio>(i);
    // The lambda copies lugar, so each button keeps its own place after the loop has moved on.
    if (Button* b = Botoes[lugar].get()) b->onClick.AddListener([this, lugar] { Spawn(lugar); });
  }
}

void SpawnVehicle::Spawn(Inicio lugar) {
  const Lugar& l = kLugares[lugar];
  GameObject* canvas = (l.frete ? CanvasSpawnTruck : CanvasSpawnBus).get();
  if (canvas) canvas->SetActive(false);
  if (Truck_Manager* reg = Truck_Manager::instancia.get()) {
    // The registry sits on the vehicle's root object, which the controller drives.
    Transform& t = reg->gameObject()->transform();
    t.SetPosition(Posicoes[lugar]);
    t.SetRotation(Rotacoes[lugar]);
  }
  if (BalsaIda) BalsaIda->SetActive(l.balsaIda);
  if (BalsaVolta) BalsaVolta->SetActive(!l.balsaIda);
  if (CameraGPS) CameraGPS->transform().SetPosition(Cameras[l.camera]);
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
  // The place of the vehicle's kind with that number (a bus's are the stations).
  for (int i = 0; i < kInicios && CodigoSpawn; ++i) {
    const Inicio lugar = static_cast<Inicio>(i);
    const SpawnVehicle::Lugar& l = SpawnVehicle::kLugares[lugar];
    // Numbers repeat between the two kinds, so both must match: 3 means RodoviariaValeDasAguas for
    // a bus and ValeDasAguas otherwise. A number without a row, such as 1 for a bus, leaves the
    // pose and ferries as they were.
    if (l.frete == onibus || l.numero != index) continue;
    position = CodigoSpawn->Posicoes[lugar];
    rotation = CodigoSpawn->Rotacoes[lugar];
    if (BalsaIda) {
      BalsaIda->SetActive(l.balsaIda);
      if (BalsaVolta) BalsaVolta->SetActive(!l.balsaIda);
    }
    break;
  }
  if (Truck) Truck->SetActive(false);
  if (Onibus) Onibus->SetActive(false);
  // This comes last so that position and rotation already hold the choice when the session starts.
  if (startSession) startSession(Local);
}

void Instanciador::Start() {
  // The vehicle chosen in the menu rides on the object carried into this scene.
  if (auto* chosen = gameObject()->engine().FindObjectOfType<VeiculoEscolhido>(true))
    Caminhao_Online = chosen->Numero;
  if (Read(keys::Cena) == "Online") {
    Log::Info("Cena Online");
    // The timer tests this Ref when it fires, so an object already gone by then is not destroyed a
    // second time.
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
