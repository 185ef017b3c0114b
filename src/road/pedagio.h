#pragma once
// Toll plazas. Each lane is a trigger volume with a barrier arm:
//  - TriggerPedagioAutomatico: an automatic lane; the arm swings up while the player's vehicle
//    or a traffic car is in it, and the toll is taken each time the player's vehicle leaves.
//  - TriggerPedagioManual: the entry of a staffed lane; the player stops, the pay panel comes
//    up, and paying takes the toll and opens the arm for a while.
//  - TriggerPedagioManualSaida: the exit of a staffed lane; it turns the arm back and lets the
//    entry serve the next vehicle 10 s after the player reached it.
//  - UltrapassouPedagio: beside the lanes, where a vehicle would go round the barriers; every
//    "Radar" body that enters it is fined.
// Money goes straight out of the wallet, without a balance check: a driver deep in debt still
// pays. Amounts, rotations and rates are scene data (data/map/facilities.json).
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

// One turn of an arm toward `target`: a spherical interpolation of its local rotation by
// rate x frame duration, the factor clamped to 0..1. Two turns in one frame toward opposite
// targets pull against each other, which is what leaves an arm part-way open.
void GiraBraco(GameObject* arm, Quat target, float rate);

class TriggerPedagioAutomatico : public Component {
 public:
  Ref<GameObject> ObjRotacionar1;
  Quat PosRotacionar1;       // open
  Quat RotOriginal1;         // closed
  float ValorPedagio = 0;    // reais
  float tempoAnimacao = 3;   // rate toward closed, 1/s
  float tempoAnimacao2 = 3;  // rate toward open, 1/s
  Ref<MeshRenderer> Icone, Icone2;
  bool ToDentro = false;   // the player's vehicle is in the lane
  bool ToDentro2 = false;  // a traffic car is in the lane

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

class TriggerPedagioManual : public Component {
 public:
  Ref<MeshRenderer> Icone, Icone2;
  bool ToDentro = false;        // the player's vehicle came in and has not paid
  bool ToDentro2 = false;       // a traffic car is in the volume
  bool PodeRotacionar = false;  // the paid opening is running
  Ref<GameObject> CanvasPedagio;
  Ref<Button> PagaPedagio;
  // The entry whose flag and switch the sequences manage: this entry itself.
  Ref<TriggerPedagioManual> Script;
  Ref<GameObject> ObjRotacionar1;
  Quat PosRotacionar1;      // open
  Quat RotOriginal;         // closed
  float ValorPedagio = 0;   // reais
  float tempoAnimacao = 3;  // 1/s

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Pay: the panel goes, the toll is taken, the arm opens.
  void LiberaPedagio();

 private:
  Sequence DesativaPodeRotacionar();
  Sequence ResetaPedagio();
  Sequence DesativaScript();
};

class TriggerPedagioManualSaida : public Component {
 public:
  Ref<GameObject> ObjRotacionar;
  Quat RotVoltaOriginal;
  float tempoAnimacao = 3;           // 1/s
  bool ToDentro = false;             // the player's vehicle reached the exit (held 3 s)
  bool ToDentro2 = false;            // a traffic car is in the volume
  Ref<TriggerPedagioManual> Script;  // the lane's entry
  Ref<MeshRenderer> Icone, Icone2;

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void AtivaCorotinaPedagio();

 private:
  Sequence DesativaToDentro();
  Sequence ResetaPedagio();
};

class UltrapassouPedagio : public Component {
 public:
  bool ToDentro = false;  // a "Radar" body is in the volume
  Ref<GameObject> Canvas;
  Ref<AudioSource> Sirene;
  float TempoCanvas = 5;        // seconds the notice stays up
  float DinheiroDescontar = 0;  // reais

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  Sequence EsperarTempo(float seconds);
};

}  // namespace estrada
