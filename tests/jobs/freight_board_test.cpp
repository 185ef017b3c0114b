// The job boards, the acceptance per vehicle kind, the locks and the job timer.
#include <string>

#include "freight_fixture.h"
#include "scenes/authoring/world_scene.h"
#include "core/dinheiro.h"
#include "navigation/road_distance.h"
#include "platform/locale/currency.h"
#include "jobs/freight/termina_frete.h"
#include "navigation/gps.h"
#include "vehicles/manager_truck.h"

namespace estrada {
namespace {

// Adds nothing to the fixture; the empty class gives these tests a suite name of their own while
// the world, the vehicle and the helpers such as Build, Accept and PutAt come from FreightFixture.
class FreightBoard : public FreightFixture {};

TEST(FreightTable, TimerTextTruncatesMinutesAndSeconds) {
  // Seconds are cut, not rounded: 59.9 stays at 00:59, where rounding would give a full minute too
  // early. Minutes are not folded into hours, so 6000 s reads 100:00, with three digits.
  const std::pair<float, const char*> cases[] = {
      {0, "00:00MIN"},      {59.9f, "00:59MIN"},   {60, "01:00MIN"},
      {125.7f, "02:05MIN"}, {599.99f, "09:59MIN"}, {6000, "100:00MIN"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(FormatarCronometro(seconds), text) << seconds;
}

TEST(FreightTable, EveryDepotOffersItsJobsAndDoubledPayIsTwice) {
  // Tallies the table's rows by the number of their origin, so a row moved to another depot fails
  // twice: one count too high, another too low. The expected counts add up to 27 jobs and follow
  // the order of the Origem enum.
  int perOrigin[kOrigens] = {};
  for (const LinhaFrete& l : TabelaFretes()) ++perOrigin[static_cast<int>(l.origem)];
  // Dealership, companies 1-3, port, yard, refinery, produce market, farm.
  const int expected[kOrigens] = {3, 3, 3, 3, 4, 2, 3, 3, 3};
  for (int o = 0; o < kOrigens; ++o) EXPECT_EQ(perOrigin[o], expected[o]) << Info(Origem(o)).nome;
}

TEST_F(FreightBoard, ThumbnailsFollowTheVehicleKind) {
  struct Case {
    int vehicle;
    const char* operacao;
    const char* sprite;
  };
  // The van has to stay last: the loop after the cases reads the board that the last case built
  // and expects the transparent picture in all its slots.
  const Case cases[] = {
      {kTrator, "AceitouFretePortoFazenda", "ui/cargas/CargaCacamba"},
      {kTrator, "AceitouFreteRefinariaFazenda", "ui/cargas/CargaCombustivel"},
      {kTruck, "AceitouFreteEmpresa3Obra", "ui/cargas/CargaCacamba2"},  // the earth tipper's own picture
      {kTruck, "AceitouFretePatioObra", "ui/cargas/CargaConcreto"},
      {kVan, "AceitouFretePortoFazenda", "ui/cargas/Transparente"},
  };
  for (const Case& c : cases) {
    // GoogleTest runs SetUp once per test, not once per case, so the loop runs it again before
    // each Build; otherwise a case would start from what the previous vehicle left behind.
    SetUp();
    Build(c.vehicle);
    EXPECT_EQ(f->Miniatura(Row(c.operacao))->sprite, c.sprite) << c.vehicle << " " << c.operacao;
    // Before a job is accepted the twelve timer texts hold the placeholder "0.00 MIN", which is
    // not the format of a running or reset timer ("00:00MIN").
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(m->cronometroText[i]->text, "0.00 MIN");
  }
  // A van carries nothing to show: every slot is transparent.
  for (int i = 0; i < kFretes; ++i) EXPECT_EQ(f->Miniatura(i)->sprite, "ui/cargas/Transparente") << i;
}

// A tractor stays where it is and its cargo appears as a copy at the depot. A truck or a van is
// itself moved to the depot; the truck also gets one cargo body switched on, and the van gets
// none.
TEST_F(FreightBoard, AcceptanceLeavesTheCargoForTheVehicleKind) {
  struct Case {
    int vehicle;
    const char* operacao;
  };
  const Case cases[] = {
      {kVan, "AceitouFretePortoFazenda"},    {kTruck, "AceitouFretePortoFazenda"},
      {kTrator, "AceitouFretePortoFazenda"}, {kTrator, "AceitouFreteCeasaFazenda"},
      {kTruck, "AceitouFreteCeasaFazenda"},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(c.vehicle);
    SCOPED_TRACE(std::to_string(c.vehicle) + " " + c.operacao);
    const LinhaFrete& row = TabelaFretes()[Row(c.operacao)];
    // Taken before the acceptance, since it is the only record of where a tractor stood; the other
    // kinds are compared with the depot's spot instead.
    Vec3 before = car->transform().position();
    ASSERT_TRUE(Accept(Row(c.operacao)));
    E().Frame();
    Vec3 spot = f->Pos(row.origem);
    Quat heading = f->Rot(row.origem);
    int bodies = 0;
    // Counts the active ones among four cargo bodies, so a truck showing the right body together
    // with a wrong one still fails. An empty reference is skipped, as a vehicle need not have them
    // all.
    for (auto* body : {&tm->Corpos[Corpo::CargaBau], &tm->Corpos[Corpo::CargaObras],
                       &tm->Corpos[Corpo::CargaVerduras2], &tm->Corpos[Corpo::PranchaCarro]})
      if (*body && (*body)->activeSelf()) ++bodies;
    if (c.vehicle == kTrator) {
      ASSERT_EQ(f->copias().size(), 1u);
      GameObject* copy = f->copias()[0].get();
      // Rows with vagaFixa put the copy in this one bay instead of at the origin's spot. Only the
      // position changes: the heading checked below is the origin's in both cases.
      Vec3 fixed{-283.9f, 1.77f, -1093.93f};
      EXPECT_TRUE(Near(copy->transform().position(), row.vagaFixa ? fixed : spot));
      EXPECT_LT(AngleBetween(copy->transform().rotation(), heading), 0.1f);
      EXPECT_TRUE(Near(car->transform().position(), before, 0.5f)) << "a tractor is not moved";
      EXPECT_TRUE(m->AvisoCaminhoFrete->activeSelf());
    } else {
      EXPECT_TRUE(f->copias().empty());
      EXPECT_TRUE(Near(car->transform().position(), spot, 0.05f));
      EXPECT_LT(AngleBetween(car->transform().rotation(), heading), 0.5f);
      EXPECT_EQ(bodies, c.vehicle == kTruck ? 1 : 0);
      if (c.vehicle == kTruck) {
        // For the two truck rows tried here, the one with vagaFixa shows CargaBau and the other
        // CargaObras. Together with the count of one above, this rules out the remaining bodies.
        GameObject* body =
            (row.vagaFixa ? tm->Corpos[Corpo::CargaBau] : tm->Corpos[Corpo::CargaObras]).get();
        EXPECT_TRUE(body->activeSelf());
      }
    }
    // The same for the three vehicle kinds: the destination's point opens, the origin's job list
    // closes, the driving canvas is shown and the timer runs.
    EXPECT_TRUE(f->Ponto(row.destino)->activeSelf());
    EXPECT_FALSE(f->Fretes(row.origem)->activeSelf());
    EXPECT_TRUE(m->RCCCanvas->activeSelf());
    EXPECT_TRUE(f->estaRodando);
  }
}

TEST_F(FreightBoard, LocksAfterATenthOfASecondAndUnlocksAfterDelivery) {
  Build(kTrator);
  VehicleController* v = tm->Veiculo.get();
  // Pins the starting torque, so that the change to TorqueComCarga further down can only come from
  // the accepted job.
  EXPECT_EQ(v->maxEngineTorque, tm->TorqueSemCarga);
  f->AceitouFretePortoFazenda();
  E().Frames(3);  // 0.05 s: nothing locked yet
  EXPECT_TRUE(f->Inicio(Origem::Porto)->activeSelf());
  EXPECT_EQ(v->maxEngineTorque, tm->TorqueSemCarga);
  // Three frames and four make seven, about 0.117 s at 60 frames a second, just past the tenth of
  // a second. The loaded torque and the closed depots arrive together then, not at the acceptance.
  E().Frames(4);
  EXPECT_EQ(v->maxEngineTorque, tm->TorqueComCarga);
  for (int o = 0; o < kOrigens; ++o) EXPECT_FALSE(f->Inicio(Origem(o))->activeSelf());
  EXPECT_FALSE(m->IconeOficina->activeSelf());
  EXPECT_TRUE(m->IconeOficinaDesativadoFrete->activeSelf());
  EXPECT_FALSE(m->IconePinturas->activeSelf());
  EXPECT_TRUE(m->IconePinturasDesativadoFrete->activeSelf());
  EXPECT_FALSE(m->CaminhosAuxiliaresGPS->activeSelf());

  PutAt(f->Ponto(Destino::Fazenda).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Fazenda]->Click());
  // Seven frames once more, so that a delay of a tenth of a second after the delivery has run out
  // as well before the unlocked state is read.
  E().Frames(7);
  EXPECT_EQ(v->maxEngineTorque, tm->TorqueSemCarga);
  for (int o = 0; o < kOrigens; ++o) EXPECT_TRUE(f->Inicio(Origem(o))->activeSelf());
  EXPECT_TRUE(m->IconeOficina->activeSelf());
  EXPECT_FALSE(m->IconeOficinaDesativadoFrete->activeSelf());
  EXPECT_TRUE(m->CaminhosAuxiliaresGPS->activeSelf());
}

TEST_F(FreightBoard, BoardSetUpTwiceStillAcceptsOnce) {
  Build(kTrator);
  f->Iniciar();  // the network session hands the vehicle over after the hook-up did
  ASSERT_TRUE(Accept(Row("AceitouFretePortoFazenda")));
  // If the second Iniciar hooked the acceptance up again, one acceptance would leave two copies
  // here.
  EXPECT_EQ(f->copias().size(), 1u);
}

TEST_F(FreightBoard, ShortChassisForTheConstructionSiteAndRestoredByAnyDelivery) {
  for (const char* op :
       {"AceitouFretePatioObra", "AceitouFreteEmpresa3Obra", "AceitouFretePortoFazenda"}) {
    SetUp();
    Build(kTruck);
    SCOPED_TRACE(op);
    const LinhaFrete& row = TabelaFretes()[Row(op)];
    ASSERT_TRUE(Accept(Row(op)));
    E().Frame();
    // The expectation comes from the row's own flag, so the same checks cover jobs with the short
    // chassis and jobs that keep the normal one.
    bool curto = row.chassiCurto;
    EXPECT_EQ(tm->ChassisReduzido->activeSelf(), curto);
    EXPECT_EQ(tm->ChassisNormal->activeSelf(), !curto);
    // Two of the wheels stand for the set. The short chassis has its own stored positions, and the
    // originals must stay stored untouched, because the delivery puts the parts back from them.
    EXPECT_TRUE(
        Near(tm->WheelRL->transform().localPosition, curto ? tm->PosRL : tm->PosOriginalRL));
    EXPECT_TRUE(
        Near(tm->WheelRR2->transform().localPosition, curto ? tm->PosRR2 : tm->PosOriginalRR2));
    EXPECT_EQ(tm->MeshLameiro->enabled(), !curto);
    EXPECT_TRUE(Near(tm->Foguinho->transform().localPosition,
                     curto ? tm->PosFoguinho : tm->PosOriginalFoguinho));
    EXPECT_TRUE(
        Near(tm->Agua3->transform().localPosition, curto ? tm->PosAgua3 : tm->PosOriginalAgua3));
    // A wheel knocked off its place is put back too, whatever the job was.
    tm->WheelRR->transform().localPosition = tm->PosRR + Vec3{0, 0, 3};
    PutAt(f->Ponto(row.destino).get());
    // Finishes the job by calling the component directly instead of clicking a button. ToDentro
    // must already be true, which shows that PutAt was noticed as an arrival.
    TerminaFrete* end = f->Ponto(row.destino)->GetComponent<TerminaFrete>();
    ASSERT_TRUE(end->ToDentro);
    end->TerminouFrete();
    EXPECT_FALSE(tm->ChassisReduzido->activeSelf());
    EXPECT_TRUE(tm->ChassisNormal->activeSelf());
    EXPECT_TRUE(Near(tm->WheelRL->transform().localPosition, tm->PosOriginalRL));
    EXPECT_TRUE(Near(tm->WheelRR->transform().localPosition, tm->PosOriginalRR));
    EXPECT_TRUE(tm->MeshLameiro->enabled());
    EXPECT_TRUE(Near(tm->Agua3->transform().localPosition, tm->PosOriginalAgua3));
    // These bodies must be off whichever of the three jobs was run, so the delivery cannot leave
    // the cargo of one job showing on the next.
    EXPECT_FALSE(tm->Corpos[Corpo::CargaConcreto]->activeSelf());
    EXPECT_FALSE(tm->Corpos[Corpo::CargaCacambaTerra]->activeSelf());
    EXPECT_FALSE(tm->Corpos[Corpo::CargaObras]->activeSelf());
  }
}

TEST_F(FreightBoard, TimerRunsOnGameTimeHoldsAtTheDestinationAndResets) {
  Build(kVan);
  f->AceitouFreteEmpresa1Porto();
  // 90 frames at 60 a second are 1.5 s, which the truncated text shows as 00:01. The first and the
  // last of the twelve texts are read to show that the whole row is updated.
  E().Frames(90);
  EXPECT_NEAR(f->tempoPassadoEmSegundos, 1.5f, 0.02f);
  EXPECT_EQ(m->cronometroText[0]->text, "00:01MIN");
  EXPECT_EQ(m->cronometroText[11]->text, "00:01MIN");
  // Paused: no game time passes.
  E().time().timeScale = 0;
  E().Frames(120);
  EXPECT_NEAR(f->tempoPassadoEmSegundos, 1.5f, 0.02f);
  E().time().timeScale = 1;
  // Moves the clock to just before a full minute. As a float, 59.9 is held as about 59.9000015, so
  // six frames carry it barely past 60 and the text rolls over to 01:00.
  f->tempoPassadoEmSegundos = 59.9f;
  E().Frames(6);  // +0.1 s
  EXPECT_EQ(m->cronometroText[0]->text, "01:00MIN");
  // Inside the point the timer holds; leaving does not restart it.
  PutAt(f->Ponto(Destino::Porto).get());
  EXPECT_FALSE(f->estaRodando);
  // Compared exactly later on, with no tolerance: a held timer may not gain even one frame in the
  // second spent away from the point.
  double held = f->tempoPassadoEmSegundos;
  Away();
  E().Frames(60);
  EXPECT_FALSE(f->estaRodando);
  EXPECT_EQ(f->tempoPassadoEmSegundos, held);
  // The vehicle has to come back to the point before the button is clicked, since Away took it
  // out. The reset is then checked without running a frame, so it must happen within the click.
  PutAt(f->Ponto(Destino::Porto).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Porto]->Click());
  EXPECT_EQ(f->tempoPassadoEmSegundos, 0);
  EXPECT_EQ(m->cronometroText[0]->text, "00:00MIN");
}

TEST_F(FreightBoard, RouteIsRenewedEverySecondUntilTheDelivery) {
  Build(kTrator);
  f->AceitouFretePortoConcessionaria();
  EXPECT_TRUE(gps->gpsAtivado) << "asked at once";
  EXPECT_TRUE(f->RotaGPS(Destino::Concessionaria)->IsInvoking("LoadGPS"));
  // Switched off by hand so that finding it on again 61 frames later, just over a second, proves
  // the repeated LoadGPS call and not the first request.
  gps->DesligarGPS();
  E().Frames(61);
  EXPECT_TRUE(gps->gpsAtivado) << "asked again a second later";
  PutAt(f->Ponto(Destino::Concessionaria).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Concessionaria]->Click());
  EXPECT_FALSE(f->RotaGPS(Destino::Concessionaria)->enabled());
  EXPECT_FALSE(f->RotaGPS(Destino::Concessionaria)->IsInvoking("LoadGPS"));
  EXPECT_FALSE(gps->gpsAtivado) << "the car dealership switches the GPS off";
  // Two more seconds cover two periods of the renewal; a repeat left pending after the delivery
  // would switch the GPS back on within them.
  E().Frames(120);
  EXPECT_FALSE(gps->gpsAtivado);
}

// The counterpart of the dealership's delivery: here the route's target is disabled too, but the
// GPS stays on.
TEST_F(FreightBoard, OtherPointsClearTheRouteOnlyThroughTheirTarget) {
  Build(kTrator);
  f->AceitouFretePortoCeasa();
  PutAt(f->Ponto(Destino::Ceasa).get());
  ASSERT_TRUE(m->BTNTerminaFretes[Destino::Ceasa]->Click());
  EXPECT_FALSE(f->RotaGPS(Destino::Ceasa)->enabled());
  EXPECT_TRUE(gps->gpsAtivado);  // the GPS itself is left on
}

TEST_F(FreightBoard, PaymentsByDestinationAndButton) {
  struct Case {
    const char* operacao;
    Destino destino;
    bool dobrado;
    float antes, depois;
    const char* aviso;
  };
  // The notice writes the pay as the wallet is written, here in Brazil's format.
  SetLocale("pt_BR");
  // The notice shows the pay, not the new balance: from a wallet of -100, a pay of 1,600 leaves
  // 1,500 and the notice says 1.600. The doubled button pays twice the destination's sum, as with
  // 1,250 and 2,500 for the port. The space after R$ is a non-breaking one.
  const Case cases[] = {
      {"AceitouFreteEmpresa1Porto", Destino::Porto, true, 0, 2500, "R$\u00a02.500"},
      {"AceitouFreteEmpresa1Porto", Destino::Porto, false, 0, 1250, "R$\u00a01.250"},
      {"AceitouFreteConcessionariaOficina", Destino::Oficina, false, -100, 1500, "R$\u00a01.600"},
      {"AceitouFretePortoFazenda", Destino::Fazenda, true, 10, 5210, "R$\u00a05.200"},
      {"AceitouFreteRefinariaPostoDG", Destino::Posto, false, 0, 2250, "R$\u00a02.250"},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(kTruck);
    SCOPED_TRACE(c.operacao);
    DataGame::Result = c.antes;
    ASSERT_TRUE(Accept(Row(c.operacao)));
    GameObject* point = f->Ponto(c.destino).get();
    PutAt(point);
    auto* end = point->GetComponent<TerminaFrete>();
    ASSERT_TRUE(end->PainelCockpit()->activeSelf());
    ASSERT_TRUE((c.dobrado ? end->BotaoDobrado() : end->BotaoNormal())->Click());
    EXPECT_EQ(DataGame::Result, c.depois);
    EXPECT_EQ(m->ValorDoFreteFinalizado->text, c.aviso);
    EXPECT_TRUE(m->AvisoFreteConcluido->activeSelf());
    EXPECT_FALSE(point->activeSelf()) << "the point goes with the job";
    EXPECT_FALSE(end->PainelCockpit()->activeSelf());
    EXPECT_FALSE(f->EventSystem->activeSelf());
    // 181 frames are just over three seconds, by which time the notice must have hidden itself.
    E().Frames(181);
    EXPECT_FALSE(m->AvisoFreteConcluido->activeSelf());
  }
}

TEST_F(FreightBoard, EachJobShowsItsDistanceByRoadAndEachDeliveryBothPays) {
  SetLocale("pt_BR");
  Build(kTrator);
  RouteSearch estradas(TheRoadGraph());
  float porEstrada = 0, emLinhaReta = 0;
  for (int k = 0; k < kFretes; ++k) {
    const LinhaFrete& l = TabelaFretes()[k];
    SCOPED_TRACE(l.botao);
    Vec3 de = f->Pos(l.origem), para = f->Ponto(l.destino)->transform().position();
    // Inside this loop m is the distance and hides the fixture's m, which the second loop uses
    // again for the buttons.
    std::optional<float> m = RoadDistance(estradas, de, para);
    ASSERT_TRUE(m.has_value());
    // The road never beats the straight line, and a drive is at least a few hundred metres.
    EXPECT_GE(*m + 1, Distance(de, para));
    EXPECT_GT(*m, 300);
    // The lengths are summed because a single job may run along a nearly straight road; only the
    // total has to exceed the straight lines by more than 15%.
    porEstrada += *m;
    emLinhaReta += Distance(de, para);
    std::string rotulo = f->Botao(k)->transform().Find("Text")->gameObject()->GetComponent<Text>()->text;
    EXPECT_EQ(rotulo, std::string(Info(l.destino).nome) + "   " + DistanceText(*m) + "   " +
                          MoneyText(Info(l.destino).pagamento));
  }
  // The roads wind: the boards' figures are not the distances as the crow flies.
  EXPECT_GT(porEstrada, 1.15f * emLinhaReta) << porEstrada << " m by road, " << emLinhaReta;
  // Each destination has two buttons: the plain one names the single pay, the other one twice that
  // sum and the word for the advertisement.
  for (int i = 0; i < kDestinos; ++i) {
    auto d = static_cast<Destino>(i);
    auto label = [](const Ref<Button>& b) {
      return b->transform().Find("Text")->gameObject()->GetComponent<Text>()->text;
    };
    EXPECT_EQ(label(m->BTNTerminaFretes[d]), "RECEBER " + MoneyText(Info(d).pagamento));
    EXPECT_EQ(label(m->BTNADSTerminaFretes[d]),
              "RECEBER " + MoneyText(2 * Info(d).pagamento) + " (ANÚNCIO)");
  }
}

TEST(RoadDistance, FollowsTheRoadsNotTheStraightLine) {
  // A U of roads: the two ends stand 100 m apart, 2,100 m apart by road. One way only.
  std::vector<Point> u(4);
  u[0].position = {0, 0, 0};
  u[1].position = {0, 0, 1000};
  u[2].position = {100, 0, 1000};
  u[3].position = {100, 0, 0};
  // Each link is stored on its starting node only, and the last node has none. The way out is 1000
  // + 100 + 1000 = 2100 m, plus 5 m at each end in the first case; the way back finds no route.
  u[0].neighbours = {1};
  u[1].neighbours = {2};
  u[2].neighbours = {3};
  RouteSearch s(u);
  struct Case {
    Vec3 de, para;
    std::optional<float> metros;
  };
  const Case cases[] = {
      {{-5, 0, 0}, {105, 0, 0}, 2110.0f},    // to and from the road's ends
      {{0, 0, 0}, {100, 0, 1000}, 1100.0f},  // from a node to a node
      {{3, 0, 4}, {-3, 0, -4}, 10.0f},       // both nearest the same node
      {{105, 0, 0}, {-5, 0, 0}, std::nullopt},  // against the one-way roads
  };
  for (const Case& c : cases) {
    std::optional<float> m = RoadDistance(s, c.de, c.para);
    // Compared before the lengths, so a missing route must be reported as no value and not as a
    // zero or a huge distance.
    ASSERT_EQ(m.has_value(), c.metros.has_value());
    if (m) {
      EXPECT_NEAR(*m, *c.metros, 0.01f);
    }
  }
  // With no nodes there is no nearest one to start from, and the answer is again no value.
  std::vector<Point> vazio;
  RouteSearch nenhum(vazio);
  EXPECT_FALSE(RoadDistance(nenhum, {}, {1, 0, 0}).has_value());
  // Metres become kilometres with one decimal and a comma, and halves round up: 12449 gives 12,4
  // and 12450 gives 12,5. Short distances stay in kilometres, so 850 m reads 0,9 km.
  const std::pair<float, const char*> textos[] = {
      {2110, "2,1 km"}, {850, "0,9 km"}, {12449, "12,4 km"}, {12450, "12,5 km"}, {0, "0,0 km"}};
  for (auto [metros, texto] : textos) EXPECT_EQ(DistanceText(metros), texto);
}

TEST_F(FreightBoard, TheMapsPlaceButtonsWriteThePlacesNames) {
  Build(kTrator);
  // Pairs the name of a button's object with the label expected in its Text child. The labels
  // carry accents and spaces that the object names lack, so a label filled from the object's name
  // would fail.
  const std::pair<const char*, const char*> nomes[] = {
      {"ReposConcessionaria", "Concessionária"}, {"ReposPatio", "Pátio"},
      {"ReposEmpresa1", "Empresa 1"},            {"ReposMercado", "Mercadão"},
      {"ReposPorto", "Porto"},                   {"ReposMercadinho", "Mercadinho"}};
  for (auto [botao, nome] : nomes)
    EXPECT_EQ(E().Find(std::string(botao) + "/Text", true)->GetComponent<Text>()->text, nome);
}

}  // namespace
}  // namespace estrada
