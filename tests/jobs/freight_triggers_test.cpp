// The depots', delivery points' and pick-up points' triggers, entered through the physics.
#include "freight_fixture.h"
#include "jobs/freight/engata_carreta.h"
#include "jobs/freight/enter_deposito.h"
#include "jobs/freight/termina_frete.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicles/manager_truck.h"

namespace estrada {
namespace {

// Checks what the freight volumes do as a vehicle enters, stays in and leaves them: board prompts
// at depots, pay panels at delivery points, hitch buttons at pick-up points. Tests on the fixture
// call Build first, since the cockpit, freight system and vehicle pointers are null until then.
// The vehicle is moved with Put, PutAt and Away, which run three frames so that the enter and exit
// callbacks are in before the checks. Results are read from the cockpit m, the freight system f
// and the vehicle's tm.
class FreightTriggers : public FreightFixture {};

TEST_F(FreightTriggers, DrivingIntoADepotOffersTheBoardUntilOpened) {
  Build(kTrator);
  GameObject* depot = f->Inicio(Origem::Porto).get();
  auto* enter = depot->GetComponent<EnterDeposito>();
  ASSERT_NE(enter, nullptr);
  Vec3 gate = depot->transform().position() + Vec3{0, 0.3f, 0};
  // Driven in from 30 m away at 10 m/s.
  Put(gate + Vec3{0, 0, 30});
  EXPECT_FALSE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
  // The speed is set after Put, which zeroes it. 180 frames are 3 s, so 10 m/s covers exactly the
  // 30 m to the gate.
  rb->SetVelocity({0, 0, -10});
  E().Frames(180);
  rb->SetVelocity({});
  Put(gate);
  ASSERT_TRUE(enter->ToDentro);
  EXPECT_TRUE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
  // The depot's icons give way while the prompt is up; Icone is enabled again once the board has
  // been opened.
  EXPECT_FALSE(enter->Icone->enabled());
  EXPECT_FALSE(enter->Icone2->enabled());

  // Opening the board swaps the screens: the board and its event system come on, while the cockpit
  // canvas, the prompt and the depot's icon go off.
  ASSERT_TRUE(m->VerFretes[Origem::Porto]->Click());
  EXPECT_TRUE(f->Fretes(Origem::Porto)->activeSelf());
  EXPECT_TRUE(f->EventSystem->activeSelf());
  EXPECT_FALSE(m->RCCCanvas->activeSelf());
  EXPECT_FALSE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
  EXPECT_FALSE(enter->IconeDeposito->activeSelf());
  // Staying inside does not bring the prompt back ...
  E().Frames(30);
  EXPECT_FALSE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
  EXPECT_TRUE(enter->Icone->enabled());
  // ... leaving and coming back does.
  Away();
  EXPECT_FALSE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
  Put(gate);
  EXPECT_TRUE(m->FretesDisponiveis[Origem::Porto]->activeSelf());
}

TEST_F(FreightTriggers, OnlyThePlayerOpensADepotOrADeliveryPoint) {
  Build(kTrator);
  std::vector<Collider*> colliders;
  car->GetComponentsInChildren(colliders, true);
  // The tag is replaced on the root and on each collider's object, inactive ones included, so no
  // part of the vehicle still passes for the player.
  for (Collider* c : colliders) c->gameObject()->tag = "TrafficCar";
  car->tag = "TrafficCar";
  PutAt(f->Inicio(Origem::Fazenda).get());
  EXPECT_FALSE(f->Inicio(Origem::Fazenda)->GetComponent<EnterDeposito>()->ToDentro);
  EXPECT_FALSE(m->FretesDisponiveis[Origem::Fazenda]->activeSelf());
  f->AceitouFreteFazendaCeasa();
  PutAt(f->Ponto(Destino::Ceasa).get());
  EXPECT_FALSE(m->TerminaFretes[Destino::Ceasa]->activeSelf());
  // An entry by the player would stop the trip, as DeliveryPanelShowsOnEveryEntry shows; here the
  // job has to go on running.
  EXPECT_TRUE(f->estaRodando);
}

TEST(FreightDepots, OnlyTheProduceMarketTurnsOtherBodiesInvisible) {
  Engine e;
  GameObject* go = e.CreateObject("Deposito");
  for (int o = 0; o < kOrigens; ++o) {
    // One object collects a component per depot, so the checks use the returned pointer; a lookup
    // by type could not tell them apart.
    EnterDeposito* d = AddEnterDeposito(go, Origem(o));
    EXPECT_TRUE(d->TocaInvisibilidade(true)) << Info(Origem(o)).nome;
    EXPECT_EQ(d->TocaInvisibilidade(false), Origem(o) == Origem::Ceasa) << Info(Origem(o)).nome;
    EXPECT_EQ(dynamic_cast<EnterCeasa*>(d) != nullptr, Origem(o) == Origem::Ceasa);
  }
}

TEST_F(FreightTriggers, DeliveryPanelShowsOnEveryEntry) {
  Build(kTruck);
  f->AceitouFretePortoFazenda();
  GameObject* farm = f->Ponto(Destino::Fazenda).get();
  for (int visit = 0; visit < 2; ++visit) {
    PutAt(farm);
    EXPECT_TRUE(m->TerminaFretes[Destino::Fazenda]->activeSelf()) << visit;
    EXPECT_FALSE(farm->GetComponent<TerminaFrete>()->Icone->enabled());
    Away();
    EXPECT_FALSE(m->TerminaFretes[Destino::Fazenda]->activeSelf()) << visit;
  }
  // Nothing was collected, yet the trip stays stopped: entering halts it, and driving out again
  // does not restart it.
  EXPECT_FALSE(f->estaRodando);
}

TEST_F(FreightTriggers, HitchingAtThePickUpPointAndDeliveringWithoutIt) {
  Build(kTrator);
  f->AceitouFretePortoFazenda();
  ASSERT_EQ(f->copias().size(), 1u);
  GameObject* trailer = f->copias()[0].get();
  Transform* point = trailer->transform().Find("PontoEngate");
  ASSERT_NE(point, nullptr);
  Vec3 at = point->position() + Vec3{0, 0.3f, 0};

  // In and out: the button comes and goes, nothing is hitched.
  Put(at);
  EXPECT_TRUE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf());
  EXPECT_FALSE(m->Engata[Carreta::Verdura]->gameObject()->activeSelf());
  Away();
  EXPECT_FALSE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf());
  // tm->Carretas holds the vehicle's own trailers. Hitching switches one of these on and the
  // standing copy off, so the two must change together.
  EXPECT_FALSE(tm->Carretas[Carreta::Cacamba]->activeSelf());

  // A delivery without the trailer is paid; the trailer stays and still offers its button.
  PutAt(f->Ponto(Destino::Fazenda).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Fazenda]->Click());
  // SetUp starts the balance at 0, so 2600 is the whole pay for this job.
  EXPECT_EQ(DataGame::Result, 2600);
  EXPECT_TRUE(trailer->activeSelf());
  Put(at);
  ASSERT_TRUE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf());

  ASSERT_TRUE(m->Engata[Carreta::Cacamba]->Click());
  EXPECT_TRUE(tm->Carretas[Carreta::Cacamba]->activeSelf());
  EXPECT_FALSE(trailer->activeSelf());
  EXPECT_FALSE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf());
  // Half a second without moving, to show that the switched-off copy no longer offers its button.
  E().Frames(30);  // still where the trailer stood
  EXPECT_FALSE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf());
  // The chase camera stands behind the hitched tipper, not inside its body (with the cockpit
  // driving this vehicle, as the drive's hook-up hands it over).
  m->truckManagerCode = tm;
  E().Frame();
  auto* vc = car->GetComponent<VehicleController>();
  ASSERT_NE(vc, nullptr);
  float body = tm->Carretas[Carreta::Cacamba]->GetComponentInChildren<BoxCollider>()->size.z;
  // The required distance is the vehicle's own setting plus the length of the trailer's box along
  // z.
  EXPECT_GE(vc->camera.distance, m->DistanciaVeiculo->value() + body);
}

TEST_F(FreightTriggers, TwoStandingTrailersOfOneKindEachOfferTheButtonAndHitchOnlyThemselves) {
  Build(kTrator);
  // A tipper job from the port, delivered without its trailer, then another from the produce
  // market: two tippers stand at two depots.
  f->AceitouFretePortoFazenda();
  PutAt(f->Ponto(Destino::Fazenda).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Fazenda]->Click());
  Away();
  f->AceitouFreteCeasaFazenda();
  ASSERT_EQ(f->copias().size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    GameObject* trailer = f->copias()[k].get();
    ASSERT_TRUE(trailer->activeSelf()) << k;
    Put(trailer->transform().Find("PontoEngate")->position() + Vec3{0, 0.3f, 0});
    // Both tippers share one cockpit button, so leaving the first must hide it before the second
    // can be seen to offer it.
    EXPECT_TRUE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf()) << "at copy " << k;
    Away();
    EXPECT_FALSE(m->Engata[Carreta::Cacamba]->gameObject()->activeSelf()) << "away from copy " << k;
  }
  // Hitching at the first leaves the second standing where it is.
  GameObject* first = f->copias()[0].get();
  GameObject* second = f->copias()[1].get();
  Put(first->transform().Find("PontoEngate")->position() + Vec3{0, 0.3f, 0});
  // The click has to act on the copy whose point the vehicle stands in, since the button itself is
  // the same for both.
  ASSERT_TRUE(m->Engata[Carreta::Cacamba]->Click());
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_TRUE(tm->Carretas[Carreta::Cacamba]->activeSelf());
}

TEST_F(FreightTriggers, ProduceTrailerUsesTheCockpitsEngataVerdura) {
  Build(kTrator);
  f->AceitouFretePortoCeasa();
  GameObject* trailer = f->copias().at(0).get();
  auto* hitch = trailer->GetComponentInChildren<EngataCarreta>();
  // The produce trailer carries its own hitch type, tied to the Verdura button instead of the
  // tipper's.
  ASSERT_NE(dynamic_cast<EngataVerduras*>(hitch), nullptr);
  Put(trailer->transform().Find("PontoEngate")->position() + Vec3{0, 0.3f, 0});
  ASSERT_TRUE(m->Engata[Carreta::Verdura]->gameObject()->activeSelf());
  ASSERT_TRUE(m->Engata[Carreta::Verdura]->Click());
  EXPECT_TRUE(tm->Carretas[Carreta::Verdura]->activeSelf());
}

TEST_F(FreightTriggers, RepositionButtonsMoveTheVehicleAndKeepItsHeading) {
  Build(kVan);
  Quat heading = car->transform().rotation();
  GameObject* button = Obj("ReposHospital");
  // Without a listener, Invoke would do nothing and the failure would look like a wrong position.
  ASSERT_TRUE(button->GetComponent<Button>()->onClick.ListenerCount() > 0);
  button->GetComponent<Button>()->onClick.Invoke();
  // No frame runs after Invoke, so the move must be immediate. Near allows a thousandth of a unit.
  EXPECT_TRUE(Near(car->transform().position(), Map().FindPlace("Spawns/Hospital")->position));
  EXPECT_LT(AngleBetween(car->transform().rotation(), heading), 0.1f);
}

}  // namespace
}  // namespace estrada
