#pragma once
// Keeps heavy vehicles on their wheels: a lower centre of mass, an anti-roll force between the
// rear wheels' suspension travels, a downward push that grows with speed, and a speed cap.
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace estrada {

class EstabilizaVeiculo : public Component {
 public:
  Ref<WheelCollider> rodaTrazEsq, rodaTrazDir;
  float forca = 10000;           // N per unit of travel difference
  float estabilidadeXvel = 800;  // N of downward push per km/h
  Ref<Rigidbody> corpoRigido;
  bool estaNoChao1 = false, estaNoChao2 = false;  // left, right rear wheel on the ground

  static constexpr float kMaxSpeed = 300;  // m/s

  // Anti-roll force for the two rear travels (0 = compressed, 1 = extended), N.
  float ForcaLateral(float travelEsq, float travelDir) const {
    return -(travelEsq - travelDir) * forca;
  }
  // Downward push at a speed, N.
  float ForcaParaBaixo(float speedKmh) const {
    return estabilidadeXvel * (speedKmh < 0 ? -speedKmh : speedKmh) + 5000;
  }
  // What the last frame and physics step applied, N (for the dashboard and tests).
  float ultimaForcaLateral = 0;
  float ultimaForcaParaBaixo = 0;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Suspension travel of a rear wheel, 1 when it is off the ground.
  float Travel(WheelCollider* w, bool* grounded) const;
};

}  // namespace estrada
