// Pictures from the gallery on the player's vehicle and the menu's: stored under the model's own
// key, decoded again at the next start, a file that went missing logged with the vehicle left as
// it was, and the menu's button bound once however often it is shown.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "custom/skins.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/gallery_picker.h"
#include "platform/services/image_loader.h"
#include "platform/store/store.h"
#include "platform/web/reachability.h"
#include "platform/web/web.h"
#include "platform/ui/builder.h"
#include "platform/world/graphics_settings.h"
#include "scenes/authoring/cockpit_hud.h"
#include "scenes/authoring/vehicle_templates.h"

#include "vehicles/catalogue_drive.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

// Writes a 32 by 32 RGB picture with green and blue at zero. The red value is what tells one test
// picture from another; the last argument is the row length in bytes, 32 * 3 = 96.
void WritePng(const fs::path& file, uint8_t red) {
  std::vector<uint8_t> px(32 * 32 * 3);
  for (size_t i = 0; i < px.size(); i += 3) px[i] = red;
  stbi_write_png(file.string().c_str(), 32, 32, 3, px.data(), 32 * 3);
}

// The in-memory store is made once in SetUp and kept through each Start, so a second Start in the
// same test acts as the next launch over the same preferences.
class SkinsTest : public ::testing::Test {
 protected:
  CatalogueDrive drive;
  // These pointers are borrowed from the drive and taken again at each Start. They are null until
  // the first one, and tests that build their own Engine leave them so.
  Engine* engine = nullptr;
  Manager_Truck* m = nullptr;
  Truck_Manager* tm = nullptr;
  fs::path dir;

  void SetUp() override {
    SetPrefs(Store::InMemory());
    Prefs().SetString("Online", "false");
    // With the portal off, a pick stays open until the test calls Answer with a path, or with
    // nothing to cancel.
    GalleryPicker::Instance().usePortal = false;
    // The process id keeps test runs that share the temporary directory apart.
    dir = fs::temp_directory_path() / ("estrada-skins-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The picker and the loader are singletons that outlive the test: a pick left open or a cached
    // picture would otherwise reach the next one.
    GalleryPicker::Instance().Answer({});
    ImageLoader::Instance().Clear();
    fs::remove_all(dir);
  }
  // A drive's start with catalogue model `model` handed to the cockpit.
  void Start(int model) {
    // Clearing the log means that Logged sees only lines written from this start on.
    Logger::Instance().Clear();
    ImageLoader::Instance().Clear();  // a new process decodes again
    drive.Start(model);
    engine = drive.engine.get();
    m = drive.m;
    tm = drive.tm;
  }
  // Answer's result only says that a waiting pick received the path. It is true for a broken file
  // as well, so callers have to look at the texture and the store to learn whether the picture was
  // taken.
  void PickBody(const fs::path& file) {
    // The paint shop's skin screen, as its SKIN button opens it.
    m->CanvasPintura->SetActive(true);
    m->Skin->SetActive(true);
    ASSERT_TRUE(m->PegaSkinVeiculo->Click());
    ASSERT_TRUE(GalleryPicker::Instance().picking());
    ASSERT_TRUE(GalleryPicker::Instance().Answer(file.string()));
    engine->Frame();
  }
  // Compares whole lines, so the expected text must match the message to the last character, path
  // included.
  bool Logged(const std::string& line) {
    for (const auto& l : Logger::Instance().All())
      if (l.text == line) return true;
    return false;
  }
};

TEST_F(SkinsTest, APickedPictureIsTheModelsOwnAndComesBackAtTheNextStart) {
  Start(2);
  const fs::path red = dir / "vermelha.png";
  WritePng(red, 250);
  PickBody(red);
  EXPECT_EQ(Prefs().GetString(tm->SaveSkinVeiculo + "SkinPath"), red.string());
  const std::string worn = tm->Skin->texture;
  // rfind with position 0 only tests whether the name begins with the prefix.
  EXPECT_EQ(worn.rfind("picture:", 0), 0u) << worn;
  EXPECT_EQ(tm->SkinVolante->texture, worn);

  // Another model keeps its own key and look.
  Start(0);
  EXPECT_EQ(Prefs().GetString(tm->SaveSkinVeiculo + "SkinPath"), "");
  EXPECT_EQ(tm->Skin->texture, "");

  Start(2);
  EXPECT_EQ(tm->Skin->texture, worn);
  // Start emptied the loader, so this counts the decoding done for this start alone: the picture
  // comes from the file again, and only once.
  EXPECT_EQ(ImageLoader::Instance().decodes(), 1u);
}

TEST_F(SkinsTest, AMissingOrBrokenPictureIsLoggedAndTheVehicleKeepsItsLook) {
  Start(2);
  const fs::path pic = dir / "foto.png";
  WritePng(pic, 10);
  PickBody(pic);
  // The file goes after its path was stored, so the next start finds a path with nothing behind
  // it.
  fs::remove(pic);
  Start(2);
  const Color paint = tm->corPadrao;
  EXPECT_TRUE(Logged("Não conseguiu carregar a imagem de " + pic.string()));
  EXPECT_EQ(tm->Skin->texture, "");
  // The colour matters as much as the texture: a failed load must not leave the body changed as if
  // it wore a picture.
  EXPECT_EQ(tm->Skin->color, paint);
  // The path stays, as the player chose it.
  EXPECT_EQ(Prefs().GetString(tm->SaveSkinVeiculo + "SkinPath"), pic.string());

  // A picture that is no picture replaces nothing on a vehicle that wears one.
  const fs::path good = dir / "boa.png", bad = dir / "ruim.png";
  WritePng(good, 200);
  PickBody(good);
  const std::string worn = tm->Skin->texture;
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // picked.
  std::ofstream(bad) << "not a picture";
  PickBody(bad);
  EXPECT_EQ(tm->Skin->texture, worn);
  // The stored path still names the good picture. Had the broken one been stored, the vehicle
  // would lose its look at the next start.
  EXPECT_EQ(Prefs().GetString(tm->SaveSkinVeiculo + "SkinPath"), good.string());
  // A cancelled pick changes nothing either.
  ASSERT_TRUE(m->PegaSkinVeiculo->Click());
  EXPECT_TRUE(GalleryPicker::Instance().picking());
  GalleryPicker::Instance().Answer({});
  EXPECT_EQ(tm->Skin->texture, worn);
}

TEST_F(SkinsTest, AnAddressIsStoredOfflineWithoutADownloadAndAFailedOneKeepsTheLook) {
  Start(2);
  m->CanvasPintura->SetActive(true);
  m->Skin->SetActive(true);
  engine->Frame();
  auto* ss = m->Skin->GetComponent<skinSave>();
  ASSERT_NE(ss, nullptr);
  // Downloads are compared with this count, not with zero, so earlier ones do not matter.
  const size_t before = ImageLoader::Instance().downloads();
  SetReachabilityOverride(false);
  // A loopback port where no server is expected: the download fails without the test needing a
  // network.
  ss->Skin->SetText("http://127.0.0.1:9/pintura.png");
  ss->SaveSkin(ss->Skin.get());
  engine->Frames(2);
  EXPECT_EQ(Prefs().GetString("UrlTexture"), "http://127.0.0.1:9/pintura.png");
  EXPECT_EQ(ImageLoader::Instance().downloads(), before);
  // An empty address says so.
  SetReachabilityOverride(true);
  ss->skinVidro->SetText("");
  ss->SaveSkinVidro(ss->skinVidro.get());
  engine->Frame();
  EXPECT_TRUE(Logged("No url"));
  // Online, an address where nothing answers: the body keeps its look, one line in the log.
  const std::string look = tm->Skin->texture;
  // Three requests for one address before anything is polled must share a single download, which
  // is why the count below rises by one and the failure is logged once.
  for (int i = 0; i < 3; ++i) ss->SaveSkin(ss->Skin.get());
  Web& web = Web::Instance();
  // At most 100 waits of 50 ms, about 5 s, so a request that never ends fails the checks instead
  // of hanging the test. Results are handed over by Poll, on this thread.
  for (int i = 0; i < 100 && web.InFlight() > 0; ++i) {
    web.WaitForCompletion(std::chrono::milliseconds(50));
    web.Poll();
  }
  web.Poll();
  EXPECT_EQ(ImageLoader::Instance().downloads(), before + 1);
  EXPECT_EQ(tm->Skin->texture, look);
  int lines = 0;
  // Each comparison adds 0 or 1, so this counts the lines equal to the message.
  for (const auto& l : Logger::Instance().All())
    lines += l.text == "Não conseguiu carregar a imagem de http://127.0.0.1:9/pintura.png";
  EXPECT_EQ(lines, 1);
  ss->Fechar();
  EXPECT_EQ(Prefs().GetString("UrlTexture"), "");
  // The override is global; clearing it hands the connection check back to the real one for the
  // tests that follow.
  SetReachabilityOverride(std::nullopt);
}

TEST_F(SkinsTest, AWebPictureGoesOnItsOwnObjectAndAFailureKeepsItsLook) {
  const fs::path pic = dir / "placa.png";
  WritePng(pic, 200);
  std::string png;
  {
    std::ifstream in(pic, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  httplib::Server server;
  server.Get("/placa.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(png, "image/png");
  });
  // A successful answer with the right content type whose body is not a picture, so only the
  // decoding can turn it down.
  server.Get("/quebrada.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("\x89PNG not really", "image/png");
  });
  // One request per connection, so no idle kept-alive connection holds up the server's stop at the
  // end.
  server.set_keep_alive_max_count(1);
  // The port is bound before the thread starts, so its number is known here and a free one is
  // chosen by the system.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  Engine e;
  Logger::Instance().Clear();
  SetReachabilityOverride(true);
  GameObject* canvas = ui::Panel(e, nullptr, "Canvas");
  auto* go = e.CreateObject("Outdoor");
  auto* board = go->AddComponent<MeshRenderer>();
  // A look to lose: with an empty texture at the start, a failure that wiped it would go
  // unnoticed.
  board->texture = "antiga";
  auto* u = go->AddComponent<URL_texture>();
  u->inputText = ui::MakeInput(e, &canvas->transform(), "Endereco", {}, 300);
  Web& web = Web::Instance();
  auto settle = [&] {
    for (int i = 0; i < 200 && web.InFlight() > 0; ++i) {
      web.WaitForCompletion(std::chrono::milliseconds(20));
      web.Poll();
    }
    web.Poll();
  };
  struct Case {
    std::string address;
    bool changes;
  };
  // The failures come first, while the board still wears its old look: no address, a body that
  // cannot be decoded, a path the server does not have and a scheme other than HTTP. The good
  // picture comes last.
  const Case cases[] = {{"", false},
                        {base + "/quebrada.png", false},
                        {base + "/nada.png", false},
                        {"ftp://127.0.0.1/placa.png", false},
                        {base + "/placa.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string before = board->texture;
    u->inputText->SetText(c.address);
    u->skin();
    settle();
    // The url field takes the address even when the load fails; only the texture is held back.
    EXPECT_EQ(u->url, c.address);
    if (c.changes) {
      EXPECT_NE(board->texture, before);
      EXPECT_FALSE(board->texture.empty());
    } else {
      EXPECT_EQ(board->texture, before) << "the look is kept";
    }
  }
  EXPECT_TRUE(Logged("No url"));
  EXPECT_TRUE(Logged("Não conseguiu carregar a imagem de " + base + "/quebrada.png"));
  SetReachabilityOverride(std::nullopt);
  // Stop has to come before join, since the listening thread returns only once stopped. The join
  // must happen before the handler's captured png and the thread object go out of scope.
  server.stop();
  serving.join();
}

TEST_F(SkinsTest, TheDriversShirtWearsItsPictureInItsOwnColoursFromEveryStart) {
  Start(0);
  // Looked up anew at each call, because Start replaces the scene and a renderer kept from the
  // previous one would be stale.
  auto shirt = [this] {
    Transform* t = m->Personagem->transform().Find("PersonagemFigura/Torso/Camisa");
    return t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
  };
  auto pick = [this](const fs::path& file) {
    m->CanvasPintura->SetActive(true);
    m->Skin->SetActive(true);
    GameObject* b = engine->Find("PegaSkinPersonagem", true);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->GetComponent<Button>()->Click());
    ASSERT_TRUE(GalleryPicker::Instance().Answer(file.string()));
    engine->Frame();
  };
  ASSERT_NE(shirt(), nullptr);
  const Color own = shirt()->color;
  // If the shirt were white from the beginning, the later check that a picture turns it white
  // would prove nothing.
  EXPECT_NE(own, Color::white());
  // A file that is no picture leaves the shirt as it was, and stores nothing.
  const fs::path bad = dir / "camisa.txt.png";
  std::ofstream(bad) << "not a picture";
  pick(bad);
  EXPECT_EQ(shirt()->texture, "");
  EXPECT_EQ(shirt()->color, own);
  EXPECT_EQ(Prefs().GetString("PersonagemSkinPath"), "");
  EXPECT_TRUE(Logged("Não conseguiu carregar a imagem de " + bad.string()));

  const fs::path pic = dir / "camisa.png";
  WritePng(pic, 180);
  pick(pic);
  EXPECT_EQ(Prefs().GetString("PersonagemSkinPath"), pic.string());
  EXPECT_EQ(shirt()->texture.rfind("picture:", 0), 0u) << shirt()->texture;
  // White leaves the picture's own colours untinted; the shirt's former colour would be mixed into
  // them.
  EXPECT_EQ(shirt()->color, Color::white());
  const std::string worn = shirt()->texture;
  // The next drive dresses him from its start, before he ever walks out.
  Start(3);
  EXPECT_FALSE(m->Personagem->activeSelf());
  EXPECT_EQ(shirt()->texture, worn);
  EXPECT_EQ(shirt()->color, Color::white());
}

TEST_F(SkinsTest, TheMenuVehiclesButtonIsBoundOnceHoweverOftenItIsShown) {
  Engine e;
  e.SetFixedFrameTime(1.0 / 60);
  GameObject* canvas = ui::Panel(e, nullptr, "Canvas");
  Button* pega = ui::MakeButton(e, &canvas->transform(), "PegaSkinMenu", "SKIN", {});
  GameObject* go = e.CreateObject("VeiculoMenu");
  auto* body = go->AddComponent<MeshRenderer>();
  auto* s = go->AddComponent<SkinMenu>();
  // The fields are filled in before the first frame, so the component has its button when it comes
  // to bind it. The id begins the stored key, giving MenuSkinPath below.
  s->id = "Menu";
  s->PegaSkin = pega;
  s->SkinMat = body;
  e.Frame();
  // Each round hides and shows the vehicle with a frame after each step, so binding on every
  // showing would leave more than one listener and one click would start several picks.
  for (int i = 0; i < 3; ++i) {
    go->SetActive(false);
    e.Frame();
    go->SetActive(true);
    e.Frame();
  }
  EXPECT_EQ(pega->onClick.ListenerCount(), 1u);
  ASSERT_TRUE(pega->Click());
  EXPECT_TRUE(GalleryPicker::Instance().picking());
  const fs::path pic = dir / "menu.png";
  WritePng(pic, 90);
  GalleryPicker::Instance().Answer(pic.string());
  // No frame runs after Answer: the menu's vehicle stores the path and puts the picture on within
  // that call.
  EXPECT_EQ(Prefs().GetString("MenuSkinPath"), pic.string());
  EXPECT_FALSE(body->texture.empty());
}

}  // namespace
}  // namespace estrada
