#pragma once
// The ferry across the river, in two directions: the outbound crossing (Ida) and the return
// crossing (Volta). One ferry is in service at a time, waiting at its bank:
//
//  1. The player drives onto it; its pay point (on the deck) shows the pay panel. Paying 50
//     (no balance check) raises the barrier behind the vehicle, arms the exit trigger on the far
//     bank, and the ferry sails with the vehicle (and its trailer) carried on the deck, engine
//     off, for 44.5 s (BalsaIda / BalsaVolta).
//  2. The end-of-crossing controller then gives the vehicle back, lowers the front barrier and
//     brings the driving controls back (DesativaItensBalsa / DesativaItensBalsaVolta).
//  3. Once the player's vehicle passes the exit trigger on the far bank, the ferry that arrived
//     is put away, reset at its first dock, and a ferry turning round at that bank is shown
//     (DesativaBalsaAtivaRetorno / DesativaBalsaAtivaRetornoVolta).
//  4. 49 s later the ferry of the other direction is in service at that bank, with its pay
//     point and its front barrier (DesativaBalsaRetornoAtivaVolta / DesativaBalsaRetornoAtivaIda).
//
// Each pair is one implementation; the direction's field names are references to it.
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/world/audio_source.h"
#include "vehicles/manager_truck.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/path_animator.h"

namespace estrada {

class Truck_Manager;

// The registry of the vehicle the local player drives: the cockpit's, else the last registered.
Truck_Manager* RegistroDirigido();

// ---------- end of crossing ----------

class FimTravessia : public Component {
 public:
  static constexpr double kTravessia = 44.5;               // seconds on the water
  static constexpr Vec2 kFreioPos = kPosicaoFreio;  // the brake button's place

  Ref<GameObject> CanvasBalsa, CameraBalsa, BarreiraBalsa, InternalButtons;
  Ref<PathAnimator> Balsa;
  Ref<AudioSource> SomBalsa;
  Ref<GameObject> Empty;
  Ref<RectTransform> FreioRect;

  void Ativa();

 protected:
  explicit FimTravessia(bool botoesPrimeiro) : botoesPrimeiro_(botoesPrimeiro) {}

 private:
  Sequence AvisoEntregaConcluida();
  bool botoesPrimeiro_;  // inner buttons back before the animator stops (the return side)
};

class DesativaItensBalsa : public FimTravessia {
 public:
  DesativaItensBalsa() : FimTravessia(false) {}
};

class DesativaItensBalsaVolta : public FimTravessia {
 public:
  DesativaItensBalsaVolta() : FimTravessia(true) {}
};

// ---------- pay point and boarding ----------

class PontoBalsa : public Component {
 public:
  static constexpr float kPreco = 50;  // reais a crossing

  Ref<GameObject> Canvas;          // the pay panel
  Ref<GameObject> IconePagaBalsa;  // the pay point's marker
  Ref<MeshRenderer> Icone, Icone2;
  Ref<GameObject> InternalButtons;
  Ref<AudioSource> SomAvisoBalsa, SomMotorBalsa;
  Ref<GameObject> CanvasBalsa;
  Ref<Button> IniciaBalsa;
  Ref<GameObject> CameraBalsa;
  Ref<GameObject> BarreiraTraseira;
  bool ToDentro = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // Pay and sail.
  void IniciaBalsaIda();

 protected:
  PontoBalsa() = default;
  Ref<GameObject> retornador_;
  Ref<FimTravessia> fim_;
  Ref<Transform> balsa3D_;
  Ref<PathAnimator> anim_;
};

class BalsaIda : public PontoBalsa {
 public:
  Ref<GameObject>& AtivaRetornador{retornador_};
  Ref<FimTravessia>& DesativaIda{fim_};
  Ref<Transform>& BalsaIda3D{balsa3D_};
  Ref<PathAnimator>& BalsaIdaAnim{anim_};
};

class BalsaVolta : public PontoBalsa {
 public:
  Ref<GameObject>& AtivaRetornador2{retornador_};
  Ref<FimTravessia>& DesativaVolta{fim_};
  Ref<Transform>& BalsaVolta3D{balsa3D_};
  Ref<PathAnimator>& BalsaVoltaAnim{anim_};
};

// ---------- return timers ----------

class ServicoBalsa : public Component {
 public:
  static constexpr double kRetorno = 49;  // seconds

  Ref<GameObject> Empty;
  Ref<GameObject> BalsaRetorno;  // the ferry turning round
  // The direction brought into service, under either side's names below.
  Ref<GameObject> PagaBalsa, BarreiraBalsa, BarreiraEntradaBalsa, Balsa;

  void Ativador();

 protected:
  ServicoBalsa() = default;

 private:
  Sequence DesativaBalsa();
};

class DesativaBalsaRetornoAtivaVolta : public ServicoBalsa {
 public:
  Ref<GameObject>& PagaBalsaVolta{PagaBalsa};
  Ref<GameObject>& BarreiraBalsaVolta{BarreiraBalsa};
  Ref<GameObject>& BarreiraEntradaBalsaVolta{BarreiraEntradaBalsa};
  Ref<GameObject>& BalsaVolta{Balsa};
};

class DesativaBalsaRetornoAtivaIda : public ServicoBalsa {
 public:
  Ref<GameObject>& PagaBalsaIda{PagaBalsa};
  Ref<GameObject>& BarreiraBalsaIda{BarreiraBalsa};
  Ref<GameObject>& BarreiraEntradaBalsaIda{BarreiraEntradaBalsa};
  Ref<GameObject>& BalsaIda{Balsa};
};

// ---------- exit triggers ----------

class RetornoBalsa : public Component {
 public:
  bool ToDentro = false;
  Ref<GameObject> TriggerDentro;
  Ref<ServicoBalsa> ControlBalsaVolta;
  Ref<GameObject> BalsaDesativar;
  Vec3 PosicaoBalsaRetorno;
  Quat RotacaoBalsaRetorno;
  Ref<GameObject> BalsaAtivarFazendoAVolta;
  Ref<PathAnimator> AnimBalsaFazendoAVolta;

  void Update() override;
  void OnTriggerEnter(Collider* other) override;

 protected:
  RetornoBalsa() = default;
};

// After an outbound crossing: brings the return crossing into service.
class DesativaBalsaAtivaRetorno : public RetornoBalsa {};
// After a return crossing: brings the outbound crossing back.
class DesativaBalsaAtivaRetornoVolta : public RetornoBalsa {};

}  // namespace estrada
