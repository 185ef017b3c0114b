/*
 * Counts a running job's time frame by frame and writes it to the cockpit, binds board buttons to
 * their rows, and delays the lock and unlock by 0.1 s. Update adds time only while estaRodando is
 * set, then rewrites the texts through EscreverCronometro. The lock itself is the derived
 * controller's Trava, called at the end of both sequences.
 */
#include "jobs/common/job_controller.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "vehicles/manager_truck.h"

namespace estrada {

std::string FormatarCronometro(double segundos) {
  // Truncation on both parts, as a stopwatch reads: 59.9 s is still 00:59.
  long minutos = static_cast<long>(segundos / 60.0);
  long resto = static_cast<long>(std::fmod(segundos, 60.0));
  // Two 64-bit values take at most 20 characters each, so with the colon, MIN and the terminator
  // 45 bytes suffice.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02ld:%02ldMIN", minutos, resto);
  return buf;
}

void JobController::OnDestroy() {
  botoes_.Soltar();
}

void JobController::LigarBotoes(std::span<const Ref<Button>> botoes, const std::string& falta,
                                const std::function<const char*(size_t)>& nome) {
  botoes_.Soltar();
  for (size_t i = 0; i < botoes.size(); ++i) {
    Button* b = botoes[i].get();
    if (!b) {
      Log::Warning(falta + nome(i));
      continue;
    }
    // The closure keeps its own copy of the position, so a missing button shifts nothing: without
    // button 1, button 2 still accepts row 2.
    int linha = static_cast<int>(i);
    botoes_.Ligar(b, [this, linha] { Aceitar(linha); });
  }
}

// Counting resumes from the seconds already summed; only ResetarCronometro zeroes them.
void JobController::IniciarCronometro() {
  estaRodando = true;
}
void JobController::PararCronometro() {
  estaRodando = false;
}
void JobController::ResetarCronometro() {
  estaRodando = false;
  tempoPassadoEmSegundos = 0;
  AtualizarTextoCronometro();
}

void JobController::EscreverCronometro(const std::string& texto) {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  if (!m) return;
  std::vector<Ref<Text>>& textos = m->*textos_;
  for (size_t i = 0; i < quantos_ && i < textos.size(); ++i)
    if (textos[i]) textos[i]->text = texto;
}

void JobController::AtualizarTextoCronometro() {
  EscreverCronometro(FormatarCronometro(tempoPassadoEmSegundos));
}

void JobController::Update() {
  if (!estaRodando) return;
  // Game time: a paused game (time scale 0) does not count.
  tempoPassadoEmSegundos += gameObject()->engine().time().deltaTime;
  AtualizarTextoCronometro();
}

Sequence JobController::DesativaGeral() {
  Mostra(Empty, true);
  co_await Wait(0.1);
  Trava(true);
}

Sequence JobController::AtivaGeral() {
  Mostra(Empty, true);
  co_await Wait(0.1);
  Trava(false);
}

}  // namespace estrada
