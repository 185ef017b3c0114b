#pragma once
// The driving scene's chat, a networked scene object the server owns:
//   "Chat" (NetworkIdentity, ChatSystem) with the box "ChatCaixa": five lines "ChatLinha1" ...
//   "ChatLinha5" (newest first), the field "InputChat", "EnviarChat" and "FecharChat";
//   on the HUD "AbrirChat" with the new-message marker "NovaMensagem".
// Enter opens the chat and puts the keyboard in its field; Enter in the field sends.
#include "platform/engine/engine.h"

namespace estrada {

class ChatSystem;
ChatSystem* BuildChat(Engine& e, Transform* hud);

}  // namespace estrada
