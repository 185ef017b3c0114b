#include "scenes/authoring/chat_scene.h"

#include "net/chat_system.h"
#include "platform/netlayer/network_behaviour.h"
#include "platform/ui/builder.h"

namespace estrada {

namespace {

// Enter opens the chat and gives its field the keyboard (while a field has the keyboard, Enter
// reaches the field instead and sends).
class TeclaDoChat : public Component {
 public:
  Ref<ChatSystem> Chat;
  Ref<Button> Abrir;

  void Update() override {
    Input& in = gameObject()->engine().input();
    if (!Chat || !(in.GetKeyDown("return") || in.GetKeyDown("enter"))) return;
    if (Abrir && Abrir->isActiveAndEnabled()) Abrir->Click();
    if (Chat->Campo) Chat->Campo->RequestFocus();
  }
};

}  // namespace

ChatSystem* BuildChat(Engine& e, Transform* hud) {
  using namespace ui;
  GameObject* chatObj = Panel(e, hud, "Chat");
  chatObj->AddComponent<NetworkIdentity>();
  auto* chat = chatObj->AddComponent<ChatSystem>();
  Transform* c = &chatObj->transform();

  // In the middle of the screen, over the road: clear of the button columns, the top row, the
  // gauges and the dashboard, which stay usable while the chat is open.
  GameObject* caixa = Panel(e, c, "ChatCaixa", {578, 330, 600, 250}, false, {0, 0, 0, 0.62f});
  Transform* k = &caixa->transform();
  for (int i = 0; i < 5; ++i) {
    // Clear of the close button at the top right.
    Text* t = MakeText(e, k, "ChatLinha" + std::to_string(i + 1), "", {275, 225 - i * 34.0f, 530, 32}, 18);
    t->alignment = Text::Align::Left;
    chat->Mensagens.emplace_back(t);
  }
  InputField* campo = MakeInput(e, k, "InputChat", {240, 32, 460, 48}, 120, "mensagem");
  chat->Campo = campo;
  Button* enviar = MakeButton(e, k, "EnviarChat", "ENVIAR", {535, 32, 110, 48});
  Button* fechar = MakeButton(e, k, "FecharChat", "✕", {570, 226, 44, 36});
  chat->MensagensBox.emplace_back(caixa);

  Button* abrir = MakeButton(e, hud, "AbrirChat", "CHAT", {340, 690, 120, 50});
  GameObject* marca = Panel(e, &abrir->gameObject()->transform(), "NovaMensagem", {112, 44, 16, 16},
                            false, {1, 0.75f, 0.1f, 1});
  chat->newMsg = marca;

  Ref<ChatSystem> ref = chat;
  Ref<InputField> campoRef = campo;
  enviar->onClick.AddListener([ref, campoRef] {
    if (ref) ref->CallWithButton(campoRef.get());
  });
  abrir->onClick.AddListener([ref] {
    if (!ref) return;
    ref->gameObject()->SetActive(true);
    ref->ActiveAndDeactive(true);
    if (ref->newMsg) ref->newMsg->SetActive(false);
  });
  fechar->onClick.AddListener([ref] {
    if (ref) ref->ActiveAndDeactive(false);
  });
  auto* tecla = hud->gameObject()->AddComponent<TeclaDoChat>();
  tecla->Chat = chat;
  tecla->Abrir = abrir;
  return chat;
}

}  // namespace estrada
