// The prize wheel: sectors, the tick, the single payment, and its prize list file.
#include <gtest/gtest.h>

#include <fstream>

#include "core/data_game.h"
#include "core/dinheiro.h"
#include "jobs/passengers/roleta.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "scenes/authoring/prize_wheel_screen.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {
namespace {

// Every test builds its own engine and wheel through this fixture, so no objects carry over
// between tests. All the wheel's fields are filled in before EndBatch, and the tests read
// angulomax straight after construction with no frame run.
struct Roda {
  Engine e;
  Roleta* r = nullptr;
  Rigidbody2D* rb = nullptr;
  AudioSource* tique = nullptr;
  GameObject* botao = nullptr;
  GameObject* voltar = nullptr;
  Text* texto = nullptr;

  explicit Roda(int setores = 8) {
    e.SetFixedFrameTime(1.0 / 60);
    e.BeginBatch();
    GameObject* go = e.CreateObject("Roleta");
    go->AddComponent<RectTransform>();
    rb = go->AddComponent<Rigidbody2D>();
    tique = go->AddComponent<AudioSource>();
    r = go->AddComponent<Roleta>();
    r->numeroItensRoleta = setores;
    // With 8 sectors the prizes are 100, 200 ... 800. They are all different and none is 0, so an
    // amount in DataGame::Result names one sector and 0 can stand for unpaid.
    for (int i = 0; i < setores; ++i) r->premios.push_back(100 * (i + 1));
    botao = e.CreateObject("GirarRoleta");
    voltar = e.CreateObject("VaiproMenu");
    // Starts hidden, so finding it active after the spin proves that the wheel showed it.
    voltar->SetActive(false);
    texto = e.CreateObject("textoResultado")->AddComponent<Text>();
    r->girarRoletaBtn = botao;
    r->VaiproMenu = voltar;
    r->textoResultado = texto;
    e.EndBatch();
  }
};

TEST(PrizeWheel, SectorsFollowTheWholeDegreeWidth) {
  Roda w8;
  EXPECT_FLOAT_EQ(w8.r->angulomax, 45);
  EXPECT_FLOAT_EQ(w8.rb->angularDrag, 0.5f);
  EXPECT_TRUE(w8.rb->freezePosition);
  // Sectors are centred on multiples of 45, so the borders lie half a width off them: 22.4 + 22.5
  // = 44.9 is still sector 0, while 22.5 + 22.5 = 45 is sector 1. At 337.5 the sum reaches 360, an
  // eighth sector that wraps to 0.
  const std::pair<float, int> oito[] = {{0, 0},   {22.4f, 0}, {22.5f, 1}, {67.49f, 1},
                                        {67.5f, 2}, {315, 7},   {337.4f, 7}, {337.5f, 0},
                                        {359.9f, 0}};
  for (auto [graus, setor] : oito) EXPECT_EQ(w8.r->Setor(graus), setor) << graus;
  Roda w7(7);
  EXPECT_FLOAT_EQ(w7.r->angulomax, 51);  // 360 / 7 in whole degrees
  EXPECT_EQ(w7.r->Setor(25), 0);
  EXPECT_EQ(w7.r->Setor(25.5f), 1);
  EXPECT_EQ(w7.r->Setor(331.5f), 0);  // (331.5 + 25.5) / 51 = 7: past the last sector
}

TEST(PrizeWheel, PaysItsSectorOnceWhenItStopsAndTicksOnEveryChange) {
  Roda w;
  // Result is static and outlives the fixture, so it is cleared here and again at the end.
  DataGame::Result = 0;
  // Still before the first spin: nothing is paid.
  w.e.Frames(120);
  EXPECT_EQ(DataGame::Result, 0);
  EXPECT_EQ(w.tique->playCount(), 0);

  Random::Seed(7);
  w.r->GirarRoleta();
  EXPECT_FALSE(w.botao->activeSelf());
  float inicio = w.rb->rotation();
  EXPECT_EQ(inicio, std::floor(inicio));
  int setorInicial = w.r->Setor(inicio);
  // The wheel held sector 0 before the spin, and the loop compares only with setorInicial, so it
  // cannot see this first change.
  int mudancas = setorInicial != 0 ? 1 : 0;  // the start angle's own change counts
  int ultimo = setorInicial;
  int pagoNoQuadro = -1;
  // 3600 frames are 60 seconds of game time. The loop runs on after the payment, so that a late
  // tick or an amount added on top would still upset the checks below.
  for (int f = 0; f < 60 * 60; ++f) {
    // Read before the frame, because the frame that pays also sets the speed to 0.
    float antes = w.rb->angularVelocity();
    w.e.Frame();
    int agora = w.r->resultadoFinal;
    if (agora != ultimo) {
      ++mudancas;
      ultimo = agora;
    }
    if (DataGame::Result != 0 && pagoNoQuadro < 0) {
      pagoNoQuadro = f;
      // Paid on the frame the body fell below 1 degree per second, and stopped dead.
      EXPECT_GE(antes, 1.0f);
      EXPECT_EQ(w.rb->angularVelocity(), 0);
    }
  }
  ASSERT_GE(pagoNoQuadro, 0) << "the wheel never stopped";
  EXPECT_GT(mudancas, 8);  // it went round at least once
  EXPECT_EQ(w.tique->playCount(), mudancas);
  EXPECT_EQ(DataGame::Result, static_cast<float>(w.r->premios[w.r->resultadoFinal]));
  EXPECT_EQ(w.texto->text,
            "PARABÉNS, VOCÊ GANHOU: " + MoneyText(w.r->premios[w.r->resultadoFinal]));
  EXPECT_TRUE(w.voltar->activeSelf());
  EXPECT_FALSE(w.botao->activeSelf());
  DataGame::Result = 0;
}

TEST(PrizeWheel, PrizeListIsCheckedBeforeTheWheelIsOffered) {
  PremiosRoleta shipped = LerPremiosRoleta(DataRoot() / "ui" / "roleta.json");
  EXPECT_EQ(shipped.erro, "");
  EXPECT_EQ(shipped.premios.size(), 8u);
  const char* ruins[] = {"", "[]", "{\"premios\": [100]}", "{\"premios\": [100, -5]}",
                         "{\"premios\": [100, 2.5]}", "{\"premios\": \"muito\"}", "{oops"};
  std::filesystem::path f = std::filesystem::temp_directory_path() / "roleta_teste.json";
  for (const char* r : ruins) {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read back. Opening it again also truncates the previous case.
    std::ofstream(f) << r;
    PremiosRoleta p = LerPremiosRoleta(f);
    EXPECT_NE(p.erro, "") << r;
    EXPECT_TRUE(p.premios.empty()) << r;
  }
  std::filesystem::remove(f);
  EXPECT_NE(LerPremiosRoleta(f).erro, "");  // missing
}

}  // namespace
}  // namespace estrada
