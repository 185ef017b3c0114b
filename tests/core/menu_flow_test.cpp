/*
 * Walks the menu by pressing its buttons and checks which panels show, what is stored, which ads
 * appear and which scene follows. The tests build on each other's steps: one helper goes from the
 * main menu to a model's mode choice and records that screen's name, and another goes on from
 * there into an offline drive. Later paths are built from the recorded name, so the helper has to
 * run first. The return tests also need the database configured before the drive starts, and watch
 * the request that leaving sends.
 */
#include "ads/ads_manager.h"
#include "core/game_config.h"
#include "fixture.h"
#include "flow/chama_cena.h"
#include "flow/control_menu.h"
#include "net/presence_spy.h"
#include "platform/web/web.h"
#include "platform/world/audio_source.h"

namespace estrada {
namespace {

using MenuFlowTest = GameFixture;

// Runs a table of button paths, each from a freshly loaded main menu, and compares the panels at
// the end of the path. A panel listed as hidden must still exist, since the lookup includes
// inactive objects and fails on a missing one.
TEST_F(MenuFlowTest, EveryPanelChangeHidesAndShowsItsRowAndClicks) {
  struct Row {
    std::vector<const char*> path;  // buttons pressed from the main menu
    std::vector<const char*> hidden, shown;
  };
  const std::vector<Row> rows = {
      {{"EscolheuJogar"}, {"MenuInicial", "VeiculosIniciais"}, {"CanvasQualLojaEscolher"}},
      {{"EscolheuNickName"}, {"MenuInicial"}, {"NickName"}},
      {{"EscolheuNickName", "VoltarNickName"}, {"NickName"}, {"MenuInicial"}},
      {{"EscolheuConfigurações"}, {"MenuInicial"}, {"Configurações"}},
      {{"EscolheuConfigurações", "VoltarConfigurações"}, {"Configurações"}, {"MenuInicial"}},
      {{"EscolheuJogar", "EscolheuCaminhao"},
       {"CanvasQualLojaEscolher", "GerenciaCompraBus", "GerenciaCompraVans", "Vans", "Onibus"},
       {"ComprasCaminhao", "GerenciaCompraTrucks", "Caminhoes"}},
      {{"EscolheuJogar", "EscolheuOnibus"},
       {"CanvasQualLojaEscolher", "GerenciaCompraTrucks", "GerenciaCompraVans", "Caminhoes",
        "Vans"},
       {"ComprasOnibus", "GerenciaCompraBus", "Onibus"}},
      {{"EscolheuJogar", "EscolheuVans"},
       {"CanvasQualLojaEscolher", "GerenciaCompraTrucks", "GerenciaCompraBus", "Caminhoes",
        "Onibus"},
       {"ComprasVans", "GerenciaCompraVans", "Vans"}},
      // Leaving a dealership keeps its controller as it was.
      {{"EscolheuJogar", "EscolheuCaminhao", "VoltouCaminhao"},
       {"ComprasCaminhao", "Caminhoes", "Vans", "Onibus"},
       {"CanvasQualLojaEscolher", "GerenciaCompraTrucks"}},
      {{"EscolheuJogar", "EscolheuOnibus", "VoltouOnibus"},
       {"ComprasOnibus", "Caminhoes", "Vans", "Onibus"},
       {"CanvasQualLojaEscolher", "GerenciaCompraBus"}},
      {{"EscolheuJogar", "EscolheuVans", "VoltouVans"},
       {"ComprasVans", "Caminhoes", "Vans", "Onibus"},
       {"CanvasQualLojaEscolher", "GerenciaCompraVans"}},
  };
  for (const Row& row : rows) {
    StartMenu();
    // Looked up again for each row, because the menu has just been loaded anew and an older
    // pointer would belong to the previous load.
    auto* click = engine.FindObjectOfType<AudioSource>(true);
    int before = click->playCount();
    for (const char* b : row.path) Press(b);
    std::string where = row.path.back();
    for (const char* h : row.hidden) EXPECT_FALSE(Active(h)) << where << " hides " << h;
    for (const char* s : row.shown) EXPECT_TRUE(Active(s)) << where << " shows " << s;
    // One click sound per button: the path EscolheuJogar, EscolheuCaminhao, VoltouCaminhao must
    // raise the count by exactly 3.
    EXPECT_EQ(click->playCount() - before, static_cast<int>(row.path.size())) << where;
  }
}

TEST_F(MenuFlowTest, LeavingTheApplicationAsksToQuitWithoutAClick) {
  StartMenu();
  auto* click = engine.FindObjectOfType<AudioSource>(true);
  Press("FecharApp");
  // The fixture resets the quit request before the test, so a true value here comes from this
  // press.
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(click->playCount(), 0);
}

class DriveStartTest : public GameFixture {
 protected:
  // Leaves the game on the model's own screen, with the choice between offline and online open.
  // For the model "Cargo2218" the recorded name is "EscolheuCargo2218".
  void ToModeChoice(const char* dealership, const char* panel, const std::string& model) {
    StartMenu();
    Press("EscolheuJogar");
    Press(dealership);
    // The first model of each showroom is free: bought, then chosen.
    const std::string buttons = std::string(panel) + "/Modelo" + model;
    // A loop that comes back to the same model finds it already bought and its start button on
    // screen, so the purchase is skipped.
    if (!Active(buttons + "/BotaoComecar1")) {
      Press(buttons + "/BotaoCompra1");
      Press(buttons + "/DesejaComrpar1/ComprarVeiculoo1");
      // One more frame after the purchase, since the next press requires the start button to be on
      // screen.
      engine.Frame();
    }
    Press(buttons + "/BotaoComecar1");
    screen = "Escolheu" + model;
    ASSERT_TRUE(Active(screen + "/ObjAtual"));
  }
  std::string screen;
};

TEST_F(DriveStartTest, OfflineStartStoresTheKeysAndCarriesTheObject) {
  struct Case {
    const char* dealership;
    const char* panel;
    const char* model;
    const char* veiculo;
  };
  for (Case c : {Case{"EscolheuCaminhao", "ComprasCaminhao", "Cargo2218", "Truck"},
                 Case{"EscolheuOnibus", "ComprasOnibus", "MonoblocoO371", "Onibus"},
                 Case{"EscolheuVans", "ComprasVans", "Ducato", "Truck"}}) {
    ToModeChoice(c.dealership, c.panel, c.model);
    Press(screen + "/ObjAtual/EscolheuOffline");
    EXPECT_FALSE(Active(screen + "/ObjAtual"));
    // The click creates the object carried into the drive (it holds the chosen vehicle).
    GameObject* go = Obj(screen + "/OBJAtivaOffline/BotaoJogarOffline");
    // Clicked directly instead of through Press, which would also run a frame: the carried object
    // has to be seen after the click but before the scene changes.
    ASSERT_TRUE(go->GetComponent<Button>()->Click());
    GameObject* carried = engine.Find("Viagem");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->transform().position(), (Vec3{-320.0132f, 1.06f, -902.6442f}));
    engine.Frame();
    EXPECT_EQ(engine.activeScene(), kOfflineScene);
    EXPECT_EQ(Prefs().GetString("Online"), "false");
    // The van is stored as "Truck" too; of these three vehicles the bus alone has its own value.
    EXPECT_EQ(Prefs().GetString("Veiculo"), c.veiculo) << c.model;
    // This key holds "Online" even for an offline start; the key "Online" is what tells the two
    // modes apart.
    EXPECT_EQ(Prefs().GetString("Cena"), "Online");
    // Compares pointers, so the object must be the very one made by the click and not a second one
    // with the same name.
    ASSERT_EQ(engine.Find("Viagem"), carried);
    EXPECT_EQ(carried->transform().position(), (Vec3{-320.0132f, 1.06f, -902.6442f}));
    EXPECT_EQ(carried->sceneId(), Engine::kPersistentScene);
    // The object lives in the persistent scene and would outlast the next menu load, where a
    // search by name could find it instead of the new one.
    engine.Destroy(carried);
    engine.Frame();
  }
}

TEST_F(DriveStartTest, EveryServerButtonStartsOnlineInCena2WithItsPort) {
  for (int n : {1, 10, 20}) {
    ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
    // Whatever the offline scene name, an online start goes to Cena2.
    engine.Find(screen, true)->GetComponent<ChamaCena>()->nomeDaCenaDestino = "Nenhuma";
    Press(screen + "/ObjAtual/EscolheuOnline");
    ASSERT_TRUE(Active(screen + "/OBJAtivaOnline"));
    engine.Frames(2);
    Press(screen + "/OBJAtivaOnline/Servers/Servidor" + std::to_string(n));
    EXPECT_EQ(engine.activeScene(), kOnlineScene);
    EXPECT_EQ(Prefs().GetString("Online"), "true");
    EXPECT_EQ(Prefs().GetString("Cena"), "Online");
    // Server n maps to port 7000 + n, so the three rounds expect 7001, 7010 and 7020.
    EXPECT_EQ(Prefs().GetFloat("port"), 7000.0f + n);
    EXPECT_EQ(engine.FindAllByName("Viagem", true).size(), 1u) << "one press, one drive";
    engine.Destroy(engine.Find("Viagem"));
    engine.Frame();
  }
}

TEST_F(DriveStartTest, OnlineWithoutInternetShowsTheNoticeAndNothingElse) {
  ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
  // The ad is loaded while the network is still up, so its absence below comes from the refused
  // choice and not from an ad that was not ready.
  engine.Frames(40);  // the interstitial has loaded
  SetReachabilityOverride(false);
  Press(screen + "/ObjAtual/EscolheuOnline");
  EXPECT_TRUE(Active(screen + "/ObjAtual"));
  EXPECT_TRUE(Active(screen + "/CanvasSemInternet"));
  EXPECT_FALSE(Active(screen + "/OBJAtivaOnline"));
  EXPECT_EQ(Web::Instance().InFlight(), 0u) << "no server data fetched";
  EXPECT_EQ(AdsService::Instance().Showing(), nullptr);
  EXPECT_NE(AdsService::Instance().VisibleBanner(), nullptr) << "the banner stays";
  // The message is logged when a mode is accepted, even with no ad loaded, so its absence shows
  // that this step was not reached.
  EXPECT_FALSE(Logger::Instance().Contains("Mostrou INTERSTITICIAL"));
}

TEST_F(DriveStartTest, ChoosingAModeDropsTheBannerAndShowsALoadedInterstitial) {
  ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
  // Checked first, so that the missing banner after the press means it was dropped and not that it
  // never appeared.
  EXPECT_NE(AdsService::Instance().VisibleBanner(), nullptr);
  engine.Frames(60);
  Press(screen + "/ObjAtual/EscolheuOffline");
  EXPECT_EQ(AdsService::Instance().VisibleBanner(), nullptr);
  auto shown = AdsService::Instance().Showing();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->format, AdFormat::Interstitial);
  EXPECT_TRUE(Logger::Instance().Contains("Mostrou INTERSTITICIAL"));
}

TEST_F(DriveStartTest, ChoosingOnlineDropsTheBannerAndShowsAnInterstitialOnlyOnceOneHasLoaded) {
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "loaded" : "still loading");
    // Resets the ads, the store and the statics by hand, so the second pass does not inherit an ad
    // or a purchase from the first.
    SetUp();
    ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
    // The walk to this screen takes 8 frames, about 0.13 s of game time, which leaves the ad still
    // loading; 60 more frames give it a full second.
    if (loaded) engine.Frames(60);
    ASSERT_NE(AdsService::Instance().VisibleBanner(), nullptr);
    Press(screen + "/ObjAtual/EscolheuOnline");
    EXPECT_TRUE(Active(screen + "/OBJAtivaOnline"));
    EXPECT_EQ(AdsService::Instance().VisibleBanner(), nullptr) << "the banner is destroyed";
    auto shown = AdsService::Instance().Showing();
    EXPECT_EQ(shown != nullptr, loaded);
    if (shown) {
      EXPECT_EQ(shown->format, AdFormat::Interstitial);
    }
  }
}

TEST_F(DriveStartTest, NoInterstitialIsShownBeforeOneHasLoaded) {
  SetReachabilityOverride(false);  // loads fail
  ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
  engine.Frames(60);
  Press(screen + "/ObjAtual/EscolheuOffline");
  EXPECT_TRUE(Active(screen + "/OBJAtivaOffline"));
  EXPECT_EQ(AdsService::Instance().Showing(), nullptr);
  // The message records the attempt: it appears although no ad is showing.
  EXPECT_TRUE(Logger::Instance().Contains("Mostrou INTERSTITICIAL"));
}

class ReturnTest : public DriveStartTest {
 protected:
  // Press runs one frame and the next line another before the scene is checked.
  void DriveOffline() {
    ToModeChoice("EscolheuCaminhao", "ComprasCaminhao", "Cargo2218");
    Press(screen + "/ObjAtual/EscolheuOffline");
    Press(screen + "/OBJAtivaOffline/BotaoJogarOffline");
    engine.Frame();
    ASSERT_EQ(engine.activeScene(), kOfflineScene);
  }
  void UseDatabase(const std::string& url) {
    BuildSettings s;
    s.db_url = url;
    s.db_token = std::string(40, 'a');
    SetConfig(s);
  }
};

TEST_F(ReturnTest, LeavingSendsThePresenceRecordThenLoadsTheMenu) {
  PresenceServer db;
  UseDatabase("http://127.0.0.1:" + std::to_string(db.port) + "/");
  DriveOffline();
  // The stored port names the presence record: 7003 becomes "/7003.json" in the request below.
  Prefs().SetFloat("port", 7003);
  Press("SairParaMenu");
  // Leaving waits for the request to end, so the menu may take several frames; the limit of 10
  // keeps a failed return from looping forever.
  for (int i = 0; i < 10 && engine.activeScene() != kMenuScene; ++i) engine.Frame();
  EXPECT_EQ(engine.activeScene(), kMenuScene);
  auto puts = db.PutsWithQuery();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].first, "/7003.json?auth=" + std::string(40, 'a'));
  // The ".sv" entry asks the database to fill in its own time, so the body holds no clock value
  // and can be compared exactly.
  EXPECT_EQ(puts[0].second, R"({"Atualizado":{".sv":"timestamp"},"Players":0})");
}

TEST_F(ReturnTest, UnreachableDatabaseStillReturnsToTheMenuAfterTheRequestFails) {
  int closedPort = 0;
  {
    PresenceServer gone;  // bind and release: nothing listens there afterwards
    closedPort = gone.port;
  }
  UseDatabase("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  DriveOffline();
  Press("SairParaMenu");
  // Press has run one frame by now, and the drive is still the active scene because the request
  // has not yet failed.
  EXPECT_EQ(engine.activeScene(), kOfflineScene) << "waits for the request to end";
  for (int i = 0; i < 10 && engine.activeScene() != kMenuScene; ++i) engine.Frame();
  EXPECT_EQ(engine.activeScene(), kMenuScene);
  // Coming back from a drive must not leave a second data object beside the one that was kept.
  EXPECT_EQ(engine.FindGameObjectsWithTag("DATA").size(), 1u);
}

}  // namespace
}  // namespace estrada
