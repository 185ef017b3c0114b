#pragma once
// The freight controller of a driving scene: the depots' job boards, the acceptance of a job,
// the job timer on the cockpit, and the two sequences that lock the rest of the game while a job
// runs and unlock it after the delivery. A job is one fixed row of the job table
// (jobs/freight/fretes_tabela.h); nothing of it is stored, it lives in the scene's active
// objects, the timer and the route guidance.
//
// Scene references are weak handles authored by the freight scene builder, each object named
// after its field.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "jobs/common/job_controller.h"
#include "jobs/freight/fretes_tabela.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Engine;
class ExemploGPS;

class EntregasFretes : public JobController {
 public:
  EntregasFretes();

  using Obj = Ref<GameObject>;
  using Btn = Ref<Button>;
  using Img = Ref<Image>;
  using Rota = Ref<ExemploGPS>;
  // A trailer template: builds one free-standing trailer with its pick-up point.
  using Modelo = std::function<GameObject*(Engine&)>;

  // The controller of the current scene.
  static Ref<EntregasFretes> instanciafretes;

  // --- per-place fields, one array each indexed by the job table's enums (Origem, Destino,
  // Carreta, Corpo, row); the scene objects they hold keep the place names (InicioPorto,
  // FretesPorto, TerminaGaragem, GPSGaragem, PortoParaFazenda, PortoFrete2 ...) ---
  // Depots: origin points (hidden while a job runs), boards, and the loading spots' world
  // positions, metres, and headings.
  PorOrigem<Obj> Inicios, Quadros;
  PorOrigem<Vec3> Posicoes;
  PorOrigem<Quat> Rotacoes;
  // Delivery points switched on by an acceptance, and their route targets.
  PorDestino<Obj> Pontos;
  PorDestino<Rota> Rotas;
  // Semi-trailer templates (no job uses the silo).
  PorCarreta<Modelo> Modelos;
  // The 27 board buttons and their thumbnails, in job-table order.
  std::array<Btn, kFretes> Botoes;
  std::array<Img, kFretes> Miniaturas;

  // --- thumbnail sprites (asset names: drawn by tools/icons into data/ui/cargas/); the earth
  // tipper shows the second tipper picture ---
  PorCarreta<std::string> SpritesCarreta = {
      "ui/cargas/CargaPrancha",     "ui/cargas/CargaContainer", "ui/cargas/CargaCegonha",
      "ui/cargas/CargaPallets",     "ui/cargas/CargaCacamba",   "ui/cargas/CargaVerduras",
      "ui/cargas/CargaCombustivel", "ui/cargas/CargaSilo"};
  PorCorpo<std::string> SpritesCorpo = {
      "ui/cargas/PranchaCarro",   "ui/cargas/PranchaTrator",     "ui/cargas/CargaBau",
      "ui/cargas/CargaVerduras2", "ui/cargas/CargaGranel",       "ui/cargas/CargaObras",
      "ui/cargas/CargaConcreto",  "ui/cargas/CargaCombustivel2", "ui/cargas/CargaCacamba2"};
  std::string Transparente = "ui/cargas/Transparente";

  // EventSystem and Empty: see JobController.
  Ref<EntregasFretes> ControlFretes;  // whose timer the delivery points stop and reset

  Ref<Truck_Manager> truckmanagerCode;  // the player's vehicle; set by the vehicle's hook-up

  void Awake() override;

  // Prepares the boards for the current vehicle: thumbnails for its kind, the timer texts, the
  // buttons. Running it again re-binds instead of binding twice.
  void Iniciar();

  // The acceptance operations, one per job-table row.
  void AceitouFreteConcessionariaGaragemMunicipal();
  void AceitouFreteConcessionariaOficina();
  void AceitouFreteConcessionariaEmpresa2();
  void AceitouFreteEmpresa1Mercadinho();
  void AceitouFreteEmpresa1Hospital();
  void AceitouFreteEmpresa1Porto();
  void AceitouFretePortoConcessionaria();
  void AceitouFretePortoFazenda();
  void AceitouFretePortoCeasa();
  void AceitouFretePortoEmpresa2();
  void AceitouFretePatioObra();
  void AceitouFretePatioOficina();
  void AceitouFreteRefinariaGaragemMunicipal();
  void AceitouFreteRefinariaPostoDG();
  void AceitouFreteRefinariaFazenda();
  void AceitouFreteEmpresa2Porto();
  void AceitouFreteEmpresa2Obra();
  void AceitouFreteEmpresa2Hospital();
  void AceitouFreteFazendaCeasa();
  void AceitouFreteFazendaHospital();
  void AceitouFreteFazendaOficina();
  void AceitouFreteCeasaMercadao();
  void AceitouFreteCeasaFazenda();
  void AceitouFreteCeasaMercadinho();
  void AceitouFreteEmpresa3Concessionaria();
  void AceitouFreteEmpresa3Obra();
  void AceitouFreteEmpresa3Mercadinho();
  // The one acceptance routine behind them: row 0..26 of the job table.
  void Aceitar(int linha) override;

  EntregasFretes* Relogio() override;

  // Sequences, started by name ("DesativaGeral" and "AtivaGeral" of JobController, "AvisoGPS").
  Sequence AvisoGPS();

  // Per-place fields by their enum.
  Obj& Inicio(Origem o);
  Obj& Fretes(Origem o);
  Vec3& Pos(Origem o);
  Quat& Rot(Origem o);
  Obj& Ponto(Destino d);
  Rota& RotaGPS(Destino d);
  Modelo& ModeloCarreta(Carreta c);
  Btn& Botao(int linha);
  Img& Miniatura(int linha);
  // The sprite a job's thumbnail shows for a vehicle kind.
  const std::string& SpriteCarreta(Carreta c) const;
  const std::string& SpriteCorpo(Corpo c) const;

  // Trailer copies this controller has left at the depots, oldest first.
  const std::vector<Ref<GameObject>>& copias() const { return copias_; }

 protected:
  // Lowered torque, greyed workshop and paint icons, the depots hidden.
  void Trava(bool carregado) override;

 private:
  std::vector<Ref<GameObject>> copias_;
};

// A rigid truck's short chassis (true) or its normal one: the chassis objects, the rear wheels,
// the mudguard, the exhaust flame and the spray objects at that variant's local positions.
void TrocarChassi(Truck_Manager& tm, bool curto);

}  // namespace estrada
