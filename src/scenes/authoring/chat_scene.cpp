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

  GameObject* caixa = Panel(e, c, "ChatCaixa", {370, 520, 660, 250}, false, {0, 0, 0, 0.62f});
  Transform* k = &caixa->transform();
  for (int i = 0; i < 5; ++i) {
    Text* t = MakeText(e, k, "ChatLinha" + std::to_string(i + 1), "", {330, 225 - i * 34.0f, 630, 32}, 18);
    t->alignment = Text::Align::Left;
    chat->Mensagens.emplace_back(t);
  }
  InputField* campo = MakeInput(e, k, "InputChat", {260, 32, 490, 48}, 120);
  chat->Campo = campo;
  Button* enviar = MakeButton(e, k, "EnviarChat", "ENVIAR", {580, 32, 140, 48});
  Button* fechar = MakeButton(e, k, "FecharChat", "✕", {630, 226, 44, 36});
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
