/*
 * Spins the wheel and pays its prize. GirarRoleta gives the push; Update then reads the sector
 * from the body's rotation each frame, ticks when it changes and brings the last slow turning to a
 * full stop. resultadoObtido links the two phases: movement clears it, and the stop sets it again
 * and pays, shows and sounds the win once.
 */
#include "jobs/passengers/roleta.h"

#include <cmath>

#include "core/data_game.h"
#include "core/dinheiro.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace estrada {

void Roleta::Awake() {
  Engine& e = gameObject()->engine();
  jogador = e.FindObjectOfType<Jogador>(true);
  rt = GetComponent<RectTransform>();
  rb = GetComponent<Rigidbody2D>();
  som = GetComponent<AudioSource>();
  if (Rigidbody2D* body = rb.get()) {
    body->angularDrag = kArrastoAngular;
    body->freezePosition = true;  // it turns where it stands
  }
  // Whole degrees per sector, as the wheel's picture is cut.
  angulomax = numeroItensRoleta > 0 ? static_cast<float>(360 / numeroItensRoleta) : 0;
}

// Sectors are centred on multiples of angulomax, hence the half width added. With 8 sectors of 45
// degrees, 30 gives 52.5 / 45 = 1.17, sector 1; 350 gives 8.28, past the last sector, and wraps to
// 0.
int Roleta::Setor(float graus) const {
  if (angulomax <= 0) return 0;
  float v = (graus + angulomax / 2) / angulomax;
  if (v >= static_cast<float>(numeroItensRoleta)) v = 0;
  return static_cast<int>(v);
}

void Roleta::GirarRoleta() {
  if (girarRoletaBtn) girarRoletaBtn->SetActive(false);
  if (textoResultado) textoResultado->gameObject()->SetActive(false);
  if (Rigidbody2D* body = rb.get()) {
    body->SetRotation(static_cast<float>(Random::Range(0, 360)));
    body->AddTorque(kTorque);
  }
}

void Roleta::Update() {
  Rigidbody2D* body = rb.get();
  if (!body) return;
  float z = std::fmod(body->rotation(), 360.0f);
  // fmod keeps the sign, so a rotation of -30 becomes 330 before Setor sees it.
  if (z < 0) z += 360.0f;
  resultadoTemporario = Setor(z);
  if (resultadoTemporario != resultadoFinal) {
    resultadoFinal = resultadoTemporario;
    TocarSom();
  }
  // Drag slows the wheel ever more gently, so below 1 the speed is set to exactly 0 for the
  // equality test further down.
  if (body->angularVelocity() < 1) {
    body->SetAngularVelocity(0);
  } else {
    resultadoObtido = false;
  }
  // The flag starts out true, so a wheel that has not been spun pays nothing.
  if (body->angularVelocity() == 0 && !resultadoObtido) {
    resultadoObtido = true;
    PagarPremio();
    MostrarResultado();
    GanharDinheiro();
  }
}

void Roleta::PagarPremio() {
  // A sector without a prize entry leaves the wallet as it is, and MostrarResultado then shows 0.
  if (resultadoFinal < 0 || resultadoFinal >= static_cast<int>(premios.size())) {
    Log::Error("prize wheel has no prize for sector " + std::to_string(resultadoFinal));
    return;
  }
  DataGame::Result += static_cast<float>(premios[static_cast<size_t>(resultadoFinal)]);
}

void Roleta::MostrarResultado() {
  int premio = resultadoFinal >= 0 && resultadoFinal < static_cast<int>(premios.size())
                   ? premios[static_cast<size_t>(resultadoFinal)]
                   : 0;
  if (Text* t = textoResultado.get()) {
    t->gameObject()->SetActive(true);
    t->text = "PARABÉNS, VOCÊ GANHOU: " + MoneyText(premio);
  }
  if (girarRoletaBtn) girarRoletaBtn->SetActive(false);
  if (VaiproMenu) VaiproMenu->SetActive(true);
}

void Roleta::TocarSom() {
  if (som) som->Play();
}

void Roleta::GanharDinheiro() {
  if (Ganhoumoney) Ganhoumoney->Play();
}

}  // namespace estrada
