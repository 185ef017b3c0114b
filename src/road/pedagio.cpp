/*
 * Runs the toll lanes from flags: trigger callbacks record what is inside, and Update turns the
 * arm a step at a time from them. In the staffed lane, paying starts three timed coroutines that
 * open the arm, hold it by disabling the entry component, and enable that component again later.
 * The exit component reaches the same entry through Script, clearing its flag and enabling it
 * sooner. Tolls and fines come off the shared DataGame::Result.
 */
#include "road/pedagio.h"

#include <algorithm>

#include "core/data_game.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace estrada {

namespace {

void Mostra(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void Icones(const Ref<MeshRenderer>& a, const Ref<MeshRenderer>& b, bool on) {
  if (a) a->SetEnabled(on);
  if (b) b->SetEnabled(on);
}

}  // namespace

void GiraBraco(GameObject* arm, Quat target, float rate) {
  if (!arm) return;
  // Rate 3 and a 0.02 s frame give 0.06, so the arm covers 6% of the turn still left. The clamp
  // keeps a long frame from overshooting: 0.5 s would give 1.5.
  float t = std::clamp(rate * GameTime().deltaTime, 0.0f, 1.0f);
  Quat& r = arm->transform().localRotation;
  r = Quat::Slerp(r, target, t);
}

// ---------- automatic lane ----------

void TriggerPedagioAutomatico::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
  if (other->CompareTag("TrafficCar")) ToDentro2 = true;
}

void TriggerPedagioAutomatico::OnTriggerExit(Collider* other) {
  if (other->CompareTag("Player")) {
    ToDentro = false;
    DataGame::Result -= ValorPedagio;
  }
  if (other->CompareTag("TrafficCar")) ToDentro2 = false;
}

void TriggerPedagioAutomatico::Update() {
  Icones(Icone, Icone2, !ToDentro);
  GameObject* arm = ObjRotacionar1.get();
  if (ToDentro)
    GiraBraco(arm, PosRotacionar1, tempoAnimacao2);
  else
    GiraBraco(arm, RotOriginal1, tempoAnimacao);
  // The second flag turns the arm again in the same frame. With just one flag set the two turns
  // oppose each other: at rates of 3 and 0.02 s frames the arm settles about 48% open.
  if (ToDentro2)
    GiraBraco(arm, PosRotacionar1, tempoAnimacao2);
  else
    GiraBraco(arm, RotOriginal1, tempoAnimacao);
}

// ---------- staffed lane, entry ----------

void TriggerPedagioManual::Start() {
  PodeRotacionar = false;
  if (PagaPedagio) {
    Ref<TriggerPedagioManual> self = this;
    PagaPedagio->onClick.AddListener([self] {
      if (self) self->LiberaPedagio();
    });
  }
}

void TriggerPedagioManual::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
  if (other->CompareTag("TrafficCar")) ToDentro2 = true;
}

void TriggerPedagioManual::OnTriggerExit(Collider* other) {
  // Driving out without paying leaves the entry waiting for its toll, panel and all.
  if (other->CompareTag("TrafficCar")) ToDentro2 = false;
}

void TriggerPedagioManual::Update() {
  GameObject* arm = ObjRotacionar1.get();
  if (ToDentro) {
    Icones(Icone, Icone2, false);
    Mostra(CanvasPedagio, true);
  }
  // After payment ToDentro is clear and PodeRotacionar set, so the closing and opening turns both
  // run each frame. With rate 3 and 0.02 s frames the arm settles about 52% open.
  if (!ToDentro) GiraBraco(arm, RotOriginal, tempoAnimacao);
  if (PodeRotacionar) GiraBraco(arm, PosRotacionar1, tempoAnimacao);
  if (ToDentro2) GiraBraco(arm, PosRotacionar1, tempoAnimacao);
}

void TriggerPedagioManual::LiberaPedagio() {
  Mostra(CanvasPedagio, false);
  // Update shows the panel on every frame while ToDentro is set, so the flag has to go with the
  // panel or it would reappear.
  if (Script) Script->ToDentro = false;
  DataGame::Result -= ValorPedagio;
  PodeRotacionar = true;
  StartCoroutine("DesativaPodeRotacionar", DesativaPodeRotacionar());
  StartCoroutine("ResetaPedagio", ResetaPedagio());
  StartCoroutine("DesativaScript", DesativaScript());
}

Sequence TriggerPedagioManual::DesativaPodeRotacionar() {
  PodeRotacionar = true;
  co_await Wait(5);
  PodeRotacionar = false;
}

Sequence TriggerPedagioManual::ResetaPedagio() {
  if (Script) Script->ToDentro = false;
  Icones(Icone, Icone2, false);
  // The exit enables the entry 10 s after the player reaches it, so this longer wait matters when
  // the vehicle never gets there.
  co_await Wait(60);
  if (Script) Script->SetEnabled(true);
  Icones(Icone, Icone2, true);
}

Sequence TriggerPedagioManual::DesativaScript() {
  if (Script) Script->SetEnabled(true);
  // Shorter than the 5 s of DesativaPodeRotacionar on purpose of order: if Update still ran when
  // that flag dropped, the closing turn would act alone and shut the arm.
  co_await Wait(3);
  // The entry stops turning the arm: it stays where the opening left it.
  if (Script) Script->SetEnabled(false);
}

// ---------- staffed lane, exit ----------

void TriggerPedagioManualSaida::OnTriggerEnter(Collider* other) {
  if (other->CompareTag("Player")) ToDentro = true;
  if (other->CompareTag("TrafficCar")) ToDentro2 = true;
}

void TriggerPedagioManualSaida::OnTriggerExit(Collider* other) {
  if (other->CompareTag("TrafficCar")) ToDentro2 = false;
}

void TriggerPedagioManualSaida::Update() {
  if (ToDentro) {
    GiraBraco(ObjRotacionar.get(), RotVoltaOriginal, tempoAnimacao);
    AtivaCorotinaPedagio();
  }
  if (ToDentro2) GiraBraco(ObjRotacionar.get(), RotVoltaOriginal, tempoAnimacao);
}

void TriggerPedagioManualSaida::AtivaCorotinaPedagio() {
  StartCoroutine("DesativaToDentro", DesativaToDentro());
  StartCoroutine("ResetaPedagio", ResetaPedagio());
}

// Update starts a new copy on each frame while ToDentro holds. The first copy to finish clears the
// flag, 3 s after the first start, and that stops further starts; the others set it to true only
// before their wait, so they cannot raise it again.
Sequence TriggerPedagioManualSaida::DesativaToDentro() {
  ToDentro = true;
  co_await Wait(3);
  ToDentro = false;
}

Sequence TriggerPedagioManualSaida::ResetaPedagio() {
  if (Script) Script->ToDentro = false;
  Icones(Icone, Icone2, false);
  co_await Wait(10);
  if (Script) Script->SetEnabled(true);
  Icones(Icone, Icone2, true);
  // Started once a frame for 3 s: the first to get here ends the others.
  StopCoroutine("ResetaPedagio");
}

// ---------- fine ----------

void UltrapassouPedagio::OnTriggerEnter(Collider* other) {
  if (!other->CompareTag("Radar")) return;
  ToDentro = true;
  StartCoroutine("EsperarTempo", EsperarTempo(TempoCanvas));
}

void UltrapassouPedagio::OnTriggerExit(Collider* other) {
  if (other->CompareTag("Radar")) ToDentro = false;
}

// The fine, the notice and the siren come before the wait, and ToDentro is not consulted, so
// leaving the volume early changes none of them.
Sequence UltrapassouPedagio::EsperarTempo(float seconds) {
  DataGame::Result -= DinheiroDescontar;
  Mostra(Canvas, true);
  if (Sirene) Sirene->Play();
  co_await Wait(seconds);
  Mostra(Canvas, false);
}

}  // namespace estrada
