/*
 * Checks how the wallet moves between a static value, the in-memory store and the text on screen.
 * A test seeds the store or sets the static, runs frames and compares the sides. Seeding comes
 * before the menu starts, because the start reads the store; a later change needs a frame to be
 * stored and shown.
 */
#include "core/dinheiro.h"
#include "fixture.h"

namespace estrada {
namespace {

const char* kEighteen[] = {"Dinheiro", "Carro1", "Carro2", "Carro3",  "Carro4",  "Carro5",
                           "Carro6",   "Carro7", "Carro8", "Carro9",  "Carro10", "Van1",
                           "Van2",     "Onibus1", "Onibus2", "Onibus3", "Onibus4", "Onibus5"};

using DataGameTest = GameFixture;

TEST_F(DataGameTest, FreshDeviceEndsWithTheEighteenKeysAtZero) {
  StartMenu();
  for (const char* key : kEighteen) {
    EXPECT_TRUE(Prefs().HasKey(key)) << key;
    // The fallback of -1 tells a missing key from one stored as zero.
    EXPECT_EQ(Prefs().GetFloat(key, -1), 0.0f) << key;
  }
  EXPECT_EQ(DataGame::Result, 0.0f);
}

TEST_F(DataGameTest, SecondStartReadsBackAndDoesNotOverwrite) {
  Prefs().SetFloat("Dinheiro", 12345);
  Prefs().SetFloat("Carro3", 1);
  Prefs().SetFloat("Onibus5", 1);
  StartMenu();
  EXPECT_EQ(DataGame::Result, 12345.0f);
  EXPECT_EQ(DataGame::Carro3Float, 1.0f);
  EXPECT_EQ(DataGame::Onibus5Float, 1.0f);
  EXPECT_EQ(Prefs().GetFloat("Dinheiro"), 12345.0f);
  EXPECT_EQ(Prefs().GetFloat("Carro3"), 1.0f);
}

TEST_F(DataGameTest, ReturningToTheFirstSceneKeepsOneDataObjectAndTheWallet) {
  StartMenu();
  DataGame::Result = 777;
  // This frame puts 777 in the store before the menu loads again.
  engine.Frame();
  engine.LoadScene(kMenuScene);
  engine.Frames(3);
  EXPECT_EQ(engine.FindGameObjectsWithTag("DATA").size(), 1u);
  EXPECT_EQ(DataGame::Result, 777.0f);
  EXPECT_EQ(Prefs().GetFloat("Dinheiro"), 777.0f);
}

TEST_F(DataGameTest, KeysEAndTInOneFrameShowAndStoreFromTheNextFrame) {
  StartMenu();
  engine.input().QueueKeyTap("e");
  engine.input().QueueKeyTap("t");
  // A frame stores and shows the wallet before it reads the keys: the first writes 0 and ends with
  // the static at -910,000, the second writes and shows that sum.
  engine.Frame();
  EXPECT_EQ(DataGame::Result, -910000.0f);
  EXPECT_EQ(Prefs().GetFloat("Dinheiro"), 0.0f) << "stored before the keys were read";
  EXPECT_EQ(TextOf("MoneyUI"), "R$\u00a00");
  engine.Frame();
  EXPECT_EQ(Prefs().GetFloat("Dinheiro"), -910000.0f);
  EXPECT_EQ(TextOf("MoneyUI"), "-R$\u00a0910.000");
  EXPECT_EQ(TextOf("MoneyUI2"), "-R$\u00a0910.000");
}

TEST_F(DataGameTest, NegativeWalletInEachLocalesForm) {
  struct Case {
    const char* locale;
    const char* shown;
  };
  for (Case c : {Case{"pt_BR", "-R$\u00a0350"}, Case{"en_US", "-$350"}}) {
    SetLocale(c.locale);
    StartMenu();
    DataGame::Result = -350;
    engine.Frame();
    EXPECT_EQ(TextOf("MoneyUI"), c.shown) << c.locale;
  }
}

TEST_F(DataGameTest, WalletIsSinglePrecisionPastSixteenMillion) {
  StartMenu();
  auto* money = engine.FindObjectOfType<Dinheiro>();
  DataGame::Result = 1777217;
  // Three steps of 5,000,000 lead from 1,777,217 through 6,777,217 and 11,777,217 to 16,777,217
  // before rounding.
  for (int i = 0; i < 3; ++i) money->Youtubers();
  // 16,777,217 has no single-precision form; it rounds to the even neighbour.
  EXPECT_EQ(DataGame::Result, 16777216.0f);
  money->DinheiroADSGame();
  money->DinheiroADSGame();
  money->Paga300();
  EXPECT_EQ(DataGame::Result, 16777516.0f);
  // Neighbouring floats are 2 apart here, so 16,777,517 lies halfway between two of them and the
  // tie goes back to 16,777,516.
  DataGame::Result += 1;  // a step of one is lost up here
  EXPECT_EQ(DataGame::Result, 16777516.0f);
  engine.Frame();
  EXPECT_EQ(Prefs().GetFloat("Dinheiro"), 16777516.0f);
}

TEST(JogadorTest, ItsMoneyNeverReachesTheWalletOrTheStore) {
  Engine engine;
  // With no fixture behind this test, the store and the statics are cleared by hand, or an earlier
  // test's wallet could still be there.
  SetPrefs(Store::InMemory());
  DataGame::ResetStatics();
  auto* j = engine.CreateObject("Jogador")->AddComponent<Jogador>();
  j->AdicionarDinDin(500);
  j->AdicionarDinDin(-20);
  EXPECT_EQ(j->Dinheiro(), 480.0f);
  EXPECT_EQ(DataGame::Result, 0.0f);
  EXPECT_FALSE(Prefs().HasKey("Dinheiro"));
}

}  // namespace
}  // namespace estrada
