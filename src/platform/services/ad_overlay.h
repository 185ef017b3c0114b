#pragma once
// What the house ads and the toasts put on screen, as widgets over every scene: the banner strip
// along the top, a full-screen ad with its countdown and close button, and the current toast.
// It mirrors the ads service and the toast queue each frame; the close button dismisses the ad
// through the service, as a player's tap on an SDK's close button would.
//
// One lives in the persistent scene for the whole process (EnsureAdOverlay), drawn above every
// HUD by its root's sorting order.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace estrada {

class Engine;

class AdOverlay : public Component {
 public:
  static constexpr int kSortingOrder = 1000;

  Ref<GameObject> Banner, TelaCheia, Fechar, Toast;
  Ref<Image> BannerImagem, Imagem;
  Ref<Text> BannerTitulo, BannerTexto, Titulo, Texto, Contagem, ToastTexto;

  void LateUpdate() override;
};

// The process's overlay, made (and kept across scene loads) on first use.
AdOverlay* EnsureAdOverlay(Engine& engine);

}  // namespace estrada
