#pragma once
// The freight controller of a driving scene: the depots' job boards, the acceptance of a job,
// the job timer on the cockpit, and the two sequences that lock the rest of the game while a job
// runs and unlock it after the delivery. A job is one fixed row of the job table
// (jobs/freight/fretes_tabela.h); nothing of it is stored, it lives in the scene's active
// objects, the timer and the route guidance.
//
// Scene references are weak handles authored by the freight scene builder, each object named
// after its field.
#include <functional>
#include <string>
#include <vector>

#include "jobs/freight/fretes_tabela.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class Engine;
class ExemploGPS;

class EntregasFretes : public Component {
 public:
  using Obj = Ref<GameObject>;
  using Btn = Ref<Button>;
  using Img = Ref<Image>;
  using Rota = Ref<ExemploGPS>;
  // A trailer template: builds one free-standing trailer with its pick-up point.
  using Modelo = std::function<GameObject*(Engine&)>;

  // The controller of the current scene.
  static Ref<EntregasFretes> instanciafretes;

  // --- depots: origin points (hidden while a job runs), boards, loading spots ---
  Obj InicioConcessionaria, InicioEmpresa1, InicioPorto, InicioPatio, InicioRefinaria, InicioCeasa,
      InicioEmpresa3, InicioEmpresa2, InicioFazenda;
  Obj FretesConcessionaria, FretesEmpresa1, FretesPorto, FretesPatio, FretesRefinaria, FretesCeasa,
      FretesEmpresa3, FretesEmpresa2, FretesFazenda;
  // World positions, metres, and headings of the loading spots.
  Vec3 PosConcessionaria, PosEmpresa1, PosPorto, PosPatio, PosRefinaria, PosCeasa, PosEmpresa3,
      PosEmpresa2, PosFazenda;
  Quat RotConcessionaria, RotEmpresa1, RotPorto, RotPatio, RotRefinaria, RotCeasa, RotEmpresa3,
      RotEmpresa2, RotFazenda;

  // --- delivery points switched on by an acceptance, and their route targets ---
  Obj TerminaGaragem, TerminaOficina, TerminaEmpresa2, TerminaMercadinho, TerminaHospital,
      TerminaPorto, TerminaConcessionaria, TerminaFazenda, TerminaCeasa, TerminaObra, TerminaPosto,
      TerminaMercado;
  Rota GPSGaragem, GPSOficina, GPSEmpresa2, GPSMercadinho, GPSHospital, GPSPorto, GPSConcessionaria,
      GPSFazenda, GPSCeasa, GPSObra, GPSPosto, GPSMercado;

  // --- semi-trailer templates (no job uses the silo) ---
  Modelo Prancha, Container, Cegonha, Pallets, Cacamba, Verdura, Combustivel, Silo;

  // --- the 27 board buttons and their thumbnails, in job-table order ---
  Btn ConcessionariaParaGaragemMunicipal, ConcessionariaParaOficina, ConcessionariaParaEmpresa2,
      Empresa1ParaMercadinho, Empresa1ParaHospital, Empresa1ParaPorto, PortoParaConcessionaria,
      PortoParaFazenda, PortoParaCeasa, PortoParaEmpresa2, PatioParaObra, PatioParaOficina,
      RefinariaParaGaragemMunicipal, RefinariaParaPostoDG, RefinariaParaFazenda, Empresa2ParaPorto,
      Empresa2ParaObra, Empresa2ParaHospital, FazendaParaCeasa, FazendaParaHospital,
      FazendaParaOficina, CeasaParaMercadão, CeasaParaFazenda, CeasaParaMercadinho,
      Empresa3ParaConcessionaria, Empresa3ParaObra, Empresa3ParaMercadinho;
  Img ConcessionariaFrete1, ConcessionariaFrete2, ConcessionariaFrete3, Empresa1Frete1,
      Empresa1Frete2, Empresa1Frete3, PortoFrete1, PortoFrete2, PortoFrete3, PortoFrete4,
      PatioFrete1, PatioFrete2, RefinariaFrete1, RefinariaFrete2, RefinariaFrete3, Empresa2Frete1,
      Empresa2Frete2, Empresa2Frete3, FazendaFrete1, FazendaFrete2, FazendaFrete3, CeasaFrete1,
      CeasaFrete2, CeasaFrete3, Empresa3Frete1, Empresa3Frete2, Empresa3Frete3;

  // --- thumbnail sprites (asset names: drawn by tools/icons into data/ui/cargas/) ---
  std::string CargaContainer = "ui/cargas/CargaContainer", CargaCegonha = "ui/cargas/CargaCegonha",
              CargaCombustivel = "ui/cargas/CargaCombustivel", CargaPallets = "ui/cargas/CargaPallets",
              CargaCacamba = "ui/cargas/CargaCacamba", CargaVerduras = "ui/cargas/CargaVerduras",
              CargaPrancha = "ui/cargas/CargaPrancha", CargaSilo = "ui/cargas/CargaSilo", CargaBau = "ui/cargas/CargaBau",
              CargaCacamba2 = "ui/cargas/CargaCacamba2", CargaConcreto = "ui/cargas/CargaConcreto",
              CargaCombustivel2 = "ui/cargas/CargaCombustivel2", CargaGranel = "ui/cargas/CargaGranel",
              CargaObras = "ui/cargas/CargaObras", CargaVerduras2 = "ui/cargas/CargaVerduras2",
              PranchaCarro = "ui/cargas/PranchaCarro", PranchaTrator = "ui/cargas/PranchaTrator",
              Transparente = "ui/cargas/Transparente";

  Obj EventSystem;                    // the UI input object: on with a board, off after a delivery
  Obj Empty;                          // switched on at the start of both lock sequences
  Ref<EntregasFretes> ControlFretes;  // whose timer the delivery points stop and reset

  // --- job timer (run-time state) ---
  float tempoPassadoEmSegundos = 0;  // seconds of the running job
  bool estaRodando = false;

  Ref<Truck_Manager> truckmanagerCode;  // the player's vehicle; set by the vehicle's hook-up

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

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
  void Aceitar(int linha);

  void IniciarCronometro();
  void PararCronometro();
  void ResetarCronometro();  // stops, zeroes and refreshes the texts
  void AtualizarTextos();

  // Sequences, started by name ("DesativaGeral", "AtivaGeral", "AvisoGPS").
  Sequence DesativaGeral();
  Sequence AtivaGeral();
  Sequence AvisoGPS();

  // Per-place fields through the tables.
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

 private:
  void Trava(bool carregado);
  std::vector<std::pair<Ref<Button>, int>> ligacoes_;  // button listeners bound by Iniciar
  std::vector<Ref<GameObject>> copias_;
};

// A rigid truck's short chassis (true) or its normal one: the chassis objects, the rear wheels,
// the mudguard, the exhaust flame and the spray objects at that variant's local positions.
void TrocarChassi(Truck_Manager& tm, bool curto);

}  // namespace estrada
