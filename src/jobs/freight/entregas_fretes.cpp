/*
 * Carries a freight job from the board to the road. Iniciar fits the thumbnails and buttons to the
 * current vehicle; a press then reaches Aceitar, which reads the job's table row, switches on the
 * destination and route, starts the timer and places the trailer or the vehicle at the depot. The
 * lock follows 0.1 s later, when DesativaGeral calls Trava, and AtivaGeral undoes it through the
 * same method. Table rows, buttons and thumbnails share one index, so their order must agree.
 */
#include "jobs/freight/entregas_fretes.h"

#include "navigation/exemplo_gps.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "vehicles/manager_truck.h"

namespace estrada {

Ref<EntregasFretes> EntregasFretes::instanciafretes;

namespace {

// The transform to move when a job places the vehicle: the Veiculo's when it is set, otherwise the
// registry's own.
Transform* CorpoDoVeiculo(Truck_Manager& tm) {
  return tm.Veiculo ? &tm.Veiculo->transform() : &tm.transform();
}

}  // namespace

// Every position is written outright from one of two stored sets, not as an offset, so repeating a
// call with the same value changes nothing and the other value fully reverses it.
void TrocarChassi(Truck_Manager& tm, bool curto) {
  Mostra(tm.ChassisReduzido, curto);
  Mostra(tm.ChassisNormal, !curto);
  // Wheels and parts alike: put where the chassis length wants them.
  auto move = [](const auto& part, Vec3 at) {
    // These are local positions, so the parts keep their place on the vehicle wherever it stands.
    // A part the vehicle lacks is skipped.
    if (part) part->transform().localPosition = at;
  };
  move(tm.WheelRL, curto ? tm.PosRL : tm.PosOriginalRL);
  move(tm.WheelRL2, curto ? tm.PosRL2 : tm.PosOriginalRL2);
  move(tm.WheelRR, curto ? tm.PosRR : tm.PosOriginalRR);
  move(tm.WheelRR2, curto ? tm.PosRR2 : tm.PosOriginalRR2);
  if (tm.MeshLameiro) tm.MeshLameiro->SetEnabled(!curto);
  move(tm.Foguinho, curto ? tm.PosFoguinho : tm.PosOriginalFoguinho);
  move(tm.Agua1, curto ? tm.PosAgua1 : tm.PosOriginalAgua1);
  move(tm.Agua2, curto ? tm.PosAgua2 : tm.PosOriginalAgua2);
  move(tm.Agua3, curto ? tm.PosAgua3 : tm.PosOriginalAgua3);
  move(tm.Agua4, curto ? tm.PosAgua4 : tm.PosOriginalAgua4);
}

// The first twelve timer texts of the cockpit.
EntregasFretes::EntregasFretes() : JobController(&Manager_Truck::cronometroText, 12) {}

// The controller that wakes last becomes the current one, which the depot triggers read when their
// button is pressed.
void EntregasFretes::Awake() {
  instanciafretes = this;
}

EntregasFretes* EntregasFretes::Relogio() {
  return ControlFretes ? ControlFretes.get() : this;
}

Ref<GameObject>& EntregasFretes::Inicio(Origem o) {
  return Inicios[o];
}
Ref<GameObject>& EntregasFretes::Fretes(Origem o) {
  return Quadros[o];
}
Vec3& EntregasFretes::Pos(Origem o) {
  return Posicoes[o];
}
Quat& EntregasFretes::Rot(Origem o) {
  return Rotacoes[o];
}
Ref<GameObject>& EntregasFretes::Ponto(Destino d) {
  return Pontos[d];
}
EntregasFretes::Rota& EntregasFretes::RotaGPS(Destino d) {
  return Rotas[d];
}
EntregasFretes::Modelo& EntregasFretes::ModeloCarreta(Carreta c) {
  return Modelos[c];
}
// The index is not checked here: linha must be 0 to 26, as for Miniatura.
EntregasFretes::Btn& EntregasFretes::Botao(int linha) {
  return Botoes[static_cast<size_t>(linha)];
}
EntregasFretes::Img& EntregasFretes::Miniatura(int linha) {
  return Miniaturas[static_cast<size_t>(linha)];
}
const std::string& EntregasFretes::SpriteCarreta(Carreta c) const {
  return SpritesCarreta[c];
}
const std::string& EntregasFretes::SpriteCorpo(Corpo c) const {
  return SpritesCorpo[c];
}

// Without a vehicle the thumbnails keep their sprites, but the timer texts and the button bindings
// are still set up.
void EntregasFretes::Iniciar() {
  const Truck_Manager* tipo = Tipo(truckmanagerCode.get());
  const auto& tabela = TabelaFretes();
  for (int i = 0; i < kFretes; ++i) {
    Image* img = Miniatura(i).get();
    if (!img || !tipo) continue;
    // The flags come from Tipo, so they may belong to the registry's Controlador. A trailer
    // tractor shows the row's trailer, a rigid truck its body, and a van the transparent sprite.
    if (tipo->CaminhaoCarreta) img->sprite = SpriteCarreta(tabela[i].carreta);
    if (tipo->CaminhaoTruck) img->sprite = SpriteCorpo(tabela[i].corpo);
    if (tipo->Van) img->sprite = Transparente;
  }
  // Only the texts change here, not the summed seconds: if the timer is running, its next Update
  // writes the real time over this.
  EscreverCronometro(kCronometroInicial);
  // A second run (the network session hands the vehicle over after the hook-up did) replaces
  // the earlier bindings: a press must accept its job once.
  LigarBotoes(Botoes, "freight board has no button ",
              [&tabela](size_t i) { return tabela[i].botao; });
}

// Each of these operations passes a fixed row number, so moving a row in the job table means
// changing the number here too.
void EntregasFretes::AceitouFreteConcessionariaGaragemMunicipal() {
  Aceitar(0);
}
void EntregasFretes::AceitouFreteConcessionariaOficina() {
  Aceitar(1);
}
void EntregasFretes::AceitouFreteConcessionariaEmpresa2() {
  Aceitar(2);
}
void EntregasFretes::AceitouFreteEmpresa1Mercadinho() {
  Aceitar(3);
}
void EntregasFretes::AceitouFreteEmpresa1Hospital() {
  Aceitar(4);
}
void EntregasFretes::AceitouFreteEmpresa1Porto() {
  Aceitar(5);
}
void EntregasFretes::AceitouFretePortoConcessionaria() {
  Aceitar(6);
}
void EntregasFretes::AceitouFretePortoFazenda() {
  Aceitar(7);
}
void EntregasFretes::AceitouFretePortoCeasa() {
  Aceitar(8);
}
void EntregasFretes::AceitouFretePortoEmpresa2() {
  Aceitar(9);
}
void EntregasFretes::AceitouFretePatioObra() {
  Aceitar(10);
}
void EntregasFretes::AceitouFretePatioOficina() {
  Aceitar(11);
}
void EntregasFretes::AceitouFreteRefinariaGaragemMunicipal() {
  Aceitar(12);
}
void EntregasFretes::AceitouFreteRefinariaPostoDG() {
  Aceitar(13);
}
void EntregasFretes::AceitouFreteRefinariaFazenda() {
  Aceitar(14);
}
void EntregasFretes::AceitouFreteEmpresa2Porto() {
  Aceitar(15);
}
void EntregasFretes::AceitouFreteEmpresa2Obra() {
  Aceitar(16);
}
void EntregasFretes::AceitouFreteEmpresa2Hospital() {
  Aceitar(17);
}
void EntregasFretes::AceitouFreteFazendaCeasa() {
  Aceitar(18);
}
void EntregasFretes::AceitouFreteFazendaHospital() {
  Aceitar(19);
}
void EntregasFretes::AceitouFreteFazendaOficina() {
  Aceitar(20);
}
void EntregasFretes::AceitouFreteCeasaMercadao() {
  Aceitar(21);
}
void EntregasFretes::AceitouFreteCeasaFazenda() {
  Aceitar(22);
}
void EntregasFretes::AceitouFreteCeasaMercadinho() {
  Aceitar(23);
}
void EntregasFretes::AceitouFreteEmpresa3Concessionaria() {
  Aceitar(24);
}
void EntregasFretes::AceitouFreteEmpresa3Obra() {
  Aceitar(25);
}
void EntregasFretes::AceitouFreteEmpresa3Mercadinho() {
  Aceitar(26);
}

// A row outside 0 to 26 is logged and changes nothing: 27 stops here, before any lock, board or
// timer is touched.
void EntregasFretes::Aceitar(int linha) {
  if (linha < 0 || linha >= kFretes) {
    Log::Error("freight job " + std::to_string(linha) + " is not on the job table");
    return;
  }
  const LinhaFrete& f = TabelaFretes()[static_cast<size_t>(linha)];
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  // The sequence waits 0.1 s before it calls Trava, so the rest of this method runs before the
  // torque drops and the depots' origin points are hidden.
  StartCoroutine("DesativaGeral", DesativaGeral());
  if (m) Mostra(m->RCCCanvas, true);
  Mostra(Fretes(f.origem), false);
  Mostra(Ponto(f.destino), true);
  // The route is enabled before LoadGPS is called on it; a destination without a route still gets
  // its delivery point and timer.
  if (ExemploGPS* rota = RotaGPS(f.destino).get()) {
    rota->SetEnabled(true);
    rota->LoadGPS();
  }
  IniciarCronometro();

  Truck_Manager* tm = truckmanagerCode.get();
  // The kind may be read from the Controlador, while the position, bodies and chassis changed
  // below are those of tm itself.
  const Truck_Manager* tipo = Tipo(tm);
  if (!tipo) return;  // no vehicle: the destination, route, timer and locks only
  Vec3 pos = Pos(f.origem);
  Quat rot = Rot(f.origem);
  if (tipo->CaminhaoCarreta) {
    const Modelo& modelo = ModeloCarreta(f.carreta);
    if (modelo) {
      // A fixed spot replaces only the position; the heading still comes from the origin depot.
      Vec3 onde = f.vagaFixa ? Vec3{kVagaFixaCeasa[0], kVagaFixaCeasa[1], kVagaFixaCeasa[2]} : pos;
      if (GameObject* copia = Instantiate(modelo, onde, rot)) {
        copia->SetActive(true);
        // Copies are appended, so the last entry belongs to the latest trailer job.
        copias_.emplace_back(copia);
      }
    } else {
      Log::Warning(std::string("no trailer template for the job ") + f.operacao);
    }
    // Started even when the template is missing, since the route is already loaded by then.
    StartCoroutine("AvisoGPS", AvisoGPS());
  }
  // A rigid truck carries its load on its own body, so the vehicle itself is moved to the loading
  // spot and the row's body is shown; no trailer is built.
  if (tipo->CaminhaoTruck && tm) {
    Transform* t = CorpoDoVeiculo(*tm);
    t->SetPosition(pos);
    t->SetRotation(rot);
    Mostra(tm->Corpos[f.corpo], true);
    // Only a short-chassis job touches the chassis; for other rows it stays as it is.
    if (f.chassiCurto) TrocarChassi(*tm, true);
  }
  if (tipo->Van && tm) {
    Transform* t = CorpoDoVeiculo(*tm);
    t->SetPosition(pos);
    t->SetRotation(rot);
  }
}

// One method serves both directions: each torque, icon and origin point is set from carregado, so
// a call with false restores what a call with true changed. Without a vehicle the torque step is
// skipped, yet the icons and depots still switch.
void EntregasFretes::Trava(bool carregado) {
  if (Truck_Manager* tm = truckmanagerCode.get()) {
    const Truck_Manager* tipo = Tipo(tm);
    // The torques are fixed values stored on the registry, not scaled from the current one, so
    // locking twice does not lower the engine twice.
    if (VehicleController* v = tm->Veiculo.get()) {
      if (tipo->CaminhaoCarreta)
        v->maxEngineTorque = carregado ? tm->TorqueComCarga : tm->TorqueSemCarga;
      if (tipo->Van) v->maxEngineTorque = carregado ? tm->TorqueVanReduzido : tm->TorqueVanNormal;
      if (tipo->CaminhaoTruck)
        v->maxEngineTorque = carregado ? tm->TorqueTruckReduzido : tm->TorqueTruckNormal;
    }
  }
  if (Manager_Truck* m = Manager_Truck::instanciamanager.get()) {
    Mostra(m->IconeOficina, !carregado);
    Mostra(m->IconePinturas, !carregado);
    Mostra(m->IconeOficinaDesativadoFrete, carregado);
    Mostra(m->IconePinturasDesativadoFrete, carregado);
    Mostra(m->CaminhosAuxiliaresGPS, !carregado);
  }
  // All origin points go, including the one the job started from. The cast needs the Origem values
  // to run from 0 to kOrigens - 1 without gaps.
  for (int o = 0; o < kOrigens; ++o) Mostra(Inicio(static_cast<Origem>(o)), !carregado);
}

// Shows the route notice for three seconds. Aceitar starts it in the trailer branch only, so a
// rigid truck or a van does not get it from there.
Sequence EntregasFretes::AvisoGPS() {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  if (m) Mostra(m->AvisoCaminhoFrete, true);
  co_await Wait(3);
  // The cockpit may have gone with its scene while we waited.
  if (Manager_Truck* agora = Manager_Truck::instanciamanager.get())
    Mostra(agora->AvisoCaminhoFrete, false);
}

}  // namespace estrada
