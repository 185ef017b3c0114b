/*
 * Builds one tree of widgets in code and then refreshes it by polling: LateUpdate reads the ads
 * service and the toast queue and copies what they report into the widgets, so no ad state is kept
 * here. EnsureAdOverlay makes the tree and fills in the component's references, and LateUpdate
 * skips those that are unset. Control goes back to the service only through the close button; the
 * panel then disappears at the next refresh, once Showing no longer returns that ad.
 */
#include "platform/services/ad_overlay.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/services/ads_service.h"
#include "platform/services/toasts.h"
#include "platform/ui/builder.h"

namespace estrada {

void AdOverlay::LateUpdate() {
  AdsService& ads = AdsService::Instance();
  auto banner = ads.VisibleBanner();
  // A banner view shows nothing until its ad has loaded, as an SDK's does.
  bool showBanner = banner && banner->loaded;
  if (Banner) Banner->SetActive(showBanner);
  if (showBanner) {
    if (BannerImagem) BannerImagem->sprite = banner->creative.picture;
    if (BannerTitulo) BannerTitulo->text = banner->creative.headline;
    if (BannerTexto) BannerTexto->text = banner->creative.text;
  }

  auto shown = ads.Showing();
  if (TelaCheia) TelaCheia->SetActive(shown != nullptr);
  if (shown) {
    if (Imagem) Imagem->sprite = shown->creative.picture;
    if (Titulo) Titulo->text = shown->creative.headline;
    if (Texto) Texto->text = shown->creative.text;
    bool rewarded = shown->format == AdFormat::Rewarded ||
                    shown->format == AdFormat::RewardedInterstitial;
    double left = ads.SecondsLeft(*shown);
    // Rounded up so that the count never reads 0 while time remains: 2.3 seconds left shows 3 s,
    // and 0.2 shows 1 s.
    int seconds = static_cast<int>(std::ceil(left));
    if (Contagem) {
      if (left > 0)
        Contagem->text = (rewarded ? "Recompensa em " : "Fechar em ") + std::to_string(seconds) + " s";
      else
        Contagem->text = rewarded ? "Recompensa recebida" : "";
    }
    // CanClose turns true when SecondsLeft reaches 0, so the button appears in the same refresh
    // that ends the countdown text.
    if (Fechar) Fechar->SetActive(ads.CanClose(*shown));
  }

  const std::string* toast = Toasts::Instance().Current();
  if (Toast) Toast->SetActive(toast != nullptr);
  if (toast && ToastTexto) ToastTexto->text = *toast;
}

AdOverlay* EnsureAdOverlay(Engine& e) {
  if (GameObject* existing = e.Find("Anuncios", true))
    if (auto* o = existing->GetComponent<AdOverlay>()) return o;
  using namespace ui;
  GameObject* root = Panel(e, nullptr, "Anuncios");
  root->GetComponent<RectTransform>()->sortingOrder = AdOverlay::kSortingOrder;
  e.DontDestroyOnLoad(root);
  Transform* r = &root->transform();
  auto* o = root->AddComponent<AdOverlay>();

  // The banner: a 468 x 60 strip at the top centre, its words over the right of the picture.
  GameObject* banner = Panel(e, r, "AnuncioBanner", {640, 688, 468, 60}, false);
  Transform* b = &banner->transform();
  o->Banner = banner;
  // Rectangles are a centre and a size within the parent: 234 and 30 are half of 468 and 60, so
  // the picture fills the strip.
  o->BannerImagem = MakeImage(e, b, "AnuncioBannerImagem", {234, 30, 468, 60}, Color::white());
  o->BannerTitulo = MakeText(e, b, "AnuncioBannerTitulo", "", {262, 38, 300, 26}, 22);
  o->BannerTexto = MakeText(e, b, "AnuncioBannerTexto", "", {262, 15, 300, 20}, 15);
  MakeText(e, b, "AnuncioBannerMarca", "Anúncio", {442, 52, 44, 14}, 11);

  GameObject* full = Panel(e, r, "AnuncioTelaCheia", {}, false, {0.04f, 0.05f, 0.08f, 1});
  Transform* f = &full->transform();
  o->TelaCheia = full;
  o->Imagem = MakeImage(e, f, "AnuncioImagem", {640, 410, 880, 495}, Color::white());
  o->Titulo = MakeText(e, f, "AnuncioTitulo", "", {640, 118, 1100, 52}, 40);
  o->Texto = MakeText(e, f, "AnuncioTexto", "", {640, 68, 1100, 36}, 26);
  MakeText(e, f, "AnuncioMarca", "ANÚNCIO", {90, 690, 140, 34}, 20);
  o->Contagem = MakeText(e, f, "AnuncioContagem", "", {900, 690, 300, 34}, 22);
  o->Contagem->alignment = Text::Align::Right;
  Button* close = MakeButton(e, f, "AnuncioFechar", "FECHAR ✕", {1190, 688, 150, 52});
  close->gameObject()->SetActive(false);
  o->Fechar = close->gameObject();
  // The ad is looked up at the click rather than captured, so one button serves whichever ad is on
  // screen. Dismiss itself refuses null and an ad whose wait is not over.
  close->onClick.AddListener([] {
    AdsService& ads = AdsService::Instance();
    ads.Dismiss(ads.Showing());
  });

  GameObject* toast = Panel(e, r, "Toast", {640, 120, 720, 56}, false, {0.1f, 0.1f, 0.1f, 0.88f});
  o->Toast = toast;
  o->ToastTexto = MakeText(e, &toast->transform(), "ToastTexto", "", {360, 28, 700, 50}, 24);
  return o;
}

}  // namespace estrada
