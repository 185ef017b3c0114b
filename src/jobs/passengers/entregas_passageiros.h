#pragma once
// The bus line controller of a driving scene: the twelve line buttons of the four stations'
// destination panels, the trip timer on the cockpit, the sequences that hide the stations while
// a line runs and bring them back after the arrival, and the 17 s boarding scene. A line is one
// fixed row of the line table (jobs/passengers/linhas_passageiros.h); nothing of it is stored.
//
// Scene references are weak handles authored by the passenger scene builder, each object named
// after its field. A bus's passenger groups live with the network objects: the builder hands
// down how to switch one on.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "jobs/common/job_controller.h"
#include "jobs/passengers/linhas_passageiros.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/world/audio_source.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class ExemploGPS;

class EntregasPassageiros : public JobController {
 public:
  EntregasPassageiros();

  using Obj = Ref<GameObject>;
  using Btn = Ref<Button>;
  using Rota = Ref<ExemploGPS>;

  // The controller of the current scene.
  static Ref<EntregasPassageiros> instanciapassageiros;

  // --- per-city fields, one array each indexed by Cidade; the scene objects they hold keep the
  // city names (InicioSantaClara, PassageirosSantaClara, TerminaSantaClara, GPSSantaClara) ---
  // Stations: offer points (hidden while a line runs), destination panels.
  PorCidade<Obj> Inicios, Paineis;
  // Arrival points switched on by a line, and their route requesters.
  PorCidade<Obj> Chegadas;
  PorCidade<Rota> Rotas;

  // --- the twelve line buttons, in line-table order (SaoCristovaoParaSerraDourada ...) ---
  std::array<Btn, kLinhas> Botoes;

  Ref<AudioSource> SomRodoviaria;  // the station's sound, when a line is chosen
  // EventSystem (on while a destination panel is open) and Empty: see JobController.
  Ref<EntregasPassageiros> ControlPassageiros;  // whose timer the arrival points stop and reset

  Ref<Truck_Manager> truckmanagerCode;  // the player's vehicle; written by the vehicle's hook-up

  // Handed down by the scene builder: switches on every figure of one of a bus's passenger
  // groups (the registry's PassageirosInstanciar or PassageirosDescendoInstanciar).
  std::function<void(Transform* grupo)> ativarGrupo;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The acceptance operations, one per line-table row.
  void AceitouPassageirosSaoCristovaoParaSerraDourada();
  void AceitouPassageirosSaoCristovaoParaSantaClara();
  void AceitouPassageirosSaoCristovaoParaValeDasAguas();
  void AceitouPassageirosSantaClaraParaSãoCristovão();
  void AceitouPassageirosSantaClaraParaSerraDourada();
  void AceitouPassageirosSantaClaraParaValeDasAguas();
  void AceitouPassageirosSerraDouradaParaSaoCristovao();
  void AceitouPassageirosSerraDouradaParaSantaClara();
  void AceitouPassageirosSerraDouradaParaValeDasAguas();
  void AceitouPassageirosValeDasAguasParaSaoCristovao();
  void AceitouPassageirosValeDasAguasParaSantaClara();
  void AceitouPassageirosValeDasAguasParaSerraDourada();
  // The one acceptance routine behind them: row 0..11 of the line table.
  void Aceitar(int linha) override;

  EntregasPassageiros* Relogio() override;

  // Sequences, started by name ("DesativaGeral" and "AtivaGeral" of JobController,
  // "IniciaPassageiros", "AvisoGPS", "AvisoEntregaConcluida").
  Sequence IniciaPassageiros();
  Sequence AvisoGPS();
  Sequence AvisoEntregaConcluida();

  // Per-city fields by their enum.
  Obj& Inicio(Cidade c);
  Obj& Passageiros(Cidade c);
  Obj& Termina(Cidade c);
  Rota& RotaGPS(Cidade c);
  Btn& Botao(int linha);

 protected:
  // The greyed paint icon and the stations hidden.
  void Trava(bool viajando) override;
};

// The player's registry's passenger group: `descendo` picks the alighting one. The kind's
// Controlador holds them (the registry itself when unset).
Transform* GrupoPassageiros(const Truck_Manager* tm, bool descendo);

}  // namespace estrada
