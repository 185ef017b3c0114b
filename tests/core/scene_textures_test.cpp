// Every picture and sound a scene names is there: each HUD sprite and mesh texture of the menu
// and of the driving scene (with each kind of vehicle) is a file under data/ or the texture a
// camera draws into (a mirror), and so is every cargo thumbnail the job board may show; each
// sound's clip is a file under data/audio.
#include <filesystem>
#include <set>
#include <string>

#include "fixture.h"
#include "jobs/freight/entregas_fretes.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "scenes/authoring/vehicle_templates.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

bool IsFile(const std::string& name) {
  for (const char* ext : {"", ".png", ".jpg"})
    if (fs::is_regular_file(DataRoot() / (name + ext))) return true;
  return false;
}

// The names in the scene that neither a file nor a camera's target texture answers.
std::set<std::string> Missing(Engine& engine) {
  std::set<std::string> targets, named;
  for (Camera* c : engine.FindObjectsOfType<Camera>(true))
    if (!c->targetTexture.empty()) targets.insert(c->targetTexture);
  for (Image* i : engine.FindObjectsOfType<Image>(true))
    if (!i->sprite.empty()) named.insert(i->sprite);
  for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>(true))
    if (!r->texture.empty()) named.insert(r->texture);
  for (EntregasFretes* f : engine.FindObjectsOfType<EntregasFretes>(true)) {
    named.insert(f->SpritesCarreta.begin(), f->SpritesCarreta.end());
    named.insert(f->SpritesCorpo.begin(), f->SpritesCorpo.end());
    named.insert(f->Transparente);
  }
  std::set<std::string> missing;
  for (const std::string& n : named)
    if (!targets.count(n) && !IsFile(n)) missing.insert(n);
  for (AudioSource* a : engine.FindObjectsOfType<AudioSource>(true))
    if (!a->clip.empty() && !fs::is_regular_file(DataRoot() / "audio" / (a->clip + ".wav")))
      missing.insert("audio/" + a->clip);
  return missing;
}

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& n : s) out += n + " ";
  return out;
}

class SceneTextures : public GameFixture {};

TEST_F(SceneTextures, EveryNameInTheMenuAndEachDriveIsAFileOrAMirror) {
  StartMenu();
  EXPECT_EQ(Join(Missing(engine)), "") << "menu";
  struct Case {
    const char* dealership;
    const char* panel;
    int index;  // the model's place in its showroom, from 1
    const char* model;
    const char* start;
  };
  for (Case c : {Case{"EscolheuCaminhao", "ComprasCaminhao", 1, "Cargo2218", "BTNSaoCristovao"},
                 Case{"EscolheuCaminhao", "ComprasCaminhao", 3, "Scania111", "BTNSaoCristovao"},
                 Case{"EscolheuOnibus", "ComprasOnibus", 1, "MonoblocoO371",
                      "BTNRodoviariaSaoCristovao"},
                 Case{"EscolheuVans", "ComprasVans", 1, "Ducato", "BTNSaoCristovao"}}) {
    SetUp();
    StartMenu();
    Press("EscolheuJogar");
    Press(c.dealership);
    for (int i = 1; i < c.index; ++i) Press(std::string(c.panel) + "/BotaoProximo");
    DataGame::Result = 1e6f;  // enough for any model
    engine.Frame();
    const std::string n = std::to_string(c.index);
    const std::string modelo = std::string("Modelo") + c.model;
    Press(modelo + "/BotaoCompra" + n);
    Press(modelo + "/DesejaComrpar" + n + "/ComprarVeiculoo" + n);
    engine.Frame();
    Press(modelo + "/BotaoComecar" + n);
    std::string screen = std::string("Escolheu") + c.model;
    Press(screen + "/ObjAtual/EscolheuOffline");
    Press(screen + "/OBJAtivaOffline/BotaoJogarOffline");
    engine.Frames(2);
    Press(c.start);
    engine.Frames(120);  // placed, woken and handed to the systems, the job board filled
    ASSERT_NE(engine.FindWithTag("Player"), nullptr) << c.model;
    EXPECT_EQ(Join(Missing(engine)), "") << c.model;
    for (GameObject* go : engine.FindAllByName("Viagem", true)) engine.Destroy(go);
    engine.Frame();
  }
}

}  // namespace
}  // namespace estrada
