// The bus lines: the line table, the stations, the boarding, the trip timer, the walkers, the
// arrival and its fares.
#include <string>

#include "core/dinheiro.h"
#include "jobs/freight/entregas_fretes.h"
#include "jobs/freight/fretes_tabela.h"
#include "jobs/passengers/ativa_ped.h"
#include "jobs/passengers/passageiro.h"
#include "jobs/passengers/sirene_final.h"
#include "navigation/gps.h"
#include "passengers_fixture.h"
#include "platform/physics/collider.h"

namespace estrada {
namespace {

// Checks the bus lines from the line table to the fare, and the walkers and trigger points on bare
// engines of their own. On the fixture, Aceita opens the origin's panel and clicks the line, which
// starts the trip timer and 17 s of boarding; PutAt on the arrival stops the timer, and a
// collection button pays and starts 31 s of alighting. Aceita calls the station directly, so the
// bus need not stand there. Time passes only through frames, 60 to the second, so n * 60 frames
// are n seconds. Waits between lines let one sequence end before the next begins.
class BusLines : public PassengersFixture {};

TEST(BusLineTable, TwelveLinesOneFromEachCityToEachOther) {
  const auto& t = TabelaLinhas();
  int saidas[kCidades] = {}, chegadas[kCidades] = {};
  for (const LinhaOnibus& l : t) {
    EXPECT_NE(l.origem, l.destino) << l.botao;
    ++saidas[static_cast<int>(l.origem)];
    ++chegadas[static_cast<int>(l.destino)];
    // The operation is the button's name after "AceitouPassageiros", one of them accented.
    std::string esperado = std::string("AceitouPassageiros") + l.botao;
    if (esperado == "AceitouPassageirosSantaClaraParaSaoCristovao")
      esperado = "AceitouPassageirosSantaClaraParaSãoCristovão";
    EXPECT_EQ(l.operacao, esperado);
    // The subtraction gives the line's index, which works because l refers into the table and is
    // not a copy. It also rules out duplicates: two lines with the same pair of cities could not
    // both get their own index back.
    EXPECT_EQ(LinhaDe(l.origem, l.destino), &l - t.data());
  }
  for (int i = 0; i < kCidades; ++i) {
    // Three departures and three arrivals per city, with no line returning to its origin and no
    // pair repeated, make every city reach each of the other three.
    EXPECT_EQ(saidas[i], 3) << Info(Cidade(i)).nome;
    EXPECT_EQ(chegadas[i], 3) << Info(Cidade(i)).nome;
  }
  // A pair without a line gives -1, so callers must check before using the result as an index.
  EXPECT_EQ(LinhaDe(Cidade::SantaClara, Cidade::SantaClara), -1);
}

TEST(BusLineTable, TripTimerTextAndNoDriftOverLongTrips) {
  // Fractions are dropped, not rounded, and minutes do not roll over into hours: 187.4 s is 3
  // minutes and 7.4 s, shown as 03:07, and 6000 s shows as 100:00.
  const std::pair<double, const char*> cases[] = {
      {0, "00:00MIN"}, {59.9, "00:59MIN"}, {60, "01:00MIN"}, {187.4, "03:07MIN"},
      {3600, "60:00MIN"}, {6000, "100:00MIN"}};
  for (auto [s, text] : cases) EXPECT_EQ(FormatarCronometro(s), text) << s;

  // 6,000 s of 1/60 s frames on both trip timers: a float sum read 99:47MIN here.
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  auto* linhas = e.CreateObject("EntregasPassageiros")->AddComponent<EntregasPassageiros>();
  auto* fretes = e.CreateObject("EntregasFretes")->AddComponent<EntregasFretes>();
  e.Frame();
  linhas->IniciarCronometro();
  fretes->IniciarCronometro();
  // 360,000 frames at 60 a second are 6,000 s, or 100 minutes. As the text drops fractions, a sum
  // that drifted clearly short would already show in it.
  e.Frames(360000);
  EXPECT_EQ(FormatarCronometro(linhas->tempoPassadoEmSegundos), "100:00MIN");
  EXPECT_EQ(FormatarCronometro(fretes->tempoPassadoEmSegundos), "100:00MIN");
  EXPECT_NEAR(linhas->tempoPassadoEmSegundos, 6000, 0.01);
}

TEST_F(BusLines, TimerReadsInitialTextThenRunsFromWhereItWas) {
  // The cockpit's starting text has a different form from FormatarCronometro's, so it also shows
  // that the timer has not written here yet.
  for (auto& t : m->cronometroTextPassageiros) EXPECT_EQ(t->text, "0.00 MIN");
  // Choosing a line does not reset the timer.
  c->tempoPassadoEmSegundos = 59.9;
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SantaClara, Cidade::SerraDourada)));
  E().Frames(6);  // +0.1 s
  for (auto& t : m->cronometroTextPassageiros) EXPECT_EQ(t->text, "01:00MIN");
  EXPECT_TRUE(c->estaRodando);
}

TEST_F(BusLines, EveryLineOpensItsDestinationAndHidesTheStations) {
  for (int k = 0; k < kLinhas; ++k) {
    const LinhaOnibus& l = TabelaLinhas()[k];
    SCOPED_TRACE(l.operacao);
    // No arrival is made between lines, so the previous one leaves its destination and route on
    // and the stations hidden. They are put back by hand to make each line start alike.
    for (int d = 0; d < kCidades; ++d) {
      c->Termina(Cidade(d))->SetActive(false);
      c->RotaGPS(Cidade(d))->SetEnabled(false);
      c->Inicio(Cidade(d))->SetActive(true);
    }
    ASSERT_TRUE(Aceita(k));
    EXPECT_FALSE(c->Passageiros(l.origem)->activeSelf());
    // Choosing a line undoes what opening the panel did: the panel's event system goes off and the
    // cockpit canvas returns.
    EXPECT_FALSE(c->EventSystem->activeSelf());
    EXPECT_TRUE(m->RCCCanvas->activeSelf());
    for (int d = 0; d < kCidades; ++d) {
      EXPECT_EQ(c->Termina(Cidade(d))->activeSelf(), Cidade(d) == l.destino);
      EXPECT_EQ(c->RotaGPS(Cidade(d))->enabled(), Cidade(d) == l.destino);
    }
    EXPECT_TRUE(gps->gpsAtivado);
    // The other stations go 0.1 s later.
    EXPECT_TRUE(c->Inicio(l.origem)->activeSelf());
    // Seven frames are about 0.117 s, just past the delay; six would land on its edge.
    E().Frames(7);
    for (int d = 0; d < kCidades; ++d) EXPECT_FALSE(c->Inicio(Cidade(d))->activeSelf());
    EXPECT_FALSE(m->IconePinturas->activeSelf());
    EXPECT_TRUE(m->IconePinturasDesativadoFrete->activeSelf());
    E().Frames(17 * 60);  // let the boarding end before the next line
  }
}

TEST_F(BusLines, EveryLineHasItsRouteOnTheRoadGraph) {
  for (const LinhaOnibus& l : TabelaLinhas()) {
    SCOPED_TRACE(l.operacao);
    GameObject* de = c->Inicio(l.origem).get();
    GameObject* para = c->Termina(l.destino).get();
    // The route is asked for directly, without accepting the line, so only the GPS and the placing
    // of the two bays are tested.
    gps->LigarGPS(de, para);
    const std::vector<int>& r = gps->rota();
    // More than ten nodes rules out an empty or trivial route, and front and back are safe to read
    // after it.
    ASSERT_GT(r.size(), 10u);
    EXPECT_EQ(r.front(), gps->FindNearestPoint(de->transform().position()));
    EXPECT_EQ(r.back(), gps->FindNearestPoint(para->transform().position()));
    // Both ends lie on the road: the nearest graph node is a few metres from each bay.
    EXPECT_LT(Distance(gps->posicao(r.front()), de->transform().position()), 40.0f);
    EXPECT_LT(Distance(gps->posicao(r.back()), para->transform().position()), 40.0f);
  }
}

TEST_F(BusLines, SeeingPassengersClosesTheOfferUntilTheBusDrivesOutAndIn) {
  EnterRodoviaria* sc = Estacao(Cidade::SaoCristovao);
  PutAt(c->Inicios[Cidade::SaoCristovao].get());
  ASSERT_TRUE(sc->ToDentro);
  EXPECT_TRUE(m->PassageirosDisponiveis[Cidade::SaoCristovao]->activeSelf());
  EXPECT_FALSE(sc->Icone->enabled());
  ASSERT_TRUE(m->VerPassageiros[Cidade::SaoCristovao]->Click());
  EXPECT_TRUE(c->Paineis[Cidade::SaoCristovao]->activeSelf());
  EXPECT_TRUE(c->EventSystem->activeSelf());
  EXPECT_FALSE(m->RCCCanvas->activeSelf());
  EXPECT_FALSE(sc->PassageirosRodoviaria->activeSelf());
  EXPECT_FALSE(sc->IconeCidade->activeSelf());
  E().Frames(30);  // still inside
  EXPECT_FALSE(m->PassageirosDisponiveis[Cidade::SaoCristovao]->activeSelf());
  // The icon was disabled on entry and is enabled again by opening the panel, though the bus has
  // not moved.
  EXPECT_TRUE(sc->Icone->enabled());
  Away();
  Put(c->Inicios[Cidade::SaoCristovao]->transform().position() + Vec3{0, 0.3f, 0});
  EXPECT_TRUE(m->PassageirosDisponiveis[Cidade::SaoCristovao]->activeSelf());
}

TEST_F(BusLines, AnyNetworkedVehicleThatEntersOrLeavesAStationIsMarkedAGhost) {
  // Passing true also strips the tags, so the bus is no longer taken for the player but still
  // carries the ghost components that count markings.
  ComoVeiculoDeRede(true);
  for (int i = 0; i < kCidades; ++i) {
    SCOPED_TRACE(Info(Cidade(i)).nome);
    int antes = Marcas();
    PutAt(c->Inicio(Cidade(i)).get());
    EXPECT_FALSE(Estacao(Cidade(i))->ToDentro);  // not the player
    // The counters add up over the bus's colliders and are not reset, so each step is compared
    // with the count just before it and not with a fixed number.
    EXPECT_GT(Marcas(), antes);
    int dentro = Marcas();
    Away();
    EXPECT_GT(Marcas(), dentro);  // leaving renews it, at every station alike
  }
}

TEST_F(BusLines, BoardingHidesTheButtonsExactlySeventeenSecondsEvenWhileMoving) {
  auto* freio = m->FreioRect->GetComponent<RectTransform>();
  // The odd position makes the last two checks meaningful: the end of boarding must set the
  // control to kPosicaoFreio, not leave it where it was.
  freio->anchoredPosition = {10, 10};  // moved by some other screen meanwhile
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SaoCristovao, Cidade::ValeDasAguas)));
  EXPECT_FALSE(m->AllButons->activeSelf());
  EXPECT_TRUE(m->AguardaPassageiros->activeSelf());
  EXPECT_TRUE(tm->PortaAberta->activeSelf());
  EXPECT_FALSE(tm->PortaFechada->activeSelf());
  EXPECT_TRUE(tm->Person->activeSelf());
  rb->SetVelocity({0, 0, 8});  // the bus drives off meanwhile
  // 1,019 frames, one short of 17 s; the two that follow reach 1,021, so the buttons must return
  // within that narrow gap.
  E().Frames(17 * 60 - 1);
  EXPECT_FALSE(m->AllButons->activeSelf());
  E().Frames(2);
  EXPECT_TRUE(m->AllButons->activeSelf());
  EXPECT_FALSE(m->AguardaPassageiros->activeSelf());
  EXPECT_FALSE(tm->PortaAberta->activeSelf());
  EXPECT_TRUE(tm->PortaFechada->activeSelf());
  EXPECT_FALSE(tm->Person->activeSelf());
  EXPECT_FLOAT_EQ(freio->anchoredPosition.x, kPosicaoFreio.x);
  EXPECT_FLOAT_EQ(freio->anchoredPosition.y, kPosicaoFreio.y);
}

TEST_F(BusLines, PassengersWalkToTheDoorAndSitDown) {
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SaoCristovao, Cidade::SantaClara)));
  // The search includes inactive objects and runs before any frame, so the click itself must
  // already have created the walkers.
  auto walkers = tm->PassageirosInstanciar->gameObject()->GetComponentInChildren<Passageiro>(true);
  ASSERT_NE(walkers, nullptr);
  for (auto& s : sentados) EXPECT_FALSE(s->activeSelf());
  Transform* porta = &tm->PortaFechada->transform();
  float maisPerto = 1e9f;
  // 16 s is inside the 17 s of boarding, so the walkers have to be seated before the doors and
  // buttons change back.
  for (int f = 0; f < 16 * 60; ++f) {
    E().Frame();
    // The distance counts only while the walker is on, because a finished one is switched off and
    // put back at its start.
    if (walkers->gameObject()->activeSelf())
      maisPerto = std::min(maisPerto, Distance(walkers->transform().position(), porta->position()));
  }
  EXPECT_LT(maisPerto, 1.5f);  // it went through the door
  for (auto& s : sentados) EXPECT_TRUE(s->activeSelf());
  // They walked in the line's own copy of the boarding group, which stays until the arrival.
  Transform* copia = tm->PassageirosInstanciar->Find("PassageirosEntrando(Clone)");
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(walkers->transform().parent(), copia);
  // One walker for each seated figure, so no seat is left without somebody to fill it.
  EXPECT_EQ(copia->children().size(), sentados.size());
  for (Transform* w : copia->children()) EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(BusLines, ArrivalHoldsTheTimerAndPaysItsCityWhateverTheOrigin) {
  struct Case {
    Cidade origem, destino;
    bool dobrado;
    float tarifa;
    int segundos;
  };
  // Pay follows the destination alone. Santa Clara gives 2900 from two origins, and 5800 after 40
  // s is simply that doubled by the ADS button, so trip time does not count either.
  const Case cases[] = {
      {Cidade::SaoCristovao, Cidade::SantaClara, false, 2900, 5},
      {Cidade::ValeDasAguas, Cidade::SantaClara, true, 5800, 40},
      {Cidade::SerraDourada, Cidade::SantaClara, false, 2900, 1},
      {Cidade::SantaClara, Cidade::SaoCristovao, true, 6200, 3},
      {Cidade::SantaClara, Cidade::SerraDourada, false, 2600, 3},
      {Cidade::SaoCristovao, Cidade::ValeDasAguas, true, 4400, 3},
  };
  // The cases share one scene, so each also checks that the one before it left the timer, stations
  // and buttons usable.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(Info(k.origem).nome) + " -> " + Info(k.destino).nome);
    // Starting from 100 shows that the fare is added to the balance: 100 + 2900 gives 3000.
    DataGame::Result = 100;
    ASSERT_TRUE(Aceita(LinhaDe(k.origem, k.destino)));
    // Except in the 40 s case, the bus arrives before the 17 s of boarding are over, so arrival
    // must work in the middle of it.
    E().Frames(k.segundos * 60);
    TerminaRodoviaria* fim = Chegada(k.destino);
    PutAt(c->Termina(k.destino).get());
    ASSERT_TRUE(fim->ToDentro);
    EXPECT_TRUE(TerminaPassageirosDe(*m, k.destino)->activeSelf());
    EXPECT_FALSE(c->estaRodando);
    double parado = c->tempoPassadoEmSegundos;
    E().Frames(120);
    // Exact equality is meant: not even one frame's time may be added while the bus waits in the
    // volume.
    EXPECT_EQ(c->tempoPassadoEmSegundos, parado);  // frozen in the arrival volume
    Button* b = (k.dobrado ? BTNADSTerminaPassageirosDe(*m, k.destino)
                           : BTNTerminaPassageirosDe(*m, k.destino))
                    .get();
    // The one-second trip doubles as the marker for this variant; a new case with segundos 1 would
    // take this path too.
    if (k.segundos == 1) {
      // A collection with no copy of the boarding passengers left completes all the same.
      if (GameObject* copia = E().Find("PassageirosEntrando(Clone)", true)) E().Destroy(copia);
      E().Frame();
      ASSERT_EQ(E().Find("PassageirosEntrando(Clone)", true), nullptr);
    }
    ASSERT_TRUE(b->Click());
    EXPECT_FLOAT_EQ(DataGame::Result, 100 + k.tarifa);
    EXPECT_EQ(m->ValorDoFreteFinalizado->text, MoneyText(k.tarifa));
    EXPECT_EQ(m->cronometroTextPassageiros[0]->text, "00:00MIN");
    EXPECT_FALSE(c->RotaGPS(k.destino)->enabled());
    // The bus is still standing in the volume, so it is the collection, not an exit, that clears
    // the flag.
    EXPECT_FALSE(fim->ToDentro);
    E().Frames(60);
    EXPECT_FALSE(c->estaRodando);
    // Collecting resets the timer, and a second later it still reads zero, so it has not started
    // again.
    EXPECT_EQ(m->cronometroTextPassageiros[0]->text, "00:00MIN");
    for (int d = 0; d < kCidades; ++d) EXPECT_TRUE(c->Inicio(Cidade(d))->activeSelf());
    // The station left behind has its waiting passengers back for the next bus.
    EXPECT_TRUE(Estacao(k.origem)->PassageirosRodoviaria->activeSelf());
    Away();
    // Lets the 31 s of alighting finish, so that its end does not fall into the next case.
    E().Frames(31 * 60);
  }
}

TEST_F(BusLines, AlightingHidesTheButtonsThirtyOneSecondsAndClosesThePoint) {
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SantaClara, Cidade::SaoCristovao)));
  E().Frames(17 * 60 + 1);
  for (auto& s : sentados) EXPECT_TRUE(s->activeSelf());
  PutAt(c->Chegadas[Cidade::SaoCristovao].get());
  // The line's copy of the boarding passengers goes with the collection.
  GameObject* copia = E().Find("PassageirosEntrando(Clone)", true);
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->transform().parent(), tm->PassageirosInstanciar.get());
  ASSERT_TRUE(m->BTNTerminaPassageiros[Cidade::SaoCristovao]->Click());
  // The copy is already destroyed when Click returns, without waiting for a frame.
  EXPECT_TRUE(copia->destroyed());
  EXPECT_FALSE(m->AllButons->activeSelf());
  EXPECT_TRUE(m->AguardaPassageirosDescendo->activeSelf());
  EXPECT_TRUE(tm->PortaAberta->activeSelf());
  rb->SetVelocity({0, 0, 8});  // driving away does not bring the buttons back early
  // The same narrow bracket as for boarding: 1,859 frames, then 1,861, around the 1,860 that make
  // 31 s. At 8 m/s the bus is by then nearly 248 m away.
  E().Frames(31 * 60 - 1);
  EXPECT_FALSE(m->AllButons->activeSelf());
  for (auto& s : sentados) EXPECT_FALSE(s->activeSelf());  // everybody got off
  E().Frames(2);
  EXPECT_TRUE(m->AllButons->activeSelf());
  EXPECT_FALSE(m->AguardaPassageirosDescendo->activeSelf());
  EXPECT_TRUE(tm->PortaFechada->activeSelf());
  // The point switches itself off once everybody is out, so the next line to this city has to open
  // it again.
  EXPECT_FALSE(c->Chegadas[Cidade::SaoCristovao]->activeSelf());

  // Another line to the same city: the point opens again, and a collection with no copy of the
  // boarding passengers completes.
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SerraDourada, Cidade::SaoCristovao)));
  E().Frames(60);
  PutAt(c->Chegadas[Cidade::SaoCristovao].get());
  float antes = DataGame::Result;
  ASSERT_TRUE(m->BTNADSTerminaPassageiros[Cidade::SaoCristovao]->Click());
  EXPECT_FLOAT_EQ(DataGame::Result, antes + 6200);
}

TEST_F(BusLines, LeavingTheArrivalMarksTheVehicleAGhostAgain) {
  // Passing false keeps the tags, so the bus is still the player and the arrival reacts to it
  // while markings are counted.
  ComoVeiculoDeRede(false);
  ASSERT_TRUE(Aceita(LinhaDe(Cidade::SantaClara, Cidade::SerraDourada)));
  PutAt(c->Chegadas[Cidade::SerraDourada].get());
  int dentro = Marcas();
  EXPECT_GT(dentro, 0);
  Away();
  EXPECT_GT(Marcas(), dentro);
}

TEST(BusWalkers, StartPastTheWaypointsMeansTheFirstAndTheDoorClosesAtTheFourth) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  e.BeginBatch();
  GameObject* go = e.CreateObject("Passageiro");
  auto* w = go->AddComponent<Passageiro>();
  for (int i = 0; i < 5; ++i) {
    GameObject* p = e.CreateObject("Local" + std::to_string(i));
    p->transform().localPosition = {static_cast<float>(i), 0, 0};
    w->locais.emplace_back(p);
    w->Rotacoes.push_back({0, 10.0f * i, 0});
  }
  // With five waypoints the last index is 4, so 7 is out of range and must fall back to 0.
  w->destinoInicial = 7;
  w->velocidade = 2;
  w->PortaAberta = e.CreateObject("PortaAberta");
  w->PortaFechada = e.CreateObject("PortaFechada");
  w->PortaFechada->SetActive(false);
  w->PersonagemSentado = e.CreateObject("Sentado");
  w->PersonagemSentado->SetActive(false);
  w->ValorParaAparecerPersonagemSentado = 4;
  go->transform().localPosition = {0, 0, 0};
  e.EndBatch();
  EXPECT_EQ(w->localAtual, 0);
  // Waypoints lie 1 m apart and the walker starts on the first. 40 frames at 2 m/s bring it to
  // 1.33 m, 65 to 2.17 m, 95 to 3.17 m and 135 past the last one at 4 m.
  e.Frames(40);  // 1.3 m at 2 m/s: toward waypoint 2
  EXPECT_TRUE(w->PortaAberta->activeSelf());
  e.Frames(25);  // past waypoint 2: waypoint 3 is the target and the door shuts
  EXPECT_FALSE(w->PortaAberta->activeSelf());
  EXPECT_TRUE(w->PortaFechada->activeSelf());
  EXPECT_FALSE(w->PersonagemSentado->activeSelf());
  // The walker faces by the entry of its current target: index 3 gives 10 * 3 = 30 degrees about
  // y.
  EXPECT_EQ(go->transform().localRotation, Quat::Euler(0, 30, 0));
  e.Frames(30);  // past waypoint 3: the seat's index is the target
  EXPECT_TRUE(w->PersonagemSentado->activeSelf());
  EXPECT_TRUE(go->activeSelf());
  e.Frames(40);
  EXPECT_FALSE(go->activeSelf());  // done: off, back at its start
  EXPECT_FLOAT_EQ(go->transform().localPosition.x, 0);
  // The next enabling starts at waypoint 0 again.
  go->SetActive(true);
  EXPECT_EQ(w->localAtual, 0);
  EXPECT_EQ(w->destinoInicial, 0);
}

TEST(BusWalkers, AlightingWalkerEventsByTargetIndex) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  e.BeginBatch();
  GameObject* go = e.CreateObject("DesceBus");
  auto* d = go->AddComponent<DesceBus>();
  for (int i = 0; i < 18; ++i) {
    GameObject* p = e.CreateObject("Local" + std::to_string(i));
    p->transform().localPosition = {0, 0, 0.5f * i};
    d->locais.emplace_back(p);
  }
  d->velocidade = 5;
  for (auto* f : {&d->PortaParada, &d->PortaAberta2, &d->PortaAberta, &d->PortaFechada})
    *f = e.CreateObject("Porta");
  d->PortaAberta2->SetActive(false);
  d->PortaFechada->SetActive(false);
  e.EndBatch();
  Quat antes = go->transform().localRotation;
  // One counter runs through all the loops, so a stuck walker fails after 600 frames instead of
  // hanging the test. The walk to index 16 is 8 m at 5 m/s, about 96 frames.
  int f = 0;
  for (; f < 600 && d->localAtual < 8; ++f) e.Frame();
  // On heading for index 8 the walker makes a quarter turn: its forward axis now points along what
  // was its negative x axis.
  EXPECT_LT(Distance(go->transform().localRotation * Vec3{0, 0, 1}, antes * Vec3{-1, 0, 0}), 1e-3f);
  for (; f < 600 && d->localAtual < 10; ++f) e.Frame();
  // The doors change by target index: the first pair swaps by 10 and the second by 15, before the
  // walk ends at 16.
  EXPECT_FALSE(d->PortaParada->activeSelf());
  EXPECT_TRUE(d->PortaAberta2->activeSelf());
  for (; f < 600 && d->localAtual < 15; ++f) e.Frame();
  EXPECT_FALSE(d->PortaAberta->activeSelf());
  EXPECT_TRUE(d->PortaFechada->activeSelf());
  for (; f < 600 && go->activeSelf(); ++f) e.Frame();
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(d->localAtual, 16);  // off on reaching 16, short of the last point
  // Switched on again for the next trip, it walks again from where it first stood.
  go->SetActive(true);
  EXPECT_EQ(d->localAtual, 0);
  EXPECT_FALSE(d->inverter);
  EXPECT_FLOAT_EQ(go->transform().localPosition.z, 0);
}

TEST(BusTriggers, CharacterPointsAndTheEndOfLineAnswerTheirTagsOnly) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  e.BeginBatch();
  GameObject* ponto = e.CreateObject("AtivaPed");
  auto* ped = ponto->AddComponent<AtivaPed>();
  auto* box = ponto->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 4, 4};
  // Pointers to members, in the same order as the tags below, let index i pair each tag with its
  // model.
  Ref<GameObject> AtivaPed::*modelos[] = {&AtivaPed::Personagem, &AtivaPed::Personagem1,
                                          &AtivaPed::Personagem2, &AtivaPed::Personagem3,
                                          &AtivaPed::Personagem4};
  for (auto mdl : modelos) {
    ped->*mdl = e.CreateObject("Modelo");
    (ped->*mdl)->SetActive(false);
  }
  GameObject* fimObj = e.CreateObject("SireneFinal");
  // 50 m away from the other volume, so that a visit to one cannot touch the other.
  fimObj->transform().localPosition = {50, 0, 0};
  auto* fim = fimObj->AddComponent<SireneFinal>();
  auto* fimBox = fimObj->AddComponent<BoxCollider>();
  fimBox->isTrigger = true;
  fimBox->size = {4, 4, 4};
  fim->PersonagensSentados = e.CreateObject("Sentados");
  fim->PersonagensPraDescer = e.CreateObject("PraDescer");
  fim->PersonagensPraDescer->SetActive(false);
  fim->Passageiro15 = e.CreateObject("P15");
  GameObject* corpo = e.CreateObject("Corpo");
  corpo->AddComponent<Rigidbody>()->SetUseGravity(false);
  corpo->AddComponent<BoxCollider>()->size = {1, 1, 1};
  corpo->transform().localPosition = {0, 100, 0};
  e.EndBatch();
  e.Frames(3);
  // The tag is set while the body is outside, so the entry is reported with it. The body is taken
  // out again before the checks, which therefore see what remains after leaving.
  auto visita = [&](Vec3 at, const char* tag) {
    corpo->tag = tag;
    corpo->transform().SetPosition(at);
    e.Frames(3);
    corpo->transform().SetPosition({0, 100, 0});
    e.Frames(3);
  };
  visita({0, 0, 0}, "Player");
  visita({50, 0, 0}, "Player");
  EXPECT_FALSE(ped->ToDentro);
  EXPECT_FALSE(fim->ToDentro);
  const char* tags[] = {"Personagem", "Personagem1", "Personagem2", "Personagem3", "Personagem4"};
  for (int i = 0; i < 5; ++i) {
    visita({0, 0, 0}, tags[i]);
    // Models stay on once shown, so they add up: after Personagem2 (i = 2) the first three are on
    // and the last two still off.
    for (int j = 0; j < 5; ++j) EXPECT_EQ((ped->*modelos[j])->activeSelf(), j <= i) << tags[i];
  }
  EXPECT_TRUE(fim->PersonagensSentados->activeSelf());
  visita({50, 0, 0}, "Final");
  // The body has already left, so here ToDentro stays set after the visit.
  EXPECT_TRUE(fim->ToDentro);
  EXPECT_FALSE(fim->PersonagensSentados->activeSelf());
  EXPECT_TRUE(fim->PersonagensPraDescer->activeSelf());
  EXPECT_FALSE(fim->Passageiro15->activeSelf());
}

}  // namespace
}  // namespace estrada
