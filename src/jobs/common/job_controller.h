#pragma once
// What the freight controller and the bus line controller share: the job timer on the cockpit,
// the UI input object their boards open, the two sequences that lock the rest of the game while
// a job runs and unlock it after the delivery or the arrival, and the board buttons bound to
// the acceptance of each fixed row. Each controller says which cockpit texts its timer writes
// and what its lock switches.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "jobs/common/jobs_common.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Manager_Truck;

// The job timer's text: whole minutes and whole seconds, two digits at least, "MIN" after:
// 125.7 s read "02:05MIN". Before any job the texts read kCronometroInicial. The trip timers
// sum their seconds in double: a float sum of 1/60 s frames falls whole seconds behind within
// two hours.
std::string FormatarCronometro(double segundos);
inline constexpr const char* kCronometroInicial = "0.00 MIN";

class JobController : public Component {
 public:
  Ref<GameObject> EventSystem;  // the UI input object: on with a board, off after the job
  Ref<GameObject> Empty;        // switched on at the start of both lock sequences

  // --- job timer (run-time state) ---
  // Seconds of the running job, summed in double: a float sum of 1/60 s frames reads 99:47MIN
  // after 6,000 s instead of 100:00MIN.
  double tempoPassadoEmSegundos = 0;
  bool estaRodando = false;

  void Update() override;
  void OnDestroy() override;

  void IniciarCronometro();
  void PararCronometro();
  void ResetarCronometro();  // stops, zeroes and rewrites the texts
  void AtualizarTextoCronometro();

  // Sequences, started by name ("DesativaGeral", "AtivaGeral"): after 0.1 s the lock goes on or
  // off.
  Sequence DesativaGeral();
  Sequence AtivaGeral();

  // The acceptance routine behind every board button: row `linha` of the controller's table.
  virtual void Aceitar(int linha) = 0;

  // The controller whose timer the delivery and arrival points stop and reset (ControlFretes,
  // ControlPassageiros; this one when unset).
  virtual JobController* Relogio() = 0;

 protected:
  using Textos = std::vector<Ref<Text>> Manager_Truck::*;
  // The timer writes the first `quantos` texts of the cockpit's `textos`.
  JobController(Textos textos, size_t quantos) : textos_(textos), quantos_(quantos) {}

  void EscreverCronometro(const std::string& texto);
  // Binds button i to Aceitar(i), after taking off what an earlier call bound, so a press
  // accepts its row once; a missing button is logged as `falta` and the row's name.
  void LigarBotoes(std::span<const Ref<Button>> botoes, const std::string& falta,
                   const std::function<const char*(size_t)>& nome);
  // The lock of a running job (true) or its release.
  virtual void Trava(bool ligada) = 0;

 private:
  Textos textos_;
  size_t quantos_;
  Ligacoes botoes_;
};

}  // namespace estrada
