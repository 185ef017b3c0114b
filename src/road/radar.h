#pragma once
// A speed camera beside the road: a trigger volume with a speed display. The player's vehicle
// passing faster than `Limite` is fined 350 (no balance check), with the notice for 8 s and
// the siren; a traffic car passing shows a made-up speed on the display.
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/world/audio_source.h"
#include "platform/world/text_mesh.h"

namespace estrada {

class Collider;

class Radar : public Component {
 public:
  static constexpr float kMulta = 350;  // reais
  static constexpr double kAviso = 8;   // seconds the fine notice stays up

  Ref<TextMesh> Speed;  // the display
  Ref<AudioSource> Sirene;
  int speedkmh = 0;     // last speed shown for a traffic car
  int minAISpeed = 26;  // inclusive
  int maxAISpeed = 46;  // exclusive
  float Limite = 0;     // km/h, as the vehicle controller measures
  float Vel = 0;        // the player's speed at the last pass, km/h
  Ref<GameObject> CanvasMulta;

  void OnTriggerEnter(Collider* other) override;

  // Vel = the speed of the player's vehicle: the one the entering body belongs to, else the
  // registered one (online the last registered vehicle may be another player's copy, so the
  // body that came in is asked first). False, Vel untouched, when there is none.
  bool Radair(const Collider* corpo = nullptr);
  void Multa();

 private:
  Sequence Rad();
};

}  // namespace estrada
