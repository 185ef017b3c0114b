/*
 * Asks the server for the player's chosen vehicle and creates it there. Start runs the client
 * half, sending only a vehicle number; OnSpawn runs on the server, checks that number and the
 * one-vehicle rule, then spawns the vehicle at the player object's position for the sender.
 */
#include "net/instantiate_at_network.h"

#include "core/veiculo_escolhido.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "vehicles/spawn_vehicle.h"

namespace estrada {

void InstantiateAtNetwork::Start() {
  if (!isLocalPlayer()) return;
  Engine& e = gameObject()->engine();
  int numero = 0;
  if (auto* spawner = e.FindObjectOfType<Instanciador>(true)) {
    numero = spawner->Caminhao_Online;
  } else if (auto* carried = e.FindObjectOfType<VeiculoEscolhido>(true)) {
    // The spawner removes itself 30 s into the scene; the choice still rides on the carried
    // object for a player who took longer to pick a start point.
    numero = carried->Numero;
  }
  Log::Info("Call CMD");
  if (isClient()) CmdSpawn(numero);
}

void InstantiateAtNetwork::OnSpawn(int32_t i) {
  const std::string sender = "connection " + std::to_string(commandSender());
  // With five templates only 0 to 4 pass.
  if (i < 0 || static_cast<size_t>(i) >= Veiculos.size()) {
    refusals_.Write(LogLevel::Warning, "no template", sender,
                    "CmdSpawn: no vehicle template " + std::to_string(i));
    return;
  }
  if (spawned_) {
    refusals_.Write(LogLevel::Warning, "second vehicle", sender,
                    "CmdSpawn refused: " + sender + " already has its vehicle");
    return;
  }
  NetworkManager* nm = netIdentity()->manager();
  if (!nm) return;
  GameObject* v = nm->InstantiatePrefab(Veiculos[static_cast<size_t>(i)], transform().position(),
                                        Quat::identity());
  // A vehicle that could not be spawned is destroyed, and spawned_ stays empty so that the
  // connection can ask again.
  if (v && !nm->Spawn(v, commandSender())) {
    gameObject()->engine().Destroy(v);
    return;
  }
  spawned_ = v;
}

}  // namespace estrada
