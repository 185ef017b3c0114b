// The HUD layout file: elements built in file order under their parents, anchors and looks
// applied, a bad element left out with a log line, and fields bound by name.
#include "scenes/authoring/hud_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/ui/builder.h"

namespace estrada {
namespace {

namespace fs = std::filesystem;

// A target with one field for each kind of reference that Bind is asked to fill.
struct Alvo : Component {
  Ref<GameObject> Painel;
  Ref<Button> Botao;
  Ref<Text> Rotulo;
  Ref<Image> Icone;
};

class HudLayoutTest : public ::testing::Test {
 protected:
  Engine e;
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  fs::path file = fs::temp_directory_path() / ("hud-layout-" + std::to_string(getpid()) + ".json");
  void TearDown() override { fs::remove(file); }
  // Each call writes the text to the same file and builds under a new canvas. The log is cleared
  // first, so Logged sees what this build reported and nothing from an earlier one.
  HudLayout Build(const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the layout reads it.
    std::ofstream(file) << text;
    Logger::Instance().Clear();
    GameObject* canvas = ui::Panel(e, nullptr, "Canvas");
    return HudLayout::Build(e, &canvas->transform(), file);
  }
  bool Logged(const std::string& part) {
    for (auto& l : Logger::Instance().All())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HudLayoutTest, BuildsInOrderUnderParentsWithAnchorsAndLooks) {
  HudLayout hud = Build(R"({"elementos": [
    {"name": "Painel", "kind": "panel", "box": [640, 360, 400, 200], "color": [0, 0, 0, 0.5]},
    {"name": "Botao", "kind": "button", "parent": "Painel", "box": [-60, -30, 100, 50],
     "anchor": [1, 1], "label": "PAUSA", "icon": "ui/icones/pausa"},
    {"name": "Rotulo", "kind": "text", "parent": "Painel", "box": [200, 20, 300, 30],
     "text": "OLÁ", "size": 18, "align": "left", "active": false}
  ]})");
  // The names are those given in the file, in file order. The button's generated icon, found below
  // as "BotaoIcone", is not among them.
  ASSERT_EQ(hud.names(), (std::vector<std::string>{"Painel", "Botao", "Rotulo"}));
  Button* b = hud.Get<Button>("Botao");
  ASSERT_NE(b, nullptr);
  // Compares addresses, so the parent must be the very panel object and not one that merely looks
  // like it.
  EXPECT_EQ(&b->transform().parent()->gameObject()->transform(), &hud.Find("Painel")->transform());
  RectTransform::Rect r = b->GetComponent<RectTransform>()->CanvasRect();
  // Panel spans 440..840 x 260..460; the button's centre sits 60 and 30 in from its top-right.
  EXPECT_FLOAT_EQ(r.x + r.width / 2, 780);
  EXPECT_FLOAT_EQ(r.y + r.height / 2, 430);
  // The icon above a short label.
  Image* icon = hud.Get<Image>("BotaoIcone");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->sprite, "ui/icones/pausa");
  Text* label = b->gameObject()->GetComponentInChildren<Text>(true);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "PAUSA");
  Text* t = hud.Get<Text>("Rotulo");
  EXPECT_EQ(t->text, "OLÁ");
  EXPECT_EQ(t->fontSize, 18);
  EXPECT_EQ(t->alignment, Text::Align::Left);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(hud.Find("Painel")->GetComponent<Image>()->color.a, 0.5f);

  GameObject* holder = e.CreateObject("Alvo");
  auto* alvo = holder->AddComponent<Alvo>();
  // Each table pairs an element name with a member pointer, and its second type argument picks
  // what is looked up, so there is one table per type.
  static const HudLayout::Campo<Alvo, GameObject> objs[] = {{"Painel", &Alvo::Painel}};
  static const HudLayout::Campo<Alvo, Button> btns[] = {{"Botao", &Alvo::Botao}};
  static const HudLayout::Campo<Alvo, Text> txts[] = {{"Rotulo", &Alvo::Rotulo}};
  // The name is deliberately absent from the layout: binding must leave the field null and log the
  // name, without disturbing the other fields.
  static const HudLayout::Campo<Alvo, Image> imgs[] = {{"Ausente", &Alvo::Icone}};
  hud.Bind(*alvo, objs);
  hud.Bind(*alvo, btns);
  hud.Bind(*alvo, txts);
  hud.Bind(*alvo, imgs);
  EXPECT_EQ(alvo->Painel.get(), hud.Find("Painel"));
  EXPECT_EQ(alvo->Botao.get(), b);
  EXPECT_EQ(alvo->Rotulo.get(), t);
  EXPECT_EQ(alvo->Icone.get(), nullptr);
  EXPECT_TRUE(Logged("no element 'Ausente'"));
}

TEST_F(HudLayoutTest, ABadElementIsLeftOutWithWhatHangsUnderIt) {
  struct Case {
    const char* element;
    const char* logged;
  };
  // Each entry is placed between a good panel "A" and a text whose parent is "X". The first three
  // fail while being called X; the last two never introduce an X. Either way the text has no
  // parent to hang under.
  const Case cases[] = {
      {R"({"name": "X", "kind": "dial"})", "unknown kind 'dial'"},
      {R"({"name": "X", "kind": "panel", "box": [1, 2, 3]})", "bad box"},
      {R"({"name": "X", "kind": "panel", "parent": "Depois"})", "no parent 'Depois'"},
      {R"({"kind": "panel"})", "no name"},
      {R"({"name": "A", "kind": "panel"})", "named twice"},
  };
  for (const Case& c : cases) {
    HudLayout hud = Build(std::string(R"({"elementos": [{"name": "A", "kind": "panel"}, )") +
                          c.element + R"(, {"name": "Filho", "kind": "text", "parent": "X"}]})");
    EXPECT_TRUE(Logged(c.logged)) << c.element;
    // Just "A" may remain: a bad element takes its child with it but does not stop the elements
    // before it from being built.
    EXPECT_EQ(hud.names(), std::vector<std::string>{"A"}) << c.element;
  }
  // A file that cannot be parsed gives an empty layout and a log line, so the caller still gets a
  // usable object.
  HudLayout none = Build("not json");
  EXPECT_TRUE(Logged("unreadable"));
  EXPECT_TRUE(none.names().empty());
}

}  // namespace
}  // namespace estrada
