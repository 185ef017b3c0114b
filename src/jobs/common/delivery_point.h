#pragma once
// The end of a job: a freight delivery point or a bus arrival point. While the player is inside
// it the cockpit shows its panel and the job timer holds; its normal and doubled buttons,
// bound on Start and unbound when it goes, complete the job. The completions are written per
// kind, in their own order, from the shared steps below.
#include <string>

#include "jobs/common/cockpit_trigger.h"
#include "jobs/common/job_controller.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class ExemploGPS;

class DeliveryPoint : public CockpitTrigger {
 public:
  // The amounts the notice shows, currency and all, written as every money text is (MoneyText).
  std::string ValorFrete;    // on a normal completion
  std::string ValorDobrado;  // on a doubled one
  Ref<Truck_Manager> truckmanagerCode;

  void Start() override;
  void Update() override;

  void TerminouFrete() { Terminar(false); }
  void TerminouFreteDobrado() { Terminar(true); }

  // Reais a completion here adds: fixed per place, whatever the origin and the time taken; the
  // doubled one twice that.
  float Pagamento(bool dobrado) const { return dobrado ? 2 * pagamento_ : pagamento_; }

  // The cockpit's buttons of this place.
  virtual Button* BotaoNormal() const = 0;
  virtual Button* BotaoDobrado() const = 0;

 protected:
  DeliveryPoint(Fantasma fantasma, float pagamento)
      : CockpitTrigger(fantasma), pagamento_(pagamento) {}

  virtual void Terminar(bool dobrado) = 0;
  // The scene's controller of this kind of job, and this place's route target on it.
  virtual JobController* Controlador() const = 0;
  virtual ExemploGPS* RotaDestino() const = 0;

  // --- the steps of a completion ---
  // The job-finished sound and the cockpit's 3 s completion notice.
  void TocarEAvisar();
  // The notice's amount: "R$" and the normal or doubled text.
  void MostrarValor(bool dobrado);
  // The route off, the rest of the game unlocked, the timer stopped and zeroed, this panel and
  // the UI input object closed and the driving controls back.
  void Encerrar();
  // The pay into the wallet; the player counts as outside until the next entry.
  void Receber(bool dobrado);

 private:
  float pagamento_;  // reais, normal completion
};

}  // namespace estrada
