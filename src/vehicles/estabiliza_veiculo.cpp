/*
 * Steadies a heavy vehicle by shifting its centre of mass and applying forces through its rigid
 * body. Update measures both rear suspensions and pushes at the grounded wheels; FixedUpdate uses
 * the ground flags Update left to decide on the downward push, then caps the speed. Without a
 * rigid body both do nothing.
 */
#include "vehicles/estabiliza_veiculo.h"

namespace estrada {

void EstabilizaVeiculo::Start() {
  corpoRigido = GetComponent<Rigidbody>();
  // Added to the current centre of mass, so running Start again would shift it further.
  if (corpoRigido)
    corpoRigido->SetCenterOfMass(corpoRigido->centerOfMass() + Vec3{0, -0.3f, -0.3f});
}

float EstabilizaVeiculo::Travel(WheelCollider* w, bool* grounded) const {
  *grounded = false;
  if (!w) return 1;
  WheelHit hit;
  *grounded = w->GetGroundHit(hit);
  if (!*grounded || w->suspensionDistance <= 0) return 1;
  // In the wheel's own space the contact lies below the centre: at y = -0.6, with radius 0.5 and
  // suspension 0.2, the travel is (0.6 - 0.5) / 0.2 = 0.5.
  float height = w->transform().InverseTransformPoint(hit.point).y;
  return (-height - w->radius) / w->suspensionDistance;
}

void EstabilizaVeiculo::Update() {
  if (!corpoRigido) return;
  float esq = Travel(rodaTrazEsq.get(), &estaNoChao1);
  float dir = Travel(rodaTrazDir.get(), &estaNoChao2);
  float f = ForcaLateral(esq, dir);
  ultimaForcaLateral = estaNoChao1 || estaNoChao2 ? f : 0;
  if (estaNoChao1) {
    Transform& t = rodaTrazEsq->transform();
    corpoRigido->AddForceAtPosition(t.up() * f, t.position());
  }
  if (estaNoChao2) {
    Transform& t = rodaTrazDir->transform();
    corpoRigido->AddForceAtPosition(t.up() * f, t.position());
  }
}

void EstabilizaVeiculo::FixedUpdate() {
  if (!corpoRigido) return;
  Rigidbody& rb = *corpoRigido;
  ultimaForcaParaBaixo = 0;
  if (estaNoChao1 || estaNoChao2) {
    // Metres per second to km/h: 20 m/s is 72 km/h, which at the default 800 gives 62600 N.
    float kmh = rb.velocity().magnitude() * 3.6f;
    ultimaForcaParaBaixo = ForcaParaBaixo(kmh);
    rb.AddForce(-transform().up() * ultimaForcaParaBaixo);
  }
  Vec3 v = rb.velocity();
  if (v.sqrMagnitude() > kMaxSpeed * kMaxSpeed) rb.SetVelocity(v.normalized() * kMaxSpeed);
}

}  // namespace estrada
