/*
 * Handles bodies entering the trigger: a traffic car puts a random figure on the display, while
 * for the player Radair stores the speed in Vel and Multa then compares it with the limit. Multa
 * measures nothing itself, so Radair has to succeed first.
 */
#include "road/radar.h"

#include <string>

#include "core/data_game.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/truck_manager.h"

namespace estrada {

void Radar::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("TrafficCar")) {
    // The defaults give 26 to 45; an empty or reversed range shows 0 without a draw.
    speedkmh = minAISpeed < maxAISpeed ? Random::Range(minAISpeed, maxAISpeed) : 0;
    if (Speed) Speed->text = std::to_string(speedkmh);
  } else if (other->CompareTag("Player")) {
    // No registered vehicle to measure: the pass ends here, unfined.
    if (Radair(other)) Multa();
  }
}

bool Radar::Radair(const Collider* corpo) {
  VehicleController* v = nullptr;
  if (Rigidbody* rb = corpo ? corpo->attachedRigidbody() : nullptr)
    v = rb->GetComponent<VehicleController>();
  if (!v) {
    Truck_Manager* tm = Truck_Manager::instancia.get();
    v = tm ? tm->Veiculo.get() : nullptr;
  }
  if (!v) return false;
  Vel = v->speed();
  return true;
}

void Radar::Multa() {
  // Exactly at the limit there is no fine, and a NaN speed also returns here.
  if (!(Vel > Limite)) return;
  Log::Info("Multado");
  StartCoroutine("Rad", Rad());
  DataGame::Result -= kMulta;
  if (Sirene) Sirene->Play();
}

Sequence Radar::Rad() {
  if (CanvasMulta) CanvasMulta->SetActive(true);
  co_await Wait(kAviso);
  if (CanvasMulta) CanvasMulta->SetActive(false);
}

}  // namespace estrada
